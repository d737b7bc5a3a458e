/*
 * A controller that hands device id reads and writes to the shared request functions and keeps a
 * count of its living instances, so a test can see whether controllers have been released.
 */
#include "vx/mapwright/testing/TestUnitController.h"

#include "vx/hwl2/ControllerUIConfig.h"
#include "vx/hwl2/ModelRequests.h"
#include "vx/mapwright/testing/TestModel.h"

#include <atomic>

namespace VX::TESTING
{

namespace
{
// Atomic, so that controllers can be created and destroyed on different threads without losing a
// count.
std::atomic<int> s_nLiveUnitControllers{0};
} // namespace

TestUnitController::TestUnitController()
    : HWL2::Controller(HWL2::ControllerUIConfig(), TestModel::kUSBProductID)
{
    ++s_nLiveUnitControllers;
}

TestUnitController::~TestUnitController()
{
    --s_nLiveUnitControllers;
}

bool TestUnitController::getDeviceID(std::uint8_t& id) const
{
    return HWL2::DETAIL::requestDeviceID(*this, id);
}

void TestUnitController::setDeviceID(std::uint8_t id)
{
    HWL2::DETAIL::sendDeviceID(*this, id);
}

int TestUnitController::getLiveCount()
{
    return s_nLiveUnitControllers.load();
}

} // namespace VX::TESTING
