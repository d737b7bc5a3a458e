/*
 * A controller whose disconnect() records the calling thread and clears the connected flag, so a
 * test can check how often, and on which thread, it was disconnected.
 */
#include "vx/mapwright/testing/TestDeviceController.h"

#include "vx/hwl2/ControllerUIConfig.h"

namespace VX::TESTING
{

TestDeviceController::TestDeviceController() : HWL2::Controller(HWL2::ControllerUIConfig(), 0) {}

TestDeviceController::~TestDeviceController() = default;

void TestDeviceController::disconnect()
{
    std::lock_guard<std::mutex> lock(m_mtxThreads);
    m_vecDisconnectThreads.push_back(std::this_thread::get_id());
    m_bConnected.store(false);
}

std::vector<std::thread::id> TestDeviceController::getDisconnectThreads() const
{
    std::lock_guard<std::mutex> lock(m_mtxThreads);
    // Returned by copy, so the caller reads it without the lock.
    return m_vecDisconnectThreads;
}

} // namespace VX::TESTING
