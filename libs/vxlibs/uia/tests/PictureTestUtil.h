#pragma once

#include "vx/uia/Geometry.h"
#include "vx/uia/Picture.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace VX::UIA::TEST
{

inline GP::Rect rect(int l, int t, int r, int b)
{
    return DETAIL::makeRect(l, t, r, b);
}

inline GP::Point point(int x, int y)
{
    return DETAIL::makePoint(x, y);
}

/// A picture of the given size filled with one colour.
inline void makePicture(Picture& picture, int w, int h, std::uint32_t fill)
{
    picture.setSize(w, h, true);
    picture.clear(fill);
}

inline std::uint32_t at(const Picture& picture, int x, int y)
{
    return picture.getPixels()[x + y * picture.getWidth()];
}

using PixelSet = std::set<std::pair<int, int>>;

/// The absolute positions of the pixels that differ from `background`.
inline PixelSet changedPixels(const Picture& picture, std::uint32_t background)
{
    PixelSet result;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (at(picture, x, y) != background)
                result.insert({x, y});
    return result;
}

} // namespace VX::UIA::TEST
