#include "vx/mapwright/DeckoraTrelkinR9Model.h"

#include "vx/hwl2/ControlNames.h"

#include <iterator>

namespace VX
{

namespace
{

namespace R9 = HWL2::Deckora::TrelkinR9;

/// A main control and the further controls edited as its action slots 1 and 2 ("" for none).
struct tR9Action
{
    const char* szMain;
    const char* szSlot1;
    const char* szSlot2;
};

/// In the order they are registered: left deck, the mixer's tempo encoder, right deck.
const tR9Action s_aR9Actions[] = {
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

/// The element selected first in each device section.
const char* const s_aR9Defaults[] = {R9::BTN_SELECT_BUTTON_LEFT_ID, R9::KNB_GAIN_C_MIXER_ID,
                                     R9::BTN_SELECT_BUTTON_RIGHT_ID};

/// The mixer: its controls have no pages.
constexpr unsigned s_nR9MixerSection = 1;

} // namespace

DeckoraTrelkinR9ModelBase::DeckoraTrelkinR9ModelBase(unsigned)
    : IModelWithControllerAndMap(HWL2::ProductDB::eProductDeckoraTrelkinR9, 0)
{
}

DeckoraTrelkinR9ModelBase::~DeckoraTrelkinR9ModelBase()
{
    endDeviceTraffic();
}

void DeckoraTrelkinR9ModelBase::setDefaultAssignmentSelection()
{
    for (unsigned section = 0; section < std::size(s_aR9Defaults); ++section)
        setAssignmentSelectionForDeviceSectionTo(section, s_aR9Defaults[section]);
}

bool DeckoraTrelkinR9ModelBase::arePagesOfTypeSupported(eSetType set) const
{
    return set == eSetPages && getMap()->getCurrentDeviceSection() != s_nR9MixerSection;
}

std::uint32_t DeckoraTrelkinR9ModelBase::getUSBProductID() const
{
    return tController::s_nProductId;
}

std::string DeckoraTrelkinR9ModelBase::getControllerName() const
{
    return "Deckora Trelkin R9";
}

bool DeckoraTrelkinR9ModelBase::init()
{
    for (const tR9Action& action : s_aR9Actions)
        insertSpecialAction(action.szMain, action.szSlot1, action.szSlot2);
    return true;
}

} // namespace VX
