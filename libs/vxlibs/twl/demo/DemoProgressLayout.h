#pragma once

#include "vx/gp/Rect.h"

namespace VX::TWL::Demo
{

/// The section of a multi-line label, a Dragger and the progress bar it drives: a column (Bar) with 10
/// pixels of margin and 8 of spacing, in window coordinates.
constexpr int s_nProgressMargin = 10;
constexpr int s_nProgressSpacing = 8;
constexpr GP::Rect s_rectProgressSection{330, 310, 630, 470};
constexpr GP::Rect s_rectMultilineLabel{340, 320, 620, 390};
/// A horizontal Dragger of 0 … 100; the progress bar shows ten times its value of 1000.
constexpr GP::Rect s_rectProgressDragger{340, 398, 620, 422};
constexpr GP::Rect s_rectProgressBar{340, 430, 620, 454};
/// The progress bar's margin around its indicator.
constexpr int s_nProgressBarMargin = 3;

} // namespace VX::TWL::Demo
