#pragma once

#include "vx/hwl2/USBBackend.h"
#include "vx/hwl2/USBDeviceOSImpl.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace VX::HWL2::TESTING
{

/// A vendor-specific interface (class 0xFF) of a virtual USB device.
struct tVirtualInterface
{
    std::uint8_t nSubclass = 0;
    XMOSDevice::OSImpl::tInterface aInterface;
};

/// What a virtual device is: its identity, and for a HID node its input-report size and numbering, for a
/// USB node its vendor interfaces.
struct tVirtualDevice
{
    USBDeviceInfo aInfo;
    /// The largest input report, the id byte included; 0: no input reports.
    std::uint32_t nMaxInputReportSize = 65;
    bool bNumberedReports = true;
    std::vector<tVirtualInterface> collInterfaces;
    /// `fVirtualFailure` bits the device has from its plugging on (a node the user may not open yet).
    std::uint32_t nFailures = 0;
};

/// One write the service made to a virtual device.
struct tVirtualWrite
{
    enum eKind : std::uint32_t
    {
        eOutputReport = 0,
        eFeatureReport = 1,
        eBulkTransfer = 2,
        eInterruptTransfer = 3,
    };
    eKind nKind = eOutputReport;
    /// The report id of a report, the endpoint address of a transfer.
    std::uint8_t nTarget = 0;
    /// The data without the report-id byte.
    std::vector<std::uint8_t> collBytes;

    bool operator==(const tVirtualWrite& other) const
    {
        return nKind == other.nKind && nTarget == other.nTarget && collBytes == other.collBytes;
    }
};

/// Failures a test can switch on per device.
enum fVirtualFailure : std::uint32_t
{
    /// Opening is refused for lack of permission.
    fFailOpen = 1,
    fFailWrite = 2,
    fFailRead = 4,
};

/// A USB bus of virtual devices, usable as the device layer's backend: plugging and unplugging reach the
/// running discoveries as events on their loops, as the system's devices do; HID devices get scripted
/// input reports on their subscriber's loop, answer feature and input reads from a store and log every
/// write. Any thread may plug, unplug, feed and inspect.
class VirtualUSBBus : public USB::IBackend, public std::enable_shared_from_this<VirtualUSBBus>
{
public:
    class tNode;
    class tWatch;
    class tHIDImpl;
    class tPipesImpl;

    static std::shared_ptr<VirtualUSBBus> create();
    ~VirtualUSBBus() override;

    /// Plugs a HID node (a hidraw node) or a whole USB device; returns its handle, never used before.
    USBDeviceOSHandle plugHID(const tVirtualDevice& device);
    USBDeviceOSHandle plugUSB(const tVirtualDevice& device);
    /// False when the handle is not plugged.
    bool unplug(USBDeviceOSHandle handle);
    /// Reports a change of a plugged node to the running discoveries, as udev's "change" event after new
    /// rules gave the node other permissions. False when the handle is not plugged.
    bool change(USBDeviceOSHandle handle);
    std::vector<USBDeviceOSHandle> getPlugged() const;

    /// Hands `bytes` (the id byte first for numbered reports) to the device's subscriber on its loop, cut
    /// to the subscriber's buffer. False when nobody is subscribed. Called on the loop's own thread (the
    /// control channel serves there), the subscriber has the report before this returns, as a report is
    /// read as soon as the device's descriptor is ready; from any other thread it is queued on the loop.
    bool feedInputReport(USBDeviceOSHandle handle, const std::vector<std::uint8_t>& bytes)
    {
        return feedInputReport(handle, bytes.data(), bytes.size());
    }
    /// The same from `count` bytes at `bytes`, which are copied only when the report is queued.
    bool feedInputReport(USBDeviceOSHandle handle, const std::uint8_t* bytes, std::size_t count);
    /// The answers of synchronous reads, by report id (data without the id byte).
    void setInputReport(USBDeviceOSHandle handle, std::uint8_t reportId, std::vector<std::uint8_t> bytes);
    void setFeatureReport(USBDeviceOSHandle handle, std::uint8_t reportId, std::vector<std::uint8_t> bytes);
    std::optional<std::vector<std::uint8_t>> getFeatureReport(USBDeviceOSHandle handle,
                                                              std::uint8_t reportId) const;
    /// Every feature report the device holds now, by id; and all of them replaced at once (an id not in
    /// `reports` is then absent, its reads fail).
    std::map<std::uint8_t, std::vector<std::uint8_t>> getFeatureReports(USBDeviceOSHandle handle) const;
    void replaceFeatureReports(USBDeviceOSHandle handle,
                               std::map<std::uint8_t, std::vector<std::uint8_t>> reports);
    /// Every write made to the device, oldest first.
    std::vector<tVirtualWrite> getWrites(USBDeviceOSHandle handle) const;
    void clearWrites(USBDeviceOSHandle handle);
    /// `fVirtualFailure` bits.
    void setFailures(USBDeviceOSHandle handle, std::uint32_t failures);

    bool isOpen(USBDeviceOSHandle handle) const;
    bool isSubscribed(USBDeviceOSHandle handle) const;
    /// Waits until the device is subscribed (true) or `limit` passes (false).
    bool waitForSubscription(USBDeviceOSHandle handle, std::chrono::milliseconds limit) const;
    /// Waits until the writes of the device number at least `count`.
    bool waitForWrites(USBDeviceOSHandle handle, std::size_t count, std::chrono::milliseconds limit) const;

    // USB::IBackend
    std::unique_ptr<USB::IDeviceWatch> startWatch(USB::eNodeKind kind, boost::asio::io_context* loop,
                                                  USB::IDeviceWatchSink& sink) override;
    bool readDeviceInfo(USBDeviceOSHandle handle, USBDeviceInfo& info, bool withStrings) override;
    std::unique_ptr<HIDDevice::OSImpl> createHIDDeviceImpl(HIDDevice& owner) override;
    std::unique_ptr<XMOSDevice::OSImpl> createXMOSDeviceImpl() override;

private:
    VirtualUSBBus() = default;

    USBDeviceOSHandle plug(USB::eNodeKind kind, const tVirtualDevice& device);
    std::shared_ptr<tNode> findNode(USBDeviceOSHandle handle) const;
    void removeWatch(tWatch* watch);

    mutable std::mutex m_aLock;
    mutable std::condition_variable m_aChanged;
    std::map<USBDeviceOSHandle, std::shared_ptr<tNode>> m_mapNodes;
    std::vector<tWatch*> m_collWatches;
};

/// Makes a virtual bus the device layer's backend for the scope's life, then puts the previous one back.
class ScopedVirtualUSBBackend
{
public:
    ScopedVirtualUSBBackend();
    ~ScopedVirtualUSBBackend();
    ScopedVirtualUSBBackend(const ScopedVirtualUSBBackend&) = delete;
    ScopedVirtualUSBBackend& operator=(const ScopedVirtualUSBBackend&) = delete;

    VirtualUSBBus& getBus() const { return *m_pBus; }
    const std::shared_ptr<VirtualUSBBus>& getBusPtr() const { return m_pBus; }

private:
    std::shared_ptr<VirtualUSBBus> m_pBus;
    std::shared_ptr<USB::IBackend> m_pPrevious;
};

} // namespace VX::HWL2::TESTING
