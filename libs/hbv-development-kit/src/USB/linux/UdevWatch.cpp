#include "USB/linux/SystemBackend.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include <cstring>
#include <libudev.h>
#include <set>
#include <unistd.h>

namespace VX::HWL2::USB::DETAIL
{

namespace
{

/// The udev side of one discovery: an enumeration at the start, then the monitor's descriptor watched on
/// the loop. Each node is reported arrived once until it is reported removed.
class UdevWatch : public IDeviceWatch
{
public:
    UdevWatch(std::shared_ptr<SystemBackend> backend, eNodeKind kind, IDeviceWatchSink& sink)
        : m_pBackend(std::move(backend)), m_nKind(kind), m_rSink(sink)
    {
    }

    ~UdevWatch() override
    {
        *m_pAlive = false;
        if (m_pDescriptor)
        {
            boost::system::error_code ignored;
            m_pDescriptor->close(ignored);
        }
        if (m_pMonitor != nullptr)
            udev_monitor_unref(m_pMonitor);
    }

    bool start(boost::asio::io_context* loop, udev* context)
    {
        if (context == nullptr)
            return false;
        // The monitor listens before the enumeration, so no arrival falls between the two; a node both
        // lists is reported once.
        if (loop != nullptr && !startMonitor(*loop, context))
            return false;
        return enumerate(context);
    }

private:
    const char* subsystem() const { return m_nKind == eNodeHID ? "hidraw" : "usb"; }
    const char* devtype() const { return m_nKind == eNodeHID ? nullptr : "usb_device"; }

    bool startMonitor(boost::asio::io_context& loop, udev* context)
    {
        m_pMonitor = udev_monitor_new_from_netlink(context, "udev");
        if (m_pMonitor == nullptr)
            return false;
        if (udev_monitor_filter_add_match_subsystem_devtype(m_pMonitor, subsystem(), devtype()) < 0 ||
            udev_monitor_enable_receiving(m_pMonitor) < 0)
            return false;
        const int fd = ::dup(udev_monitor_get_fd(m_pMonitor));
        if (fd < 0)
            return false;
        // The loop watches a duplicate, so closing the watch leaves the monitor's own socket alone.
        m_pDescriptor = std::make_unique<boost::asio::posix::stream_descriptor>(loop, fd);
        arm();
        return true;
    }

    bool enumerate(udev* context)
    {
        udev_enumerate* enumeration = udev_enumerate_new(context);
        if (enumeration == nullptr)
            return false;
        bool ok = udev_enumerate_add_match_subsystem(enumeration, subsystem()) >= 0;
        if (ok && devtype() != nullptr)
            ok = udev_enumerate_add_match_property(enumeration, "DEVTYPE", devtype()) >= 0;
        if (ok)
            ok = udev_enumerate_scan_devices(enumeration) >= 0;
        if (ok)
        {
            udev_list_entry* entry = nullptr;
            udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration))
            {
                const char* path = udev_list_entry_get_name(entry);
                if (path != nullptr)
                    arrived(path);
            }
        }
        udev_enumerate_unref(enumeration);
        return ok;
    }

    void arm()
    {
        std::weak_ptr<bool> alive = m_pAlive;
        m_pDescriptor->async_wait(boost::asio::posix::stream_descriptor::wait_read,
                                  [this, alive](const boost::system::error_code& error)
                                  {
                                      auto held = alive.lock();
                                      if (error || !held || !*held)
                                          return;
                                      if (receive(held))
                                          arm();
                                  });
    }

    /// Reads every queued event; false when the watch went away in a callback.
    bool receive(const std::shared_ptr<bool>& alive)
    {
        while (udev_device* raw = udev_monitor_receive_device(m_pMonitor))
        {
            tUdevDevicePtr device(raw);
            const char* action = udev_device_get_action(raw);
            const char* path = udev_device_get_syspath(raw);
            if (action == nullptr || path == nullptr)
                continue;
            if (std::strcmp(action, "add") == 0)
                arrived(path);
            else if (std::strcmp(action, "remove") == 0)
                removed(path);
            else if (std::strcmp(action, "change") == 0)
                // udev applied its rules anew ("udevadm trigger" after new rules): the node's permissions
                // may allow opening it now.
                changed(path);
            if (!*alive)
                return false;
        }
        return true;
    }

    void arrived(const char* path)
    {
        const USBDeviceOSHandle handle = m_pBackend->getNodes().handleFor(path);
        if (m_collPresent.insert(handle).second)
            m_rSink.onNodeArrived(handle);
    }

    void changed(const char* path)
    {
        const USBDeviceOSHandle handle = m_pBackend->getNodes().handleFor(path);
        if (m_collPresent.insert(handle).second)
            m_rSink.onNodeArrived(handle);
        else
            m_rSink.onNodeChanged(handle);
    }

    void removed(const char* path)
    {
        const USBDeviceOSHandle handle = m_pBackend->getNodes().findHandle(path);
        if (handle != 0 && m_collPresent.erase(handle) != 0)
            m_rSink.onNodeRemoved(handle);
    }

    std::shared_ptr<SystemBackend> m_pBackend;
    eNodeKind m_nKind;
    IDeviceWatchSink& m_rSink;
    udev_monitor* m_pMonitor = nullptr;
    std::unique_ptr<boost::asio::posix::stream_descriptor> m_pDescriptor;
    std::set<USBDeviceOSHandle> m_collPresent;
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};

} // namespace

std::unique_ptr<IDeviceWatch> SystemBackend::startWatch(eNodeKind kind, boost::asio::io_context* loop,
                                                        IDeviceWatchSink& sink)
{
    auto watch = std::make_unique<UdevWatch>(shared_from_this(), kind, sink);
    if (!watch->start(loop, m_aUdev.get()))
        return nullptr;
    return watch;
}

} // namespace VX::HWL2::USB::DETAIL
