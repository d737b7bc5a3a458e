#include "vx/mapwright/DeckoraTrelkinP4Model.h"

#include "vx/hwl2/ControlNames.h"

namespace VX
{

DeckoraTrelkinP4ModelBase::DeckoraTrelkinP4ModelBase(unsigned deviceId)
    : DeckoraAddOnModel(HWL2::ProductDB::eProductDeckoraTrelkinP4, deviceId)
{
}

DeckoraTrelkinP4ModelBase::~DeckoraTrelkinP4ModelBase() = default;

bool DeckoraTrelkinP4ModelBase::init()
{
    namespace N = HWL2::Deckora::TrelkinP4;
    insertSpecialAction(N::DIAL_TURN_ID, N::DIAL_PUSH_ID, "");
    return true;
}

void DeckoraTrelkinP4ModelBase::setDefaultAssignmentSelection()
{
    setAssignmentSelectionTo(HWL2::Deckora::TrelkinP4::KNOB_01_ID);
}

std::uint32_t DeckoraTrelkinP4ModelBase::getUSBProductID() const
{
    return HWL2::Deckora::TrelkinP4::Controller::s_nProductId;
}

std::string DeckoraTrelkinP4ModelBase::getControllerName() const
{
    return "Deckora Trelkin P4";
}

unsigned DeckoraTrelkinP4ModelBase::getSupportedControllerDevices() const
{
    return 4;
}

} // namespace VX
