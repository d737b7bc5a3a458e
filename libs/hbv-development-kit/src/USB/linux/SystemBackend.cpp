/*
 * Finds device properties through udev and creates the hidraw and libusb device implementations. A
 * handle is just a number that NodeTable ties to a sysfs path; each query turns it back into a
 * path, opens a new udev device for it, reads what it needs and copies the result out before that
 * device is released. A handle can therefore outlive its device, and queries on it then simply
 * fail. The created implementations share ownership of the backend, which they ask again when they
 * open.
 */
#include "USB/linux/SystemBackend.h"

#include "Transport/Trace.h"
#include "USB/linux/HidrawDevice.h"
#include "USB/linux/LibusbDevice.h"

#include <cstdlib>
#include <libudev.h>
#include <set>

namespace VX::HWL2::USB::DETAIL
{

namespace
{

/// The parent USB device of a hidraw node, or the node itself when it is one; not owned.
udev_device* usbDeviceOf(udev_device* device)
{
    const char* subsystem = udev_device_get_subsystem(device);
    if (subsystem != nullptr && std::string(subsystem) == "usb")
        return device;
    // The parent belongs to the child device and must not be unreferenced; it is valid only as
    // long as the node it came from.
    return udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
}

/// A hexadecimal attribute ("idVendor", "bcdDevice"); false when missing or not a 16-bit number.
bool readHexAttribute(udev_device* device, const char* name, std::uint16_t& value)
{
    const char* text = udev_device_get_sysattr_value(device, name);
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    const unsigned long number = std::strtoul(text, &end, 16);
    // The text "1234" gives 0x1234, while "10000" is 65536 and is refused. Text without leading
    // hex digits leaves end at the start.
    if (end == text || number > 0xFFFF)
        return false;
    value = std::uint16_t(number);
    return true;
}

std::string readTextAttribute(udev_device* device, const char* name)
{
    // Devices need not have every string, so a missing attribute becomes an empty one.
    const char* text = udev_device_get_sysattr_value(device, name);
    // The kernel gives the descriptor strings as UTF-8; keep at most a descriptor's worth.
    return text != nullptr ? std::string(text).substr(0, 255) : std::string();
}

} // namespace

UdevContext::UdevContext() : m_pUdev(udev_new()) {}

UdevContext::~UdevContext()
{
    // udev_new() can fail and leave null, which openNode() checks for.
    if (m_pUdev != nullptr)
        udev_unref(m_pUdev);
}

void tUdevDeviceUnref::operator()(udev_device* device) const
{
    udev_device_unref(device);
}

// The same path gets the same handle each time, even after the device was unplugged and came back,
// as entries are not removed.
USBDeviceOSHandle NodeTable::handleFor(const std::string& syspath)
{
    std::lock_guard<std::mutex> lock(m_aLock);
    auto found = m_mapHandles.find(syspath);
    if (found != m_mapHandles.end())
        return found->second;
    // Counting starts at 1, which leaves 0 free to mean no handle.
    const USBDeviceOSHandle handle = m_nNext++;
    // Both maps change under one lock, so every handle that can be looked up by path also has its
    // path.
    m_mapHandles.emplace(syspath, handle);
    m_mapPaths.emplace(handle, syspath);
    return handle;
}

USBDeviceOSHandle NodeTable::findHandle(const std::string& syspath) const
{
    std::lock_guard<std::mutex> lock(m_aLock);
    auto found = m_mapHandles.find(syspath);
    return found != m_mapHandles.end() ? found->second : 0;
}

std::string NodeTable::pathOf(USBDeviceOSHandle handle) const
{
    std::lock_guard<std::mutex> lock(m_aLock);
    auto found = m_mapPaths.find(handle);
    return found != m_mapPaths.end() ? found->second : std::string();
}

tUdevDevicePtr SystemBackend::openNode(USBDeviceOSHandle handle) const
{
    const std::string path = m_aNodes.pathOf(handle);
    if (path.empty() || m_aUdev.get() == nullptr)
        return nullptr;
    // Null when the path no longer exists, as after unplugging.
    return tUdevDevicePtr(udev_device_new_from_syspath(m_aUdev.get(), path.c_str()));
}

bool SystemBackend::readDeviceInfo(USBDeviceOSHandle handle, USBDeviceInfo& info, bool withStrings)
{
    tUdevDevicePtr node = openNode(handle);
    if (!node)
        return false;
    udev_device* usb = usbDeviceOf(node.get());
    if (usb == nullptr)
        return false;
    // Collected in a local first, so the caller's info stays untouched when an attribute is
    // missing.
    USBDeviceInfo read;
    if (!readHexAttribute(usb, "idVendor", read.nVendorId) ||
        !readHexAttribute(usb, "idProduct", read.nProductId))
        return false;
    // The result is ignored on purpose: a device without a readable version is still described,
    // with the default version.
    readHexAttribute(usb, "bcdDevice", read.nVersion);
    if (withStrings)
    {
        read.strManufacturer = readTextAttribute(usb, "manufacturer");
        read.strProductName = readTextAttribute(usb, "product");
        read.strSerialNumber = readTextAttribute(usb, "serial");
    }
    else
    {
        // Without string reading, the caller's present strings are carried over, because the whole
        // structure is replaced below.
        read.strManufacturer = info.strManufacturer;
        read.strProductName = info.strProductName;
        read.strSerialNumber = info.strSerialNumber;
    }
    info = read;
    return true;
}

std::string SystemBackend::deviceNodeOf(USBDeviceOSHandle handle) const
{
    tUdevDevicePtr node = openNode(handle);
    // The text belongs to the node, which is released on return, so it is copied into a string.
    const char* devnode = node ? udev_device_get_devnode(node.get()) : nullptr;
    return devnode != nullptr ? std::string(devnode) : std::string();
}

bool SystemBackend::readBusAddress(USBDeviceOSHandle handle, int& bus, int& address) const
{
    tUdevDevicePtr node = openNode(handle);
    udev_device* usb = node ? usbDeviceOf(node.get()) : nullptr;
    if (usb == nullptr)
        return false;
    const char* busText = udev_device_get_sysattr_value(usb, "busnum");
    const char* addressText = udev_device_get_sysattr_value(usb, "devnum");
    if (busText == nullptr || addressText == nullptr)
        return false;
    bus = std::atoi(busText);
    address = std::atoi(addressText);
    // atoi() gives 0 for text that is no number, and neither a bus nor a device address is 0 here,
    // so such values fail. The outputs are only meaningful when this returns true.
    return bus > 0 && address > 0;
}

std::unique_ptr<HIDDevice::OSImpl> SystemBackend::createHIDDeviceImpl(HIDDevice& owner)
{
    // shared_from_this() needs the backend to be owned by a shared_ptr already, as
    // createSystemBackend() sees to.
    return std::make_unique<HidrawDevice>(shared_from_this(), owner);
}

std::unique_ptr<XMOSDevice::OSImpl> SystemBackend::createXMOSDeviceImpl()
{
    return std::make_unique<LibusbDevice>(shared_from_this());
}

std::shared_ptr<IBackend> createSystemBackend()
{
    return std::make_shared<SystemBackend>();
}

void tracePermissionDenied(const std::string& node)
{
    // Guards the set of nodes already traced, which lasts for the whole process; devices may be
    // opened from several threads.
    static std::mutex s_csTraced;
    static std::set<std::string> s_collTraced;
    {
        std::lock_guard<std::mutex> lock(s_csTraced);
        // insert() reports whether the node was new, so testing and marking are one step. The lock
        // ends with this block, before the line is written.
        if (!s_collTraced.insert(node).second)
            return;
    }
    HWL2::DETAIL::traceLine("+HWL.USBDevice",
                            "No permission to open " + node +
                                ": install the udev rules 70-velmora-controllers.rules (see the README, "
                                "'Device access'); it is opened as soon as udev applies them, without "
                                "plugging it in again");
}

} // namespace VX::HWL2::USB::DETAIL
