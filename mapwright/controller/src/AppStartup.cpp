#include "vx/mapwright/AppStartup.h"

#include "vx/gp/Timer.h"

#include <atomic>

namespace VX
{

namespace
{
/// 0: no start recorded.
std::atomic<std::uint64_t> s_nStartTicks{0};
} // namespace

void AppStartup::recordStart()
{
    // A clock standing at 0 still records a start.
    s_nStartTicks.store(GP::Timer::getCurrentTicks() | 1u);
}

bool AppStartup::inAppStartup()
{
    const std::uint64_t start = s_nStartTicks.load();
    if (start == 0)
        return false;
    const std::uint64_t now = GP::Timer::getCurrentTicks();
    return now < start || now - start < s_nStartupPeriod;
}

} // namespace VX
