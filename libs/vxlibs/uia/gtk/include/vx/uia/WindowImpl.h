#pragma once

#include "vx/gp/Rect.h"
#include "vx/uia/Window.h"

namespace VX::GP
{
class FileName;
class Region;
} // namespace VX::GP

namespace VX::UIA
{

class AppModule;
class EventData;
class Picture;

namespace DETAIL
{

/// The platform window behind a `WindowBase`. Every event it produces goes through `sendEvent`.
class WindowImpl
{
public:
    explicit WindowImpl(WindowBase& window) : m_rWindow(window) {}
    virtual ~WindowImpl() = default;
    WindowImpl(const WindowImpl&) = delete;
    WindowImpl& operator=(const WindowImpl&) = delete;

    /// Builds the native window from `data` (class 0 standalone, 1 panel) and sends 1000000.
    virtual void createWindowAndAttach(const WindowBase::CreateData& data, int windowClass) = 0;

    virtual void updateOffscreenPicture(const Picture& picture) = 0;
    virtual bool isVisible() const = 0;
    virtual void setTitle(const char* title) = 0;
    virtual void setWindowIcon(AppModule* module, int resourceId) = 0;
    virtual void setCursor(void* cursor) = 0;
    virtual void resetCursor() = 0;
    virtual void show(bool show) = 0;
    virtual void activate() = 0;
    /// Sends 1000001, closes the native window and goes away (see `goAway`).
    virtual void destroy() = 0;
    virtual void maximize() {}
    virtual void minimize() {}
    virtual void normalSize() {}
    /// Takes the answer to 1000011 as the content size, when the window is at its normal size.
    virtual void idealSize();
    virtual bool isMaximized() const { return false; }
    virtual bool isMinimized() const { return false; }
    virtual bool isNormalSize() const { return !isMinimized() && !isMaximized(); }
    /// True without an answer to 1000011; false unless at normal size.
    virtual bool isIdealSize();
    virtual void invalidate() = 0;
    virtual void invalidateRect(const GP::Rect& rect) = 0;
    virtual void invalidateRegion(const GP::Region& region);
    virtual void update() = 0;
    virtual void onSetParent(WindowBase* /*parent*/) {}
    virtual void getRect(GP::Rect& rect, bool clientArea) const = 0;
    virtual void setRect(const GP::Rect& rect, bool clientArea) = 0;
    virtual GP::Point getPosition(bool clientArea) const;
    virtual void setPosition(const GP::Point& position, bool clientArea);
    virtual GP::Point getSize(bool clientArea) const;
    virtual void setSize(const GP::Point& size, bool clientArea);
    virtual void getNormalSizeRect(GP::Rect& rect, bool clientArea) const { getRect(rect, clientArea); }
    virtual void setNormalSizeRect(const GP::Rect& rect, bool clientArea) { setRect(rect, clientArea); }
    virtual void getState(WindowState& state) = 0;
    virtual void restoreState(const WindowState& state) = 0;
    virtual void setFullScreenMode(const GP::Point& /*size*/) {}
    virtual bool isFullScreenMode() const { return false; }
    virtual void resetFullScreenMode() {}
    virtual void toScreen(GP::Point& point) const = 0;
    virtual void toScreen(GP::Rect& rect) const = 0;
    virtual void fromScreen(GP::Point& point) const = 0;
    virtual void setKeyFocus() = 0;
    virtual void releaseKeyFocus() = 0;
    virtual void setTrackMouseGlobal(bool /*track*/) {}
    virtual void textInputResetMarkedRange() {}
    virtual void setFileProxy(const GP::FileName& file) = 0;
    virtual void setModified(bool modified) = 0;
    /// To the window; when unhandled and `toApplication`, on to the application.
    virtual bool sendEvent(unsigned id, EventData* data, bool toApplication);

    WindowBase& getWindow() const { return m_rWindow; }
    void setDeleteWindowObject(bool deleteWindowObject) { m_bDeleteWindowObject = deleteWindowObject; }
    bool getDeleteWindowObject() const { return m_bDeleteWindowObject; }

protected:
    /// The end of an implementation that goes away other than by the window's destructor: the window
    /// forgets it, the window object is deleted when auto-delete is set, then the implementation itself.
    /// Nothing of this object may be used afterwards.
    void goAway();

private:
    WindowBase& m_rWindow;
    bool m_bDeleteWindowObject = false;
};

} // namespace DETAIL
} // namespace VX::UIA
