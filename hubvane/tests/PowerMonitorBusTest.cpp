// Sleep and wake over a real bus: a private message bus stands in for the system bus, and a small login
// manager on it hands out delay inhibitors and announces "PrepareForSleep".
#include "vx/gp/testing/PrivateMessageBus.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hubvane/hbv1/MainRunLoop.h"
#include "vx/hubvane/hbv1/PowerMonitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace PowerMonitorBusTests
{

namespace
{

using namespace std::chrono_literals;

/// A login manager on its own thread: "Inhibit" answers the write end of a pipe whose read end it keeps,
/// so it sees when the inhibitor is released; `announce` emits "PrepareForSleep".
class FakeLoginManager
{
public:
    explicit FakeLoginManager(std::string address) : m_strAddress(std::move(address)) {}

    ~FakeLoginManager() { stop(); }

    bool start()
    {
        m_aThread = std::thread([this] { run(); });
        VX::GP::Testing::waitUntil([&] { return m_bReady.load() || m_bFailed.load(); }, 3s);
        return m_bReady.load();
    }

    void stop()
    {
        m_bStop.store(true);
        if (m_aThread.joinable())
            m_aThread.join();
        std::lock_guard<std::mutex> lock(m_mtx);
        for (int fd : m_vecReadEnds)
            ::close(fd);
        m_vecReadEnds.clear();
    }

    void announce(bool bSleeping) { m_nAnnounce.store(bSleeping ? 1 : 0); }

    int inhibitCount()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        return int(m_vecReadEnds.size());
    }

    /// Whether the inhibitor of call `index` has been released (its pipe's write end is closed).
    bool released(int index)
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        if (index >= int(m_vecReadEnds.size()))
            return false;
        char c;
        return ::read(m_vecReadEnds[std::size_t(index)], &c, 1) == 0;
    }

private:
    static int onInhibit(sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        auto* self = static_cast<FakeLoginManager*>(userdata);
        const char *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
        if (sd_bus_message_read(call, "ssss", &what, &who, &why, &mode) < 0 || std::string(mode) != "delay")
            return -EINVAL;
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return -errno;
        {
            std::lock_guard<std::mutex> lock(self->m_mtx);
            self->m_vecReadEnds.push_back(fds[0]);
        }
        const int r = sd_bus_reply_method_return(call, "h", fds[1]);
        ::close(fds[1]);
        return r;
    }

    void run()
    {
        static const sd_bus_vtable s_aVTable[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("Inhibit", "ssss", "h", &FakeLoginManager::onInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_SIGNAL("PrepareForSleep", "b", 0), SD_BUS_VTABLE_END};
        sd_bus* bus = nullptr;
        sd_bus_slot* slot = nullptr;
        if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, m_strAddress.c_str()) < 0 ||
            sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0 ||
            sd_bus_add_object_vtable(bus, &slot, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                     s_aVTable, this) < 0 ||
            sd_bus_request_name(bus, "org.freedesktop.login1", 0) < 0)
        {
            m_bFailed.store(true);
            sd_bus_slot_unref(slot);
            sd_bus_unref(bus);
            return;
        }
        m_bReady.store(true);
        while (!m_bStop.load())
        {
            const int announce = m_nAnnounce.exchange(-1);
            if (announce >= 0)
                sd_bus_emit_signal(bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                   "PrepareForSleep", "b", announce);
            while (sd_bus_process(bus, nullptr) > 0)
            {
            }
            sd_bus_wait(bus, 10000);
        }
        sd_bus_slot_unref(slot);
        sd_bus_flush_close_unref(bus);
    }

    std::string m_strAddress;
    std::thread m_aThread;
    std::atomic<bool> m_bReady{false}, m_bFailed{false}, m_bStop{false};
    std::atomic<int> m_nAnnounce{-1};
    std::mutex m_mtx;
    std::vector<int> m_vecReadEnds;
};

/// A private message bus, named as the system bus for this process.
class PowerMonitorBusTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_aTemp.path().empty());
        ASSERT_TRUE(m_aBus.start(m_aTemp.path())) << "the message bus did not start";
        m_strAddress = m_aBus.getAddress();
        m_optBusAddress.emplace("DBUS_SYSTEM_BUS_ADDRESS", m_strAddress.c_str());
    }

    void TearDown() override
    {
        m_optBusAddress.reset();
        m_aBus.stop();
    }

    template <typename F>
    static bool waitUntil(F condition)
    {
        return VX::GP::Testing::waitUntil(condition, 3s);
    }

    VX::GP::Testing::TempFolder m_aTemp;
    std::string m_strAddress;
    std::optional<VX::GP::Testing::ScopedEnv> m_optBusAddress;
    VX::GP::Testing::PrivateMessageBus m_aBus;
};

TEST_F(PowerMonitorBusTest, SuspendsBeforeReleasingTheInhibitorAndResumesAfterWake)
{
    FakeLoginManager logind(m_strAddress);
    ASSERT_TRUE(logind.start());

    VX::HBV1::MainRunLoop loop;
    std::atomic<int> sleeps{0}, wakes{0};
    std::atomic<bool> bHeldWhileSuspending{false};
    VX::HBV1::PowerMonitor* monitor = nullptr;
    VX::HBV1::PowerMonitor power(
        loop,
        [&]
        {
            // Recorded before the count: the test thread reads it as soon as it sees the count.
            bHeldWhileSuspending.store(monitor->holdsInhibitor() && !logind.released(0));
            ++sleeps;
        },
        [&] { ++wakes; });
    monitor = &power;
    ASSERT_TRUE(power.start());
    EXPECT_TRUE(power.holdsInhibitor());
    EXPECT_EQ(logind.inhibitCount(), 1);

    std::thread runner([&] { loop.run(); });
    logind.announce(true);
    EXPECT_TRUE(waitUntil([&] { return sleeps.load() == 1; }));
    EXPECT_TRUE(bHeldWhileSuspending.load()) << "the devices are suspended while the sleep is still held";
    EXPECT_TRUE(waitUntil([&] { return logind.released(0); }));

    logind.announce(false);
    EXPECT_TRUE(waitUntil([&] { return wakes.load() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return logind.inhibitCount() == 2; })) << "a new inhibitor after wake";
    loop.stop();
    runner.join();
    power.stop();
    EXPECT_TRUE(waitUntil([&] { return logind.released(1); }));
    EXPECT_EQ(sleeps.load(), 1);
    logind.stop();
}

// The bus counts as started once it accepts connections, not once its socket file is there (the daemon
// binds the file before it listens, and a client in between is refused): each start is followed at once by
// a client, which must get in every time.
TEST(PrivateMessageBusTest, AClientGetsInAsSoonAsTheBusHasStarted)
{
    for (int round = 0; round < 20; ++round)
    {
        VX::GP::Testing::TempFolder folder;
        VX::GP::Testing::PrivateMessageBus bus;
        ASSERT_TRUE(bus.start(folder.path())) << "round " << round;
        sd_bus* client = nullptr;
        const bool connected = sd_bus_new(&client) >= 0 &&
                               sd_bus_set_address(client, bus.getAddress().c_str()) >= 0 &&
                               sd_bus_set_bus_client(client, 1) >= 0 && sd_bus_start(client) >= 0;
        sd_bus_flush_close_unref(client);
        EXPECT_TRUE(connected) << "round " << round;
    }
}

TEST(PowerMonitorNoBusTest, WithoutASystemBusStartFails)
{
    const VX::GP::Testing::ScopedEnv noBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vx-no-bus");
    VX::HBV1::MainRunLoop loop;
    VX::HBV1::PowerMonitor power(
        loop, [] {}, [] {});
    EXPECT_FALSE(power.start());
    EXPECT_FALSE(power.holdsInhibitor());
}

} // namespace

} // namespace PowerMonitorBusTests
