#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace VX::GP::Test
{

/// Polls `condition` until it holds or `limit` has passed; the result is the last answer. Lets tests wait
/// for another thread to reach a state without a fixed sleep.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace VX::GP::Test
