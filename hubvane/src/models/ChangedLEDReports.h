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
#include <vector>

namespace VX::HWL2::SERVER::ChangedLEDReports
{

/// Sends LEDs `first` to `first + count - 1` of `bytes` as report `reportId` unless they equal those of
/// `lastSent`; they become the last sent bytes only when the report went out, so that a failed report is
/// sent by the next update. Traces the send in `group`.
inline void send(HIDController& controller, std::vector<std::uint8_t>& lastSent, const char* group,
                 std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, std::uint32_t first,
                 std::uint32_t count)
{
    if (first + count > bytes.size() || first + count > lastSent.size())
        return;
    if (std::equal(bytes.begin() + first, bytes.begin() + first + count, lastSent.begin() + first))
        return;
    const bool traced = HBV1::DETAIL::isTraced(group);
    if (traced)
        HBV1::DETAIL::trace(group,
                            GP::format("Sending LED report %02X (%s)", unsigned(reportId),
                                       Timestamp::now().str(Timestamp::eFormatMilliseconds, 3).c_str()));
    // A keyboard's key LEDs take more than a report holds in place.
    const HIDReport::tPtr report = HIDReport::createOwned(count, reportId);
    if (!report)
        return;
    std::memcpy(report->getPayload(), bytes.data() + first, count);
    if (!controller.sendHIDOutputReport(*report))
        return;
    std::copy(bytes.begin() + first, bytes.begin() + first + count, lastSent.begin() + first);
    if (traced)
        HBV1::DETAIL::trace(group,
                            GP::format("Sent LED report %02X (%s)", unsigned(reportId),
                                       Timestamp::now().str(Timestamp::eFormatMilliseconds, 3).c_str()));
}

} // namespace VX::HWL2::SERVER::ChangedLEDReports
