#pragma once

#include "vx/gp/Rect.h"

#include <cstddef>
#include <vector>

namespace VX
{

/// How a key moves the selection over a picture's controls.
enum class eKeyMove
{
    eLeft,
    eRight,
    eUp,
    eDown,
    /// Home: the first control in reading order.
    eFirst,
    /// End: the last control in reading order.
    eLast,
};

namespace DETAIL
{

/// No position: nothing lies that way.
inline constexpr std::size_t s_nNoKeyTarget = static_cast<std::size_t>(-1);

/// The positions of `rects` in reading order: rows from the top, each row from the left. A row starts at
/// the topmost rectangle not placed yet and takes every other one that starts above the row's bottom and
/// has its middle above it, the bottom being the least bottom of those it took: controls of one row whose
/// drawings differ in height read as one row, a tall fader that starts with the top row reads with it and
/// the controls beside it lower down in rows of their own.
std::vector<std::size_t> readingOrder(const std::vector<GP::Rect>& rects);

/// The rectangle an arrow moves to from `rects[from]`: among those lying further that way (both of their
/// edges across the arrow's axis beyond `from`'s, so that a wide control under a small one lies neither
/// left nor right of it), the one nearest by the gap along the arrow plus twice the gap across it (none
/// where the two overlap across the arrow); on a tie the one whose middle is nearest across the arrow, then
/// the first in reading order. `s_nNoKeyTarget` when none lies that way, or for `eFirst` and `eLast`.
std::size_t nearestInDirection(const std::vector<GP::Rect>& rects, std::size_t from, eKeyMove move);

} // namespace DETAIL

} // namespace VX
