#include "vx/gp/Region.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace VX::GP
{

namespace
{

DETAIL::StaticHeapHolder s_aRegionHeapHolder;

constexpr std::uint64_t s_nFirstPacketItems = 8192;
constexpr std::uint64_t s_nMaxPacketItems = 6710886;

using Item = Region::Item;

const Rect& rectOf(const Item* item)
{
    return item->m_aValue;
}

/// The first item after the band that starts at `band` (null at the end of the list).
template <class T>
T* bandEnd(T* band)
{
    T* item = band->m_pNext;
    while (item != nullptr && item->m_aValue.y1 == band->m_aValue.y1)
        item = item->m_pNext;
    return item;
}

/// Whether two bands hold the same x ranges in the same order.
bool sameSpans(const Item* a, const Item* aEnd, const Item* b, const Item* bEnd)
{
    for (; a != aEnd && b != bEnd; a = a->m_pNext, b = b->m_pNext)
    {
        if (rectOf(a).x1 != rectOf(b).x1 || rectOf(a).x2 != rectOf(b).x2)
            return false;
    }
    return a == aEnd && b == bEnd;
}

/// Holds the pool's lock for a scope.
class PoolLock
{
public:
    PoolLock() { Region::s_heap.getLock().enter(); }
    ~PoolLock() { Region::s_heap.getLock().leave(); }
    PoolLock(const PoolLock&) = delete;
    PoolLock& operator=(const PoolLock&) = delete;
};

} // namespace

DA::RegularAllocator& Region::s_heap = s_aRegionHeapHolder.m_aHeap;
int Region::s_iInitCnt = 0;

Region::Region(const Rect& rect)
{
    if (!rect.isEmpty())
        m_aBox = rect;
}

void Region::init()
{
    if (++s_iInitCnt != 1)
        return;
    s_heap.getLock().create();
    if (!s_heap.isConfigured())
        s_heap.configure(sizeof(Item), s_nFirstPacketItems, s_nMaxPacketItems, 0);
}

void Region::deInit()
{
    if (s_iInitCnt <= 0)
        return;
    if (--s_iInitCnt != 0)
        return;
    if (s_heap.isConfigured())
        s_heap.releaseAll();
    s_heap.getLock().destroy();
}

// ---- items --------------------------------------------------------------------------------------------

Item* Region::newItem(const Rect& rect)
{
    void* block;
    {
        PoolLock lock;
        block = s_heap.allocate(sizeof(Item)); // std::bad_alloc when the pool cannot grow
    }
    Item* item = new (block) Item();
    item->m_aValue = rect;
    return item;
}

void Region::implDeleteItem(Item* item)
{
    if (item == nullptr)
        return;
    item->~Item();
    PoolLock lock;
    s_heap.deallocate(item);
}

void Region::appendItem(const Rect& rect)
{
    insertItemBefore(nullptr, rect);
}

Item* Region::insertItemBefore(Item* before, const Rect& rect)
{
    Item* item = newItem(rect);
    item->m_pNext = before;
    item->m_pPrev = before != nullptr ? before->m_pPrev : m_pLast;
    if (item->m_pPrev != nullptr)
        item->m_pPrev->m_pNext = item;
    else
        m_pFirst = item;
    if (before != nullptr)
        before->m_pPrev = item;
    else
        m_pLast = item;
    ++m_nItems;
    return item;
}

void Region::removeItem(Item* item)
{
    if (item->m_pPrev != nullptr)
        item->m_pPrev->m_pNext = item->m_pNext;
    else
        m_pFirst = item->m_pNext;
    if (item->m_pNext != nullptr)
        item->m_pNext->m_pPrev = item->m_pPrev;
    else
        m_pLast = item->m_pPrev;
    --m_nItems;
    implDeleteItem(item);
}

void Region::makeEmpty()
{
    Item* item = m_pFirst;
    m_pFirst = m_pLast = nullptr;
    m_nItems = 0;
    m_aBox = Rect{};
    while (item != nullptr)
    {
        Item* next = item->m_pNext;
        implDeleteItem(item);
        item = next;
    }
}

// ---- copying and moving -------------------------------------------------------------------------------

void Region::copyTo(Region& dst) const
{
    if (&dst == this)
        return;
    if (isSimple())
    {
        const Rect box = m_aBox;
        dst.makeEmpty();
        dst.m_aBox = box;
        return;
    }
    // Overwrite dst's items in order, take further ones from the pool, return the leftovers.
    Item* target = dst.m_pFirst;
    for (const Item* source = m_pFirst; source != nullptr; source = source->m_pNext)
    {
        if (target != nullptr)
        {
            target->m_aValue = source->m_aValue;
            target = target->m_pNext;
        }
        else
        {
            dst.appendItem(source->m_aValue);
        }
    }
    while (target != nullptr)
    {
        Item* next = target->m_pNext;
        dst.removeItem(target);
        target = next;
    }
    dst.m_aBox = m_aBox;
}

void Region::expropriate(Region& src)
{
    if (&src == this)
        return;
    if (src.isSimple())
    {
        const Rect box = src.m_aBox;
        makeEmpty();
        src.makeEmpty();
        m_aBox = box;
        return;
    }
    makeEmpty();
    m_pFirst = src.m_pFirst;
    m_pLast = src.m_pLast;
    m_nItems = src.m_nItems;
    m_aBox = src.m_aBox;
    src.m_pFirst = src.m_pLast = nullptr;
    src.m_nItems = 0;
    src.m_aBox = Rect{};
}

void Region::moveBy(int dx, int dy)
{
    if (isEmpty())
        return;
    auto move = [dx, dy](Rect& r)
    {
        r.x1 += dx;
        r.x2 += dx;
        r.y1 += dy;
        r.y2 += dy;
    };
    move(m_aBox);
    for (Item* item = m_pFirst; item != nullptr; item = item->m_pNext)
        move(item->m_aValue);
}

// ---- band operation -----------------------------------------------------------------------------------

void Region::appendBand(const Item* band, const Item* end, int y1, int y2)
{
    for (const Item* item = band; item != end; item = item->m_pNext)
        appendItem(Rect{rectOf(item).x1, y1, rectOf(item).x2, y2});
}

Item* Region::coalesce(Item* previousBand, Item* lastBand)
{
    // lastBand ends the list. It joins previousBand when the two touch and hold the same spans.
    if (previousBand != nullptr && rectOf(previousBand).y2 == rectOf(lastBand).y1 &&
        sameSpans(previousBand, lastBand, lastBand, nullptr))
    {
        const int y2 = rectOf(lastBand).y2;
        for (Item* item = previousBand; item != lastBand; item = item->m_pNext)
            item->m_aValue.y2 = y2;
        while (lastBand != nullptr)
        {
            Item* next = lastBand->m_pNext;
            removeItem(lastBand);
            lastBand = next;
        }
        return previousBand;
    }
    return lastBand;
}

void Region::mergeBands(eMerge merge, const Item* a, const Item* aEnd, const Item* b, const Item* bEnd,
                        int ytop, int ybot)
{
    if (merge == eMergeIntersection)
    {
        while (a != aEnd && b != bEnd)
        {
            const int x1 = std::max(rectOf(a).x1, rectOf(b).x1);
            const int x2 = std::min(rectOf(a).x2, rectOf(b).x2);
            if (x1 < x2)
                appendItem(Rect{x1, ytop, x2, ybot});
            const bool aDone = rectOf(a).x2 == x2;
            const bool bDone = rectOf(b).x2 == x2;
            if (aDone)
                a = a->m_pNext;
            if (bDone)
                b = b->m_pNext;
        }
        return;
    }

    // Union: spans in order of x1 (b first on equal x1); touching or overlapping spans merge.
    bool open = false;
    int x1 = 0;
    int x2 = 0;
    while (a != aEnd || b != bEnd)
    {
        const Item* next;
        if (a == aEnd || (b != bEnd && rectOf(b).x1 <= rectOf(a).x1))
        {
            next = b;
            b = b->m_pNext;
        }
        else
        {
            next = a;
            a = a->m_pNext;
        }
        if (!open)
        {
            x1 = rectOf(next).x1;
            x2 = rectOf(next).x2;
            open = true;
        }
        else if (rectOf(next).x1 > x2)
        {
            appendItem(Rect{x1, ytop, x2, ybot});
            x1 = rectOf(next).x1;
            x2 = rectOf(next).x2;
        }
        else
        {
            x2 = std::max(x2, rectOf(next).x2);
        }
    }
    if (open)
        appendItem(Rect{x1, ytop, x2, ybot});
}

void Region::operation(Region& r, const Region& a, const Region& b, eMerge merge, bool keepA, bool keepB)
{
    assert(r.m_pFirst == nullptr && &r != &a && &r != &b);
    // An operand without items joins in as one rectangle equal to its box.
    Item boxA;
    boxA.m_aValue = a.m_aBox;
    Item boxB;
    boxB.m_aValue = b.m_aBox;
    const Item* itemA = a.m_pFirst != nullptr ? a.m_pFirst : &boxA;
    const Item* itemB = b.m_pFirst != nullptr ? b.m_pFirst : &boxB;

    Item* previousBand = nullptr;
    auto appended = [&](Item* lastBefore)
    {
        Item* first = lastBefore != nullptr ? lastBefore->m_pNext : r.m_pFirst;
        if (first != nullptr)
            previousBand = r.coalesce(previousBand, first);
    };

    int ybot = std::min(rectOf(itemA).y1, rectOf(itemB).y1);
    while (itemA != nullptr && itemB != nullptr)
    {
        const Item* endA = bandEnd(itemA);
        const Item* endB = bandEnd(itemB);
        const Rect& ra = rectOf(itemA);
        const Rect& rb = rectOf(itemB);
        int ytop;
        if (ra.y1 < rb.y1)
        {
            if (keepA)
            {
                const int top = std::max(ra.y1, ybot);
                const int bot = std::min(ra.y2, rb.y1);
                if (top < bot)
                {
                    Item* last = r.m_pLast;
                    r.appendBand(itemA, endA, top, bot);
                    appended(last);
                }
            }
            ytop = rb.y1;
        }
        else if (rb.y1 < ra.y1)
        {
            if (keepB)
            {
                const int top = std::max(rb.y1, ybot);
                const int bot = std::min(rb.y2, ra.y1);
                if (top < bot)
                {
                    Item* last = r.m_pLast;
                    r.appendBand(itemB, endB, top, bot);
                    appended(last);
                }
            }
            ytop = ra.y1;
        }
        else
        {
            ytop = ra.y1;
        }

        ybot = std::min(ra.y2, rb.y2);
        if (ytop < ybot)
        {
            Item* last = r.m_pLast;
            r.mergeBands(merge, itemA, endA, itemB, endB, ytop, ybot);
            appended(last);
        }
        const bool leaveA = ra.y2 == ybot;
        const bool leaveB = rb.y2 == ybot;
        if (leaveA)
            itemA = endA;
        if (leaveB)
            itemB = endB;
    }

    auto appendRest = [&](const Item* item)
    {
        const Item* end = bandEnd(item);
        const int top = std::max(rectOf(item).y1, ybot);
        if (top < rectOf(item).y2)
        {
            Item* last = r.m_pLast;
            r.appendBand(item, end, top, rectOf(item).y2);
            appended(last);
        }
        for (; end != nullptr; end = end->m_pNext)
            r.appendItem(end->m_aValue);
    };
    if (itemA != nullptr && keepA)
        appendRest(itemA);
    else if (itemB != nullptr && keepB)
        appendRest(itemB);
}

void Region::finishBox()
{
    if (m_pFirst == nullptr)
    {
        if (m_aBox.isEmpty())
            m_aBox = Rect{};
        return;
    }
    Rect box = rectOf(m_pFirst);
    for (const Item* item = m_pFirst->m_pNext; item != nullptr; item = item->m_pNext)
    {
        box.x1 = std::min(box.x1, rectOf(item).x1);
        box.x2 = std::max(box.x2, rectOf(item).x2);
        box.y2 = std::max(box.y2, rectOf(item).y2);
    }
    m_aBox = box;
}

void Region::add(Region& dst, const Region& a, const Region& b)
{
    if (&a == &b || b.isEmpty())
    {
        a.copyTo(dst);
        return;
    }
    if (a.isEmpty())
    {
        b.copyTo(dst);
        return;
    }
    if (a.isSimple() && a.m_aBox.containsRect(b.m_aBox))
    {
        a.copyTo(dst);
        return;
    }
    if (b.isSimple() && b.m_aBox.containsRect(a.m_aBox))
    {
        b.copyTo(dst);
        return;
    }
    if (&dst == &a || &dst == &b)
    {
        Region result;
        operation(result, a, b, eMergeUnion, true, true);
        result.finishBox();
        dst.expropriate(result);
        return;
    }
    dst.makeEmpty();
    operation(dst, a, b, eMergeUnion, true, true);
    dst.finishBox();
}

void Region::intersect(Region& dst, const Region& a, const Region& b)
{
    if (a.isEmpty() || b.isEmpty() || !a.m_aBox.intersects(b.m_aBox))
    {
        dst.makeEmpty();
        return;
    }
    if (&a == &b)
    {
        a.copyTo(dst);
        return;
    }
    if (a.isSimple() && b.isSimple())
    {
        const Rect common = Rect::intersection(a.m_aBox, b.m_aBox);
        dst.makeEmpty();
        dst.m_aBox = common;
        return;
    }
    if (a.isSimple() && a.m_aBox.containsRect(b.m_aBox))
    {
        b.copyTo(dst);
        return;
    }
    if (b.isSimple() && b.m_aBox.containsRect(a.m_aBox))
    {
        a.copyTo(dst);
        return;
    }
    if (&dst == &a || &dst == &b)
    {
        Region result;
        operation(result, a, b, eMergeIntersection, false, false);
        result.finishBox();
        dst.expropriate(result);
        return;
    }
    dst.makeEmpty();
    operation(dst, a, b, eMergeIntersection, false, false);
    dst.finishBox();
}

void Region::intersect(const Rect& rect)
{
    const Region clip(rect);
    intersect(*this, *this, clip);
}

// ---- tests --------------------------------------------------------------------------------------------

bool Region::contains(int x, int y) const
{
    if (isEmpty() || !m_aBox.contains(x, y))
        return false;
    if (isSimple())
        return true;
    for (const Item* item = m_pFirst; item != nullptr; item = item->m_pNext)
    {
        const Rect& r = rectOf(item);
        if (y < r.y2)
        {
            if (y < r.y1 || x < r.x1)
                return false;
            if (x < r.x2)
                return true;
        }
    }
    return false;
}

int Region::testRect(const Rect& rect) const
{
    if (isEmpty() || rect.isEmpty() || !m_aBox.intersects(rect))
        return s_nOutside;
    if (isSimple())
        return m_aBox.containsRect(rect) ? s_nInside : s_nPartlyInside;

    bool partIn = false;
    bool partOut = false;
    int ry = rect.y1;
    for (const Item* item = m_pFirst; item != nullptr; item = item->m_pNext)
    {
        const Rect& r = rectOf(item);
        if (r.y2 <= ry)
            continue; // above, or the rest of a band already done
        if (r.y1 > ry)
        {
            partOut = true; // a strip of the rectangle above this band is not covered
            if (partIn || r.y1 >= rect.y2)
                break;
            ry = r.y1;
        }
        if (r.x2 <= rect.x1)
            continue;
        if (r.x1 > rect.x1)
        {
            partOut = true;
            if (partIn)
                break;
        }
        if (r.x1 < rect.x2)
        {
            partIn = true;
            if (partOut)
                break;
        }
        if (r.x2 < rect.x2)
        {
            // Items of a band never touch, so the rest of this row of the rectangle is uncovered.
            partOut = true;
            break;
        }
        ry = r.y2;
        if (ry >= rect.y2)
            break;
    }
    if (!partIn)
        return s_nOutside;
    return (ry < rect.y2 || partOut) ? s_nPartlyInside : s_nInside;
}

Item* Region::getNextIntersectingRect(Item* after, const Rect& rect) const
{
    for (Item* item = after != nullptr ? after->m_pNext : m_pFirst; item != nullptr; item = item->m_pNext)
    {
        const Rect& r = rectOf(item);
        if (r.y2 <= rect.y1)
            continue;
        if (r.y1 >= rect.y2)
            return nullptr;
        if (r.x1 < rect.x2 && r.x2 > rect.x1)
            return item;
        if (r.x1 >= rect.x2 && r.y2 >= rect.y2)
            return nullptr;
    }
    return nullptr;
}

// ---- fast add -----------------------------------------------------------------------------------------

bool Region::checkTrivials(const Rect& rect)
{
    if (rect.isEmpty())
        return true;
    if (isEmpty())
    {
        m_aBox = rect;
        return true;
    }
    if (isSimple() && m_aBox.containsRect(rect))
        return true;
    if (isSimple() && rect.containsRect(m_aBox))
    {
        makeEmpty();
        m_aBox = rect;
        return true;
    }
    return false;
}

void Region::addFast(const Rect& rect)
{
    if (checkTrivials(rect))
        return;
    if (m_pFirst == nullptr)
        appendItem(m_aBox);
    m_aBox = Rect{std::min(m_aBox.x1, rect.x1), std::min(m_aBox.y1, rect.y1), std::max(m_aBox.x2, rect.x2),
                  std::max(m_aBox.y2, rect.y2)};
    mergeInBands(rect);
}

void Region::mergeInBands(const Rect& rect)
{
    int top = rect.y1;
    Item* previousBand = nullptr;
    Item* band = m_pFirst;
    while (band != nullptr)
    {
        Item* end = bandEnd(band);
        if (rectOf(band).y2 <= top)
        {
            band = end;
            continue;
        }
        if (top < rectOf(band).y1)
        {
            const int bandTop = rectOf(band).y1;
            insertRectBeforeCurrentBand(band, end, previousBand,
                                        Rect{rect.x1, top, rect.x2, std::min(bandTop, rect.y2)});
            top = bandTop;
            if (rect.y2 <= bandTop)
                return;
        }

        bool covered = false;
        for (const Item* item = band; item != end; item = item->m_pNext)
        {
            if (rectOf(item).x1 <= rect.x1 && rectOf(item).x2 >= rect.x2)
            {
                covered = true;
                break;
            }
        }
        if (!covered)
        {
            if (rectOf(band).y1 < top)
            {
                splitBand(band, end, top);
                previousBand = nullptr;
            }
            if (rect.y2 < rectOf(band).y2)
            {
                // Work on the upper slice; the lower slice keeps the band's old extent below rect.y2.
                Item* lower = band;
                band = splitBand(lower, end, rect.y2);
                end = lower;
            }
            band = mergeRectInBand(band, end, rect);
            if (previousBand != nullptr && rectOf(previousBand).y2 == rectOf(band).y1 &&
                sameSpans(previousBand, band, band, end))
            {
                const int y1 = rectOf(previousBand).y1;
                for (Item* item = band; item != end; item = item->m_pNext)
                    item->m_aValue.y1 = y1;
                while (previousBand != band)
                {
                    Item* next = previousBand->m_pNext;
                    removeItem(previousBand);
                    previousBand = next;
                }
            }
        }
        top = rectOf(band).y2;
        if (rect.y2 <= top)
            return;
        previousBand = band;
        band = end;
    }
    appendItem(Rect{rect.x1, top, rect.x2, rect.y2});
}

void Region::insertRectBeforeCurrentBand(Item* band, Item* end, Item*& previousBand, const Rect& r)
{
    Rect& b = band->m_aValue;
    if (band->m_pNext == end && b.x1 == r.x1 && b.x2 == r.x2 && b.y1 == r.y2)
    {
        // The band is one item of the same width right below: it grows upwards instead.
        Item* above = band->m_pPrev;
        if (above != nullptr && above == previousBand && bandEnd(above) == band && rectOf(above).y2 >= r.y1 &&
            rectOf(above).x1 == r.x1 && rectOf(above).x2 == r.x2)
        {
            b.y1 = rectOf(above).y1;
            removeItem(above);
            previousBand = nullptr;
        }
        else
        {
            b.y1 = r.y1;
        }
        return;
    }
    insertItemBefore(band, r);
}

Item* Region::splitBand(Item* band, Item* end, int y)
{
    Item* first = nullptr;
    for (Item* item = band; item != end; item = item->m_pNext)
    {
        Item* upper = insertItemBefore(band, Rect{rectOf(item).x1, rectOf(item).y1, rectOf(item).x2, y});
        if (first == nullptr)
            first = upper;
        item->m_aValue.y1 = y;
    }
    return first;
}

Item* Region::mergeRectInBand(Item* band, Item* end, const Rect& r)
{
    const int y1 = rectOf(band).y1;
    const int y2 = rectOf(band).y2;
    for (Item* item = band; item != end; item = item->m_pNext)
    {
        Rect& current = item->m_aValue;
        if (current.x1 > r.x2)
        {
            Item* inserted = insertItemBefore(item, Rect{r.x1, y1, r.x2, y2});
            return item == band ? inserted : band;
        }
        if (current.x2 < r.x1)
            continue;
        current.x1 = std::min(current.x1, r.x1);
        current.x2 = std::max(current.x2, r.x2);
        while (item->m_pNext != end && rectOf(item->m_pNext).x1 <= current.x2)
        {
            current.x2 = std::max(current.x2, rectOf(item->m_pNext).x2);
            removeItem(item->m_pNext);
        }
        return band;
    }
    insertItemBefore(end, Rect{r.x1, y1, r.x2, y2});
    return band;
}

} // namespace VX::GP
