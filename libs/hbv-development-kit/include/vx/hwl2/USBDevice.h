#pragma once

#include "vx/hwl2/USBDeviceFilter.h"
#include "vx/hwl2/USBDeviceInfo.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace VX::HWL2
{

/// Base of the opened devices (HID, legacy driver, vendor pipes): opens a device by its handle, reads its
/// identity and serialises opening, closing and writing with one recursive lock of its implementation.
/// Owners disconnect a device before destroying it.
class USBDevice
{
public:
    class OSImpl;

    virtual ~USBDevice();
    USBDevice(const USBDevice&) = delete;
    USBDevice& operator=(const USBDevice&) = delete;

    /// Opens the device under the lock, reads its identity and calls `postConnect`; the connected state.
    bool connect(const USBDeviceOSHandle& handle);
    /// Under the lock: forgets the handle and closes the device.
    void disconnect();
    bool getDriverVersion(std::string& version) const;

    /// Read without the device's lock: the input and update threads ask while a removal disconnects or
    /// a replug connects the next unit.
    bool isConnected() const { return m_bConnected.load(); }
    USBDeviceOSHandle getOSHandle() const { return m_nHandle.load(); }
    /// A copy, taken under a lock of its own: `connect` rewrites the identity for the next unit while the
    /// update threads of the last one may still read it.
    USBDeviceInfo getDeviceInfo() const;
    eUSBDeviceType getDeviceKind() const { return m_nKind; }

protected:
    USBDevice(eUSBDeviceType kind, std::unique_ptr<OSImpl> impl);
    /// Called at the end of a successful `connect`.
    virtual void postConnect() {}
    OSImpl& getImpl() const { return *m_pImpl; }

private:
    std::unique_ptr<OSImpl> m_pImpl;
    std::atomic<bool> m_bConnected{false};
    eUSBDeviceType m_nKind;
    std::atomic<USBDeviceOSHandle> m_nHandle{0};
    /// Guards `m_aInfo` alone; nothing else is taken while it is held.
    mutable std::mutex m_mtxInfo;
    USBDeviceInfo m_aInfo;
};

} // namespace VX::HWL2
