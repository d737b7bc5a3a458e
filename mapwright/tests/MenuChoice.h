#pragma once

#include "vx/twl/ButtonMenu.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/PopupMenu.h"

#include <gtest/gtest.h>

#include <string>

namespace MenuChoice
{

/// Chooses the entry of the menu button as a user does: the menu opens (its entries rebuilt where the
/// button does so) and the entry is clicked, which also gives the button its caption where it takes it
/// from the menu. A missing entry fails the test.
inline void chooseMenuEntry(VX::TWL::ButtonMenu& menu, const std::string& text)
{
    if (!menu.getPopup())
        menu.openPopup(nullptr);
    ASSERT_NE(menu.getPopup(), nullptr);
    for (const auto& item : menu.getMenuBar()->getItems())
        if (item.text == text)
        {
            menu.getPopup()->onMenuItemClicked(item);
            return;
        }
    ADD_FAILURE() << "no entry " << text;
}

} // namespace MenuChoice
