#include "vx/mapwright/DeckoraTrelkinK2Model.h"

#include "vx/hwl2/ControlNames.h"

namespace VX
{

DeckoraTrelkinK2ModelBase::DeckoraTrelkinK2ModelBase(unsigned deviceId)
    : DeckoraAddOnModel(HWL2::ProductDB::eProductDeckoraTrelkinK2, deviceId)
{
}

DeckoraTrelkinK2ModelBase::~DeckoraTrelkinK2ModelBase() = default;

bool DeckoraTrelkinK2ModelBase::init()
{
    namespace N = HWL2::Deckora::TrelkinK2;
    insertSpecialAction(N::DIAL_A_UPPER_ID, N::BUTTON_A_UPPER_ID, "");
    insertSpecialAction(N::DIAL_B_UPPER_ID, N::BUTTON_B_UPPER_ID, "");
    insertSpecialAction(N::DIAL_A_LOWER_ID, N::BUTTON_A_LOWER_ID, "");
    insertSpecialAction(N::DIAL_B_LOWER_ID, N::BUTTON_B_LOWER_ID, "");
    // The knobs report absolute positions: no resolution to set.
    m_setNoResolutionControls.insert({N::KNOB_A1_ID, N::KNOB_A2_ID, N::KNOB_A3_ID, N::KNOB_A4_ID,
                                      N::KNOB_B1_ID, N::KNOB_B2_ID, N::KNOB_B3_ID, N::KNOB_B4_ID});
    return true;
}

void DeckoraTrelkinK2ModelBase::setDefaultAssignmentSelection()
{
    setAssignmentSelectionTo(HWL2::Deckora::TrelkinK2::BUTTON_FX_A1_ID);
}

std::uint32_t DeckoraTrelkinK2ModelBase::getUSBProductID() const
{
    return HWL2::Deckora::TrelkinK2::Controller::s_nProductId;
}

std::string DeckoraTrelkinK2ModelBase::getControllerName() const
{
    return "Deckora Trelkin K2";
}

unsigned DeckoraTrelkinK2ModelBase::getSupportedControllerDevices() const
{
    return 4;
}

} // namespace VX
