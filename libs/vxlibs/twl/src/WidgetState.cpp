/*
 * Switches the state flags of a widget and ties it to its pane. Changes that affect layout ask for
 * alignment, while visibility and selection just repaint, and activate carries activation from a
 * widget into its subtree. Hover, press, focus and input are held by the pane, so without a pane
 * those queries answer false.
 */
#include "vx/twl/Pane.h"
#include "vx/twl/Widget.h"

namespace VX::TWL
{

// Compares both bits before and after, so that a call without effect does not trigger a layout.
void Widget::setActive(bool on)
{
    const std::uint64_t before = m_nFlags;
    changeFlag(eFlagActive, on);
    if (auto parent = m_pParent.lock())
        changeFlag(eFlagAncestorsActive, parent->hasFlags(eFlagActive | eFlagAncestorsActive));
    if ((before ^ m_nFlags) & (eFlagActive | eFlagAncestorsActive))
        setParentAlign();
}

// Repaints without aligning: arrangeChilds does not look at visibility, so a hidden widget keeps
// its room.
void Widget::setVisible(bool on)
{
    if (on == isVisible())
        return;
    changeFlag(eFlagVisible, on);
    setInvalid(0);
}

void Widget::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    changeFlag(eFlagEnabled, enabled);
    // Alignment is needed here because align hands the enabled state on to the children.
    setAlign();
}

void Widget::setSelected(bool on)
{
    if (on == isSelected())
        return;
    changeFlag(eFlagSelected, on);
    setInvalid(0);
}

void Widget::setCanOver(bool on)
{
    changeFlag(eFlagCanOver, on);
    if (!on && m_pPane != nullptr && m_pPane->m_pHover == this)
        m_pPane->m_pHover = nullptr;
}

bool Widget::isOver() const
{
    return m_pPane != nullptr && m_pPane->getHoverWidget() == this;
}

bool Widget::isDown() const
{
    return m_pPane != nullptr && m_pPane->getPressedWidget() == this && m_pPane->isButtonHeld(1);
}

bool Widget::isFocus() const
{
    return m_pPane != nullptr && m_pPane->getFocusWidget() == this;
}

bool Widget::isInput() const
{
    return m_pPane != nullptr && m_pPane->getInputWidget() == this;
}

bool Widget::isThisOrChildFocus() const
{
    if (m_pPane == nullptr)
        return false;
    const Widget* focus = m_pPane->getFocusWidget();
    return focus != nullptr && (focus == this || focus->isChildOf(*this));
}

void Widget::activate(Pane& pane, bool on, bool fromParent)
{
    if (m_pPane != &pane)
    {
        m_pPane = &pane;
        // The sheet comes from the pane, so styles have to be read again.
        m_nFlags |= eFlagStyleSheetChanged;
    }
    if (fromParent)
    {
        changeFlag(eFlagAncestorsActive, on);
        if (m_bOverlay)
            setInvalid(0);
    }
    else if (on)
    {
        if (auto parent = m_pParent.lock())
            changeFlag(eFlagAncestorsActive, parent->hasFlags(eFlagActive | eFlagAncestorsActive));
    }
    // onShow and onCustomProcess run on a real change of eFlagShown, not on repeated calls.
    if (((m_nFlags & eFlagShown) != 0) != on)
    {
        if (on)
            m_nFlags |= eFlagShown;
        else
        {
            killFocus();
            m_nFlags &= ~std::uint64_t(eFlagShown);
        }
        onShow(on);
        onCustomProcess(on);
    }
    for (std::size_t i = 0; i < m_vecChildren.size(); ++i)
    {
        const std::shared_ptr<Widget> child = m_vecChildren[i];
        // Switching off reaches all children; switching on skips those that are inactive
        // themselves.
        if (!on || (child->m_nFlags & eFlagActive))
            child->activate(pane, on, true);
    }
}

void Widget::setFocus()
{
    if (m_pPane == nullptr)
        return;
    m_pPane->setInput(nullptr);
    m_pPane->setFocus(*this);
}

void Widget::killFocus()
{
    if (isThisOrChildFocus())
        m_pPane->clearFocus();
}

// Without a pane the count waits in m_nPendingTimer until align passes it on. Negative counts are
// taken as 0.
void Widget::setTimer(int count)
{
    if (count < 0)
        count = 0;
    if (m_pPane == nullptr)
    {
        m_nPendingTimer = count;
        return;
    }
    if (count == 0)
    {
        if (m_pPane->getWidgetTimer(this) >= 0)
            m_pPane->setWidgetTimer(this, 0);
        m_nPendingTimer = 0;
        return;
    }
    m_pPane->setWidgetTimer(this, count);
}

void Widget::onWheel(UIA::MouseWheelEventData* data)
{
    if (auto parent = m_pParent.lock())
        parent->onWheel(data);
}

} // namespace VX::TWL
