// Sleep and wake over a real message bus that stands in for the system bus; the test announces
// "PrepareForSleep" under the login manager's name.
#include "AppFixture.h"

#include "vx/gp/testing/PrivateMessageBus.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/uia/PowerManager.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gio/gio.h>

#include <gtest/gtest.h>

#include <optional>

namespace PowerManagerTests
{
namespace
{

using namespace VX::UIA;

// Counts the two callbacks, so that a test can tell a missing call from a repeated one.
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
        // The order matters: the application registers for sleep events while it starts, so the
        // bus must run and the environment must name it before the module is set up.
        ASSERT_TRUE(m_aBus.start(m_aTemp.path())) << "the message bus did not start";
        m_strAddress = m_aBus.getAddress();
        m_optBus.emplace("DBUS_SYSTEM_BUS_ADDRESS", m_strAddress.c_str());

        m_pModule = std::make_unique<Testing::TestModule>();
        ASSERT_TRUE(DETAIL::AppModuleStartup::init());
        auto application = std::make_unique<SleepingApplication>();
        // Ownership passes to the module below; this pointer serves the tests until TearDown
        // resets the module.
        m_pApplication = application.get();
        ASSERT_TRUE(m_pModule->attachApplication(std::move(application)));
    }

    void TearDown() override
    {
        // Takes things down in reverse: the application's side first, then the environment
        // variable, and the bus last.
        DETAIL::AppModuleStartup::deInit();
        m_pModule.reset();
        m_optBus.reset();
        m_aBus.stop();
    }

    /// A connection of the test's own that owns the login manager's name.
    GDBusConnection* connectAsLoginManager()
    {
        // A connection of its own, separate from the shared one GLib hands out. The message bus
        // flag makes GLib say hello to the bus, which has to come before any other call there.
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            m_strAddress.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (!connection)
            return nullptr;
        // The bus treats signals from this connection as sent by org.freedesktop.login1 once it
        // owns that name.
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
        // No destination is given, so the signal is broadcast. The argument is true before sleep
        // and false after waking. The flush makes sure it has left before the test starts to wait.
        g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/login1",
                                      "org.freedesktop.login1.Manager", "PrepareForSleep",
                                      g_variant_new("(b)", sleeping ? TRUE : FALSE), nullptr);
        g_dbus_connection_flush_sync(connection, nullptr, nullptr);
    }

    // Holds the bus's files, so it is declared before the bus and outlives it.
    VX::GP::Testing::TempFolder m_aTemp;
    std::string m_strAddress;
    std::optional<VX::GP::Testing::ScopedEnv> m_optBus;
    VX::GP::Testing::PrivateMessageBus m_aBus;
    std::unique_ptr<Testing::TestModule> m_pModule;
    SleepingApplication* m_pApplication = nullptr;
};

TEST_F(PowerManagerTest, SleepAndWakeReachTheApplicationOnTheMainLoop)
{
    // The application registered when it started (the bus was there already).
    GDBusConnection* logind = connectAsLoginManager();
    ASSERT_NE(logind, nullptr);
    announce(logind, true);
    // The signal comes in through the main loop, so the count can change only while that turns.
    EXPECT_TRUE(Testing::pumpUntil([this] { return m_pApplication->m_nSleeps == 1; }));
    announce(logind, false);
    EXPECT_TRUE(Testing::pumpUntil([this] { return m_pApplication->m_nWakes == 1; }));
    // Waking must not count as another sleep.
    EXPECT_EQ(m_pApplication->m_nSleeps, 1);

    // Stopped with the application: a later announcement reaches nobody.
    m_pApplication->deInit(true);
    announce(logind, true);
    // That nothing arrives can be shown only by waiting a while: the 200 milliseconds are spent in
    // full when the test passes.
    EXPECT_FALSE(
        Testing::pumpUntil([this] { return m_pApplication->m_nSleeps > 1; }, std::chrono::milliseconds(200)));
    g_dbus_connection_close_sync(logind, nullptr, nullptr);
    g_object_unref(logind);
}

TEST_F(PowerManagerTest, WithoutASystemBusItStaysSilent)
{
    // Covers the fixture's address with a socket path where no bus listens; the address comes back
    // at the end of the test, before TearDown.
    VX::GP::Testing::ScopedEnv noBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    PowerManager power;
    EXPECT_FALSE(power.isRegistered());
}

} // namespace
} // namespace PowerManagerTests
