#pragma once

#include "vx/gp/Rect.h"

namespace VX::TWL::Demo
{

/// The section of a list and a button menu (a column of its own, right of the controls), in window
/// coordinates: a list of `s_nDemoListRows` rows, and a button menu whose menu opens below it with items
/// `s_nMenuItemHeight` high (the sheet's minimum) after the popup's one pixel of margin: "Green", "Orange", a
/// separator and the sub menu "More" ("Reset"). A chosen item colours the label under the menu through its
/// attribute "chosen".
constexpr GP::Rect s_rectLists{650, 10, 950, 175};
constexpr GP::Rect s_rectDemoList{660, 20, 790, 165};
constexpr int s_nDemoListRows = 1000;
constexpr GP::Rect s_rectMenuButton{800, 20, 940, 45};
constexpr int s_nMenuItemHeight = 24;
constexpr GP::Rect s_rectMenuChoice{800, 147, 940, 169};

/// Item i of the open menu.
constexpr GP::Rect menuItemRect(int index)
{
    return GP::Rect{s_rectMenuButton.x1 + 1, s_rectMenuButton.y2 + 1 + index * s_nMenuItemHeight,
                    s_rectMenuButton.x2 - 1, s_rectMenuButton.y2 + 1 + (index + 1) * s_nMenuItemHeight};
}

} // namespace VX::TWL::Demo
