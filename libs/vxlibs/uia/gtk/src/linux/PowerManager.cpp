/*
 * Listens on the system bus for the login manager's sleep signal and passes it to the application
 * as a sleep or wake call. The constructor opens a private connection and subscribes; the
 * destructor undoes both. Without a bus the object stays idle and no error is reported.
 */
#include "vx/uia/PowerManager.h"
#include "vx/uia/Application.h"

#include <gio/gio.h>

namespace VX::UIA
{

namespace
{

void onPrepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, gpointer)
{
    // `g_variant_get` requires the value to match its format string, so a signal with another
    // signature is dropped first.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)")))
        return;
    // The "b" format writes a `gboolean`, which is an int; a C++ `bool` would be too small for it.
    gboolean sleeping = FALSE;
    g_variant_get(parameters, "(b)", &sleeping);
    Application* application = Application::getApplication();
    if (!application)
        return;
    if (sleeping)
        application->onSystemSleep();
    else
        application->onSystemWake();
}

} // namespace

PowerManager::PowerManager()
{
    // A connection of our own (the shared one would end the program when the bus goes away).
    GError* error = nullptr;
    // Both calls block. A failed address lookup skips the connection attempt, so `error` is set at
    // most once and is freed in one place.
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    GDBusConnection* connection =
        address ? g_dbus_connection_new_for_address_sync(
                      address,
                      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                      nullptr, nullptr, &error)
                : nullptr;
    g_free(address);
    if (error)
        g_error_free(error);
    if (!connection)
        return;
    m_pConnection = connection;
    // Delivered on the default main context, the thread that runs the program's loop.
    m_nSubscription = g_dbus_connection_signal_subscribe(
        connection, "org.freedesktop.login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
        "/org/freedesktop/login1", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &onPrepareForSleep, nullptr, nullptr);
}

PowerManager::~PowerManager()
{
    if (!m_pConnection)
        return;
    auto* connection = static_cast<GDBusConnection*>(m_pConnection);
    // Unsubscribing needs the connection, so it comes before the close and the release of our
    // reference. The close passes no error pointer, so a failure there is ignored.
    g_dbus_connection_signal_unsubscribe(connection, m_nSubscription);
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
}

} // namespace VX::UIA
