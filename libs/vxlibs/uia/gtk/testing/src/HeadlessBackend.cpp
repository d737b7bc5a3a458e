/*
 * Implements windows, dialogs and the application without a display, so that tests can drive them
 * and read back what happened. Each window registers with the backend when constructed and leaves
 * when destroyed, so the backend must outlive its windows. State changes are stored in members,
 * and creation, resizing, closing and painting are sent on as events. Dialogs add the modal loop:
 * their `sendEvent` passes each result to `dialogAfterEvent`, which may end it.
 * `ScopedHeadlessBackend` swaps the backend in and out.
 */
#include "vx/uia/testing/HeadlessBackend.h"

#include "vx/gp/FileName.h"
#include "vx/uia/DeviceContext.h"
#include "vx/uia/Dialog.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Picture.h"
#include "vx/uia/backend/ModalLoop.h"
#include "vx/uia/backend/WindowStyle.h"

#include <glib.h>

#include <algorithm>

namespace VX::UIA::Testing
{

namespace
{

class HeadlessApplicationImpl : public DETAIL::ImplApplication
{
public:
    HeadlessApplicationImpl(Application& application, HeadlessBackend& backend)
        : DETAIL::ImplApplication(application), m_rBackend(backend)
    {
    }
    // Only counts the request; nothing is terminated, so the test goes on and can check the count.
    void terminateOnNextTurn() override { m_rBackend.addTerminateRequest(); }

private:
    HeadlessBackend& m_rBackend;
};

/// A modal dialog kept in memory. Its loop is the UI layer's nested loop; the backend's modal hook runs
/// from an idle source of that loop, removed with the window when the loop never turned.
class HeadlessDialogImpl : public HeadlessWindowImpl
{
public:
    HeadlessDialogImpl(Dialog& dialog, HeadlessBackend& backend, std::shared_ptr<DETAIL::tModalState> modal)
        : HeadlessWindowImpl(dialog, backend, DETAIL::eWindowClassDialog), m_rDialog(dialog),
          m_rBackend(backend), m_pModal(std::move(modal))
    {
    }
    ~HeadlessDialogImpl() override
    {
        // The idle source holds a raw pointer to this object and must not fire after it is gone.
        if (m_nHookSource != 0)
            g_source_remove(m_nHookSource);
    }
    HeadlessDialogImpl(const HeadlessDialogImpl&) = delete;
    HeadlessDialogImpl& operator=(const HeadlessDialogImpl&) = delete;

    void createWindowAndAttach(const WindowBase::CreateData& data, int windowClass) override
    {
        HeadlessWindowImpl::createWindowAndAttach(data, windowClass);
        // Looked up at creation: a hook set later does not run for this dialog.
        if (!m_rBackend.getModalHook())
            return;
        // An idle source on the default context runs only once a loop turns, which is how the hook
        // gets inside the dialog's `run`.
        m_nHookSource = g_idle_add(
            [](gpointer self) -> gboolean
            {
                auto* impl = static_cast<HeadlessDialogImpl*>(self);
                // Cleared before the hook runs, so the destructor does not try to remove a source
                // that is already being dispatched.
                impl->m_nHookSource = 0;
                // The hook may end the dialog, which deletes this window: nothing of it is used after.
                const HeadlessBackend::tModalHook hook = impl->m_rBackend.getModalHook();
                if (hook)
                    hook(*impl);
                return G_SOURCE_REMOVE;
            },
            this);
    }

    // The base class's `destroy`, `userClose` and `createWindowAndAttach` send their events
    // through this override. The window's handlers run first, because `dialogAfterEvent` needs
    // their answer in `handled` and in the data.
    bool sendEvent(unsigned id, EventData* data, bool toApplication) override
    {
        // The loop state outlives this object, which a destroyed window deletes inside this call.
        const std::shared_ptr<DETAIL::tModalState> modal = m_pModal;
        Dialog& dialog = m_rDialog;
        const bool handled = HeadlessWindowImpl::sendEvent(id, data, toApplication);
        return DETAIL::dialogAfterEvent(modal, dialog, id, data, handled);
    }

private:
    Dialog& m_rDialog;
    HeadlessBackend& m_rBackend;
    std::shared_ptr<DETAIL::tModalState> m_pModal;
    guint m_nHookSource = 0;
};

// Used for whichever of size and position the creation flags leave out.
constexpr int s_nDefaultWidth = 400;
constexpr int s_nDefaultHeight = 300;
constexpr int s_nDefaultPosition = 100;

} // namespace

HeadlessWindowImpl::HeadlessWindowImpl(WindowBase& window, HeadlessBackend& backend, int windowClass)
    : DETAIL::WindowImpl(window), m_rBackend(backend), m_nWindowClass(windowClass)
{
    m_rBackend.addWindow(this);
}

HeadlessWindowImpl::~HeadlessWindowImpl()
{
    m_rBackend.forgetWindow(this);
}

void HeadlessWindowImpl::createWindowAndAttach(const WindowBase::CreateData& data, int windowClass)
{
    m_nWindowClass = windowClass;
    m_nCreateStyle = data.style;
    m_nCreateFlags = data.flags;
    // Size and position are chosen separately: a rectangle 10,10,210,110 with only the size flag
    // gives 100,100,300,200.
    const int width = (data.flags & WindowBase::eFlagSize) ? data.rect.getWidth() : s_nDefaultWidth;
    const int height = (data.flags & WindowBase::eFlagSize) ? data.rect.getHeight() : s_nDefaultHeight;
    const int left = (data.flags & WindowBase::eFlagPosition) ? data.rect.x1 : s_nDefaultPosition;
    const int top = (data.flags & WindowBase::eFlagPosition) ? data.rect.y1 : s_nDefaultPosition;
    m_rect = GP::Rect{left, top, left + width, top + height};
    m_rectNormal = m_rect;
    if (data.flags & WindowBase::eFlagTitle)
        m_strTitle = data.getTitle();
    getWindow().setAlphaBlending((data.style & WindowBase::eStyleTransparent) != 0);
    // Sent last, so that a handler already finds the rectangle, title and alpha setting in place.
    EventData created;
    sendEvent(eEventWndCreated, &created, false);
}

void HeadlessWindowImpl::updateOffscreenPicture(const Picture& picture)
{
    // Keeps the address, not a copy; it is valid only as long as the caller's picture.
    m_pOffscreen = &picture;
}

void HeadlessWindowImpl::destroy()
{
    EventData destroyed;
    // Handlers run while the window is still whole. `goAway` comes last because it may delete this
    // object, so no member may be used after it.
    sendEvent(eEventWndDestroyed, &destroyed, false);
    m_bVisible = false;
    goAway();
}

bool HeadlessWindowImpl::userClose()
{
    QueryEventData mayClose;
    sendEvent(eEventWndMayClose, &mayClose, false);
    // The answer is `allow` as the handlers leave it; whether the event was handled does not
    // matter. For a dialog, an allowed close has already stopped the loop here, and the stop from
    // `destroy` then does nothing.
    if (!mayClose.allow)
        return false;
    destroy();
    return true;
}

void HeadlessWindowImpl::maximize()
{
    // Changes flags only: the rectangle keeps its size and no size event is sent.
    m_bMinimized = false;
    m_bMaximized = true;
}

void HeadlessWindowImpl::minimize()
{
    // The maximized flag stays, so both queries can be true at once.
    m_bMinimized = true;
}

void HeadlessWindowImpl::normalSize()
{
    m_bMinimized = false;
    m_bMaximized = false;
    // Returns to the last rectangle set while neither minimized nor maximized, without a size
    // event or a counted `setRect` call.
    m_rect = m_rectNormal;
}

void HeadlessWindowImpl::invalidate()
{
    // In window coordinates, hence the origin 0,0 wherever the window lies on the screen.
    m_collInvalid.push_back(GP::Rect{0, 0, m_rect.getWidth(), m_rect.getHeight()});
}

void HeadlessWindowImpl::getRect(GP::Rect& rect, bool /*clientArea*/) const
{
    rect = m_rect;
}

void HeadlessWindowImpl::setRect(const GP::Rect& rect, bool /*clientArea*/)
{
    ++m_nSetRectCalls;
    m_rect = rect;
    // A rectangle set while minimized or maximized is temporary and must not replace the one
    // `normalSize` returns to.
    if (!m_bMinimized && !m_bMaximized)
        m_rectNormal = rect;
    // Sent on every call, even when the rectangle is the same as before.
    EventData sized;
    sendEvent(eEventWndSized, &sized, false);
}

void HeadlessWindowImpl::getState(WindowState& state)
{
    // Minimized wins over visibility: 2 for a minimized window, shown or not, otherwise 1 when
    // visible and 0 when hidden.
    state.showState = m_bMinimized ? 2 : (m_bVisible ? 1 : 0);
    state.position = GP::Point{m_rect.x1, m_rect.y1};
    state.size = GP::Point{m_rect.getWidth(), m_rect.getHeight()};
    state.kind = m_nWindowClass == 1 ? 5 : 3;
}

void HeadlessWindowImpl::restoreState(const WindowState& state)
{
    // Position and size become edges: 50,60 with size 300,200 gives 50,60,350,260. It also becomes
    // the normal rectangle, and no size event is sent.
    m_rect = GP::Rect{state.position.x, state.position.y, state.position.x + state.size.x,
                      state.position.y + state.size.y};
    m_rectNormal = m_rect;
    m_bMinimized = state.showState == 2;
    m_bVisible = state.showState != 0;
}

void HeadlessWindowImpl::toScreen(GP::Point& point) const
{
    // The window has no frame, so its top left corner is the whole offset: 5,5 in a window at
    // 100,100 becomes 105,105. `fromScreen` is the exact inverse.
    point.x += m_rect.x1;
    point.y += m_rect.y1;
}

void HeadlessWindowImpl::toScreen(GP::Rect& rect) const
{
    rect = GP::Rect{rect.x1 + m_rect.x1, rect.y1 + m_rect.y1, rect.x2 + m_rect.x1, rect.y2 + m_rect.y1};
}

void HeadlessWindowImpl::fromScreen(GP::Point& point) const
{
    point.x -= m_rect.x1;
    point.y -= m_rect.y1;
}

void HeadlessWindowImpl::setFileProxy(const GP::FileName& file)
{
    m_strFileProxy = file.getFull();
}

bool HeadlessWindowImpl::paint(Picture& picture)
{
    // On failure the invalidated areas are kept for the next attempt.
    if (!picture.setSize(m_rect.getWidth(), m_rect.getHeight(), false))
        return false;
    GP::Rect update{0, 0, m_rect.getWidth(), m_rect.getHeight()};
    if (!m_collInvalid.empty())
    {
        // The areas are merged into one bounding box: 0,0,10,10 and 50,20,60,40 give 0,0,60,40,
        // including the gap between them.
        update = m_collInvalid.front();
        for (const GP::Rect& rect : m_collInvalid)
        {
            update.x1 = std::min(update.x1, rect.x1);
            update.y1 = std::min(update.y1, rect.y1);
            update.x2 = std::max(update.x2, rect.x2);
            update.y2 = std::max(update.y2, rect.y2);
        }
    }
    // Cleared before the event, so that areas invalidated by the paint handler itself remain for
    // the next paint.
    m_collInvalid.clear();
    DeviceContext context(picture, update);
    PaintEventData data;
    // The context lives on this stack frame; a handler must not keep the pointer after the event.
    data.context = &context;
    return sendEvent(eEventWndPaint, &data, false);
}

std::unique_ptr<DETAIL::ImplApplication> HeadlessBackend::createApplicationImpl(Application& application)
{
    return std::make_unique<HeadlessApplicationImpl>(application, *this);
}

std::unique_ptr<DETAIL::WindowImpl> HeadlessBackend::createWindowImpl(WindowBase& window, int windowClass)
{
    return std::make_unique<HeadlessWindowImpl>(window, *this, windowClass);
}

std::unique_ptr<DETAIL::WindowImpl>
HeadlessBackend::createDialogImpl(Dialog& dialog, const std::shared_ptr<DETAIL::tModalState>& modal,
                                  WindowBase* parent)
{
    // Recorded for the test only; the dialog's window is not told of its parent.
    m_pLastDialogParent = parent;
    return std::make_unique<HeadlessDialogImpl>(dialog, *this, modal);
}

bool HeadlessBackend::getActiveScreenFrame(GP::Rect& frame) const
{
    // Also covers an index left over from a longer screen list. `frame` is untouched when this
    // returns false.
    if (m_nActiveScreen < 0 || m_nActiveScreen >= static_cast<int>(m_collScreens.size()))
        return false;
    frame = m_collScreens[static_cast<std::size_t>(m_nActiveScreen)].frame;
    return true;
}

HeadlessWindowImpl* HeadlessBackend::findWindow(const WindowBase& window) const
{
    for (HeadlessWindowImpl* impl : m_collWindows)
        if (&impl->getWindow() == &window)
            return impl;
    return nullptr;
}

void HeadlessBackend::forgetWindow(HeadlessWindowImpl* impl)
{
    // Keeps the creation order of the others and does nothing for a window that is not listed.
    m_collWindows.erase(std::remove(m_collWindows.begin(), m_collWindows.end(), impl), m_collWindows.end());
}

bool HeadlessBackend::launchURI(const char* uri)
{
    // A null URI is recorded as an empty string, so the number of entries still equals the number
    // of calls.
    m_collLaunchedURIs.emplace_back(uri != nullptr ? uri : "");
    return true;
}

ScopedHeadlessBackend::ScopedHeadlessBackend()
{
    auto backend = std::make_unique<HeadlessBackend>();
    // Taken before the move, which hands ownership to the backend registry; this pointer only
    // observes.
    m_pBackend = backend.get();
    m_pPrevious = DETAIL::Backend::setCurrent(std::move(backend));
}

ScopedHeadlessBackend::~ScopedHeadlessBackend()
{
    // The displaced backend comes back as a temporary and is destroyed here, so windows created
    // from it must be gone before this scope ends.
    DETAIL::Backend::setCurrent(std::move(m_pPrevious));
}

} // namespace VX::UIA::Testing
