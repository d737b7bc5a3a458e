#include "USB/linux/SystemBackend.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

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

/// Calls `found` with the sysfs path of every node of `kind` present now; false when udev cannot list them.
bool enumerateNodes(udev* context, eNodeKind kind, const std::function<void(const char*)>& found)
{
    udev_enumerate* enumeration = udev_enumerate_new(context);
    if (enumeration == nullptr)
        return false;
    bool ok = udev_enumerate_add_match_subsystem(enumeration, subsystemOf(kind)) >= 0;
    if (ok && devtypeOf(kind) != nullptr)
        ok = udev_enumerate_add_match_property(enumeration, "DEVTYPE", devtypeOf(kind)) >= 0;
    if (ok)
        ok = udev_enumerate_scan_devices(enumeration) >= 0;
    if (ok)
    {
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration))
        {
            const char* path = udev_list_entry_get_name(entry);
            if (path != nullptr)
                found(path);
        }
    }
    udev_enumerate_unref(enumeration);
    return ok;
}

} // namespace

/// One udev monitor of one node kind on one loop and the nodes it knows present, shared by every watch of
/// that kind there. The service watches USB devices for each of its driver classes: a monitor each (a
/// netlink socket with its compiled filter program and a scan of sysfs) was the largest part of its start.
/// The monitor listens before the enumeration, so no arrival falls between the two. A watch that joins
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

    /// A watch as the feed sees it: told each event while it is attached.
    struct tListener
    {
        std::function<void(eEvent, const std::string&)> fnEvent;
        std::atomic<bool> bAttached{true};
    };

    explicit UdevFeed(eNodeKind kind) : m_nKind(kind) {}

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
        m_pMonitor = udev_monitor_new_from_netlink(context, "udev");
        if (m_pMonitor == nullptr)
            return false;
        if (udev_monitor_filter_add_match_subsystem_devtype(m_pMonitor, subsystemOf(m_nKind),
                                                            devtypeOf(m_nKind)) < 0 ||
            udev_monitor_enable_receiving(m_pMonitor) < 0)
            return false;
        const int fd = ::dup(udev_monitor_get_fd(m_pMonitor));
        if (fd < 0)
            return false;
        // The loop watches a duplicate, so closing it leaves the monitor's own socket alone.
        m_pDescriptor = std::make_unique<boost::asio::posix::stream_descriptor>(loop, fd);
        std::lock_guard<std::mutex> lock(m_mtxState);
        return enumerateNodes(context, m_nKind, [this](const char* path) { m_setPresent.insert(path); });
    }

    /// Attaches `listener` and returns the nodes present now, for it to report as arrived.
    std::vector<std::string> attach(const std::shared_ptr<tListener>& listener)
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        m_collListeners.push_back(listener);
        if (!m_bArmed)
            arm();
        return std::vector<std::string>(m_setPresent.begin(), m_setPresent.end());
    }

    void detach(const std::shared_ptr<tListener>& listener)
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        listener->bAttached = false;
        for (auto it = m_collListeners.begin(); it != m_collListeners.end(); ++it)
            if (*it == listener)
            {
                m_collListeners.erase(it);
                break;
            }
    }

private:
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

    /// Reads every queued event and tells the attached watches; a watch that goes away in a callback
    /// hears nothing more, and the feed lives until the last call returned.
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
            if (action == nullptr || path == nullptr)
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
                if (event == eEvent::eRemoved)
                    m_setPresent.erase(path);
                else
                    m_setPresent.insert(path);
                listeners = m_collListeners;
            }
            const std::string node(path);
            for (const auto& listener : listeners)
                if (listener->bAttached)
                    listener->fnEvent(event, node);
        }
        std::lock_guard<std::mutex> lock(m_mtxState);
        if (!m_collListeners.empty() && !m_bArmed)
            arm();
    }

    eNodeKind m_nKind;
    udev_monitor* m_pMonitor = nullptr;
    std::unique_ptr<boost::asio::posix::stream_descriptor> m_pDescriptor;
    std::mutex m_mtxState;
    std::set<std::string> m_setPresent;
    std::vector<std::shared_ptr<tListener>> m_collListeners;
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
            m_pFeed->detach(m_pListener);
    }

    UdevWatch(const UdevWatch&) = delete;
    UdevWatch& operator=(const UdevWatch&) = delete;

    /// Reports the present nodes and stays on `feed` for the later ones.
    void follow(std::shared_ptr<UdevFeed> feed)
    {
        m_pFeed = std::move(feed);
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
        for (const std::string& path : m_pFeed->attach(m_pListener))
            arrived(path);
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
    std::shared_ptr<UdevFeed::tListener> m_pListener = std::make_shared<UdevFeed::tListener>();
    std::set<USBDeviceOSHandle> m_collPresent;
};

} // namespace

std::shared_ptr<UdevFeed> SystemBackend::feedFor(eNodeKind kind, boost::asio::io_context& loop)
{
    std::lock_guard<std::mutex> lock(m_mtxFeeds);
    std::weak_ptr<UdevFeed>& slot = m_mapFeeds[{kind, &loop}];
    if (auto running = slot.lock())
        return running;
    auto feed = std::make_shared<UdevFeed>(kind);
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
    std::shared_ptr<UdevFeed> feed = feedFor(kind, *loop);
    if (!feed)
        return nullptr;
    watch->follow(std::move(feed));
    return watch;
}

} // namespace VX::HWL2::USB::DETAIL
