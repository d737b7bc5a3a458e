/*
 * Supplies the part of a native window that does not depend on the platform: position and size are
 * worked out from getRect() and setRect(), and the ideal size is asked of the window by an event.
 * Events go to the window object first, and to the application only when the sender allows it.
 * goAway() is the last step in an implementation's life.
 */
#include "vx/uia/WindowImpl.h"

#include "vx/gp/Region.h"
#include "vx/uia/Application.h"
#include "vx/uia/EventData.h"

namespace VX::UIA::DETAIL
{

void WindowImpl::idealSize()
{
    if (!isNormalSize())
        return;
    SizeEventData answer;
    if (sendEvent(eEventWndIdealSize, &answer, false))
        setSize(GP::Point{answer.width, answer.height}, true);
}

bool WindowImpl::isIdealSize()
{
    if (!isNormalSize())
        return false;
    SizeEventData answer;
    // A window that names no ideal size counts as already having it.
    if (!sendEvent(eEventWndIdealSize, &answer, false))
        return true;
    return getSize(true) == GP::Point{answer.width, answer.height};
}

// A region without an item list may still be a plain rectangle, so its box is used then. An empty
// region invalidates nothing.
void WindowImpl::invalidateRegion(const GP::Region& region)
{
    if (const GP::Region::Item* item = region.getFirstItem())
    {
        for (; item; item = item->m_pNext)
            invalidateRect(item->m_aValue);
    }
    else if (!region.getBox().isEmpty())
    {
        invalidateRect(region.getBox());
    }
}

GP::Point WindowImpl::getPosition(bool clientArea) const
{
    GP::Rect rect;
    getRect(rect, clientArea);
    return GP::Point{rect.x1, rect.y1};
}

void WindowImpl::setPosition(const GP::Point& position, bool clientArea)
{
    GP::Rect rect;
    getRect(rect, clientArea);
    // The size is kept and only the corner moves: 10, 10, 110, 60 put at 30, 20 becomes 30, 20,
    // 130, 70.
    const int width = rect.x2 - rect.x1;
    const int height = rect.y2 - rect.y1;
    setRect(GP::Rect{position.x, position.y, position.x + width, position.y + height}, clientArea);
}

GP::Point WindowImpl::getSize(bool clientArea) const
{
    GP::Rect rect;
    getRect(rect, clientArea);
    return GP::Point{rect.x2 - rect.x1, rect.y2 - rect.y1};
}

void WindowImpl::setSize(const GP::Point& size, bool clientArea)
{
    GP::Rect rect;
    getRect(rect, clientArea);
    setRect(GP::Rect{rect.x1, rect.y1, rect.x1 + size.x, rect.y1 + size.y}, clientArea);
}

bool WindowImpl::sendEvent(unsigned id, EventData* data, bool toApplication)
{
    if (m_rWindow.sendEvent(id, data))
        return true;
    if (!toApplication)
        return false;
    Application* application = Application::getApplication();
    return application && application->sendEvent(id, data);
}

void WindowImpl::goAway()
{
    // Window and flag are read first, since no member may be used once the objects are gone.
    // onImplDestroyed() must come before the delete, or the window's own pointer would delete this
    // object a second time.
    WindowBase& window = m_rWindow;
    const bool deleteWindow = m_bDeleteWindowObject;
    window.onImplDestroyed();
    if (deleteWindow)
        delete &window;
    delete this;
}

} // namespace VX::UIA::DETAIL
