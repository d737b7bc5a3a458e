#include "vx/mapwright/DeckoraTrelkinR6Model.h"

#include "vx/hwl2/ControlNames.h"

#include <iterator>

namespace VX
{

namespace
{

namespace R6 = HWL2::Deckora::TrelkinR6;

/// In the order they are registered: left deck (the mixer's tempo encoder among it), right deck. The effect
/// knobs' further control is their touch sensor, the encoders' their push (and touch sensor), the touch
/// strips' the button under the strip.
constexpr tDeckoraSpecialAction s_aR6Actions[] = {
    {R6::POTI_FX_1_LEFT_ID, R6::TOUCH_FX_1_LEFT_ID, ""},
    {R6::POTI_FX_2_LEFT_ID, R6::TOUCH_FX_2_LEFT_ID, ""},
    {R6::POTI_FX_3_LEFT_ID, R6::TOUCH_FX_3_LEFT_ID, ""},
    {R6::POTI_FX_4_LEFT_ID, R6::TOUCH_FX_4_LEFT_ID, ""},
    {R6::ENCODER_BROWSE_LEFT_ID, R6::PUSH_BROWSE_LEFT_ID, R6::TOUCH_BROWSE_LEFT_ID},
    {R6::ENCODER_LOOP_LEFT_ID, R6::PUSH_LOOP_LEFT_ID, R6::TOUCH_LOOP_LEFT_ID},
    {R6::ENCODER_TEMPO_ID, R6::PUSH_TEMPO_ID, ""},
    {R6::TOUCHSTRIP_LEFT_ID, R6::BUTTON_TOUCHSTRIP_LEFT_ID, ""},
    {R6::POTI_FX_1_RIGHT_ID, R6::TOUCH_FX_1_RIGHT_ID, ""},
    {R6::POTI_FX_2_RIGHT_ID, R6::TOUCH_FX_2_RIGHT_ID, ""},
    {R6::POTI_FX_3_RIGHT_ID, R6::TOUCH_FX_3_RIGHT_ID, ""},
    {R6::POTI_FX_4_RIGHT_ID, R6::TOUCH_FX_4_RIGHT_ID, ""},
    {R6::ENCODER_BROWSE_RIGHT_ID, R6::PUSH_BROWSE_RIGHT_ID, R6::TOUCH_BROWSE_RIGHT_ID},
    {R6::ENCODER_LOOP_RIGHT_ID, R6::PUSH_LOOP_RIGHT_ID, R6::TOUCH_LOOP_RIGHT_ID},
    {R6::TOUCHSTRIP_RIGHT_ID, R6::BUTTON_TOUCHSTRIP_RIGHT_ID, ""},
};

} // namespace

const tDeckoraScreenDeckRow DeckoraTrelkinR6Device::s_aRow{
    "Deckora Trelkin R6",
    HWL2::ProductDB::eProductDeckoraTrelkinR6,
    s_aR6Actions,
    std::size(s_aR6Actions),
    {R6::POTI_FX_1_LEFT_ID, R6::POTI_GAIN_C_ID, R6::POTI_FX_1_RIGHT_ID},
};

} // namespace VX
