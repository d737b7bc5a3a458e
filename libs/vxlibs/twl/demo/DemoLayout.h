#pragma once

#include "vx/gp/Rect.h"

namespace VX::TWL::Demo
{

/// Where the demo puts things, for the program and for the tests that look at its screen. Rectangles of
/// widgets are in window coordinates (the content's top-left corner is (0, 0)).

/// The content of the demo window on the screen.
constexpr GP::Rect s_rectWindow{100, 100, 1060, 580};

/// The section of nested panels.
constexpr GP::Rect s_rectPanels{10, 10, 310, 200};
constexpr GP::Rect s_rectPanelA{20, 20, 150, 120};
constexpr GP::Rect s_rectPanelA1{30, 50, 80, 110};
constexpr GP::Rect s_rectPanelA2{90, 50, 140, 110};
constexpr GP::Rect s_rectPanelB{160, 20, 300, 120};
constexpr GP::Rect s_rectPanelB1{170, 50, 290, 80};
constexpr GP::Rect s_rectBar{20, 130, 300, 190};

/// The section of controls: a column (Bar) of a button, a label counting its clicks, a switcher and the
/// opener of a popup, 30 pixels high each, 10 pixels of margin and spacing.
constexpr int s_nControlsSpacing = 10;
constexpr GP::Rect s_rectControls{330, 10, 630, 300};
constexpr GP::Rect s_rectButton{340, 20, 620, 50};
constexpr GP::Rect s_rectIndicator{340, 60, 620, 90};
constexpr GP::Rect s_rectSwitcher{340, 100, 620, 130};
constexpr GP::Rect s_rectPopupOpener{340, 140, 620, 170};
/// The popup's content (a size); the popup opens below the opener with one pixel of margin around it.
constexpr GP::Rect s_rectPopupContent{0, 0, 200, 60};
constexpr GP::Rect s_rectPopup{340, 170, 542, 232};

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
