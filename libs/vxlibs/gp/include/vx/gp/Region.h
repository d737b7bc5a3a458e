#pragma once

#include "vx/gp/Rect.h"
#include "vx/gp/RegularAllocator.h"

#include <cstdint>

namespace VX::GP
{
namespace DETAIL
{

/// Item of a doubly linked list.
template <class T>
struct ListItem
{
    ListItem* m_pPrev = nullptr;
    ListItem* m_pNext = nullptr;
    T m_aValue{};
};

} // namespace DETAIL

/// A set of pixels kept as non-overlapping rectangles in y-x bands, with their bounding box. Items with
/// equal y1 form a band and share y1 and y2; bands follow each other downwards without overlapping; within
/// a band items are ordered by x and do not overlap. A region of one rectangle needs no items: its box is
/// the rectangle ("simple"). Items come from one process-wide pool (`init`/`deInit`); each region is used
/// by one thread at a time, different regions may live on different threads.
class Region
{
public:
    using Item = DETAIL::ListItem<Rect>;

    /// `testRect` answers.
    static constexpr int s_nInside = 0;
    static constexpr int s_nOutside = 1;
    static constexpr int s_nPartlyInside = 2;

    Region() = default;
    explicit Region(const Rect& rect);
    ~Region() { makeEmpty(); }
    Region(const Region& other) { other.copyTo(*this); }
    Region& operator=(const Region& other)
    {
        other.copyTo(*this);
        return *this;
    }
    Region(Region&& other) noexcept { expropriate(other); }
    Region& operator=(Region&& other) noexcept
    {
        expropriate(other);
        return *this;
    }

    /// Counted: the first call sets the item pool up, the last matching `deInit` releases it. Regions must
    /// be empty by then.
    static void init();
    static void deInit();
    static int getInitCount() { return s_iInitCnt; }

    /// dst = a ∪ b; dst may be a or b.
    static void add(Region& dst, const Region& a, const Region& b);
    /// dst = a ∩ b; dst may be a or b.
    static void intersect(Region& dst, const Region& a, const Region& b);
    /// This region becomes its intersection with the rectangle.
    void intersect(const Rect& rect);
    /// Adds one rectangle, merging it into the bands it crosses.
    void addFast(const Rect& rect);

    void copyTo(Region& dst) const;
    /// Takes src's contents; src becomes empty.
    void expropriate(Region& src);
    void moveBy(int dx, int dy);
    /// Gives every item back and zeroes the box.
    void makeEmpty();

    bool contains(int x, int y) const;
    /// `s_nInside`, `s_nOutside` (no common pixel, also for an empty region or rectangle) or
    /// `s_nPartlyInside`.
    int testRect(const Rect& rect) const;
    /// The next item after `after` (from the first when null) that shares pixels with the rectangle, or
    /// null. Walks items only: for a region without items it is null and the box stands for the region.
    Item* getNextIntersectingRect(Item* after, const Rect& rect) const;

    bool isEmpty() const { return m_pFirst == nullptr && m_aBox.isEmpty(); }
    /// Box not empty and at most one item: the box is the whole region.
    bool isSimple() const { return !m_aBox.isEmpty() && m_pFirst == m_pLast; }
    const Rect& getBox() const { return m_aBox; }
    std::uint32_t getItemCount() const { return m_nItems; }
    Item* getFirstItem() const { return m_pFirst; }

    /// Returns one item to the pool.
    static void implDeleteItem(Item* item);

    /// The item pool; its embedded lock guards taking and returning items.
    static DA::RegularAllocator& s_heap;

private:
    enum eMerge
    {
        eMergeUnion,
        eMergeIntersection,
    };

    static Item* newItem(const Rect& rect);
    void appendItem(const Rect& rect);
    Item* insertItemBefore(Item* before, const Rect& rect);
    void removeItem(Item* item);
    void appendBand(const Item* band, const Item* bandEnd, int y1, int y2);
    Item* coalesce(Item* previousBand, Item* lastBand);
    void mergeBands(eMerge merge, const Item* a, const Item* aEnd, const Item* b, const Item* bEnd, int ytop,
                    int ybot);
    void finishBox();
    static void operation(Region& result, const Region& a, const Region& b, eMerge merge, bool keepA,
                          bool keepB);

    bool checkTrivials(const Rect& rect);
    void mergeInBands(const Rect& rect);
    void insertRectBeforeCurrentBand(Item* band, Item* bandEnd, Item*& previousBand, const Rect& rect);
    Item* splitBand(Item* band, Item* bandEnd, int y);
    Item* mergeRectInBand(Item* band, Item* bandEnd, const Rect& rect);

    Item* m_pFirst = nullptr;
    Item* m_pLast = nullptr;
    std::uint32_t m_nItems = 0;
    Rect m_aBox;

    static int s_iInitCnt;
};

} // namespace VX::GP
