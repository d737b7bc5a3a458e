#include "USB/linux/SystemBackend.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <libudev.h>
#include <set>
#include <unistd.h>
#include <vector>

namespace VX::HWL2::USB::DETAIL
{

namespace
{

const char* subsystemOf(eNodeKind kind)
{
    return kind == eNodeHID ? "hidraw" : "usb";
}

const char* devtypeOf(eNodeKind kind)
{
    return kind == eNodeHID ? nullptr : "usb_device";
}

/// The kind of the node at `path` by its subsystem and device type; false for any other node, or one
/// that went meanwhile (its removal is on its way through the monitor then).
bool nodeKindOfPath(udev* context, const char* path, eNodeKind& kind)
{
    const tUdevDevicePtr device(udev_device_new_from_syspath(context, path));
    return device &&
           nodeKindOf(udev_device_get_subsystem(device.get()), udev_device_get_devtype(device.get()), kind);
}

/// Scans sysfs for the nodes `enumeration` matches (when `ok`: its matches were set) and calls `found` with
/// each one's sysfs path; the enumeration is released here. False when it was not set or the scan failed.
bool scanListed(udev_enumerate* enumeration, bool ok, const std::function<void(const char*)>& found)
{
    if (ok)
        ok = udev_enumerate_scan_devices(enumeration) >= 0;
    if (ok)
    {
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration))
        {
            if (const char* path = udev_list_entry_get_name(entry))
                found(path);
        }
    }
    udev_enumerate_unref(enumeration);
    return ok;
}

} // namespace

bool enumerateNodes(udev* context, eNodeKind kind, const std::function<void(const char*)>& found)
{
    udev_enumerate* enumeration = udev_enumerate_new(context);
    if (enumeration == nullptr)
        return false;
    bool ok = udev_enumerate_add_match_subsystem(enumeration, subsystemOf(kind)) >= 0;
    if (ok && devtypeOf(kind) != nullptr)
        ok = udev_enumerate_add_match_property(enumeration, "DEVTYPE", devtypeOf(kind)) >= 0;
    return scanListed(enumeration, ok, found);
}

// The kinds are told apart per listed node: a USB interface (subsystem "usb" too) is left out here, as the
// DEVTYPE match leaves it out of a listing of one kind. That match made libudev read every listed USB node's
// properties, so the one scan reads no more per node than the two did, and lists /sys/bus and /sys/class
// once.
bool enumerateAllNodes(udev* context, const std::function<void(eNodeKind, const char*)>& found)
{
    udev_enumerate* enumeration = udev_enumerate_new(context);
    if (enumeration == nullptr)
        return false;
    bool ok = true;
    for (const eNodeKind kind : {eNodeHID, eNodeUSB})
        ok = ok && udev_enumerate_add_match_subsystem(enumeration, subsystemOf(kind)) >= 0;
    return scanListed(enumeration, ok,
                      [context, &found](const char* path)
                      {
                          eNodeKind kind = eNodeHID;
                          if (nodeKindOfPath(context, path, kind))
                              found(kind, path);
                      });
}

bool nodeKindOf(const char* subsystem, const char* devtype, eNodeKind& kind)
{
    if (subsystem == nullptr)
        return false;
    for (const eNodeKind candidate : {eNodeHID, eNodeUSB})
    {
        const char* wanted = devtypeOf(candidate);
        if (std::strcmp(subsystem, subsystemOf(candidate)) == 0 &&
            (wanted == nullptr || (devtype != nullptr && std::strcmp(devtype, wanted) == 0)))
        {
            kind = candidate;
            return true;
        }
    }
    return false;
}

/// One udev monitor on one loop for both node kinds, and the nodes of each kind it knows present, shared by
/// every watch there. The service watches USB devices for each of its driver classes and HID nodes: a
/// monitor each (a netlink socket with its compiled filter program, libudev's look at the mount table)
/// was the largest part of its start. The nodes of both kinds are listed in one scan of sysfs when the first
/// watch joins, while the monitor listens already, so no arrival falls between the two. A watch that joins
/// later takes the present nodes from here; an event the monitor has not read yet reaches it as well.
class UdevFeed : public std::enable_shared_from_this<UdevFeed>
{
public:
    /// What a node did, as the monitor says it.
    enum class eEvent
    {
        eArrived,
        eRemoved,
        eChanged,
    };

    /// A watch as the feed sees it: told each event of its kind while it is attached.
    struct tListener
    {
        std::function<void(eEvent, const std::string&)> fnEvent;
        std::atomic<bool> bAttached{true};
    };

    UdevFeed() = default;

    ~UdevFeed()
    {
        if (m_pDescriptor)
        {
            boost::system::error_code ignored;
            m_pDescriptor->close(ignored);
        }
        if (m_pMonitor != nullptr)
            udev_monitor_unref(m_pMonitor);
    }

    UdevFeed(const UdevFeed&) = delete;
    UdevFeed& operator=(const UdevFeed&) = delete;

    bool start(boost::asio::io_context& loop, udev* context)
    {
        m_pContext = context;
        m_pMonitor = udev_monitor_new_from_netlink(context, "udev");
        if (m_pMonitor == nullptr)
            return false;
        for (const eNodeKind kind : {eNodeHID, eNodeUSB})
            if (udev_monitor_filter_add_match_subsystem_devtype(m_pMonitor, subsystemOf(kind),
                                                                devtypeOf(kind)) < 0)
                return false;
        if (udev_monitor_enable_receiving(m_pMonitor) < 0)
            return false;
        const int fd = ::dup(udev_monitor_get_fd(m_pMonitor));
        if (fd < 0)
            return false;
        // The loop watches a duplicate, so closing it leaves the monitor's own socket alone.
        m_pDescriptor = std::make_unique<boost::asio::posix::stream_descriptor>(loop, fd);
        return true;
    }

    /// Attaches `listener` to the events of `kind` and fills `present` with the nodes of that kind present
    /// now, for it to report as arrived; false (not attached) when udev cannot list them.
    bool attach(eNodeKind kind, const std::shared_ptr<tListener>& listener, std::vector<std::string>& present)
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        if (!m_bListed)
        {
            if (!enumerateAllNodes(m_pContext, [this](eNodeKind found, const char* path)
                                   { m_aKinds[found].setPresent.insert(path); }))
                return false;
            m_bListed = true;
        }
        tKind& state = m_aKinds[kind];
        state.collListeners.push_back(listener);
        if (!m_bArmed)
            arm();
        present.assign(state.setPresent.begin(), state.setPresent.end());
        return true;
    }

    void detach(eNodeKind kind, const std::shared_ptr<tListener>& listener)
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        listener->bAttached = false;
        auto& listeners = m_aKinds[kind].collListeners;
        for (auto it = listeners.begin(); it != listeners.end(); ++it)
            if (*it == listener)
            {
                listeners.erase(it);
                break;
            }
    }

private:
    /// The nodes of one kind and the watches of it.
    struct tKind
    {
        std::set<std::string> setPresent;
        std::vector<std::shared_ptr<tListener>> collListeners;
    };

    /// With the state locked.
    void arm()
    {
        m_bArmed = true;
        std::weak_ptr<UdevFeed> feed = weak_from_this();
        m_pDescriptor->async_wait(boost::asio::posix::stream_descriptor::wait_read,
                                  [feed](const boost::system::error_code& error)
                                  {
                                      auto held = feed.lock();
                                      if (error || !held)
                                          return;
                                      held->receive();
                                  });
    }

    /// With the state locked.
    bool anyListener() const
    {
        for (const tKind& state : m_aKinds)
            if (!state.collListeners.empty())
                return true;
        return false;
    }

    /// Reads every queued event and tells the attached watches of its kind; a watch that goes away in a
    /// callback hears nothing more, and the feed lives until the last call returned.
    void receive()
    {
        {
            std::lock_guard<std::mutex> lock(m_mtxState);
            m_bArmed = false;
        }
        while (udev_device* raw = udev_monitor_receive_device(m_pMonitor))
        {
            tUdevDevicePtr device(raw);
            const char* action = udev_device_get_action(raw);
            const char* path = udev_device_get_syspath(raw);
            eNodeKind kind = eNodeHID;
            if (action == nullptr || path == nullptr ||
                !nodeKindOf(udev_device_get_subsystem(raw), udev_device_get_devtype(raw), kind))
                continue;
            eEvent event;
            if (std::strcmp(action, "add") == 0)
                event = eEvent::eArrived;
            else if (std::strcmp(action, "remove") == 0)
                event = eEvent::eRemoved;
            else if (std::strcmp(action, "change") == 0)
                // udev applied its rules anew ("udevadm trigger" after new rules): the node's permissions
                // may allow opening it now.
                event = eEvent::eChanged;
            else
                continue;
            std::vector<std::shared_ptr<tListener>> listeners;
            {
                std::lock_guard<std::mutex> lock(m_mtxState);
                tKind& state = m_aKinds[kind];
                if (event == eEvent::eRemoved)
                    state.setPresent.erase(path);
                else
                    state.setPresent.insert(path);
                listeners = state.collListeners;
            }
            const std::string node(path);
            for (const auto& listener : listeners)
                if (listener->bAttached)
                    listener->fnEvent(event, node);
        }
        std::lock_guard<std::mutex> lock(m_mtxState);
        if (anyListener() && !m_bArmed)
            arm();
    }

    udev* m_pContext = nullptr;
    udev_monitor* m_pMonitor = nullptr;
    std::unique_ptr<boost::asio::posix::stream_descriptor> m_pDescriptor;
    std::mutex m_mtxState;
    /// By `eNodeKind`.
    std::array<tKind, 2> m_aKinds;
    /// The present nodes of both kinds were listed; before that the events only keep `setPresent`.
    bool m_bListed = false;
    /// A wait for the monitor's descriptor is under way.
    bool m_bArmed = false;
};

namespace
{

/// The udev side of one discovery: the nodes present at its start, then the events of its kind's feed.
/// Each node is reported arrived once until it is reported removed.
class UdevWatch : public IDeviceWatch
{
public:
    UdevWatch(std::shared_ptr<SystemBackend> backend, IDeviceWatchSink& sink)
        : m_pBackend(std::move(backend)), m_rSink(sink)
    {
    }

    ~UdevWatch() override
    {
        if (m_pFeed)
            m_pFeed->detach(m_nKind, m_pListener);
    }

    UdevWatch(const UdevWatch&) = delete;
    UdevWatch& operator=(const UdevWatch&) = delete;

    /// Reports the present nodes of `kind` and stays on `feed` for the later ones; false when udev cannot
    /// list them.
    bool follow(std::shared_ptr<UdevFeed> feed, eNodeKind kind)
    {
        m_pListener->fnEvent = [this](UdevFeed::eEvent event, const std::string& path)
        {
            switch (event)
            {
            case UdevFeed::eEvent::eArrived:
                arrived(path);
                break;
            case UdevFeed::eEvent::eRemoved:
                removed(path);
                break;
            case UdevFeed::eEvent::eChanged:
                changed(path);
                break;
            }
        };
        std::vector<std::string> present;
        if (!feed->attach(kind, m_pListener, present))
            return false;
        m_pFeed = std::move(feed);
        m_nKind = kind;
        for (const std::string& path : present)
            arrived(path);
        return true;
    }

    /// Reports the present nodes once, without a feed.
    bool enumerate(udev* context, eNodeKind kind)
    {
        return enumerateNodes(context, kind, [this](const char* path) { arrived(path); });
    }

private:
    void arrived(const std::string& path)
    {
        const USBDeviceOSHandle handle = m_pBackend->getNodes().handleFor(path);
        if (m_collPresent.insert(handle).second)
            m_rSink.onNodeArrived(handle);
    }

    void changed(const std::string& path)
    {
        const USBDeviceOSHandle handle = m_pBackend->getNodes().handleFor(path);
        if (m_collPresent.insert(handle).second)
            m_rSink.onNodeArrived(handle);
        else
            m_rSink.onNodeChanged(handle);
    }

    void removed(const std::string& path)
    {
        const USBDeviceOSHandle handle = m_pBackend->getNodes().findHandle(path);
        if (handle != 0 && m_collPresent.erase(handle) != 0)
            m_rSink.onNodeRemoved(handle);
    }

    std::shared_ptr<SystemBackend> m_pBackend;
    IDeviceWatchSink& m_rSink;
    std::shared_ptr<UdevFeed> m_pFeed;
    eNodeKind m_nKind = eNodeHID;
    std::shared_ptr<UdevFeed::tListener> m_pListener = std::make_shared<UdevFeed::tListener>();
    std::set<USBDeviceOSHandle> m_collPresent;
};

} // namespace

std::shared_ptr<UdevFeed> SystemBackend::feedFor(boost::asio::io_context& loop)
{
    std::lock_guard<std::mutex> lock(m_mtxFeeds);
    std::weak_ptr<UdevFeed>& slot = m_mapFeeds[&loop];
    if (auto running = slot.lock())
        return running;
    auto feed = std::make_shared<UdevFeed>();
    if (!feed->start(loop, m_aUdev.get()))
        return nullptr;
    slot = feed;
    return feed;
}

std::unique_ptr<IDeviceWatch> SystemBackend::startWatch(eNodeKind kind, boost::asio::io_context* loop,
                                                        IDeviceWatchSink& sink)
{
    if (m_aUdev.get() == nullptr)
        return nullptr;
    auto watch = std::make_unique<UdevWatch>(shared_from_this(), sink);
    if (loop == nullptr)
        return watch->enumerate(m_aUdev.get(), kind) ? std::move(watch) : nullptr;
    std::shared_ptr<UdevFeed> feed = feedFor(*loop);
    if (!feed || !watch->follow(std::move(feed), kind))
        return nullptr;
    return watch;
}

} // namespace VX::HWL2::USB::DETAIL
