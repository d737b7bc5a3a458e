// The device manager over USB: device classes by product id, HID discovery, sleep and wake, and the
// forwarding files that enable a model or hand it to another service.
#include "vx/hubvane/USBDeviceManager.h"

#include "Trace.h"
#include "vx/gp/FileManager.h"
#include "vx/gp/FileName.h"
#include "vx/hwl2/MsgDeviceConnect.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/USBDeviceFactory.h"

#include <pugixml.hpp>

#include <sys/stat.h>

namespace VX::HWL2::SERVER
{

namespace
{

constexpr std::uint32_t s_nManagerR3ClientId = 0x1100;
constexpr std::uint32_t s_nManagerR3HIDId = 0x1101;
/// Forwarding files above this size are not read (they hold a root element and a port name).
constexpr std::uintmax_t s_nMaxForwardingFileSize = 64 * 1024;

// Lookups for 0x1100 land on the class stored under 0x1101, and any other id passes through
// unchanged. registerDevice stores a class under its filter's own product id without this mapping,
// so the class serving both ids has to be registered under 0x1101.
std::uint32_t classProductIdOf(std::uint32_t productId)
{
    return productId == s_nManagerR3ClientId ? s_nManagerR3HIDId : productId;
}

/// "<shared program files>/Hardware/Devices/<name>.vdd"; empty when the folder is unknown.
std::string forwardingFilePath(const std::string& className)
{
    GP::FileName folder;
    if (!GP::FileManager::getSharedProgramFilesDir(folder, true))
        return {};
    std::string path = folder.getPosixPath();
    if (path.empty())
        return {};
    if (path.back() != '/')
        path += '/';
    return path + "Hardware/Devices/" + className + ".vdd";
}

// stat follows symbolic links, so a link to a regular file counts as one. `size` is written only
// on success; callers must not rely on it after false.
bool isRegularFile(const std::string& path, std::uintmax_t& size)
{
    struct stat info = {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    size = std::uintmax_t(info.st_size);
    return true;
}

/// The first non-empty "forward-port-name" of a file of version 2 or later; empty otherwise.
std::string readForwardPortName(const std::string& path, std::uintmax_t size)
{
    // The size comes from the caller's earlier stat, so an oversized file is turned away before
    // the parser loads it. A file of exactly 65536 bytes is still read.
    if (size > s_nMaxForwardingFileSize)
        return {};
    pugi::xml_document document;
    if (!document.load_file(path.c_str(), pugi::parse_full))
        return {};
    const pugi::xml_node root = document.document_element();
    // A missing or non-numeric version reads as 0 and is refused like version 1; version 2 is the
    // first one accepted. An empty document yields a null root whose name is "", so it fails here
    // too.
    if (std::string(root.name()) != "vx-hardware-controller" || root.attribute("version").as_int(0) <= 1)
        return {};
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
    {
        // parse_full also keeps comments and processing instructions as nodes, so the children are
        // filtered by name. An element with no text doesn't end the search; a later one may still
        // supply the port.
        if (std::string(child.name()) != "forward-port-name")
            continue;
        const std::string text = child.text().get();
        if (!text.empty())
            return text;
    }
    return {};
}

} // namespace

USBDeviceManager::SupportedDeviceClass::SupportedDeviceClass(std::string name, const USBDeviceFilter& filter,
                                                             bool enabledByDefault,
                                                             std::uint32_t maxInstances, bool checkForwarding,
                                                             tFactory factory,
                                                             std::vector<std::uint16_t> extraProductIds)
    : USBDeviceClass(std::move(name), filter, maxInstances), m_bEnabledByDefault(enabledByDefault),
      m_bEnabled(enabledByDefault), m_bCheckForwarding(checkForwarding), m_fnFactory(std::move(factory)),
      m_collExtraProductIds(std::move(extraProductIds))
{
}

std::shared_ptr<ControllerBase> USBDeviceManager::SupportedDeviceClass::createInstance()
{
    return m_fnFactory ? m_fnFactory() : nullptr;
}

// Settles two things from one file: its mere presence enables a class that is off by default, and
// its content can hand the class to another port. For example, a default-off class without the
// file stays off; with the file it turns on; if it also checks forwarding and the file names a
// port, it ends up off with the port name kept.
void USBDeviceManager::SupportedDeviceClass::checkEnabledStateAndForwarding()
{
    std::string path;
    std::uintmax_t size = 0;
    bool exists = false;
    // A class that is on by default and doesn't check forwarding gets the same result with or
    // without the file, so the disk isn't touched.
    if (!m_bEnabledByDefault || m_bCheckForwarding)
    {
        path = forwardingFilePath(getName());
        exists = isRegularFile(path, size);
    }
    m_bEnabled = exists || m_bEnabledByDefault;
    if (!m_bEnabled || !m_bCheckForwarding || !exists)
        return;
    m_strForwardPortName = readForwardPortName(path, size);
    if (!m_strForwardPortName.empty())
    {
        // A forwarded class is switched off so that this manager doesn't drive the device itself.
        // The stored name outlives that, which is how getForwardPortName can still answer for it.
        m_bEnabled = false;
        HBV1::DETAIL::trace("HWL.Server.Device", getName() + " is handed to " + m_strForwardPortName);
    }
}

// The type is compared filter to filter, while vendor and product come from the device itself.
// Extra product ids count only here: findClass looks at the map key alone, so a lookup by an extra
// id doesn't reach this class.
bool USBDeviceManager::SupportedDeviceClass::isMatchingDevice(const USBDeviceInfo& info,
                                                              const USBDeviceFilter& filter) const
{
    if (filter.getType() != getFilter().getType() || info.nVendorId != getFilter().getVendorId())
        return false;
    if (info.nProductId == getFilter().getProductId())
        return true;
    for (std::uint16_t productId : m_collExtraProductIds)
    {
        if (info.nProductId == productId)
            return true;
    }
    return false;
}

USBDeviceManager::USBDeviceManager() : m_pHIDFactory(std::make_unique<USBDeviceFactory>()) {}

USBDeviceManager::~USBDeviceManager()
{
    unloadDevices();
}

void USBDeviceManager::registerDevice(std::shared_ptr<SupportedDeviceClass> deviceClass)
{
    if (!deviceClass)
        return;
    std::shared_ptr<SupportedDeviceClass> replaced;
    {
        // Only the swap happens under the lock. The replaced class is detached after release,
        // because the mutex isn't recursive and a call back into findClass or getClasses would
        // deadlock.
        std::lock_guard<std::mutex> lock(m_mtxClasses);
        auto& slot = m_mapClasses[deviceClass->getFilter().getProductId()];
        replaced = std::move(slot);
        slot = deviceClass;
    }
    if (replaced)
    {
        replaced->detach();
        replaced->removeDevices();
    }
    // The state must be settled before init, which is skipped for a disabled class. Such a class
    // stays in the map, so its forward port can still be queried.
    deviceClass->checkEnabledStateAndForwarding();
    if (deviceClass->isEnabled())
        deviceClass->init(this);
}

bool USBDeviceManager::startHIDDiscovery()
{
    // Callbacks are set before discovery starts, so that the first reported device already finds
    // them. They capture a raw `this`, so the manager must outlive their use.
    m_pHIDFactory->setCallbacks([this](const USBDeviceOSHandle& handle, const USBDeviceFilter& filter)
                                { onDeviceAdded(handle, filter); },
                                [this](const USBDeviceOSHandle& handle, const USBDeviceFilter& filter)
                                { onDeviceRemoved(handle, filter); },
                                [this](const USBDeviceOSHandle& handle, const USBDeviceFilter& filter)
                                { onDeviceChanged(handle, filter); });
    return m_pHIDFactory->initWithDeviceFilter(USBDeviceDB::VXHIDDevices, true);
}

void USBDeviceManager::loadDevices() {}

void USBDeviceManager::unloadDevices()
{
    // Discovery is shut down before the classes go. The map is then emptied by a swap under the
    // lock, so lookups find nothing while the classes are torn down outside it, and a second call
    // has no classes left to handle.
    m_pHIDFactory->deInit();
    std::map<std::uint32_t, std::shared_ptr<SupportedDeviceClass>> classes;
    {
        std::lock_guard<std::mutex> lock(m_mtxClasses);
        classes.swap(m_mapClasses);
    }
    for (auto& [productId, deviceClass] : classes)
    {
        deviceClass->detach();
        deviceClass->removeDevices();
        deviceClass.reset();
    }
}

// Returns a shared pointer, so the class stays alive for the caller even if another thread
// replaces or unloads it once the lock is released.
std::shared_ptr<USBDeviceManager::SupportedDeviceClass>
USBDeviceManager::findClass(std::uint32_t productId) const
{
    std::lock_guard<std::mutex> lock(m_mtxClasses);
    auto found = m_mapClasses.find(classProductIdOf(productId));
    return found != m_mapClasses.end() ? found->second : nullptr;
}

// A snapshot in ascending product id order, which lets callers call into the classes without
// holding the lock.
std::vector<std::shared_ptr<USBDeviceManager::SupportedDeviceClass>> USBDeviceManager::getClasses() const
{
    std::lock_guard<std::mutex> lock(m_mtxClasses);
    std::vector<std::shared_ptr<SupportedDeviceClass>> classes;
    for (const auto& entry : m_mapClasses)
        classes.push_back(entry.second);
    return classes;
}

bool USBDeviceManager::getDeviceEnabled(std::uint32_t productId)
{
    auto deviceClass = findClass(productId);
    return deviceClass && deviceClass->isEnabled();
}

void USBDeviceManager::onQueryConnected(std::uint32_t productId, Connection* connection)
{
    auto deviceClass = findClass(productId);
    if (deviceClass && deviceClass->isEnabled())
        deviceClass->onQueryConnected(connection);
}

bool USBDeviceManager::getForwardPortName(std::uint32_t productId, std::string& name)
{
    auto deviceClass = findClass(productId);
    if (!deviceClass || deviceClass->getForwardPortName().empty())
        return false;
    // `name` is left untouched when the result is false. The enabled state isn't consulted, since
    // forwarding itself disables the class.
    name = deviceClass->getForwardPortName();
    return true;
}

std::shared_ptr<ControllerBase> USBDeviceManager::findControllerFor(const MsgDeviceConnectBase& request)
{
    auto deviceClass = findClass(request.getProductId());
    return deviceClass && deviceClass->isEnabled() ? deviceClass->find(request) : nullptr;
}

std::shared_ptr<USBDeviceManager::SupportedDeviceClass>
USBDeviceManager::findMatchingClass(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter) const
{
    USBDeviceInfo info;
    if (!USBDeviceFactory::getDeviceInfoForOSHandleWithFilter(handle, filter, info, true) ||
        info.nVendorId != USBDeviceDB::getMakerVendorId() || info.nProductId == 0)
        return nullptr;
    // The first enabled match in product id order wins. If a class keyed 0x1000 lists 0x1200 as an
    // extra id, it takes that device ahead of a class keyed 0x1200.
    for (const auto& deviceClass : getClasses())
    {
        if (deviceClass->isEnabled() && deviceClass->isMatchingDevice(info, filter))
            return deviceClass;
    }
    return nullptr;
}

void USBDeviceManager::onDeviceAdded(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter)
{
    if (const auto deviceClass = findMatchingClass(handle, filter))
        deviceClass->onDeviceAdded(handle, filter);
}

void USBDeviceManager::onDeviceRemoved(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter)
{
    // Unlike adding or changing, removal doesn't query the device for its info, which may no
    // longer be readable. Every enabled class is told instead and gets the handle to look for.
    const auto classes = getClasses();
    for (const auto& deviceClass : classes)
    {
        if (deviceClass->isEnabled())
            deviceClass->onDeviceRemoved(handle, filter);
    }
}

void USBDeviceManager::onDeviceChanged(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter)
{
    if (const auto deviceClass = findMatchingClass(handle, filter))
        deviceClass->onDeviceChanged(handle, filter);
}

void USBDeviceManager::suspend()
{
    // The exchange lets only the first of repeated suspends through; resume mirrors it and does
    // nothing without a prior suspend. Disabled classes are told as well.
    if (m_bSuspended.exchange(true))
        return;
    const auto classes = getClasses();
    for (const auto& deviceClass : classes)
        deviceClass->suspend();
}

void USBDeviceManager::resume()
{
    if (!m_bSuspended.exchange(false))
        return;
    const auto classes = getClasses();
    for (const auto& deviceClass : classes)
        deviceClass->resume();
}

} // namespace VX::HWL2::SERVER
