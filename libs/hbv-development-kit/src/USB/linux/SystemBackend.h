#pragma once

#include "vx/hwl2/USBBackend.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

struct udev;
struct udev_device;

namespace VX::HWL2::USB::DETAIL
{

/// The system's backend on Linux: udev finds hidraw nodes and USB devices, hidraw opens HID devices and
/// libusb the vendor pipes.
std::shared_ptr<IBackend> createSystemBackend();

/// A udev context, owned.
class UdevContext
{
public:
    UdevContext();
    ~UdevContext();
    UdevContext(const UdevContext&) = delete;
    UdevContext& operator=(const UdevContext&) = delete;

    udev* get() const { return m_pUdev; }

private:
    udev* m_pUdev;
};

/// A udev device reference, owned.
struct tUdevDeviceUnref
{
    void operator()(udev_device* device) const;
};
using tUdevDevicePtr = std::unique_ptr<udev_device, tUdevDeviceUnref>;

/// The handles of this process: one per device path (sysfs path), never given to another path.
class NodeTable
{
public:
    /// The handle of `syspath`, made on first sight.
    USBDeviceOSHandle handleFor(const std::string& syspath);
    /// The handle of `syspath` when it has one, else 0.
    USBDeviceOSHandle findHandle(const std::string& syspath) const;
    /// The path of `handle`; empty when none.
    std::string pathOf(USBDeviceOSHandle handle) const;

private:
    mutable std::mutex m_aLock;
    std::map<std::string, USBDeviceOSHandle> m_mapHandles;
    std::map<USBDeviceOSHandle, std::string> m_mapPaths;
    USBDeviceOSHandle m_nNext = 1;
};

class UdevFeed;

class SystemBackend : public IBackend, public std::enable_shared_from_this<SystemBackend>
{
public:
    SystemBackend() = default;

    std::unique_ptr<IDeviceWatch> startWatch(eNodeKind kind, boost::asio::io_context* loop,
                                             IDeviceWatchSink& sink) override;
    bool readDeviceInfo(USBDeviceOSHandle handle, USBDeviceInfo& info, bool withStrings) override;
    std::unique_ptr<HIDDevice::OSImpl> createHIDDeviceImpl(HIDDevice& owner) override;
    std::unique_ptr<XMOSDevice::OSImpl> createXMOSDeviceImpl() override;

    NodeTable& getNodes() { return m_aNodes; }
    /// The udev device of a handle (null when it is gone), and of its USB device for a HID node.
    tUdevDevicePtr openNode(USBDeviceOSHandle handle) const;
    /// "/dev/..." of a handle's node; empty when none.
    std::string deviceNodeOf(USBDeviceOSHandle handle) const;
    /// Bus number and device address of a USB device handle.
    bool readBusAddress(USBDeviceOSHandle handle, int& bus, int& address) const;

private:
    /// The running feed of `loop`, started when none runs; null when it cannot start.
    std::shared_ptr<UdevFeed> feedFor(boost::asio::io_context& loop);

    UdevContext m_aUdev;
    NodeTable m_aNodes;
    std::mutex m_mtxFeeds;
    /// Held by the watches only: a feed ends with the last watch on its loop.
    std::map<boost::asio::io_context*, std::weak_ptr<UdevFeed>> m_mapFeeds;
};

/// The kind of a udev event's node by its subsystem and device type (either may be null); false for a
/// node no watch is of (a USB interface, another subsystem).
bool nodeKindOf(const char* subsystem, const char* devtype, eNodeKind& kind);

/// Calls `found` with the sysfs path of every node of `kind` present now; false when udev cannot list them.
bool enumerateNodes(udev* context, eNodeKind kind, const std::function<void(const char*)>& found);

/// Calls `found` with the kind and sysfs path of every node of either kind present now, from one scan of
/// sysfs: the same nodes as a listing of each kind; false when udev cannot list them.
bool enumerateAllNodes(udev* context, const std::function<void(eNodeKind, const char*)>& found);

/// Traces once per device node that it cannot be opened for lack of permission, naming the rules to
/// install; discovery opens it once udev reports the node changed (the rules applied).
void tracePermissionDenied(const std::string& node);

} // namespace VX::HWL2::USB::DETAIL
