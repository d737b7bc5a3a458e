/*
 * Passes window calls on to a platform implementation that may be absent, and adds the main
 * window's link to the application and the creation of standalone and popup windows. A window gets
 * its implementation from the current backend through attachImpl(); without one, most calls do
 * nothing and the size and rectangle getters give empty values. Destruction comes back the other
 * way, from the implementation through onImplDestroyed(). Standalone and popup windows enter the
 * application's window list in create() and leave it in their destructors.
 */
#include "vx/uia/Window.h"

#include "vx/gp/Region.h"
#include "vx/uia/Application.h"
#include "vx/uia/DragDropManager.h"
#include "vx/uia/EventData.h"
#include "vx/uia/WindowImpl.h"
#include "vx/uia/backend/Backend.h"

#include <cstring>

namespace VX::UIA
{

bool Window::s_bInitialized = false;

void WindowBase::CreateData::setTitle(const char* text)
{
    const char* source = text ? text : "";
    // The size counts the terminating zero, so "abc" needs 4. The buffer only grows, and a shorter
    // title leaves old bytes behind its own zero: read it as a C string, not by title.size(). A
    // null text becomes an empty title and still sets the flag.
    const std::size_t size = std::strlen(source) + 1;
    if (title.size() < size)
        title.resize(size);
    std::memcpy(title.data(), source, size);
    flags |= eFlagTitle;
}

WindowBase::WindowBase() = default;

WindowBase::~WindowBase()
{
    // A window is the target its view offers drags to.
    DragDropManager::forgetTarget(this);
}

void WindowBase::attachImpl(std::unique_ptr<DETAIL::WindowImpl> impl, const CreateData& data, int windowClass)
{
    m_pImpl = std::move(impl);
    if (!m_pImpl)
        return;
    // Passed on before the native window is made, because setAutoDelete() may have been called
    // while there was no implementation to tell.
    m_pImpl->setDeleteWindowObject(m_bAutoDelete);
    m_pImpl->createWindowAndAttach(data, windowClass);
}

void WindowBase::destroy()
{
    // The implementation may delete itself and, with auto-delete on, this window too, so touch no
    // member after this call.
    if (m_pImpl)
        m_pImpl->destroy();
}

// WindowImpl::goAway() calls this before it deletes anything. Afterwards m_pImpl is null, so calls
// on a window that lives on do nothing instead of reaching a deleted object.
void WindowBase::onImplDestroyed()
{
    // The implementation is deleting itself.
    static_cast<void>(m_pImpl.release());
}

void WindowBase::setAutoDelete(bool autoDelete)
{
    m_bAutoDelete = autoDelete;
    if (m_pImpl)
        m_pImpl->setDeleteWindowObject(autoDelete);
}

void WindowBase::setCursor(void* cursor)
{
    if (m_pImpl)
        m_pImpl->setCursor(cursor);
}

void WindowBase::resetCursor()
{
    if (m_pImpl)
        m_pImpl->resetCursor();
}

bool WindowBase::isVisible() const
{
    return m_pImpl && m_pImpl->isVisible();
}

void WindowBase::setWindowIcon(AppModule* module, int resourceId)
{
    if (m_pImpl)
        m_pImpl->setWindowIcon(module, resourceId);
}

void WindowBase::activate()
{
    if (m_pImpl)
        m_pImpl->activate();
}

void WindowBase::invalidate()
{
    if (m_pImpl)
        m_pImpl->invalidate();
}

void WindowBase::invalidateRegion(const GP::Region& region)
{
    if (m_pImpl)
        m_pImpl->invalidateRegion(region);
}

void WindowBase::setKeyFocus()
{
    if (m_pImpl)
        m_pImpl->setKeyFocus();
}

void WindowBase::toScreen(GP::Point& point) const
{
    if (m_pImpl)
        m_pImpl->toScreen(point);
}

void WindowBase::textInputResetMarkedRange()
{
    if (m_pImpl)
        m_pImpl->textInputResetMarkedRange();
}

void WindowBase::show(bool show)
{
    // Sent only on the change from hidden to visible, and before the implementation acts, so a
    // handler can still prepare the window. A window without an implementation counts as hidden
    // and sends it as well.
    if (show && !isVisible())
    {
        EventData data;
        sendEvent(eEventWndWillShow, &data);
    }
    if (m_pImpl)
        m_pImpl->show(show);
}

void WindowBase::getRect(GP::Rect& rect, bool clientArea) const
{
    if (m_pImpl)
        m_pImpl->getRect(rect, clientArea);
    else
        rect = GP::Rect{};
}

GP::Point WindowBase::getSize(bool clientArea) const
{
    return m_pImpl ? m_pImpl->getSize(clientArea) : GP::Point{};
}

void WindowBase::setSize(const GP::Point& size, bool clientArea)
{
    // An unchanged size is not passed on, which spares the native window a needless resize.
    if (m_pImpl && m_pImpl->getSize(clientArea) != size)
        m_pImpl->setSize(size, clientArea);
}

void WindowBase::updateOffscreenPicture(const Picture& picture)
{
    if (m_pImpl && m_bOffscreenPicture)
        m_pImpl->updateOffscreenPicture(picture);
}

bool Window::globalInit()
{
    s_bInitialized = true;
    return true;
}

void Window::globalDeinit()
{
    s_bInitialized = false;
}

void Window::normalSize()
{
    if (DETAIL::WindowImpl* impl = getImpl())
        impl->normalSize();
}

void Window::getDesktopWorkspaceRect(GP::Rect& rect)
{
    rect = GP::Rect{};
    const DETAIL::Backend* backend = DETAIL::Backend::getCurrent();
    if (!backend)
        return;
    const std::vector<DETAIL::tScreen> screens = backend->getScreens();
    // The first screen stands for the desktop; the GTK backend lists the primary one first. With
    // no backend or no screen the rectangle stays empty.
    if (!screens.empty())
        rect = screens.front().workArea;
}

bool MainWindow::onEvent(unsigned id, EventData* data)
{
    Application* application = Application::getApplication();
    if (id == eEventWndDestroyed)
    {
        // Losing the main window makes the application quit. Once the quit flag is set, the event
        // is treated as for other windows, so the quit is not posted a second time.
        if (!application || application->getQuitFlag())
            return Window::onEvent(id, data);
        application->postQuit();
        return true;
    }
    if (id == eEventWndMayClose)
    {
        // The question goes to the application and its answer is copied back to whoever asked.
        // Without an application the answer is the value that QueryEventData starts with.
        QueryEventData mayQuit;
        if (application)
            application->sendWndEvent(eEventAppMayQuit, &mayQuit, WndEventExtra{this});
        if (data)
            static_cast<QueryEventData*>(data)->allow = mayQuit.allow;
        return true;
    }
    // Drag events, from eEventDragRequest up to 1399, go to the application together with the
    // window they came from, and do not reach Window::onEvent().
    if (id >= eEventDragRequest && id <= 1399)
        return application ? application->sendWndEvent(id, data, WndEventExtra{this}) : false;
    return Window::onEvent(id, data);
}

StandaloneWindow::~StandaloneWindow()
{
    // create() put a raw pointer to this window in the application's list, so it must leave the
    // list before the object is gone.
    Application::removeWindow(this);
}

void StandaloneWindow::create(const Window::CreateData& data)
{
    DETAIL::Backend* backend = DETAIL::Backend::getCurrent();
    // Without a backend the window gets no implementation but is still listed and made the main
    // window. The class number 0 goes to both the backend and the implementation; PopupWindow uses
    // 1.
    attachImpl(backend ? backend->createWindowImpl(*this, 0) : nullptr, data, 0);
    Application::addWindow(this);
    if (Application* application = Application::getApplication())
        application->setMainWindow(this);
}

PopupWindow::~PopupWindow()
{
    Application::removeWindow(this);
}

void PopupWindow::create(const CreateData& data)
{
    // The caller's data is left as it is. A popup gets the floating style in any case, and the
    // fixed size style unless the caller asked for a resizable window.
    CreateData copy = data;
    copy.style |= eStyleFloating;
    if (!(data.style & eStyleResizable))
        copy.style |= eStyleFixedSize;
    DETAIL::Backend* backend = DETAIL::Backend::getCurrent();
    attachImpl(backend ? backend->createWindowImpl(*this, 1) : nullptr, copy, 1);
    Application::addWindow(this);
}

} // namespace VX::UIA
