// Sleep and wake over a real message bus that stands in for the system bus; the test announces
// "PrepareForSleep" under the login manager's name.
#include "AppFixture.h"

#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/uia/PowerManager.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gio/gio.h>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace PowerManagerTests
{
namespace
{

using namespace VX::UIA;

class SleepingApplication : public Testing::TestApplication
{
public:
    void onSystemSleep() override { ++m_nSleeps; }
    void onSystemWake() override { ++m_nWakes; }
    int m_nSleeps = 0;
    int m_nWakes = 0;
};

/// A private message bus named as the system bus, and a started module whose application counts sleeps.
class PowerManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string socket = m_aTemp.file("bus");
        m_strAddress = "unix:path=" + socket;
        const std::string addressArg = "--address=" + m_strAddress;
        char* argv[] = {const_cast<char*>("dbus-daemon"),      const_cast<char*>("--session"),
                        const_cast<char*>("--nofork"),         const_cast<char*>("--nopidfile"),
                        const_cast<char*>(addressArg.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&m_nDaemon, "dbus-daemon", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0) << "dbus-daemon cannot run";
        struct stat info
        {
        };
        ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return ::stat(socket.c_str(), &info) == 0; }))
            << "the message bus did not start";
        m_optBus.emplace("DBUS_SYSTEM_BUS_ADDRESS", m_strAddress.c_str());

        m_pModule = std::make_unique<Testing::TestModule>();
        ASSERT_TRUE(DETAIL::AppModuleStartup::init());
        auto application = std::make_unique<SleepingApplication>();
        m_pApplication = application.get();
        ASSERT_TRUE(m_pModule->attachApplication(std::move(application)));
    }

    void TearDown() override
    {
        DETAIL::AppModuleStartup::deInit();
        m_pModule.reset();
        m_optBus.reset();
        if (m_nDaemon > 0)
        {
            ::kill(m_nDaemon, SIGTERM);
            ::waitpid(m_nDaemon, nullptr, 0);
        }
    }

    /// A connection of the test's own that owns the login manager's name.
    GDBusConnection* connectAsLoginManager()
    {
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            m_strAddress.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (!connection)
            return nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.freedesktop.login1", 0u), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (reply)
            g_variant_unref(reply);
        return connection;
    }

    static void announce(GDBusConnection* connection, bool sleeping)
    {
        g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/login1",
                                      "org.freedesktop.login1.Manager", "PrepareForSleep",
                                      g_variant_new("(b)", sleeping ? TRUE : FALSE), nullptr);
        g_dbus_connection_flush_sync(connection, nullptr, nullptr);
    }

    VX::GP::Testing::TempFolder m_aTemp;
    std::string m_strAddress;
    std::optional<VX::GP::Testing::ScopedEnv> m_optBus;
    pid_t m_nDaemon = -1;
    std::unique_ptr<Testing::TestModule> m_pModule;
    SleepingApplication* m_pApplication = nullptr;
};

TEST_F(PowerManagerTest, SleepAndWakeReachTheApplicationOnTheMainLoop)
{
    // The application registered when it started (the bus was there already).
    GDBusConnection* logind = connectAsLoginManager();
    ASSERT_NE(logind, nullptr);
    announce(logind, true);
    EXPECT_TRUE(Testing::pumpUntil([this] { return m_pApplication->m_nSleeps == 1; }));
    announce(logind, false);
    EXPECT_TRUE(Testing::pumpUntil([this] { return m_pApplication->m_nWakes == 1; }));
    EXPECT_EQ(m_pApplication->m_nSleeps, 1);

    // Stopped with the application: a later announcement reaches nobody.
    m_pApplication->deInit(true);
    announce(logind, true);
    EXPECT_FALSE(
        Testing::pumpUntil([this] { return m_pApplication->m_nSleeps > 1; }, std::chrono::milliseconds(200)));
    g_dbus_connection_close_sync(logind, nullptr, nullptr);
    g_object_unref(logind);
}

TEST_F(PowerManagerTest, WithoutASystemBusItStaysSilent)
{
    VX::GP::Testing::ScopedEnv noBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    PowerManager power;
    EXPECT_FALSE(power.isRegistered());
}

} // namespace
} // namespace PowerManagerTests
