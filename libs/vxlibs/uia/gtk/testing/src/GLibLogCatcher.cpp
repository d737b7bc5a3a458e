#include "vx/uia/testing/GLibLogCatcher.h"

#include <glib.h>

namespace VX::UIA::Testing
{

namespace
{

/// The domains of the toolkit's stack that log assertion failures.
const char* const s_aDomains[] = {"GLib", "GLib-GObject", "GLib-GIO", "Gdk", "Gtk"};

} // namespace

GLibLogCatcher::GLibLogCatcher()
{
    // Warnings stay printed: the X server of a test lacks themes and services that the toolkit warns
    // about.
    const auto levels = GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
    for (const char* domain : s_aDomains)
        m_vecHandlers.push_back(g_log_set_handler(
            domain, levels,
            [](const gchar* from, GLogLevelFlags, const gchar* message, gpointer self)
            { onMessage(from, message, self); },
            this));
}

GLibLogCatcher::~GLibLogCatcher()
{
    for (std::size_t i = 0; i < m_vecHandlers.size(); ++i)
        g_log_remove_handler(s_aDomains[i], m_vecHandlers[i]);
}

void GLibLogCatcher::onMessage(const char* domain, const char* message, void* self)
{
    auto* catcher = static_cast<GLibLogCatcher*>(self);
    const std::string text =
        std::string(domain != nullptr ? domain : "?") + "-CRITICAL: " + (message != nullptr ? message : "");
    const std::lock_guard<std::mutex> lock(catcher->m_aMutex);
    catcher->m_vecMessages.push_back(text);
}

std::vector<std::string> GLibLogCatcher::getMessages() const
{
    const std::lock_guard<std::mutex> lock(m_aMutex);
    return m_vecMessages;
}

std::string GLibLogCatcher::describe() const
{
    std::string text;
    for (const std::string& message : getMessages())
        text += message + "\n";
    return text;
}

} // namespace VX::UIA::Testing
