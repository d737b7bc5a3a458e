#pragma once

#include "vx/twl/MenuBar.h"
#include "vx/twl/Popup.h"

#include <memory>

namespace VX::TWL
{

class Button;
class ButtonMenu;
template <class T>
class Vector;

/// A popup that shows a menu bar as a vertical list of buttons ("menuitemlist", one row per item) and
/// opens sub menus (a child "popup") to the right of their items, after hovering an item for the submenu
/// delay or at once on a click. Choosing an item closes the whole chain of menus, then runs its action.
class PopupMenu : public Popup
{
public:
    /// A root menu of a new empty menu bar.
    explicit PopupMenu(bool capture = true);
    /// The root menu of a button menu.
    PopupMenu(const std::shared_ptr<MenuBar>& menuBar, ButtonMenu* owner, bool capture = true);
    /// A sub menu: it does not capture and starts with the parent's submenu delay.
    PopupMenu(const std::shared_ptr<MenuBar>& menuBar, PopupMenu* parent);
    ~PopupMenu() override;

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// The popup's style, then the item list's as a vertical list.
    PopupMenu& style(const char* styleClass);

    const std::shared_ptr<MenuBar>& getMenuBar() const { return m_pMenuBar; }
    unsigned long getMenuBarItemsCount() const;
    const std::shared_ptr<Vector<Button>>& getItemList() const { return m_pItemList; }
    const std::shared_ptr<PopupMenu>& getActiveSubMenu() const { return m_pActiveSubMenu; }
    Button* getOpener() const { return m_pOpener; }
    /// The pane timer ticks an item is hovered before its sub menu opens: the style's "submenu-delay", or
    /// `s_nDefaultSubmenuDelay` when it gives none (a sub menu too).
    int getSubmenuDelay() const { return m_nSubmenuDelay; }
    static constexpr int s_nDefaultSubmenuDelay = 7;

    /// An action that does nothing, for items that need one.
    static void doNothing() {}

    // The item list's callbacks.
    void setupButton(Button& button);
    void loadButton(Button& button, unsigned long index);

    void openSubMenu(const std::shared_ptr<MenuBar>& subMenuBar, Button* opener);
    void selectMenuButton(Button* button);
    void eraseActiveSubMenu();
    void onMenuItemClicked(const MenuBar::tMenuItem& item);
    void updateSubMenuPosition();

    void onAlign() override;
    void onShow(bool shown) override;
    bool onKey(unsigned id, UIA::KeyEventData* data) override;
    void onStyleSheetChanged() override;

private:
    void init();
    /// The rectangle beside the opener, in this menu's coordinates, less the menu offsets.
    GP::Rect subMenuAnchor() const;
    /// The item list takes the focus (and the text input is cleared), when in a pane.
    void focusItemList();

    std::shared_ptr<MenuBar> m_pMenuBar;
    std::shared_ptr<Vector<Button>> m_pItemList;
    std::shared_ptr<PopupMenu> m_pActiveSubMenu;
    Button* m_pOpener = nullptr;
    PopupMenu* m_pParentMenu = nullptr;
    ButtonMenu* m_pOwner = nullptr;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    int m_nSubmenuDelay = s_nDefaultSubmenuDelay;
};

} // namespace VX::TWL
