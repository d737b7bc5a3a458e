/*
 * Connects HID devices and moves their reports between callers and the platform implementation. A
 * successful connect opens the node; subscribing then allocates one report buffer and starts reads
 * on the calling thread's event loop, and each arrival goes through onInputReport to the owner's
 * callback. The get and send calls turn a report into a byte range that starts either at its id
 * field or at its payload. Identities are cached by handle for the whole process under a mutex,
 * shared by connected devices and by discovery.
 */
#include "vx/hwl2/HIDDevice.h"

#include "USB/Trace.h"
#include "vx/gp/DebugTrace.h"
#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/USBDeviceOSImpl.h"
#include "vx/hwl2/USBError.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace VX::HWL2
{

namespace
{

constexpr const char* s_szTraceGroup = "HWL.HIDDevice";

// The identities of HID nodes, filled by discovery and by connections, emptied by removals.
std::mutex s_csHIDDeviceInfos;
std::map<USBDeviceOSHandle, USBDeviceInfo> s_mapHIDDeviceInfos;

void traceFailure(const char* what, std::int32_t status)
{
    if (GP::DebugTrace::isGroupEnabled(s_szTraceGroup))
        DETAIL::traceLine(s_szTraceGroup, DETAIL::statusText(what, status));
}

} // namespace

// The backend receives this object while its base is still being built, so the implementation may
// keep the reference but must not use the device yet.
HIDDevice::HIDDevice() : USBDevice(eUSBDeviceTypeHID, USB::getBackend()->createHIDDeviceImpl(*this)) {}

HIDDevice::~HIDDevice()
{
    // Reads have to stop while this object is still whole, because the implementation delivers
    // reports through a reference to it.
    if (isConnected())
        disconnect();
}

HIDDevice::OSImpl& HIDDevice::getHIDImpl() const
{
    // The cast is unchecked; it relies on the constructor having taken the implementation from
    // createHIDDeviceImpl.
    return static_cast<OSImpl&>(getImpl());
}

void HIDDevice::setInputReportCallback(tInputReportCallback callback)
{
    m_fnInputReport = std::move(callback);
}

void HIDDevice::subscribeToInputReports()
{
    getHIDImpl().subscribeToInputReports();
}

void HIDDevice::unsubscribeFromInputReports()
{
    getHIDImpl().unsubscribeFromInputReports();
}

bool HIDDevice::getInputReport(HIDReport& report)
{
    return getHIDImpl().getInputReport(report);
}

bool HIDDevice::getFeatureReport(HIDReport& report)
{
    return getHIDImpl().getFeatureReport(report);
}

bool HIDDevice::sendOutputReport(const HIDReport& report)
{
    // This is the lock that connect and disconnect hold, so the node cannot be closed by them in
    // the middle of a send.
    std::lock_guard<std::recursive_mutex> lock(getImpl().getLock());
    return getHIDImpl().sendOutputReport(report);
}

bool HIDDevice::sendFeatureReport(const HIDReport& report)
{
    std::lock_guard<std::recursive_mutex> lock(getImpl().getLock());
    return getHIDImpl().sendFeatureReport(report);
}

void HIDDevice::deliverInputReport(const HIDReport& report, const Timestamp& time) const
{
    if (m_fnInputReport)
        m_fnInputReport(report, time);
}

HIDDevice::OSImpl::OSImpl(std::shared_ptr<USB::IBackend> backend, HIDDevice& owner)
    : USBDevice::OSImpl(std::move(backend)), m_rOwner(owner)
{
}

bool HIDDevice::OSImpl::connect(USBDeviceOSHandle handle)
{
    // State is written only after a successful open, so a refused or failed attempt leaves an
    // existing connection as it was.
    if (m_bOpen || handle == 0 || openDevice(handle) != USB::Status::s_nSuccess)
        return false;
    m_nHandle = handle;
    m_bOpen = true;
    return true;
}

void HIDDevice::OSImpl::disconnect()
{
    // The order matters: reads stop before the node closes, and the handle is cleared last because
    // the cache entry is erased by it. Dropping the entry makes the next lookup read the identity
    // anew.
    unsubscribeFromInputReports();
    if (m_bOpen)
    {
        closeDevice();
        m_bOpen = false;
        forgetHIDDeviceInfo(m_nHandle);
    }
    m_nHandle = 0;
}

bool HIDDevice::OSImpl::getDeviceInfo(USBDeviceInfo& info) const
{
    return getHIDDeviceInfo(m_nHandle, info);
}

void HIDDevice::OSImpl::subscribeToInputReports()
{
    // A non-null m_pReportLoop is the mark of a running subscription, so a repeated call changes
    // nothing.
    if (!m_bOpen || m_pReportLoop != nullptr)
        return;
    boost::asio::io_context* loop = RunLoop::getCurrent();
    if (loop == nullptr)
    {
        DETAIL::traceLine("+HWL.HIDDevice", "Input reports need an event loop on the subscribing thread");
        return;
    }
    const std::uint32_t size = getMaxInputReportSize();
    if (size == 0 || size > 0x7FFFFFFF)
        return;
    // The reads write straight into this report, so it must live until they are stopped.
    m_pInputReport = HIDReport::createOwned(size, 0);
    if (!m_pInputReport)
        return;
    // Reports are numbered: the received bytes start at the id field, so the id lands there.
    std::uint8_t* buffer =
        m_rOwner.hasReportIds() ? m_pInputReport->getIdField() : m_pInputReport->getPayload();
    // On failure the report is dropped and m_pReportLoop stays null, so a later call can try
    // again.
    if (!startInputReads(*loop, buffer, size))
    {
        m_pInputReport.reset();
        return;
    }
    m_pReportLoop = loop;
}

void HIDDevice::OSImpl::unsubscribeFromInputReports()
{
    if (m_pReportLoop == nullptr)
        return;
    // Reads must end before the report is freed, since its bytes are their target buffer.
    stopInputReads();
    m_pInputReport.reset();
    m_pReportLoop = nullptr;
}

void HIDDevice::OSImpl::onInputReport(std::uint8_t reportId, std::uint32_t length)
{
    // A report that comes in after unsubscribing finds no buffer and is dropped.
    if (!m_pInputReport)
        return;
    // The count is the system's; the buffer it filled is never larger than the report's room.
    length = std::min(length, m_pInputReport->getCapacity());
    if (m_rOwner.hasReportIds())
    {
        // The bytes were received from the id field on. A numbered report's length counts its payload
        // only, as after getInputReport, so the models' size checks see the same length whichever way
        // the report came. A device that does not number its reports put its first data byte in the id
        // field: it moves to the payload.
        if (reportId != 0)
            length = length != 0 ? length - 1 : 0;
        else
            std::memmove(m_pInputReport->getPayload(), m_pInputReport->getIdField(), length);
    }
    // With numbered reports, id 5 and 9 received bytes give length 8; id 0 and 8 bytes give length
    // 8 after the move.
    m_pInputReport->setLength(length);
    m_pInputReport->setReportId(reportId);
    // The same report object serves every arrival, so a callback must copy what it wants to keep:
    // the next read overwrites the bytes and unsubscribing frees them.
    m_rOwner.deliverInputReport(*m_pInputReport, Timestamp::now());
}

bool HIDDevice::OSImpl::getInputReport(HIDReport& report)
{
    if (!m_bOpen)
        return false;
    // The caller's id and length choose the request: id 3 with length 8 asks for 9 bytes from the
    // id field, id 0 with length 8 asks for 8 bytes into the payload. The count that comes back,
    // less the id byte, becomes the new length.
    const std::uint8_t id = report.getReportId();
    // A numbered report travels with its id byte in front.
    std::size_t count = id != 0 ? std::size_t(report.getLength()) + 1 : report.getLength();
    std::uint8_t* buffer = id != 0 ? report.getIdField() : report.getPayload();
    const std::int32_t status = readReport(eReportInput, id, buffer, count);
    if (status != USB::Status::s_nSuccess)
    {
        traceFailure("IOHIDDeviceGetReport(I)", status);
        return false;
    }
    report.setLength(std::uint32_t(id != 0 && count != 0 ? count - 1 : count));
    return true;
}

bool HIDDevice::OSImpl::getFeatureReport(HIDReport& report)
{
    if (!m_bOpen)
        return false;
    const std::uint8_t id = report.getReportId();
    // Unlike input reports, feature reports carry the id byte even when the id is 0, so length 8
    // always asks for 9 bytes.
    std::size_t count = std::size_t(report.getLength()) + 1;
    const std::int32_t status = readReport(eReportFeature, id, report.getIdField(), count);
    if (status != USB::Status::s_nSuccess)
    {
        traceFailure("IOHIDDeviceGetReport(F)", status);
        return false;
    }
    report.setLength(std::uint32_t(count != 0 ? count - 1 : 0));
    return true;
}

bool HIDDevice::OSImpl::sendOutputReport(const HIDReport& report)
{
    if (!m_bOpen)
        return false;
    const std::uint8_t id = report.getReportId();
    // Uses the same framing as getInputReport: the id byte is sent only when the id is not 0.
    const std::size_t count = id != 0 ? std::size_t(report.getLength()) + 1 : report.getLength();
    const std::uint8_t* buffer = id != 0 ? report.getIdField() : report.getPayload();
    const std::int32_t status = writeReport(eReportOutput, id, buffer, count);
    if (status != USB::Status::s_nSuccess)
    {
        traceFailure("IOHIDDeviceSetReport(O)", status);
        return false;
    }
    return true;
}

bool HIDDevice::OSImpl::sendFeatureReport(const HIDReport& report)
{
    if (!m_bOpen)
        return false;
    const std::int32_t status = writeReport(eReportFeature, report.getReportId(), report.getIdField(),
                                            std::size_t(report.getLength()) + 1);
    if (status != USB::Status::s_nSuccess)
    {
        traceFailure("IOHIDDeviceSetReport(F)", status);
        return false;
    }
    return true;
}

bool HIDDevice::OSImpl::getHIDDeviceInfo(USBDeviceOSHandle handle, USBDeviceInfo& info)
{
    {
        // Two threads that miss at the same time may both read the device; the later result
        // replaces the earlier. Failed reads are not stored, so the next call tries again.
        std::lock_guard<std::mutex> lock(s_csHIDDeviceInfos);
        auto found = s_mapHIDDeviceInfos.find(handle);
        if (found != s_mapHIDDeviceInfos.end())
        {
            info = found->second;
            return true;
        }
    }
    // The slow read happens outside the lock.
    if (handle == 0 || !USB::getBackend()->readDeviceInfo(handle, info, true))
        return false;
    std::lock_guard<std::mutex> lock(s_csHIDDeviceInfos);
    s_mapHIDDeviceInfos[handle] = info;
    return true;
}

void HIDDevice::OSImpl::forgetHIDDeviceInfo(USBDeviceOSHandle handle)
{
    std::lock_guard<std::mutex> lock(s_csHIDDeviceInfos);
    s_mapHIDDeviceInfos.erase(handle);
}

} // namespace VX::HWL2
