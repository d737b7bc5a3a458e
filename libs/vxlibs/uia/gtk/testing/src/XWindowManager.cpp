#include "XWindowManager.h"

#include "vx/uia/testing/XvfbSession.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Last: Xlib defines macros (None, Status, Bool) that other headers use as names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace VX::UIA::Testing::DETAIL
{

namespace
{

using tDisplay = std::unique_ptr<Display, int (*)(Display*)>;

tDisplay openDisplay()
{
    return tDisplay(XOpenDisplay(nullptr), &XCloseDisplay);
}

/// The window a window property names; 0 when it has none.
Window windowProperty(Display* display, Window window, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window value = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && type == XA_WINDOW && format == 32 && count == 1)
        value = *reinterpret_cast<const Window*>(data);
    if (data != nullptr)
        XFree(data);
    return value;
}

/// Whether a window manager that follows the desktop conventions manages the screen: the root window
/// names its check window, which names itself (the manager sets both once it has taken the screen).
bool isManaged(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = windowProperty(display, DefaultRootWindow(display), check);
    return named != 0 && windowProperty(display, named, check) == named;
}

/// Whether a window manager has taken `window` on: it put the window's state on it (ICCCM's WM_STATE).
bool isManagedWindow(Display* display, Window window)
{
    const Atom state = XInternAtom(display, "WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, window, state, 0, 2, False, AnyPropertyType, &type,
                                          &format, &count, &after, &data) == Success &&
                       type != 0;
    if (data != nullptr)
        XFree(data);
    return found;
}

/// The window manager this process started; ended with the process.
class ManagerProcess
{
public:
    ~ManagerProcess() { stop(); }

    bool start(std::string& whyNot)
    {
        if (m_nPid > 0)
            return true;
        std::string program = "openbox";
        std::string option = "--sm-disable";
        char* argv[] = {program.data(), option.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
        {
            whyNot = "openbox could not be started";
            return false;
        }
        m_nPid = pid;
        return true;
    }

    /// False once the process has ended.
    bool isRunning()
    {
        if (m_nPid <= 0)
            return false;
        int status = 0;
        if (::waitpid(m_nPid, &status, WNOHANG) == m_nPid)
            m_nPid = -1;
        return m_nPid > 0;
    }

    void stop()
    {
        if (m_nPid <= 0)
            return;
        ::kill(m_nPid, SIGTERM);
        while (::waitpid(m_nPid, nullptr, 0) < 0 && errno == EINTR)
        {
        }
        m_nPid = -1;
    }

private:
    pid_t m_nPid = -1;
};

ManagerProcess& managerProcess()
{
    static ManagerProcess s_aManager;
    return s_aManager;
}

} // namespace

bool runWindowManager(std::string& whyNot)
{
    const tDisplay display = openDisplay();
    if (!display)
    {
        whyNot = "the test's X server cannot be reached";
        return false;
    }
    if (!managerProcess().start(whyNot))
        return false;
    // The manager names itself early in its start, before it takes windows on, and a window mapped in
    // that time may never be taken on (openbox drops its map request): windows of this connection are
    // mapped, a new one every half second, until one is managed (the manager has finished starting).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto waitFor = [&](const std::function<bool()>& done, const char* what)
    {
        while (!done())
        {
            if (!managerProcess().isRunning())
            {
                whyNot = std::string("openbox ended before ") + what;
                return false;
            }
            if (std::chrono::steady_clock::now() >= deadline)
            {
                whyNot = std::string("openbox did not ") + what + " within 60 s";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    };
    if (!waitFor([&] { return isManaged(display.get()); }, "take the screen"))
        return false;
    Display* x = display.get();
    Window probe = 0;
    auto mapped = std::chrono::steady_clock::now();
    const auto mapProbe = [&]
    {
        if (probe != 0)
            XDestroyWindow(x, probe);
        probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(x, probe);
        XSync(x, False);
        mapped = std::chrono::steady_clock::now();
    };
    mapProbe();
    const bool managing = waitFor(
        [&]
        {
            if (isManagedWindow(x, probe))
                return true;
            if (std::chrono::steady_clock::now() - mapped >= std::chrono::milliseconds(500))
                mapProbe();
            return false;
        },
        "manage a window");
    XDestroyWindow(x, probe);
    XSync(x, False);
    return managing;
}

} // namespace VX::UIA::Testing::DETAIL

namespace VX::UIA::Testing
{

namespace
{

Window inputFocusOf(Display* display)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

} // namespace

std::string getInputFocus()
{
    const DETAIL::tDisplay display = DETAIL::openDisplay();
    if (!display)
        return {};
    const Window focus = inputFocusOf(display.get());
    if (focus == None)
        return "none";
    if (focus == PointerRoot)
        return "pointer";
    if (focus == DefaultRootWindow(display.get()))
        return "root";
    return std::to_string(focus);
}

bool holdsInputFocus(const std::string& id)
{
    const DETAIL::tDisplay display = DETAIL::openDisplay();
    if (!display || id.empty())
        return false;
    const Window wanted = Window(std::stoul(id));
    const Window root = DefaultRootWindow(display.get());
    // A window that goes meanwhile ends the walk, not the test program.
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Window window = inputFocusOf(display.get());
    bool holds = false;
    while (window != None && window != PointerRoot && window != root && !holds)
    {
        holds = window == wanted;
        Window rootOf = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display.get(), window, &rootOf, &parent, &children, &count) == 0)
            break;
        if (children != nullptr)
            XFree(children);
        window = parent;
    }
    XSetErrorHandler(previous);
    return holds;
}

} // namespace VX::UIA::Testing
