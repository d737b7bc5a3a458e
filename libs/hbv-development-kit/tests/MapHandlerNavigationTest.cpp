/*
 * Drives a handler with switch presses and direct calls, then checks the page, section, deck or
 * shift state that results and what was recorded on the way. Shift and deck act as two bits of a
 * page index: shift adds 1 and deck adds 2, so both together select page 3. Each fixture registers
 * its control buttons and adds its pages first, then clears the records so that a test sees just
 * its own effects. A press used for navigation is consumed, which the tests observe as an empty
 * list of MIDI sends.
 */
#include "MapHandlerTestSupport.h"

#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerMap.h"

namespace VX::HWL2::MAPTEST::MapHandlerNavigationTests
{
namespace
{

/// Switch 0 ("ButtonShift") is the shift button of section 0; the page set has four pages.
class MapHandlerShiftTest : public MapHandlerFixture
{
protected:
    // The pages are added after the button is registered, and the records are cleared last so that
    // neither step shows up in a test's counts. `page(3)` only makes sure index 3 exists; the
    // current page stays 0.
    void SetUp() override
    {
        handler().registerControlForMode(0, 0, kMapPropShiftMode);
        page(3);
        clearRecords();
    }
    // Mode 0 is momentary and mode 1 toggles. Setting the property also releases a held shift,
    // even when the value stays the same, so call this before the presses a test depends on.
    void setShiftMode(unsigned mode)
    {
        handler().setTemplateProperty(
            MapProperty::makeInteger(kMapPropShiftMode, mode, MapProperty::kFlagLock));
        clearRecords();
    }
};

TEST_F(MapHandlerShiftTest, MomentaryShiftSelectsPageOneWhileHeldAndIsConsumed)
{
    setShiftMode(0);
    press(0, true);
    EXPECT_EQ(currentPageIndex(), 1u);
    EXPECT_TRUE(handler().isShiftPressed(0));
    // The record holds page set numbers, not page indexes: the single 0 means that page set 0
    // changed once, although the new page is 1.
    EXPECT_EQ(m_vecPageChanges, std::vector<unsigned>{0});
    ASSERT_EQ(countUpdates(IMapControllerSupport::eUpdatePage), 1);
    // Consumed: the shift button's own assignment sends nothing and no value update follows.
    EXPECT_TRUE(sends().empty());
    EXPECT_EQ(countUpdates(IMapControllerSupport::eUpdateValues), 0);
    EXPECT_TRUE(m_vecTouched.empty());

    press(0, false);
    EXPECT_EQ(currentPageIndex(), 0u);
    EXPECT_TRUE(sends().empty());
}

TEST_F(MapHandlerShiftTest, ToggleShiftFlipsOnPressOnly)
{
    // In toggle mode the press, release, press sequence gives pages 1, 1, 0: the release leaves
    // the state alone and the second press turns shift off.
    setShiftMode(1);
    press(0, true);
    EXPECT_EQ(currentPageIndex(), 1u);
    press(0, false);
    EXPECT_EQ(currentPageIndex(), 1u);
    press(0, true);
    EXPECT_EQ(currentPageIndex(), 0u);
    EXPECT_TRUE(sends().empty());
}

TEST_F(MapHandlerShiftTest, ShiftAndDeckSelectPageThreeOrStay)
{
    // Toggle mode lets shift stay on without being held, and the deck bit is already set when
    // shift arrives, so the index goes from 2 to 2 + 1 = 3.
    handler().registerControlForMode(0, 3, kMapPropDeckState);
    setShiftMode(1);
    press(3, true); // deck on: page 2
    press(0, true); // shift on: page 3
    EXPECT_EQ(currentPageIndex(), 3u);
    EXPECT_EQ(handler().getPageIndexFromNavigationState(0), 3u);

    // With three pages, page 3 does not exist: the current page stays.
    auto& pages = currentMap().getPageSet().getPagesWritable();
    // The page removed here is the current one, so another page has to be made current before the
    // handler is asked again. Shift and deck still ask for index 3 while only 0 to 2 exist, so the
    // update reports false and page 1 remains.
    pages.pop_back();
    currentMap().getPageSet().setCurrentPage(pages[1].get());
    EXPECT_FALSE(handler().updateCurPage(true));
    EXPECT_EQ(currentPageIndex(), 1u);
}

TEST_F(MapHandlerShiftTest, NoPageChangeWithoutFocusOrDevice)
{
    for (const auto& state : {std::make_pair(true, false), std::make_pair(false, true)})
    {
        // The first pass leaves shift pressed. Without this reset the second pass could not show
        // that its own press set the state.
        handler().resetShiftState();
        handler().setActive(state.first, state.second);
        press(0, true);
        EXPECT_TRUE(handler().isShiftPressed(0));
        EXPECT_EQ(currentPageIndex(), 0u);
        EXPECT_TRUE(m_vecPageChanges.empty());
        // Still consumed.
        EXPECT_TRUE(sends().empty());
    }
}

TEST_F(MapHandlerShiftTest, RegisteringTwiceKeepsTheFirstControl)
{
    // `SetUp` has already given section 0 switch 0 as its shift button, so this second
    // registration has no effect and switch 5 does not act as shift.
    handler().registerControlForMode(0, 5, kMapPropShiftMode);
    setShiftMode(0);
    press(5, true);
    EXPECT_FALSE(handler().isShiftPressed(0));
    press(0, true);
    EXPECT_TRUE(handler().isShiftPressed(0));
}

TEST_F(MapHandlerShiftTest, PageIndexRoundTrip)
{
    handler().registerControlForMode(0, 3, kMapPropDeckState);
    for (unsigned long index = 0; index < 4; ++index)
    {
        handler().updateShiftDeckStatesFromPageIndex(0, index);
        EXPECT_EQ(handler().getPageIndexFromNavigationState(0), index);
    }
    // Index 4 is one past the last combination of the two bits. The state still reads 3, as after
    // the loop's last pass, and does not wrap round to 0.
    handler().updateShiftDeckStatesFromPageIndex(0, 4);
    EXPECT_EQ(handler().getPageIndexFromNavigationState(0), 3u);
}

TEST_F(MapHandlerShiftTest, ChangingShiftModeResetsShift)
{
    setShiftMode(1);
    press(0, true);
    ASSERT_TRUE(handler().isShiftPressed(0));
    // The same mode is set again on purpose: the reset comes from setting the property, not from a
    // changed value.
    setShiftMode(1);
    EXPECT_FALSE(handler().isShiftPressed(0));
}

// One page-set action with the outcome expected from a single press. `bConsumed` means the press
// must not reach the button's own assignment; the four numbers are the expected request counts.
struct tActionCase
{
    const char* strName;
    std::uint32_t eAction;
    bool bConsumed;
    int nNextPage, nPreviousPage, nNextTemplate, nPreviousTemplate;
};

// GoogleTest finds this function through the argument's namespace, so it has to stay beside the
// struct. It makes failures show the case name instead of raw bytes.
void PrintTo(const tActionCase& c, std::ostream* os)
{
    *os << c.strName;
}

class MapHandlerPageSetButtonTest : public MapHandlerFixture,
                                    public ::testing::WithParamInterface<tActionCase>
{
};

TEST_P(MapHandlerPageSetButtonTest, ActionDecidesWhatAPressDoes)
{
    const tActionCase& c = GetParam();
    // Index 2 must exist, as it is the target that the select action jumps to.
    page(2);
    PageSetNavigation info;
    info.m_eAction = c.eAction;
    info.m_nPageSet = 0;
    info.m_nPage = 2;
    handler().setPageSetButton(TestDevicePage::kFirstPageButton, info);
    // The button gets a real note assignment, so a press that is not consumed does send something.
    // Without it an empty send list would prove nothing.
    Assignment& a = assignment("Button1");
    a.setMidiType(IMidiAssignment::eNote);
    a.setButtonBehavior(IButtonAssignment::eGate);

    // Releases are never consumed by page-set buttons.
    press(TestDevicePage::kFirstPageButton, true);
    EXPECT_EQ(sends().empty(), c.bConsumed);
    TestMapHandler& h = handler();
    EXPECT_EQ(h.m_nNextPage.load(), c.nNextPage);
    EXPECT_EQ(h.m_nPreviousPage.load(), c.nPreviousPage);
    EXPECT_EQ(h.m_nNextTemplate.load(), c.nNextTemplate);
    EXPECT_EQ(h.m_nPreviousTemplate.load(), c.nPreviousTemplate);
    // Only the select action moves the page here. The next and previous actions are merely counted
    // by the test handler, so for "NextPage" the count is 1 and the index is still 0.
    EXPECT_EQ(currentPageIndex(), c.eAction == PageSetNavigation::eActionSelectPage ? 2u : 0u);
}

// Actions 4 and 9 both let the press through to the assignment. The names also become part of the
// test names, so they must be unique and contain only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Actions, MapHandlerPageSetButtonTest,
                         ::testing::Values(tActionCase{"SelectPage", 1, true, 0, 0, 0, 0},
                                           tActionCase{"NextPage", 2, true, 1, 0, 0, 0},
                                           tActionCase{"PreviousPage", 3, true, 0, 1, 0, 0},
                                           tActionCase{"MapsNormally", 4, false, 0, 0, 0, 0},
                                           tActionCase{"NextTemplate", 5, true, 0, 0, 1, 0},
                                           tActionCase{"PreviousTemplate", 6, true, 0, 0, 0, 1},
                                           tActionCase{"Unknown", 9, false, 0, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<tActionCase>& info)
                         { return std::string(info.param.strName); });

TEST_F(MapHandlerFixture, PageSetNavigationBoundsAndDisabledSets)
{
    page(1);
    clearRecords();
    // An index equal to the page count is accepted and changes nothing.
    EXPECT_TRUE(handler().handlePageSetNavigation(0, 2));
    EXPECT_EQ(currentPageIndex(), 0u);
    EXPECT_TRUE(m_vecPageChanges.empty());

    EXPECT_TRUE(handler().handlePageSetNavigation(0, 1));
    EXPECT_EQ(currentPageIndex(), 1u);
    EXPECT_EQ(m_vecPageChanges, std::vector<unsigned>{0});
    // This has to be an ASSERT, since the next line reads element 0.
    ASSERT_EQ(handler().m_vecUpdates.size(), 1u);
    EXPECT_EQ(handler().m_vecUpdates[0].m_eCause, IMapControllerSupport::eUpdatePage);

    // Disabling the set makes even a valid index fail, and the current page is left at 1.
    handler().setPagesOfTypeEnabled(0, false);
    EXPECT_FALSE(handler().handlePageSetNavigation(0, 0));
    EXPECT_EQ(currentPageIndex(), 1u);
}

/// Three device sections; section 0 and 2 have shift (1, 57) and deck (8, 48) buttons.
class MapHandlerSectionTest : public MapHandlerFixture
{
protected:
    MapHandlerSectionTest() : MapHandlerFixture(3) {}
    // Section 1 gets no buttons, so the sections in use are not adjacent.
    void SetUp() override
    {
        handler().registerControlForMode(0, 1, kMapPropShiftMode);
        handler().registerControlForMode(0, 8, kMapPropDeckState);
        handler().registerControlForMode(2, 57, kMapPropShiftMode);
        handler().registerControlForMode(2, 48, kMapPropDeckState);
        page(3);
        clearRecords();
    }
};

TEST_F(MapHandlerSectionTest, DeckOfOtherSectionMarksItForUpdate)
{
    handler().setActive(true, false);
    // Switch 48 is the deck button of section 2 and raises the flag; switch 8, that of section 0,
    // clears it again.
    press(48, true);
    EXPECT_TRUE(handler().isDeckPressed(2));
    EXPECT_FALSE(handler().isDeckPressed(0));
    EXPECT_TRUE(handler().getOtherSectionNeedsUpdate());
    press(8, true);
    EXPECT_FALSE(handler().getOtherSectionNeedsUpdate());
}

TEST_F(MapHandlerSectionTest, SelectingASectionStoresItUnderTheLock)
{
    handler().setActive(true, false);
    handler().setOtherSectionNeedsUpdate(false);
    handler().selectDeviceSection(0);
    EXPECT_FALSE(handler().getOtherSectionNeedsUpdate());
    handler().selectDeviceSection(2);
    EXPECT_EQ(handler().getCurrentDeviceSection(), 2u);
    EXPECT_TRUE(handler().getOtherSectionNeedsUpdate());
    EXPECT_TRUE(m_vecPageChanges.empty());
    // With three sections the valid indexes are 0 to 2, so 3 is ignored and section 2 stays
    // selected.
    handler().selectDeviceSection(3);
    EXPECT_EQ(handler().getCurrentDeviceSection(), 2u);
}

TEST_F(MapHandlerSectionTest, DeckStateBitsGoToTheTemplate)
{
    handler().setDeckPressed(0, true);
    handler().setDeckPressed(2, false);
    handler().updateDeckState();
    // The bits run against the section order: section 0 contributes 2 and section 2 contributes 1.
    // Section 0 alone therefore gives 2, and both give 3.
    EXPECT_EQ(currentMap().getTemplateIntegerProperty(kMapPropDeckState, 0), 2u);
    handler().setDeckPressed(2, true);
    handler().updateDeckState();
    EXPECT_EQ(currentMap().getTemplateIntegerProperty(kMapPropDeckState, 0), 3u);
    handler().resetDeckState();
    EXPECT_FALSE(handler().isDeckPressed(0));
    EXPECT_FALSE(handler().isDeckPressed(2));
}

} // namespace
} // namespace VX::HWL2::MAPTEST::MapHandlerNavigationTests
