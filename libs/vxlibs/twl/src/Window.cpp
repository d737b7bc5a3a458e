#include "vx/twl/Window.h"

#include "ControlKeys.h"

#include "vx/twl/BackgroundDrawingCanvas.h"
#include "vx/twl/Button.h"
#include "vx/twl/Widget.h"
#include "vx/uia/DeviceContext.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Picture.h"

namespace VX::TWL
{

template <class W>
Window<W>::Window() : m_pCanvas(std::make_unique<BackgroundDrawingCanvas>())
{
    // Cursor requests of the tree reach the native window.
    setupCursor([this](void* cursor) { static_cast<UIA::WindowBase*>(this)->setCursor(cursor); },
                [this]() { static_cast<UIA::WindowBase*>(this)->resetCursor(); });
}

template <class W>
Window<W>::~Window()
{
    if (m_hTickTimer != nullptr)
        UIA::EventTarget::killEventTimer(m_hTickTimer);
    m_hTickTimer = nullptr;
    m_pCanvas.reset();
    m_aDirtyRegion.makeEmpty();
}

template <class W>
UIA::WindowBase* Window<W>::getWindow() const
{
    return const_cast<Window*>(this);
}

template <class W>
bool Window<W>::onEvent(unsigned id, UIA::EventData* data)
{
    if (id == UIA::eEventWndDestroyed)
    {
        if (m_hTickTimer != nullptr)
            UIA::EventTarget::killEventTimer(m_hTickTimer);
        m_hTickTimer = nullptr;
        const bool window = W::onEvent(id, data);
        const bool pane = Pane::onEvent(id, data);
        return window || pane;
    }
    const bool handled = W::onEvent(id, data);
    switch (id)
    {
    case UIA::eEventTimer:
        tick();
        return true;
    case UIA::eEventWndCreated:
        UIA::WindowBase::invalidate();
        if (m_hTickTimer == nullptr)
            m_hTickTimer = UIA::EventTarget::setEventTimer(0, s_nTickTimerId);
        resize();
        return true;
    case UIA::eEventWndPaint:
        if (!UIA::WindowBase::useOffscreenPictureInsteadOfPaintEvent() && data != nullptr)
            if (UIA::DeviceContext* context = static_cast<UIA::PaintEventData*>(data)->context)
            {
                if (m_bWholePaintPending)
                {
                    // Laid out as the tick would, then painted whole.
                    update(m_aDirtyRegion);
                    m_aDirtyRegion.makeEmpty();
                    paintStep();
                }
                m_pCanvas->blit(*context, UIA::WindowBase::hasAlphaBlending());
            }
        return true;
    case UIA::eEventWndSized:
        resize();
        return true;
    case UIA::eEventWndSizeLimits:
    case UIA::eEventWndIdealSize:
        return handled;
    case UIA::eEventWndWillShow:
        update(m_aDirtyRegion);
        if (m_bWholePaintPending)
            m_aDirtyRegion.makeEmpty();
        if (!m_aDirtyRegion.isEmpty())
            UIA::WindowBase::invalidateRegion(m_aDirtyRegion);
        paintStep();
        return true;
    default:
        return Pane::onEvent(id, data) || handled;
    }
}

template <class W>
void Window<W>::tick()
{
    executeTimers();
    const bool aligned = update(m_aDirtyRegion);
    // A new size settles over the next ticks (a picture fits itself to its area after it was painted,
    // lists scroll back into range): what those passes move is not all in the dirty region (a widget moved
    // with its parent's origin reports nothing), so while they run the whole window is painted again,
    // dialogs open over it or not.
    if (m_bLayoutSettling)
    {
        m_bLayoutSettling = aligned;
        if (aligned)
        {
            m_aDirtyRegion.makeEmpty();
            UIA::WindowBase::invalidate();
            m_bWholePaintPending = true;
        }
    }
    if (m_bWholePaintPending)
    {
        m_aDirtyRegion.makeEmpty();
        // Nobody sees a hidden window settle: it is painted whole when it shows.
        if (UIA::WindowBase::isVisible() || UIA::WindowBase::useOffscreenPictureInsteadOfPaintEvent())
            paintStep();
        return;
    }
    if (m_aDirtyRegion.isEmpty())
        return;
    UIA::WindowBase::invalidateRegion(m_aDirtyRegion);
    paint(*m_pCanvas, m_aDirtyRegion, ePaintAll);
    m_aDirtyRegion.makeEmpty();
    if (UIA::WindowBase::isVisible() && UIA::WindowBase::useOffscreenPictureInsteadOfPaintEvent())
        UIA::WindowBase::updateOffscreenPicture(m_pCanvas->getPicture());
}

template <class W>
void Window<W>::resize()
{
    const GP::Point size = UIA::WindowBase::getSize(true);
    const UIA::Picture& buffer = m_pCanvas->getPicture();
    const bool sameSize = size == Pane::getSize() && size == GP::Point{buffer.getWidth(), buffer.getHeight()};
    Pane::setSize(size);
    m_pCanvas->onSize(Pane::getSize());
    const bool aligned = update(m_aDirtyRegion);
    // The whole window shows the new canvas: a grown window uncovers areas the window system never had
    // drawn, which the layout's dirty region (what moved) does not name.
    UIA::WindowBase::invalidate();
    m_bLayoutSettling = true;
    // The size the back buffer was painted in (GTK reports the size again as it shows the window), with
    // nothing moved or invalid since: it is still right.
    if (sameSize && !aligned && m_aDirtyRegion.isEmpty())
        return;
    // An empty region paints the whole root.
    m_aDirtyRegion.makeEmpty();
    // A shown window is painted when its paint event or tick comes, whichever is first: a window passing
    // through sizes before that (shown, fitted to its content) is painted once, in its last size. A hidden
    // window gets no paint event: it is painted at once, ready when it shows.
    if (UIA::WindowBase::isVisible() && !UIA::WindowBase::useOffscreenPictureInsteadOfPaintEvent())
        m_bWholePaintPending = true;
    else
        paintStep();
}

template <class W>
void Window<W>::paintStep()
{
    const GP::Point size = Pane::getSize();
    if (m_aDirtyRegion.isEmpty())
        m_bWholePaintPending = false;
    if (size.x > 0 && size.y > 0)
        paint(*m_pCanvas, m_aDirtyRegion, ePaintAll);
    if (UIA::WindowBase::useOffscreenPictureInsteadOfPaintEvent())
        UIA::WindowBase::updateOffscreenPicture(m_pCanvas->getPicture());
}

template class Window<UIA::StandaloneWindow>;
template class Window<UIA::PopupWindow>;
template class Window<UIA::Dialog>;

bool Dialog::doDialog(const UIA::Dialog::CreateData& data)
{
    UIA::Dialog::CreateData sized = data;
    if ((sized.flags & UIA::WindowBase::eFlagSize) == 0)
    {
        const std::shared_ptr<Widget>& root = getRoot();
        const int width = root && root->getSize().x != 0 ? root->getSize().x : 400;
        const int height = root && root->getSize().y != 0 ? root->getSize().y : 100;
        sized.rect = GP::Rect{data.rect.x1, data.rect.y1, data.rect.x1 + width, data.rect.y1 + height};
        sized.flags |= UIA::WindowBase::eFlagSize | 0x4u;
    }
    return UIA::Dialog::doDialog(sized);
}

void Dialog::setKeyButtons(const std::shared_ptr<Button>& defaultButton,
                           const std::shared_ptr<Button>& cancelButton)
{
    m_pDefaultButton = defaultButton;
    m_pCancelButton = cancelButton;
}

bool Dialog::onEvent(unsigned id, UIA::EventData* data)
{
    const bool handled = Window<UIA::Dialog>::onEvent(id, data);
    if (handled || id != UIA::eEventKeyDown || data == nullptr)
        return handled;
    const std::uint32_t code = static_cast<UIA::KeyEventData*>(data)->key & DETAIL::s_nControlKeyCodeMask;
    const std::shared_ptr<Button> button = code == DETAIL::s_nControlKeyReturn   ? m_pDefaultButton.lock()
                                           : code == DETAIL::s_nControlKeyEscape ? m_pCancelButton.lock()
                                                                                 : nullptr;
    if (!button || !button->isActive() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

void Dialog::refresh()
{
    const std::shared_ptr<Widget>& root = getRoot();
    if (!root)
        return;
    root->setStyleSheetChanged();
    if (Pane* pane = root->getPane())
        pane->forceAlign();
}

} // namespace VX::TWL
