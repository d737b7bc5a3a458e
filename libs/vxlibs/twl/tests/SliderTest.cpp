/*
 * Checks a slider's arithmetic and its reactions to dragging, track presses, the wheel and keys,
 * then a variant that covers the track up to the thumb. The fixture keeps one slider in the pane
 * and records each emitted value with its fraction. Most tests first call make(), which styles,
 * sizes and lays out the slider and then empties that record, so only later changes are seen. The
 * same rules run through all tests: the value stays between 0 and range minus scope, the fraction
 * divides by range minus 1, and the thumb's place divides the free track by the highest value.
 */
#include "vx/twl/Slider.h"
#include "StyleTestSupport.h"
#include "vx/twl/Grip.h"
#include "vx/twl/Label.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/testing/PaneTest.h"
#include "vx/uia/EventData.h"
#include "vx/uia/backend/Keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace SliderTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;

namespace
{

/// A slider at (10, 10) in a pane of 300 x 300, recording what it emits.
class SliderTest : public PaneTest
{
protected:
    SliderTest() : PaneTest(Point{300, 300}) {}

    void SetUp() override
    {
        PaneTest::SetUp();
        insert(std::make_shared<Slider>());
    }

    void insert(std::shared_ptr<Slider> slider)
    {
        // SetUp() calls this with no slider present yet. A test that brings its own slider
        // replaces the first one, so that the pane never holds two at the same place.
        if (m_pSlider)
            m_pRoot->eraseChild(m_pSlider);
        m_pSlider = std::move(slider);
        m_pRoot->insertChild(m_pSlider, "slider");
        m_pSlider->setPos(Point{10, 10});
        m_pSlider->valueChanged.connect([this](int value, float fraction)
                                        { m_vecEmitted.emplace_back(value, fraction); });
    }

    /// Styled (which leaves it 18 x 18), then sized and laid out.
    void make(bool horizontal, int range, int scope, Point size)
    {
        // Only the slider's own minimum is cleared below; the thumb keeps the one from its style.
        // The record is emptied last, so that whatever the styling and the layout emit is not
        // counted by the test.
        m_pSlider->style(horizontal, range, scope, nullptr);
        m_pSlider->setMinSize(Point{});
        m_pSlider->setSize(size);
        update();
        m_vecEmitted.clear();
    }

    Grip& thumb() { return *m_pSlider->getThumb(); }
    /// The thumb's centre in pane coordinates.
    Point thumbCentre()
    {
        // The slider's place in the pane is part of this position, so the result can be used
        // directly for mouse events.
        const Point pos = thumb().getPanePos();
        return Point{pos.x + thumb().getSize().x / 2, pos.y + thumb().getSize().y / 2};
    }

    std::shared_ptr<Slider> m_pSlider;
    std::vector<std::pair<int, float>> m_vecEmitted;
};

} // namespace

TEST_F(SliderTest, NewSliderIsAnEmptyVerticalTrackFilledByItsThumb)
{
    m_pSlider->setSize(Point{20, 100});
    update();
    EXPECT_EQ(m_pSlider->getClass(), "Slider");
    EXPECT_EQ(m_pSlider->getRange(), 0);
    EXPECT_EQ(m_pSlider->getScope(), 1);
    EXPECT_EQ(m_pSlider->getValue(), 0);
    EXPECT_FALSE(m_pSlider->isHorizontal());
    EXPECT_EQ(thumb().getParent(), m_pSlider) << "the thumb inserted by the constructor knows its slider";
    EXPECT_EQ(thumb().getSize(), (Point{20, 100}));
    EXPECT_EQ(thumb().getPos(), (Point{0, 0}));

    // A scope of 0 is raised to 1, and a negative range further down becomes 0. The last argument
    // allows emitting, yet nothing is emitted because the value stays 0 throughout.
    m_pSlider->setRange(0, 0, true);
    EXPECT_EQ(m_pSlider->getScope(), 1);
    EXPECT_FALSE(m_pSlider->isEnabled()) << "nothing to choose";
    m_pSlider->setRange(5, 1, true);
    EXPECT_TRUE(m_pSlider->isEnabled());
    m_pSlider->setRange(-3, 1, true);
    EXPECT_EQ(m_pSlider->getRange(), 0);
    EXPECT_TRUE(m_vecEmitted.empty()) << "the value never changed";
}

TEST_F(SliderTest, RangeChangesClampTheValueAndEmitItsFraction)
{
    make(false, 20, 1, Point{200, 20});
    m_pSlider->setValue(8, false);
    EXPECT_TRUE(m_vecEmitted.empty()) << "asked not to emit";
    // The highest value is range minus scope, 10 - 3 = 7, so the 8 set before is pulled down. The
    // fraction divides by range minus 1, which gives 7 / 9: with a scope above 1 the last value
    // does not reach 1.
    m_pSlider->setRange(10, 3, true);
    EXPECT_EQ(m_pSlider->getValue(), 7);
    ASSERT_EQ(m_vecEmitted.size(), 1u);
    EXPECT_EQ(m_vecEmitted[0].first, 7);
    EXPECT_FLOAT_EQ(m_vecEmitted[0].second, 7.0f / 9.0f);
    m_pSlider->setRange(10, 3, true);
    EXPECT_EQ(m_vecEmitted.size(), 1u) << "the same range again does nothing";

    m_pSlider->setValue(-4, true);
    EXPECT_EQ(m_pSlider->getValue(), 0);
    m_pSlider->setValue(100, true);
    EXPECT_EQ(m_pSlider->getValue(), 7);

    // A range of one position or none has fraction 0, never a division by 0 or -1.
    m_pSlider->setRange(1, 1, true);
    // Keeps back() from being called on an empty record.
    ASSERT_FALSE(m_vecEmitted.empty());
    EXPECT_EQ(m_vecEmitted.back().first, 0);
    EXPECT_EQ(m_vecEmitted.back().second, 0.0f);
    for (int range : {0, 1})
    {
        m_pSlider->setRange(range, 1, false);
        EXPECT_EQ(m_pSlider->getFraction(0), 0.0f) << "range " << range;
        EXPECT_FALSE(std::isnan(m_pSlider->getFraction(0)));
    }
}

TEST_F(SliderTest, RangeFloatCountsSteps)
{
    make(true, 0, 1, Point{200, 20});
    // 1.0 / 0.25 makes 4 steps and so 5 positions, as both ends count.
    m_pSlider->setRangeFloat(1.0f, 0.25f, false);
    EXPECT_EQ(m_pSlider->getRange(), 5);
    EXPECT_EQ(m_pSlider->getScope(), 1);
    m_pSlider->setRangeFloat(3.0f, 0.0f, false);
    EXPECT_EQ(m_pSlider->getRange(), 4) << "a step of 0 counts as 1";
}

TEST_F(SliderTest, ThumbLengthAndPlaceFollowScopeAndValue)
{
    // The thumb takes scope / range of the track: 200 * 10 / 100 = 20. That leaves 180 pixels of
    // travel for the values 0 to 90, so value 45 sits at 45 * 180 / 90 = 90 and value 90 at 180.
    make(false, 100, 10, Point{20, 200});
    EXPECT_EQ(thumb().getSize(), (Point{20, 20}));
    m_pSlider->setValue(45, false);
    EXPECT_EQ(thumb().getPos(), (Point{0, 90}));
    m_pSlider->setValue(90, false);
    EXPECT_EQ(thumb().getPos().y + thumb().getSize().y, 200) << "the last value ends at the track's end";

    // The thumb's own minimum wins over its share of the track.
    thumb().setMinSize(Point{0, 30});
    m_pSlider->setValue(45, false);
    m_pSlider->recalcThumb();
    EXPECT_EQ(thumb().getSize().y, 30);
    EXPECT_EQ(thumb().getPos().y, 45 * 170 / 90);

    // Across the axis the thumb spans the slider within its margins.
    m_pSlider->setMargin(Margin{2, 0, 3, 0});
    m_pSlider->recalcThumb();
    EXPECT_EQ(thumb().getSize().x, 15);
}

TEST_F(SliderTest, DraggingTheThumbSetsTheValueWithinTheRange)
{
    make(true, 100, 10, Point{200, 20});
    int placed = 0;
    m_pSlider->thumbPlaced.connect([&placed] { ++placed; });
    // Taken once before the press: the drags below are all measured from this point, not from the
    // drag before.
    const Point start = thumbCentre();
    sendButton(start, 1, 1);
    EXPECT_EQ(m_aPane.getPressedWidget(), m_pSlider->getThumb()->getLabel().get())
        << "the press lands on the thumb's label, which passes it to the thumb";
    // The thumb is 20 long and can travel 180 pixels for 90 values, so 90 pixels make the value
    // 45. The 30 pixels down have no effect.
    sendMouse(VX::UIA::eEventMouseDrag, Point{start.x + 90, start.y + 30});
    EXPECT_EQ(thumb().getPos(), (Point{90, 0})) << "a horizontal thumb moves along x only";
    EXPECT_EQ(m_pSlider->getValue(), 45);
    sendMouse(VX::UIA::eEventMouseDrag, Point{start.x + 500, start.y});
    EXPECT_EQ(m_pSlider->getValue(), 90) << "past the end: maxValue";
    EXPECT_EQ(thumb().getPos().x, 180);
    sendMouse(VX::UIA::eEventMouseDrag, Point{start.x - 500, start.y});
    EXPECT_EQ(m_pSlider->getValue(), 0) << "before the start: 0";
    // 33 pixels are 33 * 90 / 180 = 16.5, cut to 16. After the release the thumb stands at 16 *
    // 180 / 90 = 32, not at the 33 it was dragged to.
    sendMouse(VX::UIA::eEventMouseDrag, Point{start.x + 33, start.y});
    sendButton(Point{start.x + 33, start.y}, 1, 2);
    // One entry for each drag and none for the release, which moves the thumb but leaves the value
    // alone. The divisor is 99, the range minus 1.
    const std::vector<std::pair<int, float>> expected{
        {45, 45.0f / 99}, {90, 90.0f / 99}, {0, 0.0f}, {16, 16.0f / 99}};
    EXPECT_EQ(m_vecEmitted, expected);
    EXPECT_EQ(thumb().getPos().x, 16 * 180 / 90) << "the release places the thumb on the value";
    // Four drags and the release each place the thumb, so five is the least to expect.
    EXPECT_GE(placed, 5);
}

TEST_F(SliderTest, TrackPressPagesAtOnceThenRepeatsUntilThePointer)
{
    make(false, 100, 10, Point{20, 200});
    int released = 0;
    m_pSlider->released.connect([&released](const VX::UIA::MouseEventData*) { ++released; });
    // The press is 150 pixels down the track, below the thumb at 0 to 20. Each page moves the
    // value by the scope, 10, and the thumb by 20 pixels.
    sendButton(Point{20, 10 + 150}, 1, 1);
    EXPECT_EQ(m_pSlider->getValue(), 10) << "at once";
    // The first repeat comes at the fifth tick after the press, later ones at each tick.
    runTimers(4);
    EXPECT_EQ(m_pSlider->getValue(), 10);
    runTimers(1);
    EXPECT_EQ(m_pSlider->getValue(), 20) << "after the repeat delay";
    runTimers(1);
    EXPECT_EQ(m_pSlider->getValue(), 30) << "then every tick";
    // Far more ticks than needed: paging goes from 30 to 70 and stops there, because the thumb now
    // covers the pointer at 150.
    runTimers(20);
    EXPECT_EQ(m_pSlider->getValue(), 70) << "the thumb (140 .. 160) reached the pointer";
    EXPECT_GT(m_aPane.getWidgetTimer(m_pSlider.get()), 0) << "the timer runs on while held";
    sendButton(Point{20, 10 + 150}, 1, 2);
    EXPECT_LE(m_aPane.getWidgetTimer(m_pSlider.get()), 0);
    EXPECT_EQ(released, 1);
    runTimers(10);
    EXPECT_EQ(m_pSlider->getValue(), 70);

    // Before the thumb: pages back.
    update();
    // 5 pixels down the track lies before the thumb, which starts at 140, so one page of 10 is
    // taken off.
    sendClick(Point{20, 10 + 5});
    EXPECT_EQ(m_pSlider->getValue(), 60);
}

TEST_F(SliderTest, WheelOfTheOtherAxisIsIgnored)
{
    for (bool horizontal : {false, true})
    {
        make(horizontal, 100, 10, horizontal ? Point{200, 20} : Point{20, 200});
        // Both rounds use the same slider, so the value is put back to 0 without emitting.
        m_pSlider->setValue(0, false);
        m_pSlider->setStep(4);
        VX::UIA::MouseWheelEventData wheel;
        wheel.delta = 3;
        // Axis 0 moves a horizontal slider and axis 1 a vertical one; here the wheel gets the
        // other axis first.
        wheel.axis = horizontal ? 1 : 0;
        m_pSlider->onWheel(&wheel);
        EXPECT_EQ(m_pSlider->getValue(), 0) << "horizontal " << horizontal;
        // The value moves by delta times step, 3 * 4 = 12. The large negative delta afterwards
        // stops at 0.
        wheel.axis = horizontal ? 0 : 1;
        m_pSlider->onWheel(&wheel);
        EXPECT_EQ(m_pSlider->getValue(), 12) << "horizontal " << horizontal;
        wheel.delta = -100;
        m_pSlider->onWheel(&wheel);
        EXPECT_EQ(m_pSlider->getValue(), 0);
    }
}

/// The keys move a focused slider's value, as the wheel and the track do, and emit it; a key that leaves
/// the value where it is (at an end) is still the slider's, a shortcut is not.
TEST_F(SliderTest, KeysMoveTheValueAlongTheSlidersOwnAxis)
{
    namespace UIA = VX::UIA;
    using tKeys = UIA::DETAIL::Keys;
    // The field "taken" is the expected result of onKey(), and "value" the value afterwards. The
    // two are separate because a key at an end is taken without changing anything.
    const struct
    {
        bool horizontal;
        int start;
        std::uint32_t key;
        bool taken;
        int value;
    } cases[] = {
        // 101 positions, scope 1: values 0 ... 100, a page of 10.
        {true, 50, tKeys::eKeyRight, true, 51},
        {true, 50, tKeys::eKeyLeft, true, 49},
        {true, 50, tKeys::eKeyUp, true, 51},
        {true, 50, tKeys::eKeyDown, true, 49},
        {true, 50, tKeys::eKeyPageDown, true, 60},
        {true, 50, tKeys::eKeyPageUp, true, 40},
        {true, 50, tKeys::eKeyHome, true, 0},
        {true, 50, tKeys::eKeyEnd, true, 100},
        {true, 100, tKeys::eKeyRight, true, 100}, // at the end
        {true, 0, tKeys::eKeyLeft, true, 0},
        {true, 95, tKeys::eKeyPageDown, true, 100},
        {true, 50, tKeys::eKeyRight | UIA::eModShift, true, 51},
        {true, 50, tKeys::eKeyRight | UIA::eModControl, false, 50},
        {true, 50, tKeys::eKeyRight | UIA::eModCommand, false, 50},
        {true, 50, 'a', false, 50},
        // A vertical slider grows downwards.
        {false, 50, tKeys::eKeyDown, true, 51},
        {false, 50, tKeys::eKeyUp, true, 49},
        {false, 50, tKeys::eKeyRight, true, 51},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.horizontal ? "horizontal " : "vertical ") + std::to_string(c.start) +
                     " key " + std::to_string(c.key));
        make(c.horizontal, 101, 1, c.horizontal ? Point{200, 18} : Point{18, 200});
        // Set without emitting, so that the record holds only what the key causes.
        m_pSlider->setValue(c.start, false);
        UIA::KeyDownEventData key;
        key.key = c.key;
        // The slider is called directly rather than through the pane, so the result does not
        // depend on the focus.
        EXPECT_EQ(m_pSlider->onKey(UIA::eEventKeyDown, &key), c.taken);
        EXPECT_EQ(m_pSlider->getValue(), c.value);
        if (c.value != c.start)
        {
            ASSERT_EQ(m_vecEmitted.size(), 1u);
            EXPECT_EQ(m_vecEmitted[0].first, c.value);
        }
        else
            EXPECT_TRUE(m_vecEmitted.empty());
    }
    // The step is the slider's own.
    make(true, 101, 1, Point{200, 18});
    // Set after make(), and before the key: one press of Right then goes from 50 to 55.
    m_pSlider->setStep(5);
    m_pSlider->setValue(50, false);
    UIA::KeyDownEventData right;
    right.key = tKeys::eKeyRight;
    EXPECT_TRUE(m_pSlider->onKey(UIA::eEventKeyDown, &right));
    EXPECT_EQ(m_pSlider->getValue(), 55);
}

TEST_F(SliderTest, IsHorizontalAttributeMatchesSlidersByOrientation)
{
    StyleSheet sheet(nullptr);
    ASSERT_TRUE(sheet.createDirect("*[isHorizontal=yes] { v: 1; }"));
    const Selector& horizontal = StyleTestSupport::rulesOf(sheet, "v").front().first;
    // The slider answers the attribute itself, and no test code sets it. Styling the same slider
    // the other way round is enough to change the match.
    make(true, 10, 1, Point{100, 20});
    EXPECT_TRUE(horizontal.doesWidgetApply(*m_pSlider, true));
    make(false, 10, 1, Point{20, 100});
    EXPECT_FALSE(horizontal.doesWidgetApply(*m_pSlider, true));
    EXPECT_EQ(thumb().getOrientation(), Grip::eVertical) << "the thumb turns with its slider";
}

TEST_F(SliderTest, BestFitAllowsForTheThumb)
{
    make(true, 10, 1, Point{100, 20});
    thumb().setMinSize(Point{25, 22});
    thumb().setMaxSize(Point{0, 40});
    // The minimum is the thumb's in both directions. Of the maximum only the height counts across
    // a horizontal slider; the width stays 0.
    m_pSlider->setBestFit();
    EXPECT_EQ(m_pSlider->getMinSize(), (Point{25, 22}));
    EXPECT_EQ(m_pSlider->getMaxSize(), (Point{0, 40}))
        << "a horizontal slider takes the thumb's maximum height";
}

TEST_F(SliderTest, BrightSliderCoversTheTrackUpToTheThumb)
{
    insert(std::make_shared<BrightSlider>());
    // The cast is valid because the line above has just made the fixture's slider a BrightSlider.
    auto* bright = static_cast<BrightSlider*>(m_pSlider.get());
    make(true, 101, 1, Point{200, 20});
    EXPECT_EQ(m_pSlider->getClass(), "Slider");
    const Label& label = *bright->getLabel();
    EXPECT_EQ(label.getSize(), (Point{0, 20})) << "thumb at x 0: no cover, never a negative one";
    m_pSlider->setValue(50, false);
    // The thumb keeps its styled 18 pixels, as its share of the track would be only about 2. The
    // travel is 182 for the values 0 to 100, so value 50 puts the thumb at 91, which is also the
    // width of the cover.
    const int thumbX = 50 * (200 - 18) / 100;
    EXPECT_EQ(thumb().getPos().x, thumbX);
    EXPECT_EQ(label.getPos(), (Point{0, 0}));
    EXPECT_EQ(label.getSize(), (Point{thumbX, 20}));

    // A press on the cover reaches the track: the cover does not take the mouse.
    update();
    // The point is 5 pixels into the track, on the cover and left of the thumb at 91. A track
    // press pages by the scope, which is 1 here, so 50 becomes 49; the page keys of a slider with
    // scope 1 move by 10 instead.
    sendClick(Point{10 + 5, 15});
    EXPECT_EQ(m_pSlider->getValue(), 49);
}

} // namespace SliderTests
