#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace VX::GP::Testing
{

/// The one way tests wait for what another thread or process brings about: checks `condition` until it
/// holds or `timeout` has passed, and returns whether it held (checked once more at the end). For states
/// that offer nothing to block on; where the code under test signals a condition variable, wait on it.
/// The pause between checks grows from 1 ms to 20 ms, so quick events are seen quickly and slow ones
/// cost little.
template <class tCondition>
bool waitUntil(tCondition&& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    while (!condition())
    {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return condition();
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace VX::GP::Testing
