/*
 * Finds devices that match a filter and reports their arrival, change and removal through
 * callbacks. The filter's class name selects the kind of node to watch; the backend's watch then
 * calls the sink methods, which screen vendor and product ids before anything is passed on. A map
 * remembers which nodes passed, so removals and changes are reported only for those. Without
 * keepWatching the factory enumerates once and stops; otherwise it needs an event loop on the
 * calling thread.
 */
#include "vx/hwl2/USBDeviceFactory.h"

#include "vx/hwl2/HIDDevice.h"
#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/USBBackend.h"
#include "vx/hwl2/USBDeviceOSImpl.h"

#include <map>

namespace VX::HWL2
{

namespace
{

/// The class names of the device tree the filters name.
constexpr const char* s_szHIDClass = "IOHIDDevice";
constexpr const char* s_szUSBClass = "IOUSBDevice";
constexpr const char* s_szDriverClass = "de_quarv_driver_VXUSBAudioDevice";
constexpr const char* s_szDriverClassSuffix = "_VXUSBAudioDevice";

bool isDriverClass(const std::string& className)
{
    const std::string suffix(s_szDriverClassSuffix);
    // The name must be longer than the suffix: "abc_VXUSBAudioDevice" matches, the bare suffix
    // does not.
    return className.size() > suffix.size() &&
           className.compare(className.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

/// The discovery of one filter: the devices seen, whether each was reported, and the id screen.
class USBDeviceFactory::OSImpl final : private USB::IDeviceWatchSink
{
public:
    explicit OSImpl(USBDeviceFactory& owner) : m_rOwner(owner) {}
    ~OSImpl() { deInit(); }

    bool initWithDeviceFilter(const USBDeviceFilter& filter, bool keepWatching)
    {
        // An earlier watch ends first, even if the new filter is then refused.
        deInit();
        if (filter.getClassName().empty())
            return false;
        boost::asio::io_context* loop = nullptr;
        if (keepWatching)
        {
            loop = RunLoop::getCurrent();
            if (loop == nullptr)
                return false;
        }
        m_aFilter = filter;
        // An id of 0 matches anything, so the screen is skipped when both are 0.
        m_bCheckIds = filter.getVendorId() != 0 || filter.getProductId() != 0;
        const std::string& className = filter.getClassName();
        USB::eNodeKind kind = USB::eNodeUSB;
        if (className == s_szHIDClass)
        {
            // The type is set from the class name because passesIdScreen chooses its way of
            // reading by type, and the callbacks receive this filter.
            m_aFilter = USBDeviceFilter(eUSBDeviceTypeHID, filter.getGUID(), className, filter.getVendorId(),
                                        filter.getProductId());
            kind = USB::eNodeHID;
        }
        else if (className == s_szDriverClass || isDriverClass(className))
            // The legacy driver's classes stand for USB devices of the row's ids: there is no driver
            // class in this system's device tree, so the ids are always screened.
            m_aFilter = USBDeviceFilter(eUSBDeviceTypeDriver, filter.getGUID(), className,
                                        filter.getVendorId(), filter.getProductId());
        else if (className != s_szUSBClass)
            return false;
        m_pBackend = USB::getBackend();
        // Must be set before startWatch, whose first enumeration already calls the sink methods;
        // otherwise those nodes would be ignored.
        m_bNotify = true;
        std::unique_ptr<USB::IDeviceWatch> watch = m_pBackend->startWatch(kind, loop, *this);
        if (!watch)
        {
            deInit();
            return false;
        }
        // A callback of the first enumeration may have stopped the factory already.
        if (keepWatching && m_bNotify)
            m_pWatch = std::move(watch);
        else
            deInit();
        // True means the enumeration ran, not that a watch remains; isWatching tells the two
        // apart.
        return true;
    }

    bool isWatching() const { return m_pWatch != nullptr; }

    void deInit()
    {
        // Notifications are shut off first, so calls made while the watch is torn down do nothing.
        // The watch goes before the backend that created it.
        m_bNotify = false;
        m_pWatch.reset();
        m_mapSeen.clear();
        m_pBackend.reset();
    }

private:
    void onNodeArrived(USBDeviceOSHandle handle) override
    {
        if (!m_bNotify)
            return;
        // Recorded as not reported before the screen, so a rejected node is known and
        // onNodeChanged can try it again.
        m_mapSeen[handle] = false;
        if (m_bCheckIds && !passesIdScreen(handle))
            return;
        // Marked before the callback runs, because the callback may stop the factory and so clear
        // the map.
        m_mapSeen[handle] = true;
        if (m_rOwner.hasAddedCallback())
            m_rOwner.notifyAdded(handle, m_aFilter);
    }

    void onNodeChanged(USBDeviceOSHandle handle) override
    {
        if (!m_bNotify)
            return;
        auto found = m_mapSeen.find(handle);
        if (found == m_mapSeen.end())
        {
            // A change can be the first news of a node; it is then treated as an arrival.
            onNodeArrived(handle);
            return;
        }
        if (found->second)
        {
            m_rOwner.notifyChanged(handle, m_aFilter);
            return;
        }
        // Not reported yet because its identity could not be read: what was read is read anew.
        HIDDevice::OSImpl::forgetHIDDeviceInfo(handle);
        onNodeArrived(handle);
    }

    void onNodeRemoved(USBDeviceOSHandle handle) override
    {
        if (!m_bNotify)
            return;
        auto found = m_mapSeen.find(handle);
        if (found != m_mapSeen.end())
        {
            // The flag is copied and the entry erased before the callback, which may itself clear
            // the map and invalidate the iterator.
            const bool delivered = found->second;
            m_mapSeen.erase(found);
            if (delivered && m_rOwner.hasRemovedCallback())
                m_rOwner.notifyRemoved(handle, m_aFilter);
        }
        // Forgotten only after the callback, which can thus still look up a cached identity of the
        // removed device. Without this, a new node with the same handle would get the old
        // identity.
        HIDDevice::OSImpl::forgetHIDDeviceInfo(handle);
    }

    bool passesIdScreen(USBDeviceOSHandle handle) const
    {
        USBDeviceInfo info;
        bool read = false;
        switch (m_aFilter.getType())
        {
        case eUSBDeviceTypeHID:
            read = HIDDevice::OSImpl::getHIDDeviceInfo(handle, info);
            break;
        case eUSBDeviceTypeUSB:
        case eUSBDeviceTypeDriver:
        case eUSBDeviceTypeGUID:
            read = m_pBackend->readDeviceInfo(handle, info, false);
            break;
        }
        if (!read)
            // An unreadable device counts as vendor 0 and product 0.
            info = USBDeviceInfo();
        // With vendor 7 and product 0 in the filter, a device 7/42 passes and 8/42 fails; an
        // unreadable one, taken as 0/0, fails too.
        return (m_aFilter.getVendorId() == 0 || m_aFilter.getVendorId() == info.nVendorId) &&
               (m_aFilter.getProductId() == 0 || m_aFilter.getProductId() == info.nProductId);
    }

    USBDeviceFactory& m_rOwner;
    USBDeviceFilter m_aFilter;
    bool m_bCheckIds = false;
    // Gate of the sink methods: while false, they return at once.
    bool m_bNotify = false;
    std::shared_ptr<USB::IBackend> m_pBackend;
    std::unique_ptr<USB::IDeviceWatch> m_pWatch;
    /// Every node the watch reported and whether the added callback was made for it.
    std::map<USBDeviceOSHandle, bool> m_mapSeen;
};

USBDeviceFactory::USBDeviceFactory() : m_pImpl(std::make_unique<OSImpl>(*this)) {}

USBDeviceFactory::~USBDeviceFactory()
{
    deInit();
}

void USBDeviceFactory::setCallbacks(tCallback added, tCallback removed, tCallback changed)
{
    // All three are replaced together, and an empty one is skipped when notifying. Set them before
    // initWithDeviceFilter, since the first enumeration reports from inside that call.
    m_fnAdded = std::move(added);
    m_fnRemoved = std::move(removed);
    m_fnChanged = std::move(changed);
}

bool USBDeviceFactory::initWithDeviceFilter(const USBDeviceFilter& filter, bool keepWatching)
{
    m_bActive = false;
    const bool result = m_pImpl->initWithDeviceFilter(filter, keepWatching);
    // A finished one-time enumeration returns true but leaves the factory inactive.
    m_bActive = result && m_pImpl->isWatching();
    return result;
}

void USBDeviceFactory::deInit()
{
    m_bActive = false;
    m_pImpl->deInit();
}

bool USBDeviceFactory::getDeviceInfoForOSHandleWithFilter(const USBDeviceOSHandle& handle,
                                                          const USBDeviceFilter& filter, USBDeviceInfo& info,
                                                          bool withStrings)
{
    if (handle == 0)
        return false;
    switch (filter.getType())
    {
    case eUSBDeviceTypeHID:
        // The withStrings choice has no effect here, as the shared HID cache is filled by reads
        // that ask for strings.
        return HIDDevice::OSImpl::getHIDDeviceInfo(handle, info);
    case eUSBDeviceTypeUSB:
    case eUSBDeviceTypeDriver:
    case eUSBDeviceTypeGUID:
        return USB::getBackend()->readDeviceInfo(handle, info, withStrings);
    }
    return false;
}

void USBDeviceFactory::notifyAdded(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter) const
{
    if (m_fnAdded)
        m_fnAdded(handle, filter);
}

void USBDeviceFactory::notifyRemoved(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter) const
{
    if (m_fnRemoved)
        m_fnRemoved(handle, filter);
}

void USBDeviceFactory::notifyChanged(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter) const
{
    if (m_fnChanged)
        m_fnChanged(handle, filter);
}

} // namespace VX::HWL2
