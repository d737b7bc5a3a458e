#pragma once

#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/Timestamp.h"
#include "vx/hwl2/USBDevice.h"

#include <functional>

namespace VX::HWL2
{

/// A HID device: input reports go to one callback with a time stamp, on the event loop of the thread that
/// subscribed; input and feature reports can be read, output and feature reports sent. Reports are
/// numbered: a received report's first byte lands in the report-id field.
class HIDDevice : public USBDevice
{
public:
    class OSImpl;
    using tInputReportCallback = std::function<void(const HIDReport&, const Timestamp&)>;

    HIDDevice();
    ~HIDDevice() override;

    /// Set before subscribing. The callback must not keep the report: the next report overwrites it.
    void setInputReportCallback(tInputReportCallback callback);
    /// Delivers input reports on the calling thread's event loop (`RunLoop`). Nothing happens when the
    /// device is not open, is subscribed already, has no input reports, or the thread has no loop.
    void subscribeToInputReports();
    void unsubscribeFromInputReports();

    /// Synchronous reads; they do not take the device lock. On success the report's length is the count
    /// the device delivered (see the report-id handling in the source).
    bool getInputReport(HIDReport& report);
    bool getFeatureReport(HIDReport& report);
    /// Synchronous writes under the device lock.
    bool sendOutputReport(const HIDReport& report);
    bool sendFeatureReport(const HIDReport& report);

    bool hasReportIds() const { return m_bReportIds; }
    /// Used by the implementation.
    void deliverInputReport(const HIDReport& report, const Timestamp& time) const;

private:
    OSImpl& getHIDImpl() const;

    bool m_bReportIds = true;
    tInputReportCallback m_fnInputReport;
};

} // namespace VX::HWL2
