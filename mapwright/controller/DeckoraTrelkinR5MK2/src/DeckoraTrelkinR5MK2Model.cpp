/*
 * Describes the R5 MK2 to the shared MK2 deck model: its product, the pushes tied to its turning
 * controls, the controls selected first, and its name and USB id. The pairs are not registered on
 * construction but when init() runs.
 */
#include "vx/mapwright/DeckoraTrelkinR5MK2Model.h"

#include "vx/hwl2/ControlNames.h"

namespace VX
{

namespace
{
namespace R5MK2 = HWL2::Deckora::TrelkinR5MK2;

/// Each turning control with the push under it, in the order they are registered.
const char* const s_aR5MK2Pushes[][2] = {
    {R5MK2::DIAL_LOOPMT_AC_ID, R5MK2::BUTTON_LOOPMP_AC_ID},
    {R5MK2::DIAL_LOOPST_AC_ID, R5MK2::BUTTON_LOOPSP_AC_ID},
    {R5MK2::DIAL_GAINT_C_ID, R5MK2::BUTTON_GAINP_C_ID},
    {R5MK2::DIAL_GAINT_A_ID, R5MK2::BUTTON_GAINP_A_ID},
    {R5MK2::DIAL_TEMPOT_ID, R5MK2::BUTTON_TEMPOP_ID},
    {R5MK2::DIAL_GAINT_B_ID, R5MK2::BUTTON_GAINP_B_ID},
    {R5MK2::DIAL_GAINT_D_ID, R5MK2::BUTTON_GAINP_D_ID},
    {R5MK2::DIAL_LOOPMT_BD_ID, R5MK2::BUTTON_LOOPMP_BD_ID},
    {R5MK2::DIAL_LOOPST_BD_ID, R5MK2::BUTTON_LOOPSP_BD_ID},
    {R5MK2::JOGWHEEL_JOGTURN_AC_ID, R5MK2::BUTTON_JOGPUSH_AC_ID},
    {R5MK2::JOGWHEEL_JOGTURN_BD_ID, R5MK2::BUTTON_JOGPUSH_BD_ID},
};
} // namespace

// The unsigned argument is unnamed and unused, so the base gets the same product whatever number
// is passed.
DeckoraTrelkinR5MK2ModelBase::DeckoraTrelkinR5MK2ModelBase(unsigned)
    : DeckoraMK2DeckModel(HWL2::ProductDB::eProductDeckoraTrelkinR5MK2, true)
{
}

DeckoraTrelkinR5MK2ModelBase::~DeckoraTrelkinR5MK2ModelBase() = default;

bool DeckoraTrelkinR5MK2ModelBase::init()
{
    // The turning control goes first, its push second: row one ties BUTTON_LOOPMP_AC_ID to
    // DIAL_LOOPMT_AC_ID.
    for (const auto& [control, push] : s_aR5MK2Pushes)
        insertSpecialAction(control, push, "");
    return true;
}

// Sections count from 0 as in the picture, and each name has to belong to its section:
// BUTTON_MBROWSE_ID is filed under section 1 by the mixer's centre table.
void DeckoraTrelkinR5MK2ModelBase::setDefaultAssignmentSelection()
{
    setAssignmentSelectionForDeviceSectionTo(0, R5MK2::POTI_FX1DW_ID);
    setAssignmentSelectionForDeviceSectionTo(1, R5MK2::BUTTON_MBROWSE_ID);
    setAssignmentSelectionForDeviceSectionTo(2, R5MK2::POTI_FX2DW_ID);
}

std::uint32_t DeckoraTrelkinR5MK2ModelBase::getUSBProductID() const
{
    return R5MK2::Controller::s_nProductId;
}

std::string DeckoraTrelkinR5MK2ModelBase::getControllerName() const
{
    return "Deckora Trelkin R5 MK2";
}

bool DeckoraTrelkinR5MK2ModelBase::isMidiPortSettingEditable() const
{
    return false;
}

} // namespace VX
