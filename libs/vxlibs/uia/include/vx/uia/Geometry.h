#pragma once

#include "vx/gp/Rect.h"

namespace VX::UIA::DETAIL
{

// The picture code reads and builds the foundation library's rectangles and points only through these
// helpers: left, top, right, bottom with right and bottom exclusive.

inline int left(const GP::Rect& r)
{
    return r.x1;
}
inline int top(const GP::Rect& r)
{
    return r.y1;
}
inline int right(const GP::Rect& r)
{
    return r.x2;
}
inline int bottom(const GP::Rect& r)
{
    return r.y2;
}
inline int width(const GP::Rect& r)
{
    return r.x2 - r.x1;
}
inline int height(const GP::Rect& r)
{
    return r.y2 - r.y1;
}
inline bool isEmpty(const GP::Rect& r)
{
    return r.x1 >= r.x2 || r.y1 >= r.y2;
}

inline GP::Rect makeRect(int l, int t, int r, int b)
{
    GP::Rect rect;
    rect.x1 = l;
    rect.y1 = t;
    rect.x2 = r;
    rect.y2 = b;
    return rect;
}

inline int pointX(const GP::Point& p)
{
    return p.x;
}
inline int pointY(const GP::Point& p)
{
    return p.y;
}

inline GP::Point makePoint(int x, int y)
{
    GP::Point p;
    p.x = x;
    p.y = y;
    return p;
}

inline bool sameRect(const GP::Rect& a, const GP::Rect& b)
{
    return left(a) == left(b) && top(a) == top(b) && right(a) == right(b) && bottom(a) == bottom(b);
}

/// Normalises `rect`, clips it to `clip` and inverts it back where it was inverted; dx/dy (when given)
/// receive minus the amounts cut off the left and the top. False, with an empty `rect`, when nothing is
/// left.
bool clipRectAgainst(GP::Rect& rect, const GP::Rect& clip, int* dx, int* dy);

} // namespace VX::UIA::DETAIL
