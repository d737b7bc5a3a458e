#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace VX::UIA::Testing
{

/// While it lives, the criticals that GLib, GObject, GIO, GDK and GTK log (their failed assertions, such as
/// a call on a widget that is gone) are collected instead of printed, so that a test can fail on them; the
/// previous handling comes back when it goes. Messages may come from any thread.
class GLibLogCatcher
{
public:
    GLibLogCatcher();
    ~GLibLogCatcher();
    GLibLogCatcher(const GLibLogCatcher&) = delete;
    GLibLogCatcher& operator=(const GLibLogCatcher&) = delete;

    /// "<domain>-CRITICAL: <message>", in the order logged.
    std::vector<std::string> getMessages() const;
    /// The messages as lines, for a failure text.
    std::string describe() const;

private:
    static void onMessage(const char* domain, const char* message, void* self);

    std::vector<unsigned> m_vecHandlers;
    mutable std::mutex m_aMutex;
    std::vector<std::string> m_vecMessages;
};

} // namespace VX::UIA::Testing
