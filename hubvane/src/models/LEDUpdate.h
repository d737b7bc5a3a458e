#pragma once

// The LED update of the models with a level store: the store's changed mark decides whether the levels go
// out again.
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hwl2/HIDReport.h"

#include <atomic>
#include <mutex>

namespace VX::HWL2::SERVER::LEDUpdate
{

namespace DETAIL
{
template <class TSend>
bool sendWhenMarked(std::atomic<bool>& changed, bool force, TSend& send)
{
    const bool wasChanged = changed.exchange(false);
    if (!wasChanged && !force)
        return true;
    return send();
}
} // namespace DETAIL

/// False while the device is not connected. Otherwise clears `changed` (the level store's mark) and, when
/// it was set or the update is forced, answers what `send()` answers; else true without sending.
template <class TController, class TSend>
bool ifChanged(const TController& controller, std::atomic<bool>& changed, bool force, TSend&& send)
{
    if (!controller.isConnected())
        return false;
    return DETAIL::sendWhenMarked(changed, force, send);
}

/// As `ifChanged`, holding `reports` (the lock of the LED report cache) from before the mark is read until
/// `send()` returns: updates from several threads go out one at a time, a later state never before an
/// earlier one.
template <class TController, class TSend>
bool ifChangedLocked(const TController& controller, std::atomic<bool>& changed, std::mutex& reports,
                     bool force, TSend&& send)
{
    if (!controller.isConnected())
        return false;
    std::lock_guard<std::mutex> lock(reports);
    return DETAIL::sendWhenMarked(changed, force, send);
}

/// The brightness of the controller's LED on and off levels.
template <class TController>
LEDBrightness brightness(const TController& controller)
{
    return LEDBrightness(controller.getLEDOnLevel(), controller.getLEDOffLevel(),
                         controller.getMaxLEDLevel());
}

/// As `ifChanged`, sending every LED in output report `reportId`, one byte per LED: `output(led, brightness)`
/// gives the byte of LED `led`.
template <class TController, class TOutput>
bool inOneReport(TController& controller, std::atomic<bool>& changed, bool force, std::uint8_t reportId,
                 TOutput&& output)
{
    return ifChanged(controller, changed, force,
                     [&]
                     {
                         const LEDBrightness levels = brightness(controller);
                         const std::uint32_t count = controller.getLEDCount();
                         HIDReport report(count, reportId);
                         std::uint8_t* data = report.getPayload();
                         for (std::uint32_t led = 0; led < count; ++led)
                             data[led] = output(led, levels);
                         // Not examined: the next change or forced update sends every LED again.
                         controller.sendHIDOutputReport(report);
                         return true;
                     });
}

} // namespace VX::HWL2::SERVER::LEDUpdate
