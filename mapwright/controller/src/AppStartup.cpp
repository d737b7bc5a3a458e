/*
 * Tells whether the application is still within a fixed period after its recorded start, which is
 * kept as one atomic tick count.
 */
#include "vx/mapwright/AppStartup.h"

#include "vx/gp/Timer.h"

#include <atomic>

namespace VX
{

namespace
{
constexpr std::uint64_t s_nNoStart = ~std::uint64_t(0);
std::atomic<std::uint64_t> s_nStartTicks{s_nNoStart};
} // namespace

void AppStartup::recordStart()
{
    s_nStartTicks.store(GP::Timer::getCurrentTicks());
}

void AppStartup::clearStart()
{
    s_nStartTicks.store(s_nNoStart);
}

bool AppStartup::inAppStartup()
{
    const std::uint64_t start = s_nStartTicks.load();
    if (start == s_nNoStart)
        return false;
    const std::uint64_t now = GP::Timer::getCurrentTicks();
    // Tested first because now - start would wrap to a huge unsigned value.
    return now < start || now - start < s_nStartupPeriod;
}

} // namespace VX
