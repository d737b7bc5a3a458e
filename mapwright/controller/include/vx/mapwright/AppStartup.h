#pragma once

#include <cstdint>

namespace VX
{

/// The application's start stamp: the first five seconds after it are the start-up period, in which
/// units ask the service for the device focus as the application's start-up does. Time is the program's
/// tick clock (nanoseconds of the monotonic clock, or a test clock).
class AppStartup
{
public:
    static constexpr std::uint64_t s_nStartupPeriod = 5000000000ull;

    /// Records now as the start.
    static void recordStart();
    /// Forgets the start (tests).
    static void clearStart();
    /// True while less than five seconds have passed since the recorded start; false when no start
    /// was recorded.
    static bool inAppStartup();
};

} // namespace VX
