#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace VX::TWL
{

class Button;

/// The description of a menu, shared by the menus that show it: items with a text and an action, sub
/// menus and separators. It must not change while a menu shows it (item buttons refer to its items).
class MenuBar
{
public:
    enum eItemType : int
    {
        eItem = 0,
        eSubMenu = 1,
        eSeparator = 2,
    };

    struct tMenuItem
    {
        /// A sub menu item gets a new empty menu bar of its own.
        tMenuItem(eItemType itemType, const std::string& itemText, const std::function<void()>& itemAction);

        eItemType type;
        std::string text;
        std::function<void()> action;
        std::shared_ptr<MenuBar> subMenu;
        /// A disabled item's button is disabled and cannot take the focus.
        bool enabled = true;
    };
    /// Items keep their place in memory as more are added, so the reference `addItem` returns stays valid.
    using tItems = std::deque<tMenuItem>;

    tMenuItem& addItem(const std::string& text, const std::function<void()>& action);
    /// An item with the text "--------" and no action.
    void addSeparator();
    /// The new sub menu's own menu bar, to be filled by the caller.
    std::shared_ptr<MenuBar> addSubMenu(const std::string& text);
    void clear() { m_aItems.clear(); }

    const tItems& getItems() const { return m_aItems; }

    /// Called for every item button after the menu configured it, with the item's index.
    std::function<void(Button&, unsigned long)> customizeMenuButton;

private:
    tItems m_aItems;
};

} // namespace VX::TWL
