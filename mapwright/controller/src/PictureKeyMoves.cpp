/*
 * Finds the rectangle a key move leads to. readingOrder sorts rectangles into rows, top to bottom
 * and left to right; nearestInDirection measures each candidate with placeOf, picks the lowest
 * score and uses the reading order to settle ties. The functions keep no state, and results are
 * indices into the caller's vector.
 */
#include "vx/mapwright/PictureKeyMoves.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <tuple>

namespace VX::DETAIL
{

namespace
{

/// The gap between two spans, 0 where they overlap or touch.
long long gapBetween(int from1, int to1, int from2, int to2)
{
    // Spans 0..10 and 14..20 give 14 - 10 = 4; an overlap comes out negative and is raised to 0.
    // Widening first keeps the subtraction from overflowing.
    return std::max(0LL, static_cast<long long>(std::max(from1, from2)) - std::min(to1, to2));
}

/// Twice a span's middle: no rounding.
long long doubleMiddle(int from, int to)
{
    return static_cast<long long>(from) + to;
}

/// How a candidate lies from the start in the arrow's direction.
struct tPlace
{
    // Both edges must lie further in the arrow's direction, so a rectangle that encloses the
    // start, or lies within it, is no candidate.
    bool m_bBeyond = false;
    long long m_nAlong = 0;
    long long m_nAcross = 0;
    // Twice the distance between the middles, which does no harm as offsets are compared just with
    // each other.
    long long m_nOffset = 0;
};

tPlace placeOf(const GP::Rect& from, const GP::Rect& to, eKeyMove move)
{
    tPlace place;
    switch (move)
    {
    case eKeyMove::eRight:
        // From 0..10, a rectangle at 5..15 lies to the right with a distance of 0, while 2..8 does
        // not because its right edge falls short.
        place.m_bBeyond = to.x1 > from.x1 && to.x2 > from.x2;
        place.m_nAlong = std::max(0LL, static_cast<long long>(to.x1) - from.x2);
        break;
    case eKeyMove::eLeft:
        place.m_bBeyond = to.x1 < from.x1 && to.x2 < from.x2;
        place.m_nAlong = std::max(0LL, static_cast<long long>(from.x1) - to.x2);
        break;
    case eKeyMove::eDown:
        place.m_bBeyond = to.y1 > from.y1 && to.y2 > from.y2;
        place.m_nAlong = std::max(0LL, static_cast<long long>(to.y1) - from.y2);
        break;
    case eKeyMove::eUp:
        place.m_bBeyond = to.y1 < from.y1 && to.y2 < from.y2;
        place.m_nAlong = std::max(0LL, static_cast<long long>(from.y1) - to.y2);
        break;
    case eKeyMove::eFirst:
    case eKeyMove::eLast:
        return place;
    }
    const bool horizontal = move == eKeyMove::eLeft || move == eKeyMove::eRight;
    if (horizontal)
    {
        place.m_nAcross = gapBetween(from.y1, from.y2, to.y1, to.y2);
        place.m_nOffset = std::llabs(doubleMiddle(to.y1, to.y2) - doubleMiddle(from.y1, from.y2));
    }
    else
    {
        place.m_nAcross = gapBetween(from.x1, from.x2, to.x1, to.x2);
        place.m_nOffset = std::llabs(doubleMiddle(to.x1, to.x2) - doubleMiddle(from.x1, from.x2));
    }
    return place;
}

} // namespace

std::vector<std::size_t> readingOrder(const std::vector<GP::Rect>& rects)
{
    std::vector<std::size_t> remaining(rects.size());
    std::iota(remaining.begin(), remaining.end(), std::size_t{0});
    // The index as last key gives equal rectangles a fixed order.
    std::sort(remaining.begin(), remaining.end(),
              [&rects](std::size_t a, std::size_t b)
              { return std::tie(rects[a].y1, rects[a].x1, a) < std::tie(rects[b].y1, rects[b].x1, b); });
    std::vector<std::size_t> order;
    order.reserve(rects.size());
    // Each pass takes at least the front rectangle, so the loop ends. The rest stays sorted from
    // top to bottom.
    while (!remaining.empty())
    {
        // The row's bottom is the least bottom of what it took (a rectangle without height counts one
        // pixel high).
        const auto bottomOf = [&rects](std::size_t index) {
            return std::max(static_cast<long long>(rects[index].y2),
                            static_cast<long long>(rects[index].y1) + 1);
        };
        long long bottom = bottomOf(remaining.front());
        std::vector<std::size_t> row{remaining.front()};
        std::vector<std::size_t> rest;
        for (std::size_t at = 1; at < remaining.size(); ++at)
        {
            const std::size_t index = remaining[at];
            // With the bottom at 20, a rectangle at 8..30 joins (38 < 40), while one at 12..32
            // waits for a later row (44).
            const bool inRow =
                rects[index].y1 < bottom && doubleMiddle(rects[index].y1, rects[index].y2) < 2 * bottom;
            if (!inRow)
            {
                rest.push_back(index);
                continue;
            }
            row.push_back(index);
            bottom = std::min(bottom, bottomOf(index));
        }
        std::sort(row.begin(), row.end(),
                  [&rects](std::size_t a, std::size_t b)
                  { return std::tie(rects[a].x1, rects[a].y1, a) < std::tie(rects[b].x1, rects[b].y1, b); });
        order.insert(order.end(), row.begin(), row.end());
        remaining.swap(rest);
    }
    return order;
}

std::size_t nearestInDirection(const std::vector<GP::Rect>& rects, std::size_t from, eKeyMove move)
{
    if (from >= rects.size() || move == eKeyMove::eFirst || move == eKeyMove::eLast)
        return s_nNoKeyTarget;
    const std::vector<std::size_t> order = readingOrder(rects);
    // The inverse of the order: a rectangle's index gives its position.
    std::vector<std::size_t> rank(rects.size());
    for (std::size_t position = 0; position < order.size(); ++position)
        rank[order[position]] = position;
    std::size_t best = s_nNoKeyTarget;
    std::tuple<long long, long long, std::size_t> bestKey{};
    for (std::size_t index = 0; index < rects.size(); ++index)
    {
        if (index == from)
            continue;
        const tPlace place = placeOf(rects[from], rects[index], move);
        if (!place.m_bBeyond)
            continue;
        // Distance across the direction counts double: 10 along and 0 across scores 10 and beats 4
        // along and 5 across, which scores 14.
        const std::tuple<long long, long long, std::size_t> key{place.m_nAlong + 2 * place.m_nAcross,
                                                                place.m_nOffset, rank[index]};
        // The first candidate is taken unconditionally, because the zeroed bestKey would otherwise
        // beat it.
        if (best == s_nNoKeyTarget || key < bestKey)
        {
            best = index;
            bestKey = key;
        }
    }
    return best;
}

} // namespace VX::DETAIL
