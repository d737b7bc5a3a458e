/*
 * Drives a Button through mouse events, timer ticks and key events and checks which numbered
 * signals it emits, and in what order. Mouse input goes through the pane, which has to route it to
 * the button; keys go straight to onKey. The slots connected in SetUp append to one log, and
 * take() empties it, so an expectation covers just the signals since the previous take(). Signals
 * 0, 1 and 2 also leave a copy of their record for checks of modifiers, double click and first
 * press. Time advances only through runTimers.
 */
#include "vx/twl/Button.h"
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ButtonTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
namespace UIA = VX::UIA;

namespace
{

// The three states that sendButton passes on: press, release and the press of a double click.
constexpr std::uint32_t s_nDown = 1;
constexpr std::uint32_t s_nUp = 2;
constexpr std::uint32_t s_nDouble = 3;
// Bare key codes; the tests combine them with modifier flags by OR.
constexpr std::uint32_t s_nReturn = 5;
constexpr std::uint32_t s_nSpace = 0x20;

/// A button at (10, 10) 40 x 20 in a pane; every signal writes its number (0, 1 and 2 with their record)
/// into one log.
class ButtonTest : public PaneTest
{
protected:
    std::shared_ptr<Button> m_pButton = std::make_shared<Button>();
    std::vector<std::string> m_vecLog;
    // Copies, so a record can still be read after the signal that carried it has returned.
    std::vector<Button::tSignalData> m_vecRecords;

    void SetUp() override
    {
        PaneTest::SetUp();
        m_pRoot->insertChild(m_pButton, "button").style("OK", nullptr);
        m_pButton->setPos(Point{10, 10});
        // The minimum is cleared first so that no lower bound from the styling stands in the way
        // of 40 x 20.
        m_pButton->setMinSize(Point{});
        m_pButton->setSize(Point{40, 20});
        auto record = [this](const char* name, const Button::tSignalData* data)
        {
            m_vecLog.push_back(name);
            m_vecRecords.push_back(*data);
        };
        // The slot captures record by value: it is a local of SetUp, and a reference to it would
        // dangle once SetUp returns.
        m_pButton->connect<0>([=](const Button::tSignalData* d, const Point&) { record("0", d); });
        m_pButton->connect<1>([=](const Button::tSignalData* d) { record("1", d); });
        m_pButton->connect<2>([=](const Button::tSignalData* d) { record("2", d); });
        m_pButton->connect<3>([this] { m_vecLog.push_back("3"); });
        m_pButton->connect<4>([this](const UIA::MouseEventData*) { m_vecLog.push_back("4"); });
        m_pButton->connect<5>([this] { m_vecLog.push_back("5"); });
        m_pButton->connect<6>([this] { m_vecLog.push_back("6"); });
        m_pButton->connect<7>([this] { m_vecLog.push_back("7"); });
        m_pButton->connect<8>([this] { m_vecLog.push_back("8"); });
        update();
    }

    bool key(std::uint32_t value, bool firstPress, unsigned id = UIA::eEventKeyDown)
    {
        // The same record type serves for a key-up; the id alone tells the button which event it
        // is.
        UIA::KeyDownEventData data;
        data.key = value;
        data.firstPress = firstPress;
        return m_pButton->onKey(id, &data);
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> log;
        // Swapping with an empty log hands over the entries and clears the member in one step.
        log.swap(m_vecLog);
        return log;
    }
    using tLog = std::vector<std::string>;
};

} // namespace

TEST_F(ButtonTest, ClickAndDoubleClick)
{
    const Point inside{20, 20};
    sendClick(inside);
    // The press gives 0; the release gives 8 and then the click 1.
    EXPECT_EQ(take(), (tLog{"0", "8", "1"}));
    EXPECT_FALSE(m_vecRecords.back().doubleClick);
    m_vecRecords.clear();

    sendClick(inside, 1, s_nDouble);
    // A double-click press emits 0 twice, first as a plain press and then marked as double, and
    // the click 1 follows at once. The release adds just 8, which has no record, hence three
    // records.
    EXPECT_EQ(take(), (tLog{"0", "0", "1", "8"})) << "the second release makes no click";
    ASSERT_EQ(m_vecRecords.size(), 3u);
    EXPECT_FALSE(m_vecRecords[0].doubleClick);
    EXPECT_TRUE(m_vecRecords[1].doubleClick);
    EXPECT_TRUE(m_vecRecords[2].doubleClick);

    m_pButton->doubleClickSignal = true;
    sendClick(inside);
    sendClick(inside, 1, s_nDouble);
    // With doubleClickSignal set, 2 takes the place of 1 in the double press, while the single
    // click before it still gives 1.
    EXPECT_EQ(take(), (tLog{"0", "8", "1", "0", "0", "2", "8"}));
}

TEST_F(ButtonTest, PressCarriesModifiersAndLocalPosition)
{
    Point pressed;
    // Takes the place of the logging slot from SetUp, so this press leaves no "0" in the log.
    m_pButton->connect<0>(
        [&](const Button::tSignalData* d, const Point& p)
        {
            pressed = p;
            EXPECT_EQ(d->modifiers, UIA::eModShift);
            EXPECT_TRUE(d->initial);
        });
    sendButton(Point{25, 17}, 1, s_nDown, UIA::eModShift);
    // The button sits at (10, 10), so the pane point (25, 17) arrives as (15, 7).
    EXPECT_EQ(pressed, (Point{15, 7}));
}

TEST_F(ButtonTest, HeldButtonRepeatsUntilReleasedEvenOutside)
{
    sendButton(Point{20, 20}, 1, s_nDown);
    // Drops the 0 of the press, leaving the log to the repetition.
    take();
    runTimers(4);
    EXPECT_TRUE(take().empty());
    // The fifth tick brings the first repeat; after that one comes per tick.
    runTimers(1);
    EXPECT_EQ(take(), (tLog{"5"}));
    runTimers(3);
    EXPECT_EQ(take(), (tLog{"5", "5", "5"}));
    sendMouse(UIA::eEventMouseDrag, Point{150, 80});
    runTimers(2);
    EXPECT_EQ(take(), (tLog{"5", "5"})) << "dragging off the button does not stop the repetition";
    sendButton(Point{150, 80}, 1, s_nUp);
    // Released outside the button, the press ends with 8 and makes no click 1.
    EXPECT_EQ(take(), (tLog{"8"}));
    runTimers(10);
    EXPECT_TRUE(take().empty());
}

TEST_F(ButtonTest, HoverTimeOut)
{
    m_pButton->hoverDelay = 7;
    sendMouse(UIA::eEventMouseMove, Point{20, 20});
    EXPECT_EQ(take(), (tLog{"3"}));
    runTimers(6);
    EXPECT_TRUE(take().empty());
    runTimers(1);
    EXPECT_EQ(take(), (tLog{"6"}));
    runTimers(20);
    EXPECT_TRUE(take().empty()) << "the hover time-out is not re-armed";

    // Leaving early cancels it without signal 6.
    sendMouse(UIA::eEventMouseMove, Point{150, 80});
    sendMouse(UIA::eEventMouseMove, Point{20, 20});
    runTimers(3);
    sendMouse(UIA::eEventMouseMove, Point{150, 80});
    runTimers(20);
    // The first 7 ends the hover left over from above. The second hover lasts 3 of its 7 ticks,
    // and the 20 ticks after it bring no 6.
    EXPECT_EQ(take(), (tLog{"7", "3", "7"}));

    // A press cuts it short: 6 comes before 0, and the repetition takes the timer over.
    sendMouse(UIA::eEventMouseMove, Point{20, 20});
    runTimers(2);
    sendButton(Point{20, 20}, 1, s_nDown);
    EXPECT_EQ(take(), (tLog{"3", "6", "0"}));
    // Two ticks before the press and five after it make 7, when the hover delay would have run
    // out. The log shows the first repeat instead and no second 6.
    runTimers(5);
    EXPECT_EQ(take(), (tLog{"5"}));
}

TEST_F(ButtonTest, ReturnKey)
{
    struct Case
    {
        // The value for keyAction: 0 takes the key silently, 1 answers with signal 1 and 2 with
        // signal 2.
        int action;
        std::uint32_t key;
        bool firstPress;
        tLog expected;
        bool initial;
    };
    const Case cases[] = {
        {0, s_nReturn, true, {}, true},
        {1, s_nReturn, true, {"1"}, true},
        {1, s_nReturn, false, {"1"}, false},
        {2, s_nReturn | UIA::eModShift, true, {"2"}, true},
        {1, s_nReturn | VX::UIA::s_nKeypadFlag, true, {"1"}, true},
    };
    for (const Case& c : cases)
    {
        m_pButton->keyAction = c.action;
        m_vecRecords.clear();
        EXPECT_TRUE(key(c.key, c.firstPress)) << c.action;
        EXPECT_EQ(take(), c.expected) << c.action;
        // Action 0 emits nothing, so there is no record to look at.
        if (!c.expected.empty())
        {
            ASSERT_EQ(m_vecRecords.size(), 1u);
            EXPECT_EQ(m_vecRecords[0].initial, c.initial);
            // The top eight bits of the key value come back unchanged as the record's modifiers.
            EXPECT_EQ(m_vecRecords[0].modifiers, c.key & 0xFF000000u);
            EXPECT_FALSE(m_vecRecords[0].doubleClick);
        }
    }
    m_pButton->keyAction = 1;
    // A key-up and an ordinary letter are both left to others: onKey returns false and no signal
    // is sent.
    EXPECT_FALSE(key(s_nReturn, true, UIA::eEventKeyUp));
    EXPECT_FALSE(key('a', true));
    EXPECT_TRUE(take().empty());
}

/// Space presses a button as Return does, once per press (a held Space does not repeat the click); with
/// Command, Control or Alt it is a shortcut and not the button's.
TEST_F(ButtonTest, SpaceKey)
{
    struct Case
    {
        int action;
        std::uint32_t key;
        bool firstPress;
        // Kept apart from expected because a held Space is taken without a signal, while a
        // shortcut is not taken at all.
        bool taken;
        tLog expected;
    };
    const Case cases[] = {
        {1, s_nSpace, true, true, {"1"}},
        {1, s_nSpace, false, true, {}},
        {2, s_nSpace, true, true, {"2"}},
        {0, s_nSpace, true, true, {}},
        {1, s_nSpace | UIA::eModShift, true, true, {"1"}},
        {1, s_nSpace | UIA::eModCommand, true, false, {}},
        {1, s_nSpace | UIA::eModControl, true, false, {}},
        {1, s_nSpace | UIA::eModAlt, true, false, {}},
    };
    for (const Case& c : cases)
    {
        // Names the failing row, as the assertions below are shared by the whole table.
        SCOPED_TRACE(std::to_string(c.action) + " " + std::to_string(c.key) +
                     (c.firstPress ? "" : " repeat"));
        m_pButton->keyAction = c.action;
        m_vecRecords.clear();
        EXPECT_EQ(key(c.key, c.firstPress), c.taken);
        EXPECT_EQ(take(), c.expected);
        if (!c.expected.empty())
        {
            ASSERT_EQ(m_vecRecords.size(), 1u);
            EXPECT_TRUE(m_vecRecords[0].initial);
            EXPECT_EQ(m_vecRecords[0].modifiers, c.key & 0xFF000000u);
        }
    }
    m_pButton->keyAction = 1;
    EXPECT_FALSE(key(s_nSpace, true, UIA::eEventKeyUp));
    EXPECT_TRUE(take().empty());
}

TEST_F(ButtonTest, RightClickEmitsOnlyFourMiddleClickNothing)
{
    sendClick(Point{20, 20}, 2);
    // Press and release together give a single 4, with no 0, 8 or 1.
    EXPECT_EQ(take(), (tLog{"4"}));
    sendClick(Point{20, 20}, 4);
    EXPECT_TRUE(take().empty());
    // Twice the five ticks that a held left button needs for its first repeat.
    runTimers(10);
    EXPECT_TRUE(take().empty());
}

TEST_F(ButtonTest, SecondConnectReplacesTheFirstSlot)
{
    int first = 0;
    int second = 0;
    // The logging slot from SetUp is replaced here too, and then this one by the next.
    m_pButton->connect<8>([&] { ++first; });
    m_pButton->connect<8>([&] { ++second; });
    sendClick(Point{20, 20});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(ButtonTest, ClassIdentity)
{
    EXPECT_EQ(m_pButton->getClass(), "Button");
    // Compares addresses: getClass must return the static string itself, not an equal copy.
    EXPECT_EQ(&m_pButton->getClass(), &Button::getClassStatic());
}

} // namespace ButtonTests
