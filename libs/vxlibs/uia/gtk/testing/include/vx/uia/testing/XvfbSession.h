#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace VX::UIA::Testing
{

/// Where a GUI test runs: in the test's own process under a private X server, or in the parent that
/// started that process and has checked its result.
enum class eXvfbRun
{
    eChild,      ///< under the private X server: run the test's body
    eDone,       ///< the parent: the child ran; its failures are reported already
    eUnavailable ///< no X server could be started; the reason is in `whyNot`
};

/// The window manager of a test's X server.
enum class eWindowManager
{
    eNone,   ///< none: windows lie where their programs put them and take the focus only when given it
    eOpenbox ///< openbox with its default settings, as a desktop without its panels runs it
};

/// Runs the current test again in a new process of the test program under `xvfb-run -a` (screen
/// `width`x`height`x24, 1280x1024 unless asked, no TCP listener, local connections only), with the GUI
/// toolkit's lifetime caches suppressed for LeakSanitizer and the simple input method. Fails the test
/// when the child fails. With a window manager the child starts it on its X server before the test's body
/// runs and waits until it manages the screen; it ends with the child.
eXvfbRun runUnderXvfb(std::string& whyNot, int width = 1280, int height = 1024,
                      eWindowManager manager = eWindowManager::eNone);

/// The X window that holds the keyboard focus (XGetInputFocus), as its decimal id; "root" for the root
/// window, "pointer" while the focus follows the pointer, "none" without a focus, empty when the X server
/// cannot be reached.
std::string getInputFocus();
/// Whether the X window `id` (a decimal id, as `findVisibleWindow` gives it) or one of its own windows
/// holds the keyboard focus.
bool holdsInputFocus(const std::string& id);

/// Whether CI runs the tests (`CI=true`): there a missing X server fails instead of skipping.
bool isCI();

/// Runs a program (searched in PATH) with arguments and waits for it; its exit code, -1 when it could
/// not run.
int runProgram(const std::vector<std::string>& arguments, std::string* output = nullptr);

/// The first visible window whose title matches `titlePattern` (a regular expression, as `xdotool search
/// --name` takes it), as its decimal id; empty when none shows. A window that closes during the search
/// makes xdotool print an X error among the ids, so only lines that are ids count.
std::string findVisibleWindow(const std::string& titlePattern);

/// Turns the default main context until `condition` holds or `timeout` passes.
bool pumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

} // namespace VX::UIA::Testing

/// At the start of a GUI test: the body runs only in the child under its own X server.
#define VX_UIA_RUN_UNDER_XVFB() VX_UIA_RUN_UNDER_XVFB_SIZED(1280, 1024)

/// At the start of a GUI test that needs a screen of its own size (a small screen, say).
#define VX_UIA_RUN_UNDER_XVFB_SIZED(width, height)                                                           \
    VX_UIA_RUN_UNDER_XVFB_WITH(width, height, ::VX::UIA::Testing::eWindowManager::eNone)

/// At the start of a GUI test that runs as a desktop runs its windows: under a window manager (openbox).
#define VX_UIA_RUN_UNDER_XVFB_MANAGED(width, height)                                                         \
    VX_UIA_RUN_UNDER_XVFB_WITH(width, height, ::VX::UIA::Testing::eWindowManager::eOpenbox)

#define VX_UIA_RUN_UNDER_XVFB_WITH(width, height, manager)                                                   \
    do                                                                                                       \
    {                                                                                                        \
        std::string whyNotXvfb;                                                                              \
        const auto xvfbRun = ::VX::UIA::Testing::runUnderXvfb(whyNotXvfb, (width), (height), (manager));     \
        if (xvfbRun == ::VX::UIA::Testing::eXvfbRun::eDone)                                                  \
            return;                                                                                          \
        if (xvfbRun == ::VX::UIA::Testing::eXvfbRun::eUnavailable)                                           \
        {                                                                                                    \
            if (::VX::UIA::Testing::isCI())                                                                  \
                FAIL() << "no X server under CI: " << whyNotXvfb;                                            \
            GTEST_SKIP() << "no X server could be started: " << whyNotXvfb;                                  \
        }                                                                                                    \
    } while (false)
