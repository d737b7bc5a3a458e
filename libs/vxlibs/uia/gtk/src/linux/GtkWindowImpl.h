#pragma once

#include "vx/uia/DeviceContext.h"
#include "vx/uia/WindowImpl.h"
#include "vx/uia/backend/InputTranslation.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace VX::UIA::GTK
{

class DropTarget;

/// A window on GTK: a GtkWindow whose only child, a GtkDrawingArea, is the view that paints and takes the
/// mouse; keys arrive at the window first, text through an input-method context. Every signal handler
/// reaches this object through a handler id kept here, so that going away disconnects them all.
class WindowImpl : public DETAIL::WindowImpl
{
public:
    WindowImpl(WindowBase& window, int windowClass);
    /// Disconnects every signal; a native window still open stays, inert.
    ~WindowImpl() override;

    void createWindowAndAttach(const WindowBase::CreateData& data, int windowClass) override;
    void updateOffscreenPicture(const Picture& /*picture*/) override {}
    bool isVisible() const override;
    void setTitle(const char* title) override;
    void setWindowIcon(AppModule* /*module*/, int /*resourceId*/) override {}
    void setCursor(void* cursor) override;
    void resetCursor() override;
    void show(bool show) override;
    void activate() override;
    void destroy() override;
    void minimize() override;
    void normalSize() override;
    void idealSize() override;
    bool isMaximized() const override;
    bool isMinimized() const override;
    bool isIdealSize() override;
    /// The main window (class 0, not fixed in size) can fill the screen; each change sends 1000003.
    void setFullScreenMode(const GP::Point& size) override;
    bool isFullScreenMode() const override;
    void resetFullScreenMode() override;
    void invalidate() override;
    void invalidateRect(const GP::Rect& rect) override;
    void update() override;
    /// Moves this window's content (the box that holds its view and menu bar) into the parent window's
    /// box, beside the parent's own view; this window keeps the content's events. Nothing without a
    /// content, with a parent that has none, or when the parent's content lies inside this one's.
    void onSetParent(WindowBase* parent) override;
    void getRect(GP::Rect& rect, bool clientArea) const override;
    void setRect(const GP::Rect& rect, bool clientArea) override;
    void getState(WindowState& state) override;
    void restoreState(const WindowState& state) override;
    void toScreen(GP::Point& point) const override;
    void toScreen(GP::Rect& rect) const override;
    void fromScreen(GP::Point& point) const override;
    /// Makes this the window that takes the keys, as the desktop's focus: at once when the window is
    /// mapped, else once it is (a window the desktop has not shown yet cannot be focused). A window that
    /// holds the focus only gives it to its view; one behind a modal dialog does not take it. The request
    /// carries a real user time (see `GtkKeyFocus.cpp`), so that a window manager grants it.
    void setKeyFocus() override;
    void releaseKeyFocus() override {}
    void setTrackMouseGlobal(bool track) override;
    void textInputResetMarkedRange() override;
    /// A window file and the modified dot have no counterpart on this desktop.
    void setFileProxy(const GP::FileName& /*file*/) override {}
    void setModified(bool /*modified*/) override {}

    GtkWidget* getNativeWindow() const { return m_pWindow; }
    GtkWidget* getView() const { return m_pView; }
    /// The content: the box that holds the view (and the menu bar).
    GtkWidget* getContent() const { return m_pBox; }
    void* getCursor() const { return m_pCursor; }
    /// The implementation behind a native toplevel, or null.
    static WindowImpl* fromNative(GtkWidget* window);
    /// Whether `window` is one of the application's windows still (a pointer kept across events).
    static bool isAlive(const WindowImpl* window);
    /// The window that holds the desktop's keyboard focus, or null.
    static WindowImpl* getKeyWindow();
    /// Whether this window holds the desktop's keyboard focus (its last focus event).
    bool hasKeyFocus() const { return m_bHasKeyFocus; }

    /// The application's windows on GTK, for the global mouse tracking and the desktop services.
    static const std::vector<WindowImpl*>& getAll();
    /// Puts the menu bar atop the window, above the view (replacing one there), its keys in `accelerators`.
    /// The bar counts as part of the frame: the content area is the view's.
    void setMenuBar(GtkWidget* bar, GtkAccelGroup* accelerators);

    /// Connects a handler that goes with the window's other handlers.
    void connectSignal(gpointer instance, const char* signal, GCallback callback, gpointer data);

    /// A button event of another window while this one tracks the mouse: reported at (-1, -1).
    void reportForeignButton(const GdkEventButton& event);

    // Signal handlers (static trampolines in the sources call these).
    gboolean onDeleteEvent();
    void onNativeDestroyed();
    gboolean onDraw(cairo_t* cr);
    gboolean onButton(const GdkEventButton& event);
    gboolean onMotion(const GdkEventMotion& event);
    gboolean onCrossing(const GdkEventCrossing& event);
    gboolean onScroll(const GdkEventScroll& event);
    gboolean onConfigure(const GdkEventConfigure& event);
    void onSizeAllocate(int width, int height);
    gboolean onFocus(bool in);
    gboolean onWindowState(const GdkEventWindowState& event);
    void onViewRealized();
    gboolean onKeyPress(const GdkEventKey& event);
    gboolean onKeyRelease(const GdkEventKey& event);
    gboolean onModifierKey(const GdkEventKey& event);
    void onCommit(const char* text);
    void onPreeditChanged();

protected:
    /// Whether the window may take the keys now: not while a dialog's modal loop runs over it.
    virtual bool mayTakeKeyFocus() const;

private:
    template <class F>
    void connect(gpointer instance, const char* signal, F callback);
    /// Asks the desktop for the keyboard focus now (the window is mapped).
    void requestKeyFocus();
    /// The key focus `setKeyFocus` asked for before the window was mapped, now that the desktop has
    /// mapped it (it left the withdrawn state).
    void takePendingKeyFocus();
    /// A focus event of the desktop: whether this window holds the keys now.
    void noteKeyFocus(bool in);
    void disconnectAll();
    /// The content moved into another window goes with this window: taken out of where it lies.
    void releaseMovedContent();
    /// Asks 1000010 and turns the answer into size hints; the size clamped to it when it lies outside.
    void updateSizeLimits();
    bool sendButton(std::uint32_t button, std::uint32_t state, const GP::Point& position,
                    std::uint32_t modifiers);
    bool handleKeyShortcut();
    bool sendEditingCommand(const GdkEventKey& event);
    bool sendKeyEvent(unsigned id, std::uint32_t key, std::uint32_t scan, bool firstPress);
    GP::Point contentOrigin() const;
    /// The menu bar's height, 0 without one.
    int menuBarHeight() const;
    /// A window or dialog lies whole in the work area of the screen it opens on: no larger than the work
    /// area, moved in as little as it takes (panels and overlays lie where their owner puts them).
    void keepInWorkArea();
    /// The same once a window manager has framed the window: the frame with its title bar and borders
    /// lies in the work area, the content giving up what the frame takes (a fixed-size window only moves).
    void keepFrameInWorkArea();

    int m_nWindowClass;
    GtkWidget* m_pWindow = nullptr;
    GtkWidget* m_pView = nullptr;
    GtkWidget* m_pBox = nullptr;
    GtkWidget* m_pMenuBar = nullptr;
    GtkAccelGroup* m_pAccelerators = nullptr;
    GtkIMContext* m_pInputMethod = nullptr;
    void* m_pCursor = nullptr;
    DeviceContext m_aContext;
    std::vector<std::pair<gpointer, gulong>> m_collHandlers;
    std::unique_ptr<DropTarget> m_pDropTarget;
    bool m_bDestroying = false;
    /// The content lies in another window's box (`onSetParent`); the box and the view are held, so that
    /// the handlers on them can be disconnected whichever window goes first.
    bool m_bContentMoved = false;
    bool m_bResizable = true;
    bool m_bFullScreenAllowed = false;
    GdkWindowState m_eState = GdkWindowState(0);
    bool m_bHasKeyFocus = false;
    /// `setKeyFocus` came before the window was mapped.
    bool m_bKeyFocusPending = false;
    GP::Point m_aSize;
    GP::Point m_aPosition;
    GP::Point m_aViewSize;

    DETAIL::ClickCounter m_aClicks;
    DETAIL::WheelSteps m_aWheel;

    // Key-down state: the key value of the current press, whether the shortcuts or the text input took
    // it, the nesting of key-down handling and the keys held (a second press without release repeats).
    std::uint32_t m_nKeyValue = 0;
    bool m_bHaveKey = false;
    bool m_bKeyRepeat = false;
    bool m_bShortcutHandled = false;
    bool m_bShortcutTried = false;
    bool m_bTextHandled = false;
    int m_nKeyDownDepth = 0;
    std::set<unsigned> m_setHeldKeys;
};

} // namespace VX::UIA::GTK
