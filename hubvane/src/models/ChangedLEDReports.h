#pragma once

// LED output reports that go out only when their bytes differ from the bytes last sent, for the models
// that split their LEDs over several reports.
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hubvane/HIDController.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/Timestamp.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace VX::HWL2::SERVER::ChangedLEDReports
{

namespace DETAIL
{
/// Sends LEDs `first` to `first + count - 1` of `bytes` as report `reportId`, traced in `group`; true
/// when the report went out.
inline bool sendReport(HIDController& controller, const char* group, std::uint8_t reportId,
                       const std::vector<std::uint8_t>& bytes, std::uint32_t first, std::uint32_t count)
{
    const bool traced = HBV1::DETAIL::isTraced(group);
    if (traced)
        HBV1::DETAIL::trace(group,
                            GP::format("Sending LED report %02X (%s)", unsigned(reportId),
                                       Timestamp::now().str(Timestamp::eFormatMilliseconds, 3).c_str()));
    // A keyboard's key LEDs take more than a report holds in place.
    const HIDReport::tPtr report = HIDReport::createOwned(count, reportId);
    if (!report)
        return false;
    std::memcpy(report->getPayload(), bytes.data() + first, count);
    if (!controller.sendHIDOutputReport(*report))
        return false;
    if (traced)
        HBV1::DETAIL::trace(group,
                            GP::format("Sent LED report %02X (%s)", unsigned(reportId),
                                       Timestamp::now().str(Timestamp::eFormatMilliseconds, 3).c_str()));
    return true;
}

inline bool sameBytes(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& lastSent,
                      std::uint32_t first, std::uint32_t count)
{
    return std::equal(bytes.begin() + first, bytes.begin() + first + count, lastSent.begin() + first);
}
} // namespace DETAIL

/// Sends LEDs `first` to `first + count - 1` of `bytes` as report `reportId` unless they equal those of
/// `lastSent`; they become the last sent bytes only when the report went out, so that a failed report is
/// sent by the next update. Traces the send in `group`.
inline void send(HIDController& controller, std::vector<std::uint8_t>& lastSent, const char* group,
                 std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, std::uint32_t first,
                 std::uint32_t count)
{
    if (first + count > bytes.size() || first + count > lastSent.size())
        return;
    if (DETAIL::sameBytes(bytes, lastSent, first, count))
        return;
    if (DETAIL::sendReport(controller, group, reportId, bytes, first, count))
        std::copy(bytes.begin() + first, bytes.begin() + first + count, lastSent.begin() + first);
}

/// As `send`, for a cache that several threads update, guarded by `cacheLock`. The lock is held only to
/// compare with and to write the cache, never while the report goes out: sending can reach this
/// controller's LED update again on the same thread, which must not wait for itself. Two updates that
/// overlap may both send; the cache then holds the bytes of the one that finished last, and a difference
/// left is sent by the next update.
inline void sendLocked(HIDController& controller, std::vector<std::uint8_t>& lastSent, std::mutex& cacheLock,
                       const char* group, std::uint8_t reportId, const std::vector<std::uint8_t>& bytes,
                       std::uint32_t first, std::uint32_t count)
{
    {
        std::lock_guard<std::mutex> lock(cacheLock);
        if (first + count > bytes.size() || first + count > lastSent.size())
            return;
        if (DETAIL::sameBytes(bytes, lastSent, first, count))
            return;
    }
    if (!DETAIL::sendReport(controller, group, reportId, bytes, first, count))
        return;
    std::lock_guard<std::mutex> lock(cacheLock);
    std::copy(bytes.begin() + first, bytes.begin() + first + count, lastSent.begin() + first);
}

} // namespace VX::HWL2::SERVER::ChangedLEDReports
