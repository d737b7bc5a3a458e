#pragma once

#include "vx/gp/Rect.h"

namespace VX::TWL::Demo
{

/// The section of value and resizing controls (between the panels and the text edits), in window
/// coordinates: a horizontal BrightSlider of 101 values with a label whose colour shows the value's half, a
/// horizontal scroll bar, and a row of two panels with a splitter between them (the right one carries a box
/// dragger).
constexpr GP::Rect s_rectSliders{10, 205, 310, 375};
constexpr GP::Rect s_rectSlider{20, 213, 300, 237};
constexpr int s_nSliderRange = 101;
constexpr GP::Rect s_rectSliderValue{20, 243, 300, 265};
constexpr GP::Rect s_rectScrollbar{20, 271, 300, 289};
constexpr GP::Rect s_rectSplitRow{20, 297, 300, 367};
/// The left panel's width; the splitter after it is 6 wide, the right panel takes the rest.
constexpr int s_nSplitLeft = 100;
constexpr int s_nSplitterWidth = 6;

} // namespace VX::TWL::Demo
