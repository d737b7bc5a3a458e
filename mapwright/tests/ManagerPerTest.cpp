#include "vx/mapwright/ControllerManager.h"

#include <gtest/gtest.h>

// The controller manager is a process-wide singleton that reads the service's version when it is made, and
// models that reach it make it on first use. A test that left one behind would hand its version and its
// controllers to whichever test runs next in the same shard, so every test ends without one.
namespace ManagerPerTest
{

namespace
{

class ReleaseTheManager : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { VX::ControllerManager::releaseInstance(); }
};

const bool s_bInstalled = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReleaseTheManager);
    return true;
}();

} // namespace

} // namespace ManagerPerTest
