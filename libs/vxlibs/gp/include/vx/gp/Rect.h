#pragma once

#include <cstdint>

namespace VX::GP
{

/// Integer point of every drawing and layout signature.
struct Point
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const Point& a, const Point& b) { return !(a == b); }
};

/// Integer rectangle, half-open: it covers x1 ≤ x < x2 and y1 ≤ y < y2, and is empty when x1 ≥ x2 or
/// y1 ≥ y2.
struct Rect
{
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;

    bool isEmpty() const { return x1 >= x2 || y1 >= y2; }
    std::int32_t getWidth() const { return x2 - x1; }
    std::int32_t getHeight() const { return y2 - y1; }
    bool contains(std::int32_t x, std::int32_t y) const { return x1 <= x && x < x2 && y1 <= y && y < y2; }
    /// Whether `other` lies within this rectangle (compared by coordinates).
    bool containsRect(const Rect& other) const
    {
        return other.x1 >= x1 && other.x2 <= x2 && other.y1 >= y1 && other.y2 <= y2;
    }
    /// Whether the two share a pixel.
    bool intersects(const Rect& other) const
    {
        return x1 < other.x2 && other.x1 < x2 && y1 < other.y2 && other.y1 < y2;
    }
    /// The common area; (0, 0, 0, 0) when the two share no pixel.
    static Rect intersection(const Rect& a, const Rect& b);

    friend bool operator==(const Rect& a, const Rect& b)
    {
        return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
    }
    friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

inline Rect Rect::intersection(const Rect& a, const Rect& b)
{
    if (!a.intersects(b))
        return Rect{};
    return Rect{a.x1 > b.x1 ? a.x1 : b.x1, a.y1 > b.y1 ? a.y1 : b.y1, a.x2 < b.x2 ? a.x2 : b.x2,
                a.y2 < b.y2 ? a.y2 : b.y2};
}

} // namespace VX::GP
