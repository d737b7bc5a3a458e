#pragma once

// The platform parts of the device kinds, as a backend implements them. The behaviour every platform
// shares (report-id handling, pipe selection, locks) lives in these classes; a backend fills in the few
// operations that talk to its devices.

#include "vx/hwl2/HIDDevice.h"
#include "vx/hwl2/USBBackend.h"
#include "vx/hwl2/XMOSDevice.h"

#include <mutex>
#include <vector>

namespace VX::HWL2
{

/// A plain USB device: it is not opened, only looked up; its identity comes from the backend.
class USBDevice::OSImpl
{
public:
    explicit OSImpl(std::shared_ptr<USB::IBackend> backend) : m_pBackend(std::move(backend)) {}
    virtual ~OSImpl() = default;
    OSImpl(const OSImpl&) = delete;
    OSImpl& operator=(const OSImpl&) = delete;

    /// Succeeds while the backend knows the node.
    virtual bool connect(USBDeviceOSHandle handle);
    virtual void disconnect();
    virtual bool getDeviceInfo(USBDeviceInfo& info) const;
    virtual bool getDriverVersion(std::string& /*version*/) const { return false; }
    virtual bool getDriverVersion(unsigned& /*version*/) const { return false; }

    /// Held by connect, disconnect and every write of the device.
    std::recursive_mutex& getLock() { return m_aLock; }
    USBDeviceOSHandle getHandle() const { return m_nHandle; }
    USB::IBackend& getBackend() const { return *m_pBackend; }

protected:
    USBDeviceOSHandle m_nHandle = 0;

private:
    std::shared_ptr<USB::IBackend> m_pBackend;
    std::recursive_mutex m_aLock;
};

/// The HID part: opening, the input-report subscription on an event loop, and the synchronous report
/// transfers with the report-id handling of every platform.
class HIDDevice::OSImpl : public USBDevice::OSImpl
{
public:
    enum eReportType : std::uint32_t
    {
        eReportInput = 0,
        eReportOutput = 1,
        eReportFeature = 2,
    };

    OSImpl(std::shared_ptr<USB::IBackend> backend, HIDDevice& owner);

    bool connect(USBDeviceOSHandle handle) final;
    void disconnect() final;
    bool getDeviceInfo(USBDeviceInfo& info) const final;

    void subscribeToInputReports();
    void unsubscribeFromInputReports();
    bool isOpen() const { return m_bOpen; }
    bool isSubscribed() const { return m_pReportLoop != nullptr; }

    bool getInputReport(HIDReport& report);
    bool getFeatureReport(HIDReport& report);
    bool sendOutputReport(const HIDReport& report);
    bool sendFeatureReport(const HIDReport& report);

    /// The identity of a HID node, from the process-wide cache or read once from the backend.
    static bool getHIDDeviceInfo(USBDeviceOSHandle handle, USBDeviceInfo& info);
    /// Drops the node's cache entry (removal, disconnection).
    static void forgetHIDDeviceInfo(USBDeviceOSHandle handle);

protected:
    /// Opens the node for shared access; a status of `USB::Status`.
    virtual std::int32_t openDevice(USBDeviceOSHandle handle) = 0;
    virtual void closeDevice() = 0;
    /// The size of the largest input report, the id byte included; 0 when the device has none.
    virtual std::uint32_t getMaxInputReportSize() = 0;
    /// Starts receiving reports on `loop` into `buffer` (at most `size` bytes each), handing each one to
    /// `onInputReport` on the loop's thread. A report longer than `size` is cut to it.
    virtual bool startInputReads(boost::asio::io_context& loop, std::uint8_t* buffer, std::size_t size) = 0;
    /// After it returns no report is written into the buffer and `onInputReport` is not called again.
    virtual void stopInputReads() = 0;
    /// Reads a report of `type` and id `reportId` into `buffer`: for a numbered report the buffer starts
    /// with the id byte, else it holds the data only; `count` is the room on entry and the number of bytes
    /// delivered on success. Returns a status.
    virtual std::int32_t readReport(eReportType type, std::uint8_t reportId, std::uint8_t* buffer,
                                    std::size_t& count) = 0;
    /// Writes `count` bytes laid out as for `readReport`.
    virtual std::int32_t writeReport(eReportType type, std::uint8_t reportId, const std::uint8_t* buffer,
                                     std::size_t count) = 0;

    /// Called by the platform part on the loop for a received report of `length` bytes in the buffer
    /// handed to `startInputReads` (the id byte included); `reportId` 0 when the device does not number
    /// its reports. The delivered report's length counts its payload only.
    void onInputReport(std::uint8_t reportId, std::uint32_t length);

private:
    HIDDevice& m_rOwner;
    bool m_bOpen = false;
    boost::asio::io_context* m_pReportLoop = nullptr;
    HIDReport::tPtr m_pInputReport;
};

/// The vendor-pipe part: finding the vendor interface with the pipes asked for, and writing to a pipe.
class XMOSDevice::OSImpl : public USBDevice::OSImpl
{
public:
    struct tEndpoint
    {
        std::uint8_t nAddress = 0;
        /// 2 bulk, 3 interrupt.
        std::uint8_t nTransferType = 0;
        bool bIn = false;
        std::uint16_t nMaxPacketSize = 0;
    };
    struct tInterface
    {
        std::uint8_t nNumber = 0;
        std::uint8_t nAlternate = 0;
        std::vector<tEndpoint> collEndpoints;
    };

    explicit OSImpl(std::shared_ptr<USB::IBackend> backend) : USBDevice::OSImpl(std::move(backend)) {}

    void disconnect() final;

    bool openVendorSpecificPipes(std::uint8_t subclass, std::uint32_t pipes);
    void closeVendorSpecificPipes();
    bool writeToPipe(fPipe pipe, const void* data, unsigned long length);

protected:
    /// The vendor-specific interfaces (class 0xFF) of `subclass`, every alternate setting.
    virtual std::vector<tInterface> listVendorInterfaces(std::uint8_t subclass) = 0;
    /// Opens (claims) an interface for this process; a status.
    virtual std::int32_t claimInterface(const tInterface& interface) = 0;
    virtual void releaseInterface(std::uint8_t number) = 0;
    /// Writes to an out endpoint, blocking for at most `timeoutMs`; a status.
    virtual std::int32_t transferOut(const tEndpoint& endpoint, const std::uint8_t* data, std::size_t length,
                                     unsigned timeoutMs) = 0;
    /// Lets go of the device after the pipes are closed.
    virtual void releaseDevice() = 0;

private:
    /// One pair of pipes; writes and resets hold its lock.
    struct tVendorPipes
    {
        std::mutex aLock;
        tEndpoint aIn;
        tEndpoint aOut;
        int nInterface = -1;
    };

    tVendorPipes m_aBulk;
    tVendorPipes m_aInterrupt;
    std::vector<std::uint8_t> m_collClaimed;
};

} // namespace VX::HWL2
