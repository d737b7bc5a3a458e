#pragma once

#include "vx/gp/Rect.h"

namespace VX::UIA
{
class Picture;
} // namespace VX::UIA

namespace VX::HWL2::Display::DETAIL
{

/// Monochrome page data of a rectangle whose top and bottom are multiples of 8: page by page, columns
/// left to right, bit k = row 8p + k; a bit is set when the top bit of `channel` equals `setWhen`.
/// False when the rectangle lies outside the picture or the data needs more than `size` bytes.
bool renderPageData(const UIA::Picture& picture, unsigned int channel, const GP::Rect& rect,
                    unsigned char* data, unsigned int size, bool setWhen);

/// Top rounded down and bottom rounded up to multiples of 8, except for the full 128 x 64 rectangle.
void calcPageDataParams(GP::Rect& rect, unsigned int& size);

} // namespace VX::HWL2::Display::DETAIL
