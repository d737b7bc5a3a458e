/*
 * Holds the data that describes the R9 to the shared screen-deck model; there is no logic here.
 * The action table ties each main control to one or two further ones: an effect knob to its touch
 * sensor, the tempo encoder to its push, the browse encoder to its push and then its touch sensor.
 * The picture builds no elements for these further controls, so they are edited through the main
 * control's element. The row at the end joins this table with the product, the first selections
 * and the curve knob's special case.
 */
#include "vx/mapwright/DeckoraTrelkinR9Model.h"

#include "vx/hwl2/ControlNames.h"

#include <iterator>

namespace VX
{

namespace
{

namespace R9 = HWL2::Deckora::TrelkinR9;

/// In the order they are registered: left deck, the mixer's tempo encoder, right deck.
constexpr tDeckoraSpecialAction s_aR9Actions[] = {
    {R9::KNB_FX1_KNOB_LEFT_ID, R9::CAP_FX1_KNOB_LEFT_ID, ""},
    {R9::KNB_FX2_KNOB_LEFT_ID, R9::CAP_FX2_KNOB_LEFT_ID, ""},
    {R9::KNB_FX3_KNOB_LEFT_ID, R9::CAP_FX3_KNOB_LEFT_ID, ""},
    {R9::KNB_FX4_KNOB_LEFT_ID, R9::CAP_FX4_KNOB_LEFT_ID, ""},
    {R9::ENC_BROWSE_KNOB_LEFT_ID, R9::BTN_BROWSE_KNOB_LEFT_ID, R9::CAP_BROWSE_KNOB_LEFT_ID},
    {R9::ENC_LOOP_KNOB_LEFT_ID, R9::BTN_LOOP_KNOB_LEFT_ID, R9::CAP_LOOP_KNOB_LEFT_ID},
    {R9::END_KNOB_1_LEFT_ID, R9::CAP_KNOB_1_LEFT_ID, ""},
    {R9::END_KNOB_2_LEFT_ID, R9::CAP_KNOB_2_LEFT_ID, ""},
    {R9::END_KNOB_3_LEFT_ID, R9::CAP_KNOB_3_LEFT_ID, ""},
    {R9::END_KNOB_4_LEFT_ID, R9::CAP_KNOB_4_LEFT_ID, ""},
    {R9::FAD_FADER_1_LEFT_ID, R9::CAP_FADER_1_LEFT_ID, ""},
    {R9::FAD_FADER_2_LEFT_ID, R9::CAP_FADER_2_LEFT_ID, ""},
    {R9::FAD_FADER_3_LEFT_ID, R9::CAP_FADER_3_LEFT_ID, ""},
    {R9::FAD_FADER_4_LEFT_ID, R9::CAP_FADER_4_LEFT_ID, ""},
    {R9::TST_TOUCHSTRIP_LEFT_ID, R9::BTN_TOUCHSTRIP_LEFT_ID, ""},
    {R9::ENC_TEMPO_MIXER_ID, R9::BTN_TEMPO_MIXER_ID, ""},
    {R9::KNB_FX1_KNOB_RIGHT_ID, R9::CAP_FX1_KNOB_RIGHT_ID, ""},
    {R9::KNB_FX2_KNOB_RIGHT_ID, R9::CAP_FX2_KNOB_RIGHT_ID, ""},
    {R9::KNB_FX3_KNOB_RIGHT_ID, R9::CAP_FX3_KNOB_RIGHT_ID, ""},
    {R9::KNB_FX4_KNOB_RIGHT_ID, R9::CAP_FX4_KNOB_RIGHT_ID, ""},
    {R9::ENC_BROWSE_KNOB_RIGHT_ID, R9::BTN_BROWSE_KNOB_RIGHT_ID, R9::CAP_BROWSE_KNOB_RIGHT_ID},
    {R9::ENC_LOOP_KNOB_RIGHT_ID, R9::BTN_LOOP_KNOB_RIGHT_ID, R9::CAP_LOOP_KNOB_RIGHT_ID},
    {R9::END_KNOB_1_RIGHT_ID, R9::CAP_KNOB_1_RIGHT_ID, ""},
    {R9::END_KNOB_2_RIGHT_ID, R9::CAP_KNOB_2_RIGHT_ID, ""},
    {R9::END_KNOB_3_RIGHT_ID, R9::CAP_KNOB_3_RIGHT_ID, ""},
    {R9::END_KNOB_4_RIGHT_ID, R9::CAP_KNOB_4_RIGHT_ID, ""},
    {R9::FAD_FADER_1_RIGHT_ID, R9::CAP_FADER_1_RIGHT_ID, ""},
    {R9::FAD_FADER_2_RIGHT_ID, R9::CAP_FADER_2_RIGHT_ID, ""},
    {R9::FAD_FADER_3_RIGHT_ID, R9::CAP_FADER_3_RIGHT_ID, ""},
    {R9::FAD_FADER_4_RIGHT_ID, R9::CAP_FADER_4_RIGHT_ID, ""},
    {R9::TST_TOUCHSTRIP_RIGHT_ID, R9::BTN_TOUCHSTRIP_RIGHT_ID, ""},
};

} // namespace

// The table is passed with its length, taken by std::size so that added rows count by themselves:
// now 15 for each deck and 1 for the mixer, 31 in all. The three first selections follow the order
// of the picture's sections: left deck, mixer, right deck. The curve knob listed last still has
// its element in the mixer panel.
const tDeckoraScreenDeckRow DeckoraTrelkinR9Device::s_aRow{
    "Deckora Trelkin R9",
    HWL2::ProductDB::eProductDeckoraTrelkinR9,
    s_aR9Actions,
    std::size(s_aR9Actions),
    {R9::BTN_SELECT_BUTTON_LEFT_ID, R9::KNB_GAIN_C_MIXER_ID, R9::BTN_SELECT_BUTTON_RIGHT_ID},
    // The crossfader's curve knob shapes the device's own crossfader: the service's map sends nothing for
    // it.
    {R9::KNB_XF_CURVEF2_ID},
};

} // namespace VX
