/*
 * Turns a failed assertion into either a C++ exception or a message followed by the end of the
 * process. DoFail checks its texts first, then throws if so configured; otherwise it runs the
 * pre-assertion handler, shows the message, runs the termination handler and exits with status 1.
 */
#include "vx/gp/Assertion.h"

#include "vx/gp/Application.h"
#include "vx/gp/Message.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace VX::GP
{
namespace
{

constexpr std::size_t s_nTextCapacity = 1024;

/// A text without a NUL in its first 1024 bytes is not trusted to be a text at all.
const char* boundedText(const char* text)
{
    // A text of 1023 bytes passes; at 1024 it is dropped like a null one.
    if (text == nullptr || strnlen(text, s_nTextCapacity) == s_nTextCapacity)
        return nullptr;
    return text;
}

const char* fileText(const char* file)
{
    return file != nullptr ? file : "(null)";
}

} // namespace

bool Assertion::s_bThrowException = false;
Assertion::tHandler Assertion::s_PreAssertionHandler = nullptr;
Assertion::tHandler Assertion::s_TerminationHandler = nullptr;
bool Assertion::s_bSilent = false;
std::atomic<std::int32_t> Assertion::s_nReentryCount{1};

const char* Assertion::exception::what() const noexcept
{
    // One buffer serves every exception, so the next what() overwrites the text returned before.
    static char s_aBuffer[s_nTextCapacity];
    if (m_pMessage != nullptr)
        std::snprintf(s_aBuffer, sizeof s_aBuffer, "Assertion in %s:%d %s", fileText(m_pFile), m_nLine,
                      m_pMessage);
    else
        std::snprintf(s_aBuffer, sizeof s_aBuffer, "Assertion in %s:%d", fileText(m_pFile), m_nLine);
    return s_aBuffer;
}

void Assertion::DoFail(const char* file, int line, const char* message)
{
    file = boundedText(file);
    message = boundedText(message);
    if (s_bThrowException)
        throw exception(file, line, message);

    // Only the first failure sees 1. The count then stays at 0, so a failure inside a handler or
    // during exit also ends here, through _Exit, which runs no exit handlers.
    if (s_nReentryCount.fetch_sub(1) != 1)
    {
        // Another failure is being reported: a second alert could run inside the first one's handlers.
        s_nReentryCount.fetch_add(1);
        std::_Exit(1);
    }
    if (s_PreAssertionHandler != nullptr)
        s_PreAssertionHandler();

    char text[s_nTextCapacity];
    if (message != nullptr)
        std::snprintf(text, sizeof text, "Error %s:%d\n\n%s", fileText(file), line, message);
    else
        std::snprintf(text, sizeof text, "Error %s:%d", fileText(file), line);
    Message::show(text, Message::eTypeOK, Message::eButtonNone, Message::eIconNote, nullptr);

    if (s_TerminationHandler != nullptr)
        s_TerminationHandler();
    ExitProcess(1);
}

void Assertion::setSilent(bool silent)
{
    s_bSilent = silent;
}

bool Assertion::isSilent()
{
    return s_bSilent;
}

} // namespace VX::GP
