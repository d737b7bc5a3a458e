/*
 * Shows the items of a menu bar as a popup column of buttons, with nested menus opening to the
 * right. The list widget calls back to count, set up and load its buttons, and loading wires their
 * signals to open or close a sub menu or run an action. Each menu holds at most one active sub
 * menu, which is also its child widget and points back to its parent. Choosing an item closes the
 * whole chain from the root; escape closes one level.
 */
#include "vx/twl/PopupMenu.h"

#include "ControlKeys.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Vector.h"
#include "vx/uia/EventData.h"

#include <algorithm>

namespace VX::TWL
{

namespace
{

constexpr std::uint32_t s_nPopupMenuKeyEscape = 1;

/// The style class to hand on; null when there is none.
const char* styleClassOf(const Widget& widget)
{
    return widget.getStyle().str().empty() ? nullptr : widget.getStyle().c_str();
}

} // namespace

PopupMenu::PopupMenu(bool capture)
    : Popup(capture), m_pMenuBar(std::make_shared<MenuBar>()), m_pItemList(std::make_shared<Vector<Button>>())
{
    init();
}

// A null menu bar is replaced by an empty one, so the item methods can use m_pMenuBar without a
// test. The owner may be null.
PopupMenu::PopupMenu(const std::shared_ptr<MenuBar>& menuBar, ButtonMenu* owner, bool capture)
    : Popup(capture), m_pMenuBar(menuBar ? menuBar : std::make_shared<MenuBar>()),
      m_pItemList(std::make_shared<Vector<Button>>()), m_pOwner(owner)
{
    init();
}

// A sub menu does not capture the mouse itself: as a child widget of its parent menu, it counts as
// inside when that menu tests a click.
PopupMenu::PopupMenu(const std::shared_ptr<MenuBar>& menuBar, PopupMenu* parent)
    : Popup(false), m_pMenuBar(menuBar ? menuBar : std::make_shared<MenuBar>()),
      m_pItemList(std::make_shared<Vector<Button>>()), m_pParentMenu(parent),
      m_nSubmenuDelay(parent != nullptr ? parent->m_nSubmenuDelay : s_nDefaultSubmenuDelay)
{
    init();
}

PopupMenu::~PopupMenu()
{
    // The list may be held elsewhere: its callbacks must not reach a menu that is gone.
    m_pItemList->countFunction = nullptr;
    m_pItemList->initFunction = nullptr;
    m_pItemList->loadFunction = nullptr;
}

void PopupMenu::init()
{
    insertChild(m_pItemList, "menuitemlist").style(false, nullptr);
    // These callbacks hold a bare this pointer and read the menu bar at each call; the destructor
    // has to clear them.
    m_pItemList->countFunction = [this] { return getMenuBarItemsCount(); };
    m_pItemList->initFunction = [this](Button& button) { setupButton(button); };
    m_pItemList->loadFunction = [this](Button& button, unsigned long index) { loadButton(button, index); };
    m_pItemList->getWidgets()->styleBreathMaxAndLengthByExtent();
    m_pItemList->setChildsAlignedFunction(&Bar::setBreadthMaxAndLengthByExtent);
    m_pItemList->setAlign();
    m_pItemList->setFlex(-1);
    m_pItemList->setLoadAll(true);
    styleDefault(nullptr);
    setCanFocus(true);
    // On a menu this says that it is a sub menu; on a button, loadButton uses the same attribute
    // to say that the row opens one.
    if (m_pParentMenu != nullptr)
        setAttribute("isSubMenu", "true");
}

const std::string& PopupMenu::getClassStatic()
{
    static const std::string s_strName("PopupMenu");
    return s_strName;
}

const std::string& PopupMenu::getClass() const
{
    return getClassStatic();
}

// The list gets the same style class as the popup around it. Its least size goes back to 1 by 1
// here, and onAlign raises the width again from the menu's own least size.
PopupMenu& PopupMenu::style(const char* styleClass)
{
    Popup::style(styleClass);
    m_pItemList->VectorBase::style(false, styleClass);
    m_pItemList->setMinSize(GP::Point{1, 1});
    return *this;
}

unsigned long PopupMenu::getMenuBarItemsCount() const
{
    return static_cast<unsigned long>(m_pMenuBar->getItems().size());
}

// Holds what is the same for all rows; whatever depends on the item is set in loadButton.
void PopupMenu::setupButton(Button& button)
{
    button.autoResizeToText = true;
    button.style("", styleClassOf(*this));
    button.keyAction = 1;
}

// Wires one row to its item. Hovering over a plain item or a separator closes an open sub menu,
// while hovering over or clicking a sub menu row opens its own.
void PopupMenu::loadButton(Button& button, unsigned long index)
{
    const MenuBar::tMenuItem& item = m_pMenuBar->getItems().at(index);
    Button* const target = &button;
    switch (item.type)
    {
    case MenuBar::eItem:
        // The handler keeps a reference into the menu bar's items, so an item must stay in place
        // for as long as its button can be clicked.
        button.connect<Button::eSignalClick>([this, &item](const Button::tSignalData*)
                                             { onMenuItemClicked(item); });
        button.connect<Button::eSignalHover>([this] { eraseActiveSubMenu(); });
        button.connect<Button::eSignalEnter>([this, target] { selectMenuButton(target); });
        button.setCanFocus(item.enabled);
        button.setEnabled(item.enabled);
        button.setAttribute("isSeparator", "false");
        button.setAttribute("isSubMenu", "false");
        break;
    case MenuBar::eSubMenu:
    {
        // Copied into the handlers, so the nested menu bar lives as long as they do.
        const std::shared_ptr<MenuBar> sub = item.subMenu;
        button.connect<Button::eSignalHover>([this, sub, target] { openSubMenu(sub, target); });
        button.connect<Button::eSignalEnter>([this, target] { selectMenuButton(target); });
        button.connect<Button::eSignalClick>([this, sub, target](const Button::tSignalData*)
                                             { openSubMenu(sub, target); });
        button.setCanFocus(item.enabled);
        button.setEnabled(item.enabled);
        button.setAttribute("isSubMenu", "true");
        button.setAttribute("isSeparator", "false");
        break;
    }
    default:
        button.connect<Button::eSignalHover>([this] { eraseActiveSubMenu(); });
        button.connect<Button::eSignalEnter>([this, target] { selectMenuButton(target); });
        button.connect<Button::eSignalClick>(nullptr);
        // A separator takes no focus, and its null click handler leaves it without an action.
        button.setCanFocus(false);
        button.setAttribute("isSeparator", "true");
        button.setAttribute("isSubMenu", "false");
        break;
    }
    button.hoverDelay = m_nSubmenuDelay;
    button.setText(item.text);
    // Runs last, so the menu bar's own hook can override anything set above.
    if (m_pMenuBar->customizeMenuButton)
        m_pMenuBar->customizeMenuButton(button, index);
}

// Runs when the mouse enters a row. The opener loses its mark as soon as another row is entered
// and regains it on return; the sub menu itself stays until a hover handler closes it.
void PopupMenu::selectMenuButton(Button* button)
{
    if (m_pActiveSubMenu && m_pActiveSubMenu->m_pOpener != nullptr)
        m_pActiveSubMenu->m_pOpener->setSelected(button == m_pActiveSubMenu->m_pOpener);
}

// Needs an active sub menu with an opener. The result is relative to this menu and drawn in by the
// style offsets: an opener at (2, 20), sized 100 by 18, with offsets 3 and 0 gives 5, 20, 99, 38.
// A sub menu on the right can then overlap its row by 3.
GP::Rect PopupMenu::subMenuAnchor() const
{
    // The opener's place in this menu: through the list and the widgets bar, whose origin scrolls it.
    const Button& opener = *m_pActiveSubMenu->m_pOpener;
    const GP::Point pos{opener.getPanePos().x - getPanePos().x, opener.getPanePos().y - getPanePos().y};
    return GP::Rect{pos.x + m_nOffsetX, pos.y + m_nOffsetY, pos.x + opener.getSize().x - m_nOffsetX,
                    pos.y + opener.getSize().y - m_nOffsetY};
}

void PopupMenu::openSubMenu(const std::shared_ptr<MenuBar>& subMenuBar, Button* opener)
{
    // A row can ask twice, by hover and by click; the second request must not rebuild the menu
    // that is already open.
    if (m_pActiveSubMenu && m_pActiveSubMenu->m_pOpener == opener)
        return;
    eraseActiveSubMenu();
    m_pActiveSubMenu = std::make_shared<PopupMenu>(subMenuBar, this);
    m_pActiveSubMenu->style(styleClassOf(*this));
    // The opener must be known before subMenuAnchor runs, since the anchor is computed from it.
    m_pActiveSubMenu->m_pOpener = opener;
    // Inserted before it is positioned, because the placement is worked out from the parent.
    insertChild(m_pActiveSubMenu, "popup");
    m_pActiveSubMenu->setPopupPosition(subMenuAnchor(), ePopupRight);
    opener->setSelected(true);
}

void PopupMenu::focusItemList()
{
    if (Pane* pane = m_pItemList->getPane())
    {
        pane->setInput(nullptr);
        pane->setFocus(*m_pItemList);
    }
}

// Closes the sub menu and whatever is open beneath it, and does nothing when none is active.
void PopupMenu::eraseActiveSubMenu()
{
    if (!m_pActiveSubMenu)
        return;
    // The member is emptied before the child is removed, so code that runs during the removal
    // finds no active sub menu. The local reference keeps the menu alive until the end.
    const std::shared_ptr<PopupMenu> sub = std::move(m_pActiveSubMenu);
    m_pActiveSubMenu = nullptr;
    if (sub->m_pOpener != nullptr)
        sub->m_pOpener->setSelected(false);
    // The focus moves to this menu's list while the sub menu is still in the tree, so it is not
    // left on a widget about to be removed.
    focusItemList();
    eraseChild(*sub);
}

void PopupMenu::onMenuItemClicked(const MenuBar::tMenuItem& item)
{
    // Copied because hiding the menus may destroy the item or the handler that led here; item is
    // not used after the hide below.
    const std::function<void()> action = item.action;
    if (m_pOwner != nullptr && m_pOwner->isAutoTextFromMenu())
        m_pOwner->setText(item.text);
    PopupMenu* root = this;
    while (root->m_pParentMenu != nullptr)
        root = root->m_pParentMenu;
    // Hiding may drop the last owner of the menus; this frame still runs in one of them.
    const std::shared_ptr<Widget> keep = root->weak_from_this().lock();
    // Hiding the root takes the nested menus with it. The action runs afterwards, so it finds the
    // menu already closed and may open something else.
    root->hide();
    if (action)
        action();
}

// Handles only the press of escape and leaves other keys to the caller. In a sub menu it closes
// that level alone; in a root menu it hides the whole menu.
bool PopupMenu::onKey(unsigned id, UIA::KeyEventData* data)
{
    if (id != UIA::eEventKeyDown || (data->key & DETAIL::s_nControlKeyCodeMask) != s_nPopupMenuKeyEscape)
        return false;
    // Both ways of closing may release this menu while the method is still running.
    const std::shared_ptr<Widget> keep = weak_from_this().lock();
    if (m_pParentMenu != nullptr && m_pParentMenu->m_pActiveSubMenu.get() == this)
        m_pParentMenu->eraseActiveSubMenu(); // gives the parent's list the focus back
    else
        hide();
    return true;
}

void PopupMenu::onShow(bool shown)
{
    Popup::onShow(shown);
    if (!shown)
        return;
    // A menu that is shown again starts without an open sub menu and with the focus on its own
    // list.
    eraseActiveSubMenu();
    focusItemList();
}

// New offsets take effect at the next alignment, when the anchor is computed again; a new delay
// reaches a button when it is loaded.
void PopupMenu::onStyleSheetChanged()
{
    m_nOffsetX = getStyleProperty<int>("menu-offset-x", 0);
    m_nOffsetY = getStyleProperty<int>("menu-offset-y", 0);
    // Without a rule, a sub menu too takes the default: it starts with its parent's delay only until its
    // style is read.
    m_nSubmenuDelay = getStyleProperty<int>("submenu-delay", s_nDefaultSubmenuDelay);
    Widget::onStyleSheetChanged();
}

// The base class settles the popup's size and limits first; the list and its rows bar then get
// theirs from those. Setters for limits are called only on a change, so a repeated pass with the
// same numbers leaves them alone.
void PopupMenu::onAlign()
{
    Popup::onAlign();
    Vector<Button>& list = *m_pItemList;
    Bar& rows = *list.getWidgets();
    const Margin& margin = getMargin();
    const Margin& listOuter = list.getOuterMargin();
    const Margin& rowsOuter = rows.getOuterMargin();
    const GP::Point listMin{std::max(1, getMinSize().x - listOuter.left - listOuter.right),
                            list.getMinSize().y};
    if (listMin != list.getMinSize())
        list.setMinSize(listMin);
    const GP::Point rowsMin{std::max(1, listMin.x - rowsOuter.left - rowsOuter.right), rows.getMinSize().y};
    if (rowsMin != rows.getMinSize())
        rows.setMinSize(rowsMin);
    // With a largest size of 400 by 600, margins of 3 and outer list margins of 1, the list may
    // take 392 by 592; outer margins of 2 on the rows bar then leave it 388 by 588.
    const GP::Point listMax{getMaxSize().x - margin.left - margin.right - listOuter.left - listOuter.right,
                            getMaxSize().y - margin.top - margin.bottom - listOuter.top - listOuter.bottom};
    if (listMax != list.getMaxSize())
        list.setMaxSize(listMax);
    list.setSize(GP::Point{getSize().x - margin.left - margin.right - listOuter.left - listOuter.right,
                           getSize().y - margin.top - margin.bottom - listOuter.top - listOuter.bottom});
    const GP::Point rowsMax{listMax.x - rowsOuter.left - rowsOuter.right,
                            listMax.y - rowsOuter.top - rowsOuter.bottom};
    if (rowsMax != rows.getMaxSize())
        rows.setMaxSize(rowsMax);
    // Comes last because the steps above may have changed where the opener lies.
    updateSubMenuPosition();
}

// Moves only the direct sub menu; its own alignment pass then does the same for the next level.
void PopupMenu::updateSubMenuPosition()
{
    if (!m_pActiveSubMenu)
        return;
    if (m_pActiveSubMenu->m_pOpener == nullptr)
    {
        m_pActiveSubMenu->updateSubMenuPosition();
        return;
    }
    const GP::Rect anchor = subMenuAnchor();
    // Placed again only when the opener moved (the list scrolled): a new placement asks for an alignment.
    if (!(m_pActiveSubMenu->getAnchor() == anchor))
        m_pActiveSubMenu->setPopupPosition(anchor, ePopupRight);
}

} // namespace VX::TWL
