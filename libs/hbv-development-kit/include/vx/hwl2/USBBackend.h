#pragma once

#include "vx/hwl2/HIDDevice.h"
#include "vx/hwl2/USBDeviceInfo.h"
#include "vx/hwl2/XMOSDevice.h"

#include <memory>

namespace boost::asio
{
class io_context;
}

namespace VX::HWL2::USB
{

/// Which device nodes a discovery watches: HID nodes (hidraw) or whole USB devices.
enum eNodeKind : std::uint32_t
{
    eNodeHID = 0,
    eNodeUSB = 1,
};

/// Hears a running discovery: the nodes present at its start (inside `IBackend::startWatch`) and, on the
/// watching loop, later arrivals, changes and removals. A node is reported arrived at most once until it is
/// reported removed; a change is reported only for a node reported arrived.
class IDeviceWatchSink
{
public:
    virtual void onNodeArrived(USBDeviceOSHandle handle) = 0;
    virtual void onNodeRemoved(USBDeviceOSHandle handle) = 0;
    /// The system changed a present node, e.g. its permissions once new device rules were applied: a node
    /// that could not be opened before may be opened now.
    virtual void onNodeChanged(USBDeviceOSHandle handle) = 0;

protected:
    ~IDeviceWatchSink() = default;
};

/// One running discovery; destroying it (on the watching loop's thread) ends all reports to its sink.
class IDeviceWatch
{
public:
    virtual ~IDeviceWatch() = default;
};

/// Where devices come from: the real system (udev, hidraw, libusb) or a test's virtual devices. Device
/// discovery and the device kinds ask the backend in use and never which one it is.
class IBackend
{
public:
    virtual ~IBackend() = default;

    /// Reports the present nodes of `kind` to `sink` before returning; with a loop, keeps reporting later
    /// arrivals and removals on it until the watch is destroyed. Null when discovery cannot start.
    virtual std::unique_ptr<IDeviceWatch> startWatch(eNodeKind kind, boost::asio::io_context* loop,
                                                     IDeviceWatchSink& sink) = 0;
    /// The identity of a node (for a HID node, of its USB device); the strings only with `withStrings`.
    /// False when the node is gone or cannot be read.
    virtual bool readDeviceInfo(USBDeviceOSHandle handle, USBDeviceInfo& info, bool withStrings) = 0;
    /// The platform parts of the device kinds.
    virtual std::unique_ptr<HIDDevice::OSImpl> createHIDDeviceImpl(HIDDevice& owner) = 0;
    virtual std::unique_ptr<XMOSDevice::OSImpl> createXMOSDeviceImpl() = 0;
};

/// The backend in use: the system's unless `setBackend` installed another.
std::shared_ptr<IBackend> getBackend();
/// Installs `backend` (null: the system's again) and returns the one used before. Only while no
/// discovery runs and no device is open, since those keep the backend they started with.
std::shared_ptr<IBackend> setBackend(std::shared_ptr<IBackend> backend);

} // namespace VX::HWL2::USB
