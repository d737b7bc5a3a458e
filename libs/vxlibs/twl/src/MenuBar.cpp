/*
 * Builds a menu as a list of items, separators and nested menus, in the order they are added.
 */
#include "vx/twl/MenuBar.h"

namespace VX::TWL
{

MenuBar::tMenuItem::tMenuItem(eItemType itemType, const std::string& itemText,
                              const std::function<void()>& itemAction)
    : type(itemType), text(itemText), action(itemAction),
      subMenu(itemType == eSubMenu ? std::make_shared<MenuBar>() : nullptr)
{
}

MenuBar::tMenuItem& MenuBar::addItem(const std::string& text, const std::function<void()>& action)
{
    return m_aItems.emplace_back(eItem, text, action);
}

void MenuBar::addSeparator()
{
    m_aItems.emplace_back(eSeparator, "--------", nullptr);
}

std::shared_ptr<MenuBar> MenuBar::addSubMenu(const std::string& text)
{
    // The tMenuItem constructor creates a MenuBar for the eSubMenu type alone, so the pointer is
    // set here and the caller can fill the menu through it.
    return m_aItems.emplace_back(eSubMenu, text, nullptr).subMenu;
}

} // namespace VX::TWL
