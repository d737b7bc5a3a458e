/*
 * Describes the R3 MK2 to the editor: its product id and name, the pushes tied to turning
 * controls, and the first selection in each section. Unlike the R3 model, it uses full control ids
 * that already contain the deck letter, so nothing is appended to them.
 */
#include "vx/mapwright/DeckoraTrelkinR3MK2Model.h"

#include "vx/hwl2/ControlNames.h"

namespace VX
{

namespace
{
namespace R3MK2 = HWL2::Deckora::TrelkinR3MK2;

/// Each turning control with the push under it, in the order they are registered.
const char* const s_aR3MK2Pushes[][2] = {
    {R3MK2::JOGWHEEL_JOGTURN_A_ID, R3MK2::BUTTON_JOGPUSH_A_ID},
    {R3MK2::DIAL_LOOPMT_A_ID, R3MK2::BUTTON_LOOPMP_A_ID},
    {R3MK2::DIAL_LOOPST_A_ID, R3MK2::BUTTON_LOOPSP_A_ID},
    {R3MK2::DIAL_GAINT_A_ID, R3MK2::BUTTON_GAINP_A_ID},
    {R3MK2::DIAL_BROWSET_ID, R3MK2::BUTTON_BROWSEP_ID},
    {R3MK2::DIAL_GAINT_B_ID, R3MK2::BUTTON_GAINP_B_ID},
    {R3MK2::JOGWHEEL_JOGTURN_B_ID, R3MK2::BUTTON_JOGPUSH_B_ID},
    {R3MK2::DIAL_LOOPMT_B_ID, R3MK2::BUTTON_LOOPMP_B_ID},
    {R3MK2::DIAL_LOOPST_B_ID, R3MK2::BUTTON_LOOPSP_B_ID},
};
} // namespace

// The unit number is accepted but not used.
DeckoraTrelkinR3MK2ModelBase::DeckoraTrelkinR3MK2ModelBase(unsigned)
    : DeckoraMK2DeckModel(HWL2::ProductDB::eProductDeckoraTrelkinR3MK2, false)
{
}

DeckoraTrelkinR3MK2ModelBase::~DeckoraTrelkinR3MK2ModelBase() = default;

bool DeckoraTrelkinR3MK2ModelBase::init()
{
    // Each row splits into the turning control and its push. The first row ties
    // BUTTON_JOGPUSH_A_ID to JOGWHEEL_JOGTURN_A_ID. A further pair needs only a new row in the
    // table.
    for (const auto& [control, push] : s_aR3MK2Pushes)
        insertSpecialAction(control, push, "");
    return true;
}

void DeckoraTrelkinR3MK2ModelBase::setDefaultAssignmentSelection()
{
    // Sections 0 and 2 start on the first knob of their effects unit, section 1 on the volume
    // knob. All three belong to the picture's template controls, so the choice does not depend on
    // a deck's page.
    setAssignmentSelectionForDeviceSectionTo(0, R3MK2::POTI_FX1_DW_ID);
    setAssignmentSelectionForDeviceSectionTo(1, R3MK2::POTI_VOLUME_ID);
    setAssignmentSelectionForDeviceSectionTo(2, R3MK2::POTI_FX2_DW_ID);
}

std::uint32_t DeckoraTrelkinR3MK2ModelBase::getUSBProductID() const
{
    return R3MK2::Controller::s_nProductId;
}

std::string DeckoraTrelkinR3MK2ModelBase::getControllerName() const
{
    return "Deckora Trelkin R3 MK2";
}

} // namespace VX
