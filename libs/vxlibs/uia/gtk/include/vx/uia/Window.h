#pragma once

#include "vx/gp/Rect.h"
#include "vx/uia/EventTarget.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace VX::GP
{
class Region;
} // namespace VX::GP

namespace VX::UIA
{

class AppModule;
class Picture;
class TextInputBase;

namespace DETAIL
{
class WindowImpl;
} // namespace DETAIL

/// The placement and show state of a window.
struct WindowState
{
    std::int32_t showState = 0; ///< 0 hidden, 1 shown, 2 minimised
    GP::Point position;         ///< frame's top-left corner on the screen
    GP::Point size;             ///< content size
    std::int32_t reserved1 = 0;
    std::int32_t reserved2 = 0;
    std::int32_t kind = 3; ///< 3 ordinary, 4 floating level, 5 panel
};

/// A window object over a platform implementation. Without an implementation every operation does
/// nothing and answers false, null, zero or an empty rectangle. Main thread only.
class WindowBase : public EventTarget
{
public:
    enum eCreateFlag : std::uint32_t
    {
        eFlagSize = 0x1,
        eFlagPosition = 0x2,
        eFlagWorkArea = 0x8,
        eFlagTitle = 0x10,
        eFlagCentreOnParent = 0x40,
    };

    enum eStyle : std::uint32_t
    {
        eStyleFixedSize = 0x1,
        eStyleResizable = 0x2,
        eStyleNoTitleBar = 0x8,
        eStyleCloseButton = 0x10,
        eStyleNoCloseButton = 0x20,
        eStyleBorderless = 0x80,
        eStyleFloating = 0x100,
        eStyleNonActivating = 0x200,
        eStylePopupMenuLevel = 0x800,
        eStyleTransparent = 0x1000,
        eStyleScreenSaverLevel = 0x2000,
    };

    /// What a window is created from. Without `eFlagSize` the content is 400 x 300, without
    /// `eFlagPosition` the frame's corner is at (100, 100).
    struct CreateData
    {
        std::uint32_t flags = 0;
        std::uint32_t style = 0;
        GP::Rect rect;
        std::vector<char> title;

        /// Copies the title with its terminating zero (the buffer never shrinks) and sets `eFlagTitle`.
        void setTitle(const char* text);
        const char* getTitle() const { return title.empty() ? "" : title.data(); }
    };

    WindowBase();
    /// Deletes the implementation without sending anything; a native window stays, inert.
    ~WindowBase() override;

    bool hasImpl() const { return m_pImpl != nullptr; }
    DETAIL::WindowImpl* getImpl() const { return m_pImpl.get(); }

    /// The implementation sends 1000001, closes the native window and goes away.
    void destroy();
    /// Called by an implementation that goes away on its own.
    void onImplDestroyed();
    void setAutoDelete(bool autoDelete);
    bool isAutoDelete() const { return m_bAutoDelete; }

    virtual void setCursor(void* cursor);
    virtual void resetCursor();

    bool isVisible() const;
    void setWindowIcon(AppModule* module, int resourceId);
    void activate();
    void invalidate();
    void invalidateRegion(const GP::Region& region);
    void setKeyFocus();
    void toScreen(GP::Point& point) const;
    void textInputResetMarkedRange();
    /// Sends 1000013 first when the window is hidden and `show` is true.
    void show(bool show);
    void getRect(GP::Rect& rect, bool clientArea) const;
    GP::Point getSize(bool clientArea) const;
    /// Reaches the implementation only when the size differs from the current one.
    void setSize(const GP::Point& size, bool clientArea);

    void updateOffscreenPicture(const Picture& picture);
    bool useOffscreenPictureInsteadOfPaintEvent() const { return m_bOffscreenPicture; }
    bool hasAlphaBlending() const { return m_bAlphaBlending; }
    void setAlphaBlending(bool alphaBlending) { m_bAlphaBlending = alphaBlending; }

    TextInputBase* getTextInputClient() const { return m_pTextInputClient; }
    void setTextInputClient(TextInputBase* client) { m_pTextInputClient = client; }

protected:
    /// Takes the implementation and lets it build the native window.
    void attachImpl(std::unique_ptr<DETAIL::WindowImpl> impl, const CreateData& data, int windowClass);

    bool m_bOffscreenPicture = false;

private:
    std::unique_ptr<DETAIL::WindowImpl> m_pImpl;
    bool m_bAutoDelete = false;
    bool m_bAlphaBlending = false;
    TextInputBase* m_pTextInputClient = nullptr;
};

class Window : public WindowBase
{
public:
    using CreateData = WindowBase::CreateData;

    static bool globalInit();
    static void globalDeinit();
    static bool isGloballyInitialized() { return s_bInitialized; }

    void normalSize();
    /// The first screen's work area in top-left-origin screen pixels; all zero without a screen.
    static void getDesktopWorkspaceRect(GP::Rect& rect);

private:
    static bool s_bInitialized;
};

/// A top-level window whose closing ends the application.
class MainWindow : public Window
{
public:
    bool onEvent(unsigned id, EventData* data) override;
};

/// The application's main window.
class StandaloneWindow : public MainWindow
{
public:
    ~StandaloneWindow() override;
    /// Builds the window, lists it with the application and makes it the main window.
    void create(const Window::CreateData& data);
};

/// A floating panel.
class PopupWindow : public Window
{
public:
    struct CreateData : WindowBase::CreateData
    {
        void* reserved = nullptr;
        WindowBase* parent = nullptr;
    };

    ~PopupWindow() override;
    /// Floating level always; fixed size unless resizable is asked for.
    void create(const CreateData& data);
};

} // namespace VX::UIA
