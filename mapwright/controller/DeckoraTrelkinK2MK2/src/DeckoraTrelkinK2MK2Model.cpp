#include "vx/mapwright/DeckoraTrelkinK2MK2Model.h"

#include "vx/hwl2/ControlNames.h"

namespace VX
{

DeckoraTrelkinK2MK2Model::DeckoraTrelkinK2MK2Model(unsigned deviceId)
    : DeckoraAddOnModel(HWL2::ProductDB::eProductDeckoraTrelkinK2MK2, deviceId)
{
}

DeckoraTrelkinK2MK2Model::~DeckoraTrelkinK2MK2Model() = default;

bool DeckoraTrelkinK2MK2Model::init()
{
    namespace N = HWL2::Deckora::TrelkinK2MK2;
    insertSpecialAction(N::DIAL_LOOPT_LEFT_ID, N::BUTTON_LOOPP_LEFT_ID, N::BUTTON_LOOPTC_LEFT_ID);
    insertSpecialAction(N::DIAL_BROWSET_ID, N::BUTTON_BROWSEP_ID, N::BUTTON_BROWSETC_ID);
    insertSpecialAction(N::DIAL_LOOPT_RIGHT_ID, N::BUTTON_LOOPP_RIGHT_ID, N::BUTTON_LOOPTC_RIGHT_ID);
    insertSpecialAction(N::TOUCHSTRIP_ID, N::BUTTON_TOUCHSTRIP_ID, "");
    // The touch strip reports positions: no resolution to set.
    m_setNoResolutionControls.insert(N::TOUCHSTRIP_ID);
    return true;
}

void DeckoraTrelkinK2MK2Model::setDefaultAssignmentSelection()
{
    setAssignmentSelectionTo(HWL2::Deckora::TrelkinK2MK2::BUTTON_FXON_LEFT_ID);
}

std::uint32_t DeckoraTrelkinK2MK2Model::getUSBProductID() const
{
    return HWL2::Deckora::TrelkinK2MK2::Controller::s_nProductId;
}

std::string DeckoraTrelkinK2MK2Model::getControllerName() const
{
    return "Deckora Trelkin K2 MK2";
}

unsigned DeckoraTrelkinK2MK2Model::getSupportedControllerDevices() const
{
    return 4;
}

} // namespace VX
