/*
 * A button that opens a popup menu below itself and closes it again on the next press. Mouse
 * presses arrive through the button's own press signal, keys through onKey(), and both end in
 * openPopup(). While the mouse is held, drags and the release are passed to the menu widget under
 * the pointer, so an item can be chosen in one press-drag-release movement. However the popup
 * closes, its closed signal runs popupMenuClosed(), which resets the selected state and the focus.
 */
#include "vx/twl/ButtonMenu.h"

#include "ControlKeys.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/Pane.h"
#include "vx/twl/PopupMenu.h"
#include "vx/uia/EventData.h"

namespace VX::TWL
{

ButtonMenu::ButtonMenu() : m_pMenuBar(std::make_shared<MenuBar>())
{
    Button::connect<eSignalPress>([this](const tSignalData* data, const GP::Point&) { openPopup(data); });
}

ButtonMenu::~ButtonMenu()
{
    // The popup is shared and may outlive the button, while its closed slot holds a bare this.
    if (m_pPopup)
        m_pPopup->connect<Popup::eSignalClosed>(nullptr);
}

const std::string& ButtonMenu::getClassStatic()
{
    static const std::string s_strName("ButtonMenu");
    return s_strName;
}

const std::string& ButtonMenu::getClass() const
{
    return getClassStatic();
}

// The offsets shrink the button's rectangle from both sides: a 100 by 20 button with offsets 4 and
// 2 gives 4, 2, 96, 18.
GP::Rect ButtonMenu::popupAnchor() const
{
    return GP::Rect{m_nOffsetX, m_nOffsetY, getSize().x - m_nOffsetX, getSize().y - m_nOffsetY};
}

// Works as a toggle: an open popup is closed, otherwise a new one is built. Records with initial
// false are dropped, or a held key would open and close the menu in turn; null data counts as a
// first press.
void ButtonMenu::openPopup(const ButtonImpl::tSignalData* data)
{
    if (data != nullptr && !data->initial)
        return;
    if (m_pPopup)
    {
        // Erasing fires the closed signal, which drops the member: keep the menu until that is done.
        const std::shared_ptr<PopupMenu> popup = m_pPopup;
        eraseChild(*popup);
        m_pPopup = nullptr;
        return;
    }
    // Sent before the popup is built from m_pMenuBar, so a handler can still change the menu's
    // items.
    m_aMenuSignals.emit<eSignalOpening>();
    m_pPopup = std::make_shared<PopupMenu>(m_pMenuBar, this, true);
    m_pPopup->setFilterMouseEventsOnParent(true);
    m_pPopup->style(getStyle().str().empty() ? nullptr : getStyle().c_str());
    // Makes the menu at least as wide as the button and keeps its own minimum height.
    m_pPopup->setMinSize(GP::Point{getSize().x, m_pPopup->getMinSize().y});
    m_pPopup->connect<Popup::eSignalClosed>([this] { popupMenuClosed(); });
    insertChild(m_pPopup, "popup");
    m_pPopup->setPopupPosition(popupAnchor(), Popup::ePopupBelow);
    setSelected(true);
}

void ButtonMenu::popupMenuClosed()
{
    setSelected(false);
    // The keys' user carries on from the button that opened the menu, not from wherever its items left
    // the focus.
    Pane* pane = getPane();
    if (pane != nullptr && canFocus() && m_pPopup)
    {
        const Widget* focus = pane->getFocusWidget();
        // Focus that has already moved to a widget outside the popup stays there. The test needs
        // m_pPopup, which is why the member is dropped afterwards.
        if (focus == nullptr || focus == m_pPopup.get() || focus->isChildOf(*m_pPopup))
            pane->setFocus(*this);
    }
    m_pPopup = nullptr;
    setInvalid(0);
}

bool ButtonMenu::onKey(unsigned id, UIA::KeyEventData* data)
{
    constexpr std::uint32_t keySpace = 32;
    constexpr std::uint32_t keyDown = 15;
    const std::uint32_t code = data->key & DETAIL::s_nControlKeyCodeMask;
    // With the popup open, these keys go to the plain button handling instead of opening a second
    // menu.
    if (id != UIA::eEventKeyDown || m_pPopup ||
        (code != DETAIL::s_nControlKeyReturn && code != keySpace && code != keyDown))
        return Button::onKey(id, data);
    const tSignalData record{data->key & DETAIL::s_nControlKeyModifierMask,
                             static_cast<const UIA::KeyDownEventData*>(data)->firstPress, false};
    openPopup(&record);
    // A repeated key is consumed too, although openPopup() ignores it.
    return true;
}

// Finds the widget under the point, searching the overlays from last to first and then the root.
// Only a descendant of this button counts, so the button itself and foreign widgets give null. The
// caller must have checked that there is a pane.
std::shared_ptr<Widget> ButtonMenu::locateInside(const GP::Point& panePoint) const
{
    Pane* pane = getPane();
    std::shared_ptr<Widget> found;
    const auto overlays = pane->getOverlays();
    for (auto it = overlays.rbegin(); it != overlays.rend() && !found; ++it)
        found = (*it)->locate(panePoint);
    if (!found && pane->getRoot())
        found = pane->getRoot()->locate(panePoint);
    if (found && found.get() != this && found->isChildOf(*this))
        return found;
    return nullptr;
}

void ButtonMenu::onMouse(unsigned id, UIA::MouseEventData* data)
{
    if (getPane() == nullptr)
        return;
    const GP::Point panePoint{getPanePos().x + data->position.x, getPanePos().y + data->position.y};
    if (id == eMouseDragged + 1)
    {
        // The enter and leave events are sent for the item under the pointer while the button is
        // still held.
        if (auto target = locateInside(panePoint))
            getPane()->checkMouseLeaveEnter(target, panePoint, data->modifiers);
    }
    else if (id == eMouseReleased + 1)
    {
        if (auto target = locateInside(panePoint))
        {
            // Releasing over an item chooses it, as a click on it would.
            UIA::MouseEventData click = *data;
            // Moves the point into the target's coordinates: pane point (150, 80) over an item at
            // (140, 70) becomes (10, 10).
            click.position =
                GP::Point{panePoint.x - target->getPanePos().x, panePoint.y - target->getPanePos().y};
            // The click may run code that drops the last other reference to this button.
            const std::shared_ptr<Widget> keep = weak_from_this().lock();
            target->onMouse(eMouseClick + 1, &click);
            return;
        }
    }
    Button::onMouse(id, data);
}

void ButtonMenu::onAlign()
{
    if (!m_pPopup)
        return;
    // The popup is moved just when the button's size or offsets changed the anchor, not at every
    // alignment.
    const GP::Rect anchor = popupAnchor();
    if (!(m_pPopup->getAnchor() == anchor))
        m_pPopup->setPopupPosition(anchor, Popup::ePopupBelow);
}

void ButtonMenu::onStyleSheetChanged()
{
    m_nOffsetX = getStyleProperty<int>("menu-offset-x", 0);
    m_nOffsetY = getStyleProperty<int>("menu-offset-y", 0);
    Button::onStyleSheetChanged();
}

} // namespace VX::TWL
