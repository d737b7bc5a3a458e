/*
 * Runs a virtual list widget inside a test pane and checks that it makes widgets just for the rows
 * in view, then loads them again with other data as it scrolls. The fixture owns the data model:
 * the list reads the row count and the row contents through callbacks into the fixture's fields. A
 * test therefore changes a field, calls setAlign() and then settle() before it looks at rows or
 * slider. The slider counts in rows, so its value is the data row shown at the top. Later tests
 * send keys, wheel and drag events through the same list.
 */
#include "vx/twl/Vector.h"
#include "ListTestSupport.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Slider.h"
#include "vx/twl/testing/PaneTest.h"
#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/ExchangeData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VectorTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
namespace UIA = VX::UIA;

namespace
{

// Codes for the key field of a key-down event; the fixture's tests also hand them to key().
constexpr std::uint32_t s_nKeyHome = 10;
constexpr std::uint32_t s_nKeyEnd = 11;
constexpr std::uint32_t s_nKeyPageDown = 13;
constexpr std::uint32_t s_nKeyUp = 14;
constexpr std::uint32_t s_nKeyDown = 15;

/// A vertical list of buttons 20 pixels high at (10, 10), 100 x 95, spacing 0, showing `m_nRows` data
/// rows; each loaded button carries its data row as text. Rows listed in `m_vecUnfocusable` cannot take
/// the focus when `m_bFocusable` is on.
class VectorTest : public ListTestSupport::ListPaneTest
{
protected:
    // The pane is wide enough for a second list at x 150 beside the first, which ends at x 110.
    VectorTest() : ListPaneTest(Point{300, 300}) {}

    // The base set-up runs first, because setUpList() inserts into m_pRoot and lets the pane
    // settle.
    void SetUp() override
    {
        ListPaneTest::SetUp();
        setUpList(m_pList, Point{10, 10});
    }

    // Gives a list the geometry and callbacks the tests count on. The callbacks capture the
    // fixture, so every list set up here shares m_nRows, m_nInits and the focus settings. The
    // child name is built from pos.x alone, so two lists in one test need different x positions.
    void setUpList(const std::shared_ptr<Vector<Button>>& pointer, Point pos)
    {
        Vector<Button>& list = m_pRoot->insertChild(pointer, "list" + std::to_string(pos.x));
        list.style(false, nullptr);
        list.setMinSize(Point{});
        list.setPos(pos);
        list.setSize(Point{100, 95});
        list.countFunction = [this] { return m_nRows; };
        list.initFunction = [this](Button& b)
        {
            // Counts widgets made, not rows loaded; a test that sees this number stay the same
            // knows that rows were reused.
            ++m_nInits;
            b.setMinSize(Point{});
            b.setSize(Point{50, 20});
        };
        list.loadFunction = [this](Button& b, unsigned long row)
        {
            b.setText(std::to_string(row));
            // The focus ability is decided while a row is loaded. Changing m_bFocusable or
            // m_vecUnfocusable has no effect on loaded rows until the list aligns and loads them
            // again.
            b.setCanFocus(m_bFocusable && std::find(m_vecUnfocusable.begin(), m_vecUnfocusable.end(), row) ==
                                              m_vecUnfocusable.end());
        };
        settle();
    }

    // The index is a place in the list's widgets, not a data row: with the slider at 6, row(0)
    // carries the text "6". Inactive widgets kept for reuse count too, and an index past the
    // widgets made so far throws.
    Button& row(std::size_t index) const
    {
        return static_cast<Button&>(*m_pList->getWidgets()->getChildren().at(index));
    }
    std::vector<std::string> activeTexts() const { return activeButtonTexts(*m_pList); }
    const Slider& slider() const { return *m_pList->getScrollbar()->getSlider(); }

    /// The text of the focused row; "" when no row has the focus.
    std::string focusedRow() const
    {
        // The focus may also lie on the list itself, which is no Button; the cast then gives null
        // and the result is "", just as with no focus at all.
        auto* button = dynamic_cast<Button*>(m_aPane.getFocusWidget());
        return button != nullptr ? button->getText() : std::string();
    }

    unsigned long m_nRows = 10;
    int m_nInits = 0;
    bool m_bFocusable = false;
    std::vector<unsigned long> m_vecUnfocusable;
    std::shared_ptr<Vector<Button>> m_pList = std::make_shared<Vector<Button>>();
};

} // namespace

// Follows one set of five widgets through scrolling, shrinking, growing and emptying. Of 95
// pixels, four rows of 20 fit whole and 15 pixels are left for a fifth, so the scope is 4, and the
// largest value is 10 - 4 = 6.
TEST_F(VectorTest, BuildsOnlyTheRowsThatFitAndReusesThem)
{
    EXPECT_EQ(m_pList->getClass(), "Vector<Button>");
    EXPECT_EQ(m_pList->getWidgets()->getChildren().size(), 5u) << "the fifth row shows in part";
    EXPECT_EQ(slider().getScope(), 4);
    EXPECT_EQ(slider().getRange(), 10);
    EXPECT_EQ(slider().getMaxValue(), 6);
    EXPECT_EQ(m_pList->getWidgets()->getChildren()[3]->getId().str(), "generic_Button_3");

    // At value 6 just the rows 6 to 9 are left, so the fifth widget has no data and goes inactive.
    m_pList->getScrollbar()->setValue(6, true);
    settle();
    EXPECT_EQ(activeTexts(), (std::vector<std::string>{"6", "7", "8", "9"}));
    EXPECT_FALSE(row(4).isActive());
    EXPECT_EQ(m_nInits, 5);

    // The count is read through the callback, so setAlign() has to tell the list that it changed.
    m_nRows = 2;
    m_pList->getScrollbar()->setValue(0, true);
    m_pList->setAlign();
    settle();
    EXPECT_EQ(activeTexts(), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(m_pList->getWidgets()->getChildren().size(), 5u) << "three inactive rows stay for reuse";

    m_nRows = 10;
    m_pList->setAlign();
    settle();
    EXPECT_EQ(activeTexts(), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(m_nInits, 5) << "the rows came back instead of new ones";

    m_nRows = 0;
    m_pList->setAlign();
    settle();
    EXPECT_TRUE(activeTexts().empty());
    EXPECT_EQ(slider().getRange(), 0);
}

// The scope is not simply the number of rows: 3 rows take 60 of 95 pixels, the other 35 hold one
// more whole row, and 3 + 1 gives 4. With a range of 3 there is nothing to scroll.
TEST_F(VectorTest, FewRowsCountTheRoomLeftAsRows)
{
    m_nRows = 3;
    m_pList->setAlign();
    settle();
    EXPECT_EQ(m_pList->getWidgets()->getChildren().size(), 5u) << "made at the first alignment";
    EXPECT_EQ(activeTexts().size(), 3u);
    EXPECT_EQ(slider().getRange(), 3);
    EXPECT_EQ(slider().getScope(), 4) << "3 rows and 35 pixels left: one more of 20";
}

// Uses a pane of its own instead of the fixture, so it has to run the update passes itself.
TEST(VectorLargeTest, TenThousandRowsBuildOnlyWhatFits)
{
    RegionPool pool;
    Pane pane;
    pane.setSize(Point{200, 200});
    auto list = std::make_shared<Vector<Label>>();
    pane.setRoot(list, "root");
    list->style(false, nullptr);
    list->setMinSize(Point{});
    list->setSize(Point{100, 95});
    int loads = 0;
    list->countFunction = [] { return 10000ul; };
    list->initFunction = [](Label& l)
    {
        l.setMinSize(Point{});
        l.setSize(Point{50, 20});
    };
    list->loadFunction = [&loads](Label&, unsigned long) { ++loads; };
    VX::GP::Region dirty;
    pane.update(dirty);
    pane.update(dirty);
    EXPECT_EQ(list->getWidgets()->getChildren().size(), 5u);
    // The bound leaves room for loading the five rows more than once, but fails as soon as the
    // work grows with the number of data rows.
    EXPECT_LT(loads, 20);
    EXPECT_EQ(list->getScrollbar()->getSlider()->getRange(), 10000);
}

// A request moves the slider no farther than needed. With four whole rows in view, row 8 becomes
// the last one at value 8 - 4 + 1 = 5; row 2 then lies above the view and becomes the first at
// value 2. Requests made without settle() between them replace each other.
TEST_F(VectorTest, SetScopeBringsTheRowIntoViewAndTheLastRequestWins)
{
    m_pList->setScope(8);
    settle();
    EXPECT_EQ(slider().getValue(), 5) << "a row below becomes the last visible";
    m_pList->setScope(2);
    settle();
    EXPECT_EQ(slider().getValue(), 2) << "a row above becomes the first visible";

    m_pList->setScope(9); // would scroll to 6
    m_pList->setScope(3); // visible at value 2: the pending row is dropped
    settle();
    EXPECT_EQ(slider().getValue(), 2);
    m_pList->setScope(3);
    m_pList->setScope(0);
    settle();
    EXPECT_EQ(slider().getValue(), 0);
}

TEST_F(VectorTest, KeysMoveTheFocusedRowAndSkipRowsThatCannotTakeIt)
{
    m_bFocusable = true;
    m_vecUnfocusable = {1};
    // The rows were loaded in SetUp() while m_bFocusable was off, so they must be loaded again
    // before they can take the focus.
    m_pList->setAlign();
    settle();
    EXPECT_TRUE(m_pList->areRowsFocusable());
    m_aPane.setFocus(*m_pList);

    EXPECT_TRUE(key(s_nKeyDown));
    EXPECT_EQ(focusedRow(), "0") << "no focused row: Down goes to the first";
    EXPECT_TRUE(key(s_nKeyDown));
    EXPECT_EQ(focusedRow(), "2") << "row 1 cannot take the focus";
    EXPECT_EQ(m_pList->getCursorRow(), 2);
    EXPECT_TRUE(key(s_nKeyEnd));
    EXPECT_EQ(focusedRow(), "9");
    EXPECT_EQ(slider().getValue(), 6) << "the cursor was scrolled into view";
    EXPECT_TRUE(key(s_nKeyHome));
    EXPECT_EQ(focusedRow(), "0");
    EXPECT_EQ(slider().getValue(), 0);

    // Focusing the list itself takes the focus off the row, which brings back the state without a
    // focused row.
    m_aPane.setFocus(*m_pList);
    EXPECT_TRUE(key(s_nKeyUp));
    EXPECT_EQ(focusedRow(), "9") << "no focused row: Up goes to the last";
}

// Without focusable rows the keys move the slider instead of a cursor. Page Down goes on by the
// scope of 4, and End stops at 10 - 4 = 6.
TEST_F(VectorTest, PlainListScrollsWithTheKeysAndTheWheel)
{
    std::vector<int> cursors;
    m_aPane.setFocus(*m_pList);
    EXPECT_FALSE(m_pList->areRowsFocusable());
    EXPECT_TRUE(key(s_nKeyPageDown));
    EXPECT_EQ(slider().getValue(), 4);
    EXPECT_TRUE(key(s_nKeyEnd));
    EXPECT_EQ(slider().getValue(), 6);
    EXPECT_TRUE(key(s_nKeyUp));
    EXPECT_EQ(slider().getValue(), 5);
    EXPECT_TRUE(key(s_nKeyHome));
    EXPECT_EQ(slider().getValue(), 0);
    EXPECT_EQ(activeTexts().front(), "0");

    UIA::MouseWheelEventData wheel;
    wheel.axis = 1;
    wheel.delta = 3;
    m_pList->onWheel(&wheel);
    settle();
    EXPECT_EQ(slider().getValue(), 3);
    EXPECT_EQ(activeTexts().front(), "3");
    wheel.axis = 0;
    m_pList->onWheel(&wheel);
    EXPECT_EQ(slider().getValue(), 3) << "a vertical list ignores the horizontal wheel";
}

TEST_F(VectorTest, AHorizontalListLeavesPageAndArrowKeys)
{
    auto list = std::make_shared<Vector<Button>>();
    m_pRoot->insertChild(list, "horizontal");
    list->style(true, nullptr);
    list->countFunction = [] { return 10ul; };
    list->initFunction = [](Button&) {};
    list->loadFunction = [](Button&, unsigned long) {};
    settle();
    UIA::KeyDownEventData data;
    // Codes the list does not use must come back as unhandled, so that the caller can offer them
    // elsewhere.
    for (std::uint32_t code : {12u, 13u, 14u, 15u})
    {
        data.key = code;
        EXPECT_FALSE(list->onKey(UIA::eEventKeyDown, &data)) << code;
    }
    for (std::uint32_t code : {s_nKeyHome, s_nKeyEnd})
    {
        data.key = code;
        EXPECT_TRUE(list->onKey(UIA::eEventKeyDown, &data)) << code;
    }
    // The modifier is a bit joined to the key code, so one field carries both.
    data.key = 65 | UIA::eModCommand;
    int selectAll = 0;
    list->selectAllRequested.connect([&] { ++selectAll; });
    EXPECT_TRUE(list->onKey(UIA::eEventKeyDown, &data));
    EXPECT_EQ(selectAll, 1);

    // This list never gets its callbacks and is in no pane, yet it must refuse the key instead of
    // calling an empty function.
    Vector<Button> unset;
    data.key = s_nKeyHome;
    EXPECT_FALSE(unset.onKey(UIA::eEventKeyDown, &data)) << "no callbacks, no keys";
}

TEST_F(VectorTest, DropPointsCountRowsAndTheDragLabelGoesBetweenThem)
{
    m_pList->getScrollbar()->setValue(5, true);
    settle();
    UIA::DragDropReceiveEventData receive;
    // Lower half of the second visible row, in pane coordinates.
    receive.position = Point{10 + 5, 10 + 20 + 15};
    // Pane y 45 is y 35 in the list, past the middle (30) of the row from 20 to 40. The drop goes
    // before visible row 2, and the slider value 5 makes that data row 7.
    EXPECT_EQ(m_pList->getBeforeRow(&receive), 7);
    // The overload for a point takes list coordinates and counts from the first visible row,
    // without the slider value: y 94 is past the middle (90) of the fifth row, so the answer is 5
    // and not 10.
    EXPECT_EQ(m_pList->getBeforeRow(Point{5, 94}), 5) << "past the middle of the last visible row";

    m_pList->showDragLabelBetweenRows(2);
    const Label& label = *m_pList->getDragLabel();
    EXPECT_TRUE(label.isVisible());
    // The gap before visible row 2 is at 2 x 20 = 40, and the label of 4 pixels is centred on it.
    EXPECT_EQ(label.getPos().y, 40 - 2);
    EXPECT_EQ(label.getSize().y, 4);
    ASSERT_NE(label.getAttribute("between_rows"), nullptr);
    m_pList->hideDragLabel();
    EXPECT_FALSE(label.isVisible());
}

TEST_F(VectorTest, RowDragOverTheFirstRowScrollsUpAfterTheDelayAndOnlyItsOwnListTakesIt)
{
    std::vector<int> drops;
    m_pList->activateRowDragBetweenRows(UIA::DragDropManager::eDropEffectMove,
                                        [&](UIA::DragDropReceiveEventData*, int dragged)
                                        { drops.push_back(dragged); });
    auto other = std::make_shared<Vector<Button>>();
    setUpList(other, Point{150, 10});
    // The other list would record -1, so a drop delivered to the wrong list shows up in drops.
    other->activateRowDragBetweenRows(UIA::DragDropManager::eDropEffectMove,
                                      [&](UIA::DragDropReceiveEventData*, int) { drops.push_back(-1); });
    EXPECT_NE(other->getRowDragFormat(), m_pList->getRowDragFormat());

    // Starting at 3 leaves rows above the view, without which scrolling up could not be seen.
    m_pList->getScrollbar()->setValue(3, true);
    settle();
    VectorBase::RowDraggingInsideFormat data(m_pList->getRowDragFormat(), 4);
    // The data is a local object registered by address, so the matching remove() at the end has to
    // run before it goes out of scope.
    UIA::DETAIL::RunningDrags::add(&data, nullptr);
    UIA::InternalClipBoardFormat internal;
    internal.setValue(&data, nullptr);
    UIA::ExchangeData exchange(internal, false);
    ASSERT_TRUE(exchange.isValid());

    auto dragOver = [&](Point panePoint)
    {
        UIA::DragDropRequestEventData request;
        request.position = panePoint;
        request.allowedEffects = UIA::DragDropManager::eDropEffectMove;
        request.data = &exchange;
        return m_aPane.onEvent(UIA::eEventDragRequest, &request);
    };
    EXPECT_FALSE(dragOver(Point{160, 15})) << "another list's format";
    EXPECT_TRUE(dragOver(Point{15, 15}));
    EXPECT_EQ(m_pList->getAutoScroll(), -1);
    EXPECT_TRUE(m_pList->getDragLabel()->isVisible());
    const int interval = m_aPane.getCommonTimeInterval(Pane::eIntervalCursorStep);
    // One unit short of the delay nothing may move yet; the next unit brings the first step from 3
    // to 2.
    runTimers(interval - 1);
    EXPECT_EQ(slider().getValue(), 3);
    runTimers(1);
    EXPECT_EQ(slider().getValue(), 2) << "scrolling starts after interval 2";
    runTimers(m_aPane.getCommonTimeInterval(Pane::eIntervalRepeat));
    EXPECT_EQ(slider().getValue(), 1) << "and repeats every interval 1";

    UIA::DragDropReceiveEventData receive;
    receive.position = Point{15, 15};
    receive.data = &exchange;
    EXPECT_TRUE(m_pList->onEvent(UIA::eEventDragReceive, &receive));
    // The callback gets the row number stored in the drag data, not the row under the pointer.
    EXPECT_EQ(drops, (std::vector<int>{4}));
    UIA::DragDropLeavedEventData leaved;
    m_pList->onEvent(UIA::eEventDragLeaved, &leaved);
    EXPECT_EQ(m_pList->getAutoScroll(), 0);
    EXPECT_FALSE(m_pList->getDragLabel()->isVisible());
    UIA::DETAIL::RunningDrags::remove(&data, nullptr);
}

} // namespace VectorTests
