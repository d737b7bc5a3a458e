/*
 * Tests Region, a set of pixels kept as a bounding box and, unless it is a plain rectangle, a
 * linked list of items sorted into horizontal bands. The first half checks worked examples of
 * union, intersection, point and rectangle tests, copying, moving and the shared item pool. The
 * second half builds random regions and compares them with sets of single pixels. Both halves rely
 * on wellFormed to check the list's structure, which a comparison of covered area would not
 * notice. Region::init must run before the regions are built, and they must be gone before the
 * last deInit; the fixture brackets every test that way.
 */
#include "vx/gp/Region.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace VX::GP
{

// Stands in the namespace of Rect because GoogleTest finds PrintTo by argument-dependent lookup.
void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2 << ")";
}

} // namespace VX::GP

namespace RegionTests
{

namespace
{

using VX::GP::Rect;
using VX::GP::Region;
using Rects = std::vector<Rect>;

/// The items of a region, or its box when it has none (empty for an empty region).
Rects rectsOf(const Region& region)
{
    Rects rects;
    for (const Region::Item* item = region.getFirstItem(); item != nullptr; item = item->m_pNext)
        rects.push_back(item->m_aValue);
    // A plain rectangle has no items, only a box. The result therefore looks the same as for a
    // region with one item, and tests that care about the difference check getItemCount() as well.
    if (rects.empty() && !region.getBox().isEmpty())
        rects.push_back(region.getBox());
    return rects;
}

Region regionOf(const Rect& rect)
{
    return Region(rect);
}

Region unionOf(const Rects& rects)
{
    Region result;
    // The result is also the first operand, so each round adds one rectangle to what has been
    // gathered so far.
    for (const Rect& rect : rects)
        Region::add(result, result, regionOf(rect));
    return result;
}

/// Checks the band rules; `strict` adds what union and intersection results promise beyond them
/// (coalesced bands, no touching items within a band).
::testing::AssertionResult wellFormed(const Region& region, bool strict)
{
    const Region::Item* first = region.getFirstItem();
    // Covers both the empty region and the plain rectangle. The box is not judged here, as there
    // are no items to compare it with.
    if (first == nullptr)
    {
        if (region.getItemCount() != 0)
            return ::testing::AssertionFailure() << "count without items";
        return ::testing::AssertionSuccess();
    }
    std::uint32_t count = 0;
    Rect box = first->m_aValue;
    const Region::Item* previous = nullptr;
    // The order in the step matters: previous takes the current item before item moves on.
    for (const Region::Item* item = first; item != nullptr; previous = item, item = item->m_pNext, ++count)
    {
        const Rect& r = item->m_aValue;
        if (item->m_pPrev != previous)
            return ::testing::AssertionFailure() << "broken back link at item " << count;
        if (r.isEmpty())
            return ::testing::AssertionFailure() << "empty item " << count;
        // Grows to the tight bounds of all items, which the region's own box must equal exactly; a
        // box that is merely large enough fails.
        box = Rect{std::min(box.x1, r.x1), std::min(box.y1, r.y1), std::max(box.x2, r.x2),
                   std::max(box.y2, r.y2)};
        if (previous == nullptr)
            continue;
        const Rect& p = previous->m_aValue;
        // An equal top edge means the same band. Its items must then share the bottom edge and run
        // from left to right without overlap.
        if (p.y1 == r.y1)
        {
            if (p.y2 != r.y2)
                return ::testing::AssertionFailure() << "band with two heights at item " << count;
            // Spans 0..10 and 10..20 in one band touch: strict wants them merged into 0..20,
            // otherwise they may stay apart.
            if (p.x2 > r.x1 || (strict && p.x2 == r.x1))
                return ::testing::AssertionFailure() << "overlapping or touching items at " << count;
        }
        else if (r.y1 < p.y2)
            return ::testing::AssertionFailure() << "bands overlap or go upwards at item " << count;
    }
    if (count != region.getItemCount())
        return ::testing::AssertionFailure()
               << "count " << region.getItemCount() << " for " << count << " items";
    if (box != region.getBox())
        return ::testing::AssertionFailure() << "box is not the bounding box";
    if (strict)
    {
        // No two touching bands with the same spans.
        std::vector<std::pair<Rect, std::vector<std::pair<int, int>>>> bands;
        // Gathers each band as its first item, used only for its top and bottom, and the list of
        // its x spans.
        for (const Region::Item* item = first; item != nullptr; item = item->m_pNext)
        {
            if (bands.empty() || bands.back().first.y1 != item->m_aValue.y1)
                bands.push_back({item->m_aValue, {}});
            bands.back().second.push_back({item->m_aValue.x1, item->m_aValue.x2});
        }
        for (std::size_t i = 1; i < bands.size(); ++i)
        {
            // Bands 0..5 and 5..10 that both hold the single span 0..10 should have been one band
            // 0..10. With a gap between them, or with different spans, they rightly stay apart.
            if (bands[i - 1].first.y2 == bands[i].first.y1 && bands[i - 1].second == bands[i].second)
                return ::testing::AssertionFailure() << "bands " << i - 1 << " and " << i << " not coalesced";
        }
    }
    return ::testing::AssertionSuccess();
}

class RegionTest : public testing::Test
{
protected:
    void SetUp() override { Region::init(); }
    // Regions in a test body are local and already destroyed here, so their items are back before
    // the pool may go.
    void TearDown() override { Region::deInit(); }
};

// ---- the documented examples --------------------------------------------------------------------------

struct BinaryCase
{
    const char* label;
    bool unite; // union, else intersection
    Rect a;
    Rect b;
    // In list order, by band from the top and then from left to right, since the vectors are
    // compared element by element. An empty list means an empty region.
    Rects expected;
};

void PrintTo(const BinaryCase& c, std::ostream* os)
{
    *os << c.label;
}

class RegionBinaryTest : public RegionTest, public testing::WithParamInterface<BinaryCase>
{
};

TEST_P(RegionBinaryTest, GivesTheExpectedBands)
{
    const BinaryCase& c = GetParam();
    const Region a = regionOf(c.a);
    const Region b = regionOf(c.b);
    Region result;
    if (c.unite)
        Region::add(result, a, b);
    else
        Region::intersect(result, a, b);
    EXPECT_EQ(rectsOf(result), c.expected);
    // Needed beside the comparison above, which sees neither back links nor the item count.
    EXPECT_TRUE(wellFormed(result, true));
    // The same with the result in place of an operand.
    Region inPlace = regionOf(c.a);
    // The operand is overwritten while it is being read, so its items must not be lost before they
    // have been used.
    if (c.unite)
        Region::add(inPlace, inPlace, b);
    else
        Region::intersect(inPlace, inPlace, b);
    EXPECT_EQ(rectsOf(inPlace), c.expected);
}

// In the three-band example, rows 0 to 5 belong to the first square alone, rows 5 to 10 to both,
// joined to 0..15, and rows 10 to 15 to the second alone. Squares that touch at x = 10 share no
// pixel, because right and bottom edges are exclusive: their union merges and their intersection
// is empty.
INSTANTIATE_TEST_SUITE_P(
    Examples, RegionBinaryTest,
    testing::Values(
        BinaryCase{"UnionTouchingSpansMerge", true, {0, 0, 10, 10}, {10, 0, 20, 10}, {{0, 0, 20, 10}}},
        BinaryCase{"UnionTouchingBandsCoalesce", true, {0, 0, 10, 10}, {0, 10, 10, 20}, {{0, 0, 10, 20}}},
        BinaryCase{"UnionOverlapGivesThreeBands",
                   true,
                   {0, 0, 10, 10},
                   {5, 5, 15, 15},
                   {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        BinaryCase{"UnionSideBySideWithGap", true, {0, 0, 4, 4}, {6, 0, 9, 4}, {{0, 0, 4, 4}, {6, 0, 9, 4}}},
        BinaryCase{"UnionContainedIsTheOuter", true, {0, 0, 10, 10}, {2, 2, 4, 4}, {{0, 0, 10, 10}}},
        BinaryCase{"IntersectionTouchingIsEmpty", false, {0, 0, 10, 10}, {10, 0, 20, 10}, {}},
        BinaryCase{"IntersectionOverlap", false, {0, 0, 10, 10}, {5, 5, 15, 15}, {{5, 5, 10, 10}}}),
    [](const testing::TestParamInfo<BinaryCase>& info) { return std::string(info.param.label); });

TEST_F(RegionTest, PointTestIsHalfOpen)
{
    const Region simple = regionOf({0, 0, 10, 10});
    // x = 10 is the right edge and lies outside, while 9 is the last column inside.
    EXPECT_FALSE(simple.contains(10, 5));
    EXPECT_TRUE(simple.contains(9, 9));
    EXPECT_TRUE(simple.contains(0, 0));
    EXPECT_FALSE(simple.contains(-1, 0));

    const Region bands = unionOf({{0, 0, 10, 10}, {5, 5, 15, 15}});
    EXPECT_TRUE(bands.contains(12, 7));
    EXPECT_FALSE(bands.contains(12, 3)); // inside the box, outside every item
    // Row 12 falls in the third band, which starts only at x = 5.
    EXPECT_FALSE(bands.contains(2, 12));
    EXPECT_FALSE(Region().contains(0, 0));
}

struct TestRectCase
{
    Rect rect;
    int expected;
};

void PrintTo(const TestRectCase& c, std::ostream* os)
{
    *os << "(" << c.rect.x1 << "," << c.rect.y1 << "," << c.rect.x2 << "," << c.rect.y2 << ") -> "
        << c.expected;
}

class RegionTestRectTest : public RegionTest, public testing::WithParamInterface<TestRectCase>
{
};

TEST_P(RegionTestRectTest, AgainstTheThreeBandUnion)
{
    const Region bands = unionOf({{0, 0, 10, 10}, {5, 5, 15, 15}});
    EXPECT_EQ(bands.testRect(GetParam().rect), GetParam().expected);
}

// {6, 4, 9, 12} crosses all three bands, and each covers 6..9, so it is inside although no single
// item holds it. {12, 0, 14, 4} lies within the bounding box but right of the top band, which ends
// at 10, so it is outside. {2, 2, 2, 4} has no width and counts as outside even though it sits in
// a covered area.
INSTANTIATE_TEST_SUITE_P(Examples, RegionTestRectTest,
                         testing::Values(TestRectCase{{2, 2, 4, 4}, Region::s_nInside},
                                         TestRectCase{{12, 0, 14, 4}, Region::s_nOutside},
                                         TestRectCase{{8, 0, 12, 4}, Region::s_nPartlyInside},
                                         TestRectCase{{6, 4, 9, 12}, Region::s_nInside},
                                         TestRectCase{{2, 2, 2, 4}, Region::s_nOutside},
                                         TestRectCase{{0, 0, 15, 15}, Region::s_nPartlyInside}));

TEST_F(RegionTest, EmptyRegionTestsEveryRectangleOutside)
{
    EXPECT_EQ(Region().testRect({0, 0, 5, 5}), Region::s_nOutside);
}

TEST_F(RegionTest, AddFastBuildsTheSameBandsAsTheUnion)
{
    Region region;
    region.addFast({0, 0, 10, 10});
    // The first rectangle is kept as the box alone; items appear once a second one makes the shape
    // more than a rectangle.
    EXPECT_EQ(region.getItemCount(), 0u);
    EXPECT_TRUE(region.isSimple());
    EXPECT_EQ(region.getBox(), (Rect{0, 0, 10, 10}));
    region.addFast({5, 5, 15, 15});
    EXPECT_EQ(rectsOf(region), (Rects{{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}));
    EXPECT_EQ(region.getBox(), (Rect{0, 0, 15, 15}));
    EXPECT_TRUE(wellFormed(region, true));
}

TEST_F(RegionTest, AddFastInsideEveryCrossedBandChangesNoItem)
{
    Region region = unionOf({{0, 0, 10, 10}, {5, 5, 15, 15}});
    const Rects before = rectsOf(region);
    const Region::Item* firstBefore = region.getFirstItem();
    // Columns 6 to 9 are already covered in each of the three bands that rows 3 to 12 cross.
    region.addFast({6, 3, 9, 12});
    EXPECT_EQ(rectsOf(region), before);
    // The same address shows that the first item was left in place and not replaced by an equal
    // one.
    EXPECT_EQ(region.getFirstItem(), firstBefore);
    region.addFast({1, 1, 1, 9}); // empty
    EXPECT_EQ(rectsOf(region), before);
}

TEST_F(RegionTest, AddFastGrowsASingleItemBandUpwards)
{
    Region region = unionOf({{0, 0, 4, 2}, {10, 5, 14, 8}});
    // Rows 3 to 5 end where the lower band begins, so its top moves from 5 to 3 and no third item
    // appears. Row 2 stays uncovered between the bands.
    region.addFast({10, 3, 14, 5}); // fills the gap right above the lower band with its exact width
    EXPECT_EQ(rectsOf(region), (Rects{{0, 0, 4, 2}, {10, 3, 14, 8}}));
    EXPECT_TRUE(wellFormed(region, true));
}

TEST_F(RegionTest, MoveByShiftsBoxAndItems)
{
    Region empty;
    empty.moveBy(3, -2);
    // An empty region keeps its zero box and does not become an empty box at (3, -2).
    EXPECT_EQ(empty.getBox(), Rect{});
    Region bands = unionOf({{0, 0, 10, 10}, {5, 5, 15, 15}});
    bands.moveBy(3, -2);
    EXPECT_EQ(rectsOf(bands), (Rects{{3, -2, 13, 3}, {3, 3, 18, 8}, {8, 8, 18, 13}}));
    EXPECT_EQ(bands.getBox(), (Rect{3, -2, 18, 13}));
}

TEST_F(RegionTest, IntersectWithARectangleClips)
{
    Region bands = unionOf({{0, 0, 10, 10}, {5, 5, 15, 15}});
    bands.intersect(Rect{8, 2, 12, 12});
    // The clip leaves 8..10 in the top band and 8..12 in the two below. These two now have equal
    // spans and touch at y = 10, so they become one band from 5 to 12.
    EXPECT_EQ(rectsOf(bands), (Rects{{8, 2, 10, 5}, {8, 5, 12, 12}}));
    EXPECT_TRUE(wellFormed(bands, true));
    // An empty clip must clear the box and the items alike.
    bands.intersect(Rect{0, 0, 0, 0});
    EXPECT_TRUE(bands.isEmpty());
    EXPECT_EQ(bands.getItemCount(), 0u);
}

TEST_F(RegionTest, CopyAndExpropriate)
{
    const Region bands = unionOf({{0, 0, 10, 10}, {5, 5, 15, 15}});
    Region copy = unionOf({{0, 0, 1, 1}, {3, 3, 4, 4}, {6, 6, 7, 7}, {9, 9, 10, 10}}); // more items to return
    // The target shrinks from four items to three, so the surplus one has to leave the list and
    // the count.
    bands.copyTo(copy);
    EXPECT_EQ(rectsOf(copy), rectsOf(bands));
    EXPECT_EQ(copy.getItemCount(), 3u);
    EXPECT_TRUE(wellFormed(copy, true));

    Region taker = regionOf({1, 1, 2, 2});
    // Takes over the content and leaves the source empty, unlike copyTo, which keeps its source.
    taker.expropriate(copy);
    EXPECT_EQ(rectsOf(taker), rectsOf(bands));
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(copy.getItemCount(), 0u);

    // Starts with the three items of bands, all of which must go when a plain rectangle is copied
    // over them.
    Region simpleCopy = bands;
    regionOf({2, 2, 3, 3}).copyTo(simpleCopy); // a simple source gives a simple copy
    EXPECT_EQ(simpleCopy.getItemCount(), 0u);
    EXPECT_EQ(simpleCopy.getBox(), (Rect{2, 2, 3, 3}));
}

TEST_F(RegionTest, IterationFindsTheItemsThatMeetARectangle)
{
    const Region bands = unionOf({{0, 0, 10, 10}, {5, 5, 15, 15}});
    Rects met;
    // A null item starts the search, and passing the last hit continues after it. The top band
    // ends at x = 10, left of the probe's 11, and is skipped.
    for (Region::Item* item = bands.getNextIntersectingRect(nullptr, {11, 0, 13, 20}); item != nullptr;
         item = bands.getNextIntersectingRect(item, {11, 0, 13, 20}))
        met.push_back(item->m_aValue);
    EXPECT_EQ(met, (Rects{{0, 5, 15, 10}, {5, 10, 15, 15}}));
    // The search goes through items only, so a plain rectangle gives null even for a probe equal
    // to its box. Callers have to handle that case through getBox().
    EXPECT_EQ(regionOf({0, 0, 5, 5}).getNextIntersectingRect(nullptr, {0, 0, 5, 5}), nullptr);
}

TEST_F(RegionTest, PoolLivesUntilTheLastDeInit)
{
    Region::init(); // second user
    // SetUp was the first user, so the count is two; the next deInit brings it to one and the pool
    // has to stay.
    EXPECT_EQ(Region::getInitCount(), 2);
    Region::deInit();
    EXPECT_TRUE(Region::s_heap.isConfigured());
    {
        // The inner scope destroys the region, and with it the three items, before the deInit that
        // takes the pool down.
        Region region = unionOf({{0, 0, 10, 10}, {5, 5, 15, 15}});
        EXPECT_EQ(region.getItemCount(), 3u);
    }
    Region::deInit();
    EXPECT_FALSE(Region::s_heap.isConfigured());
    Region::deInit(); // below zero does nothing
    EXPECT_EQ(Region::getInitCount(), 0);
    // Brings the count from zero back to one, so that the deInit in TearDown has its partner.
    Region::init(); // for TearDown
}

// ---- against a pixel model ----------------------------------------------------------------------------

constexpr int kGrid = 24;
using Pixels = std::set<std::pair<int, int>>;

Pixels pixelsOf(const Region& region)
{
    Pixels pixels;
    // Samples one pixel beyond the grid on every side, so that a region reaching too far is
    // noticed too.
    for (int y = -1; y <= kGrid; ++y)
        for (int x = -1; x <= kGrid; ++x)
            if (region.contains(x, y))
                pixels.insert({x, y});
    return pixels;
}

// Built from the rectangles alone, without any Region code, so it can serve as the independent
// answer. The loops leave out the right and bottom edges, and an empty rectangle adds nothing.
Pixels pixelsOf(const Rects& rects)
{
    Pixels pixels;
    for (const Rect& r : rects)
        for (int y = r.y1; y < r.y2; ++y)
            for (int x = r.x1; x < r.x2; ++x)
                pixels.insert({x, y});
    return pixels;
}

class RegionModelTest : public RegionTest
{
protected:
    Rect randomRect()
    {
        std::uniform_int_distribution<int> coordinate(0, kGrid - 1);
        const int x = coordinate(m_random);
        const int y = coordinate(m_random);
        std::uniform_int_distribution<int> size(0, 9);
        // Sizes start at 0, so empty rectangles occur and have to be harmless. The far edge is cut
        // at the grid: x = 20 with size 9 ends at 24, not 29.
        return Rect{x, y, std::min(kGrid, x + size(m_random)), std::min(kGrid, y + size(m_random))};
    }

    Rects randomRects(int n)
    {
        Rects rects;
        for (int i = 0; i < n; ++i)
            rects.push_back(randomRect());
        return rects;
    }

    // A fixed seed makes each run draw the same rectangles, so a failing round can be repeated.
    std::mt19937 m_random{20261213};
};

TEST_F(RegionModelTest, UnionIntersectionAndAddFastMatchThePixelModel)
{
    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE(round);
        // The counts cycle through 1 to 5 and 1 to 4. As 5 and 4 have no common factor, 20 rounds
        // meet every pairing, and 300 rounds meet each one 15 times.
        const Rects rectsA = randomRects(1 + round % 5);
        const Rects rectsB = randomRects(1 + round % 4);
        const Region a = unionOf(rectsA);
        const Region b = unionOf(rectsB);
        ASSERT_TRUE(wellFormed(a, true));
        const Pixels pa = pixelsOf(rectsA);
        const Pixels pb = pixelsOf(rectsB);
        ASSERT_EQ(pixelsOf(a), pa);

        Region fast;
        for (const Rect& r : rectsA)
            fast.addFast(r);
        // Not strict, because addFast may leave touching items or bands that could be joined; only
        // the basic band rules and the covered pixels must agree with the union.
        ASSERT_TRUE(wellFormed(fast, false));
        ASSERT_EQ(pixelsOf(fast), pa);
        EXPECT_EQ(fast.getBox(), a.getBox());

        Region both;
        Region::add(both, a, b);
        ASSERT_TRUE(wellFormed(both, true));
        Pixels expectedUnion = pa;
        expectedUnion.insert(pb.begin(), pb.end());
        ASSERT_EQ(pixelsOf(both), expectedUnion);

        // A copy of a serves as operand and result at once, which also tries the in-place case on
        // regions with many items.
        Region common = a;
        Region::intersect(common, common, b);
        ASSERT_TRUE(wellFormed(common, true));
        Pixels expectedCommon;
        for (const auto& p : pa)
            if (pb.count(p) != 0)
                expectedCommon.insert(p);
        ASSERT_EQ(pixelsOf(common), expectedCommon);

        // testRect and iteration against the pixels of one probe rectangle.
        const Rect probe = randomRect();
        const Pixels pp = pixelsOf(Rects{probe});
        std::size_t inside = 0;
        for (const auto& p : pp)
            inside += pa.count(p);
        // Outside has to be decided first: for an empty probe both inside and pp.size() are 0, and
        // the second test would call it inside.
        const int expected = (pp.empty() || inside == 0) ? Region::s_nOutside
                             : inside == pp.size()       ? Region::s_nInside
                                                         : Region::s_nPartlyInside;
        EXPECT_EQ(a.testRect(probe), expected);
        Rects met;
        for (Region::Item* item = a.getNextIntersectingRect(nullptr, probe); item != nullptr;
             item = a.getNextIntersectingRect(item, probe))
            met.push_back(item->m_aValue);
        Rects meeting;
        // Plain walk over all items as the reference; the search must find the same ones in the
        // same order. For a region without items both lists stay empty.
        for (const Region::Item* item = a.getFirstItem(); item != nullptr; item = item->m_pNext)
            if (item->m_aValue.intersects(probe))
                meeting.push_back(item->m_aValue);
        EXPECT_EQ(met, meeting);
    }
}

} // namespace

} // namespace RegionTests
