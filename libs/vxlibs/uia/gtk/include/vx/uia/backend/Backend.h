#pragma once

#include "vx/gp/Rect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace VX::UIA
{

class Application;
class Dialog;
class EventTimerManager;
class EventTimerManagerOsBridge;
class Picture;
class WindowBase;

namespace DETAIL
{

class WindowImpl;
class IPasteboard;
class IStatusItem;
struct tModalState;
class NativeMenu;

/// The platform part of the application: terminating the platform application.
class ImplApplication
{
public:
    explicit ImplApplication(Application& application) : m_rApplication(application) {}
    virtual ~ImplApplication() = default;
    ImplApplication(const ImplApplication&) = delete;
    ImplApplication& operator=(const ImplApplication&) = delete;

    /// Asks the platform application to terminate on the next turn of the event loop.
    virtual void terminateOnNextTurn() = 0;
    /// For 'quit' (and only it) terminates on the next turn; reports false.
    bool executeCommand(std::uint32_t command);
    /// Installs the menu bar as the program's main menu; by default there is nowhere to show it.
    virtual void setMainMenu(const std::shared_ptr<NativeMenu>& /*menuBar*/) {}

    Application& getApplication() const { return m_rApplication; }

private:
    Application& m_rApplication;
};

/// One screen as the platform lists it, in top-left-origin global pixels.
struct tScreen
{
    GP::Rect frame;
    GP::Rect workArea;
};

/// A drag to run: its board, the allowed effects (the drag manager's bits) and the picture under the mouse.
struct tDragStart
{
    std::shared_ptr<IPasteboard> board;
    std::uint32_t allowedEffects = 0;
    const Picture* image = nullptr;
};

/// The window system the layer runs on, chosen at run time: GTK in programs, a headless one in tests.
/// The shared tick and the cross-thread hand-off run on GLib's default main context for every backend.
class Backend
{
public:
    virtual ~Backend() = default;

    /// The backend in use; null until a program or a test installs one.
    static Backend* getCurrent();
    /// Installs `backend` (null removes it) and returns the previous one.
    static std::unique_ptr<Backend> setCurrent(std::unique_ptr<Backend> backend);

    virtual std::unique_ptr<ImplApplication> createApplicationImpl(Application& application) = 0;
    /// An implementation for `window`; `windowClass` 0 is a standalone window, 1 a panel.
    virtual std::unique_ptr<WindowImpl> createWindowImpl(WindowBase& window, int windowClass) = 0;
    /// The implementation of a modal dialog whose loop is `modal`, over `parent` (may be null); null where
    /// dialogs cannot be shown (the default).
    virtual std::unique_ptr<WindowImpl>
    createDialogImpl(Dialog& dialog, const std::shared_ptr<tModalState>& modal, WindowBase* parent);
    virtual std::unique_ptr<EventTimerManagerOsBridge> createTimerBridge(EventTimerManager& manager);

    /// The screens in the platform's order, the primary one first.
    virtual std::vector<tScreen> getScreens() const = 0;
    /// The frame of the screen holding the key window; false when the platform names none.
    virtual bool getActiveScreenFrame(GP::Rect& frame) const = 0;
    /// The system clipboard; by default one board in the process's memory, shared by every caller.
    virtual std::shared_ptr<IPasteboard> openClipboard();
    /// Runs a drag from the view of the last mouse event until it ends, with the drop result (the drag
    /// manager's values) in `result`; false (the default) when no drag could start.
    virtual bool runDrag(const tDragStart& drag, std::uint32_t& result);
    /// The program's icon in the system tray; null (the default) where the desktop has no tray.
    virtual std::unique_ptr<IStatusItem> createStatusItem(const char* iconName, const char* tooltip);
    /// Hands a URI (a web address, a file's URI) to the desktop's default program; whether that launched.
    virtual bool launchURI(const char* uri);
    /// What the programs' backends do with `launchURI`: the desktop's launcher, never a shell.
    static bool launchURIOnDesktop(const char* uri);
};

/// The tick source on GLib's default main context: a one-shot timeout re-armed before each delivery.
std::unique_ptr<EventTimerManagerOsBridge> createGLibTimerBridge(EventTimerManager& manager);

/// The hand-off of posted events to the thread that runs GLib's default main context.
class AsyncHandOff
{
public:
    static void start();
    /// Posts that are on their way when it stops are dropped.
    static void stop();
    static bool isRunning();
    static void post(std::uint32_t handle, std::uint32_t id);
};

} // namespace DETAIL
} // namespace VX::UIA

namespace VX::UIA::DETAIL
{

/// The GTK backend on the X11 display (`DISPLAY`); null when no display can be opened.
std::unique_ptr<Backend> createGtkBackend();

} // namespace VX::UIA::DETAIL
