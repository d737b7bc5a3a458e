#include "vx/mapwright/DeckoraTrelkinR6Model.h"

#include "vx/hwl2/ControlNames.h"

#include <iterator>

namespace VX
{

namespace
{

namespace R6 = HWL2::Deckora::TrelkinR6;

/// A main control and the further controls edited as its action slots 1 and 2 ("" for none).
struct tR6Action
{
    const char* szMain;
    const char* szSlot1;
    const char* szSlot2;
};

/// In the order they are registered: left deck (the mixer's tempo encoder among it), right deck. The effect
/// knobs' further control is their touch sensor, the encoders' their push (and touch sensor), the touch
/// strips' the button under the strip.
const tR6Action s_aR6Actions[] = {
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

/// The element selected first in each device section.
const char* const s_aR6Defaults[] = {R6::POTI_FX_1_LEFT_ID, R6::POTI_GAIN_C_ID, R6::POTI_FX_1_RIGHT_ID};

/// The decks are sections 0 and 2: a section without the bit of value 2 set other than 0 is the mixer.
constexpr unsigned s_nR6DeckMask = ~2u;

} // namespace

DeckoraTrelkinR6ModelBase::DeckoraTrelkinR6ModelBase(unsigned)
    : IModelWithControllerAndMap(HWL2::ProductDB::eProductDeckoraTrelkinR6, 0)
{
}

DeckoraTrelkinR6ModelBase::~DeckoraTrelkinR6ModelBase()
{
    endDeviceTraffic();
}

void DeckoraTrelkinR6ModelBase::setDefaultAssignmentSelection()
{
    for (unsigned section = 0; section < std::size(s_aR6Defaults); ++section)
        setAssignmentSelectionForDeviceSectionTo(section, s_aR6Defaults[section]);
}

bool DeckoraTrelkinR6ModelBase::arePagesOfTypeSupported(eSetType set) const
{
    return set == eSetPages && (getMap()->getCurrentDeviceSection() & s_nR6DeckMask) == 0;
}

std::uint32_t DeckoraTrelkinR6ModelBase::getUSBProductID() const
{
    return tController::s_nProductId;
}

std::string DeckoraTrelkinR6ModelBase::getControllerName() const
{
    return "Deckora Trelkin R6";
}

bool DeckoraTrelkinR6ModelBase::init()
{
    for (const tR6Action& action : s_aR6Actions)
        insertSpecialAction(action.szMain, action.szSlot1, action.szSlot2);
    return true;
}

} // namespace VX
