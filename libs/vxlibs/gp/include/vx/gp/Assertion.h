#pragma once

#include <atomic>
#include <cstdint>
#include <exception>

namespace VX::GP
{

/// The failure path of the libraries' internal checks. A failure reports the source file, the line and
/// an optional text through the alert "Error %s:%d\n\n%s" (`Message::show`) and ends the process with
/// exit status 1; with the throw switch set it throws `Assertion::exception` instead. Only the first
/// failure of a process is reported: a second one (another thread, or a handler that fails again) ends
/// the process at once.
class Assertion
{
public:
    class exception : public std::exception
    {
    public:
        exception(const char* file, int line, const char* message)
            : m_pFile(file), m_nLine(line), m_pMessage(message)
        {
        }

        /// "Assertion in %s:%d %s", or "Assertion in %s:%d" without a message. The text lives in one
        /// buffer shared by every exception: read it before another `what` call.
        const char* what() const noexcept override;

        const char* m_pFile;
        int m_nLine;
        /// May be null.
        const char* m_pMessage;
    };

    using tHandler = void (*)();

    /// Reports the failure and never returns. A file or message without a NUL in its first 1024 bytes is
    /// treated as absent.
    [[noreturn]] static void DoFail(const char* file, int line, const char* message);

    /// Records the silent switch; the failure path does not consult it.
    static void setSilent(bool silent);
    static bool isSilent();

    /// Throw `Assertion::exception` instead of alerting; never set by the programs.
    static bool s_bThrowException;
    /// Called before the alert and before the exit, when set.
    static tHandler s_PreAssertionHandler;
    static tHandler s_TerminationHandler;
    static bool s_bSilent;

private:
    /// 1 while no failure is being reported.
    static std::atomic<std::int32_t> s_nReentryCount;
};

} // namespace VX::GP

/// Checks an invariant in every build; a false condition reports the file, the line and the condition.
#define VX_ASSERT(condition)                                                                                 \
    ((condition) ? static_cast<void>(0) : ::VX::GP::Assertion::DoFail(__FILE__, __LINE__, #condition))

/// Checks an invariant with a message of its own (a NUL-terminated text or null).
#define VX_ASSERT_MSG(condition, message)                                                                    \
    ((condition) ? static_cast<void>(0) : ::VX::GP::Assertion::DoFail(__FILE__, __LINE__, (message)))

/// Reports a failure unconditionally.
#define VX_FAIL(message) ::VX::GP::Assertion::DoFail(__FILE__, __LINE__, (message))
