#include "vx/hubvane/hbv1/PowerMonitor.h"

#include "Trace.h"
#include "linux/MainRunLoopOSImpl.h"

#include <boost/asio/posix/stream_descriptor.hpp>

#include <cstdlib>

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace VX::HBV1
{

namespace
{
/// The system bus's socket where no address is given (the default of libsystemd and of the bus itself).
constexpr const char* s_szDefaultSystemBusSocket = "/run/dbus/system_bus_socket";

/// False only where no connection can come about: no address is given and the default socket is missing
/// (containers, minimal machines). The attempt's set-up in libsystemd ran on the service's start, ahead
/// of the main port's first answer, only to fail.
bool mayHaveSystemBus()
{
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    return (address != nullptr && *address != '\0') || ::access(s_szDefaultSystemBusSocket, F_OK) == 0;
}
} // namespace

/// The bus connection, its match slot, the inhibitor descriptor and the loop's watch of the bus socket.
class PowerMonitor::OSImpl
{
public:
    OSImpl(MainRunLoop& loop, PowerMonitor& owner) : m_rLoop(loop), m_rOwner(owner) {}
    ~OSImpl() { stop(); }

    bool start()
    {
        if (!mayHaveSystemBus() || sd_bus_open_system(&m_pBus) < 0)
        {
            m_pBus = nullptr;
            return false;
        }
        const int r =
            sd_bus_match_signal(m_pBus, &m_pSlot, "org.freedesktop.login1", "/org/freedesktop/login1",
                                "org.freedesktop.login1.Manager", "PrepareForSleep", &OSImpl::onSignal, this);
        if (r < 0)
        {
            stop();
            return false;
        }
        takeInhibitor();
        const int fd = sd_bus_get_fd(m_pBus);
        // The loop watches a duplicate, so that closing the watch leaves the bus's own socket alone.
        m_pWatch = std::make_unique<boost::asio::posix::stream_descriptor>(m_rLoop.getImpl().getContext(),
                                                                           ::dup(fd));
        processAndWait();
        return true;
    }

    void stop()
    {
        if (m_pWatch)
        {
            boost::system::error_code ignored;
            m_pWatch->close(ignored);
            m_pWatch.reset();
        }
        releaseInhibitor();
        m_pSlot = sd_bus_slot_unref(m_pSlot);
        m_pBus = sd_bus_flush_close_unref(m_pBus);
    }

    void takeInhibitor()
    {
        if (m_pBus == nullptr || m_nInhibitFD >= 0)
            return;
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        if (sd_bus_call_method(m_pBus, "org.freedesktop.login1", "/org/freedesktop/login1",
                               "org.freedesktop.login1.Manager", "Inhibit", &error, &reply, "ssss", "sleep",
                               "Hubvane", "Suspending the hardware controllers", "delay") >= 0)
        {
            int fd = -1;
            if (sd_bus_message_read(reply, "h", &fd) >= 0 && fd >= 0)
                m_nInhibitFD = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        }
        else
            DETAIL::trace("HWL.Server.Startup",
                          std::string("No sleep inhibitor: ") +
                              (error.message != nullptr ? error.message : "unknown error"));
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
    }

    void releaseInhibitor()
    {
        if (m_nInhibitFD >= 0)
            ::close(m_nInhibitFD);
        m_nInhibitFD = -1;
    }

    bool holdsInhibitor() const { return m_nInhibitFD >= 0; }

private:
    static int onSignal(sd_bus_message* message, void* userdata, sd_bus_error* /*error*/)
    {
        int sleeping = 0;
        if (sd_bus_message_read(message, "b", &sleeping) >= 0)
            static_cast<OSImpl*>(userdata)->m_rOwner.onPrepareForSleep(sleeping != 0);
        return 0;
    }

    void processAndWait()
    {
        if (m_pBus == nullptr || !m_pWatch)
            return;
        while (sd_bus_process(m_pBus, nullptr) > 0)
        {
        }
        m_pWatch->async_wait(boost::asio::posix::stream_descriptor::wait_read,
                             [this](const boost::system::error_code& error)
                             {
                                 if (!error)
                                     processAndWait();
                             });
    }

    MainRunLoop& m_rLoop;
    PowerMonitor& m_rOwner;
    sd_bus* m_pBus = nullptr;
    sd_bus_slot* m_pSlot = nullptr;
    int m_nInhibitFD = -1;
    std::unique_ptr<boost::asio::posix::stream_descriptor> m_pWatch;
};

PowerMonitor::PowerMonitor(MainRunLoop& loop, tCallback onSleep, tCallback onWake)
    : m_pImpl(std::make_unique<OSImpl>(loop, *this)), m_fnSleep(std::move(onSleep)),
      m_fnWake(std::move(onWake))
{
}

PowerMonitor::~PowerMonitor() = default;

bool PowerMonitor::start()
{
    return m_pImpl->start();
}

void PowerMonitor::stop()
{
    m_pImpl->stop();
}

void PowerMonitor::onPrepareForSleep(bool bSleeping)
{
    if (bSleeping)
    {
        // The inhibitor holds the sleep back until the devices are suspended.
        if (m_fnSleep)
            m_fnSleep();
        m_pImpl->releaseInhibitor();
        return;
    }
    if (m_fnWake)
        m_fnWake();
    m_pImpl->takeInhibitor();
}

bool PowerMonitor::holdsInhibitor() const
{
    return m_pImpl->holdsInhibitor();
}

} // namespace VX::HBV1
