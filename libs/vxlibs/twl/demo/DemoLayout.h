#pragma once

#include "vx/gp/Rect.h"

namespace VX::TWL::Demo
{

/// Where the demo puts things, for the program and for the tests that look at its screen. Rectangles of
/// widgets are in window coordinates (the content's top-left corner is (0, 0)).

/// The content of the demo window on the screen.
constexpr GP::Rect s_rectWindow{100, 100, 740, 580};

/// The section of nested panels.
constexpr GP::Rect s_rectPanels{10, 10, 310, 200};
constexpr GP::Rect s_rectPanelA{20, 20, 150, 120};
constexpr GP::Rect s_rectPanelA1{30, 50, 80, 110};
constexpr GP::Rect s_rectPanelA2{90, 50, 140, 110};
constexpr GP::Rect s_rectPanelB{160, 20, 300, 120};
constexpr GP::Rect s_rectPanelB1{170, 50, 290, 80};
constexpr GP::Rect s_rectBar{20, 130, 300, 190};

/// The centre of a rectangle.
constexpr GP::Point centreOf(const GP::Rect& rect)
{
    return GP::Point{(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2};
}

/// A point of the window on the screen.
constexpr GP::Point onScreen(const GP::Point& point)
{
    return GP::Point{s_rectWindow.x1 + point.x, s_rectWindow.y1 + point.y};
}

} // namespace VX::TWL::Demo
