/*
 * Checks what the screens draw and which settings they report or send. Input goes through the
 * handler or straight to the screen thread; results are read from the fake LCD, the controller's
 * property log and the list filled by the property callbacks. Expected pictures are painted by a
 * second drawer with the same render functions and compared pixel by pixel, so no reference images
 * are needed. One test does without the fixture and runs the thread on a controller of its own.
 */
#include "GrovelleHalvarTestSupport.h"

#include "vx/gp/FourCC.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace GrovelleHalvarScreensTests
{
namespace
{

using namespace VX::HWL2;
using VX::GP::makeFourCC;
using VX::GP::Rect;
using VX::HWL2::GrovelleHalvar::DisplayDrawer;
using VX::HWL2::Testing::HalvarFixture;
using VX::UIA::Font;
using VX::UIA::Picture;
using namespace VX::UIA::Testing;
using T = MapHandlerUpdateThread;

// The same property numbers appear in the controller's property log and in the callbacks, so one
// constant serves to search both.
const std::uint32_t kPadS = makeFourCC("PadS");
const std::uint32_t kETSn = makeFourCC("ETSn");
const std::uint32_t kDisB = makeFourCC("DisB");
const std::uint32_t kFUsr = makeFourCC("FUsr");

class GrovelleHalvarScreensTest : public HalvarFixture
{
protected:
    // The base class goes first because thread() is used below to install the callbacks.
    void SetUp() override
    {
        HalvarFixture::SetUp();
        m_pScratch = std::make_unique<DisplayDrawer>();
        // Integer and float properties end up in one list, with floats stored as whole percent, so
        // 0.8 becomes 80. The value is rounded because a float just below 99 would be cut to 98 by
        // a plain cast.
        thread().setPropertyCallbacks([this](unsigned id, unsigned value)
                                      { m_vecReports.emplace_back(id, value); },
                                      [this](unsigned id, float value)
                                      { m_vecReports.emplace_back(id, unsigned(std::lround(100 * value))); });
    }

    /// Whether `area` of display `display` shows what `draw` paints into a picture of `background`.
    bool displayShows(std::uint32_t display, const Rect& area, std::uint32_t background,
                      const std::function<void(DisplayDrawer&, Picture&)>& draw)
    {
        Picture actual;
        // A display without a picture counts as a mismatch, so a check that expects false also
        // passes when nothing has been drawn.
        if (!shown(display, actual))
            return false;
        Picture& expected = m_pScratch->getScreenPicture(0);
        // The scratch picture is reused by each call, and without clearing it would still hold
        // what the call before painted.
        expected.clear(background);
        draw(*m_pScratch, expected);
        // x2 and y2 are exclusive. Pixels outside `area` are not compared, so `draw` may paint
        // more than the test is interested in.
        for (int y = area.y1; y < area.y2; ++y)
            for (int x = area.x1; x < area.x2; ++x)
                if (actual.getPixelUC(x, y) != expected.getPixelUC(x, y))
                    return false;
        return true;
    }
    /// The value of a setting of the bottom band in `column`, as `renderSetting` draws it.
    bool settingValueShows(std::uint32_t display, unsigned column, const char* value,
                           Font::eAlignment alignment, std::uint32_t colour)
    {
        const int x = DisplayDrawer::areaPos[column];
        // Compares only the box around the value, 93 by 28 pixels. The title lies outside it,
        // which is why renderSetting can be given null for it here.
        return displayShows(display, {x + 13, 244, x + 106, 272}, DisplayDrawer::s_nBlack,
                            [&](DisplayDrawer& drawer, Picture& picture)
                            { drawer.renderSetting(picture, column, nullptr, value, 0, alignment, colour); });
    }
    std::vector<std::pair<unsigned, unsigned>> reports(unsigned id) const
    {
        std::vector<std::pair<unsigned, unsigned>> found;
        for (const auto& r : m_vecReports)
            if (r.first == id)
                found.push_back(r);
        return found;
    }

    /// Draws the expected pictures, with the same fonts and test pictures.
    std::unique_ptr<DisplayDrawer> m_pScratch;
    std::vector<std::pair<unsigned, unsigned>> m_vecReports;
};

TEST_F(GrovelleHalvarScreensTest, PadSensitivityStepsBelowOnePercentSendNothing)
{
    handler().changeScreen(T::eSettings, true);
    ASSERT_FLOAT_EQ(thread().getPadSensitivity(), 1.0f);
    // The sensitivity is already at its maximum of 1.0, so turning up changes nothing.
    turn(0, 0.5f);
    // 0.996 still rounds to 100 percent, the value already in force, so there is nothing to send.
    turn(0, -0.004f);
    EXPECT_TRUE(propertySets(kPadS).empty());
    EXPECT_TRUE(reports(kPadS).empty());
    // Whether or not the small step before was kept, the result is 0.986 or 0.99, and both round
    // to 99 percent.
    turn(0, -0.01f);
    ASSERT_EQ(propertySets(kPadS).size(), 1u);
    EXPECT_EQ(reports(kPadS), (std::vector<std::pair<unsigned, unsigned>>{{kPadS, 99u}}));
}

TEST(GrovelleHalvarThreadTest, TouchSensitivityMovesInSevenSteps)
{
    VX::HWL2::TESTING::FakeController controller(213);
    auto thread = ControllerUpdateThread::make<GrovelleHalvar::MapUpdateThread>(&controller);
    std::vector<unsigned> steps;
    // A report under another property number is recorded as 99, which is no valid step, so it
    // would fail the comparison below.
    thread->setPropertyCallbacks(
        [&](unsigned id, unsigned value) { steps.push_back(id == kETSn ? value : 99); }, nullptr);
    // On a scale of seven steps, 0.3 lies at 2.1, 0.35 at 2.45 and 0.45 at 3.15, so only the
    // second move reaches a new step.
    ASSERT_FLOAT_EQ(thread->getTouchSensitivity(), 0.3f);
    thread->incTouchSensitivity(0.05f); // 0.35: still step 2
    EXPECT_TRUE(steps.empty());
    thread->incTouchSensitivity(0.1f); // 0.45: step 3
    EXPECT_EQ(steps, std::vector<unsigned>{3u});
    ASSERT_EQ(controller.getPropertySets().size(), 1u);
    EXPECT_EQ(controller.getPropertySets()[0].m_nValue, 3u);
    EXPECT_TRUE(thread->getSettingsChanged());
}

TEST_F(GrovelleHalvarScreensTest, BacklightStopsAtOnePercent)
{
    handler().changeScreen(T::eCalibration, true);
    // Turns far past the bottom of the range: the backlight has to stop at 0.01 and not at 0. The
    // display and the callback both get this as 1 percent.
    turn(3, -5.0f);
    EXPECT_FLOAT_EQ(thread().getBacklight(), 0.01f);
    EXPECT_EQ(m_aController.getFakeLCDDisplay()->getDisplayBacklight(0), 1u);
    EXPECT_EQ(reports(kDisB).back().second, 1u);
}

TEST_F(GrovelleHalvarScreensTest, ResetSendsWhatDiffersAndUndoRightAfterOpeningNothing)
{
    handler().changeScreen(T::eCalibration, true);
    int argument = 0;
    // The first reset sets known values, so the later ones find only the differences made here.
    // Calling the thread directly also gives access to the return value.
    thread().handleSwitch(7, true, argument); // all colours full, backlight 80
    thread().incDisplayColor(1, 2, -0.25f);
    // Brings the backlight to exactly 0.8, its reset value, which leaves the colour changed above
    // as the only difference.
    thread().incDisplayBacklight(0, 0.8f - thread().getBacklight());
    m_vecReports.clear();
    EXPECT_EQ(thread().handleSwitch(7, true, argument), 1); // "RESET"
    // Compares the whole list, so a report for a setting that already had its reset value would
    // fail. The 1 added to the property number selects display 1.
    EXPECT_EQ(m_vecReports,
              (std::vector<std::pair<unsigned, unsigned>>{{PropertyId::s_nDisplayContrastBlue + 1, 100u}}));
    EXPECT_FLOAT_EQ(thread().getDisplayColor(1, 2), 1.0f);

    // The reverse case: the colours are at their reset values and only the backlight differs, so
    // it alone may be reported, as 80.
    thread().incDisplayBacklight(0, -0.3f);
    m_vecReports.clear();
    thread().handleSwitch(7, true, argument);
    EXPECT_EQ(reports(kDisB), (std::vector<std::pair<unsigned, unsigned>>{{kDisB, 80u}}));

    handler().changeScreen(T::eMapping, true);
    press(26, true);
    press(65, true); // SHIFT + "Button4": calibration, with the values of now to undo to
    // SHIFT is let go before the check, since its release returns from the menu to the mapping
    // screen and must not do so from calibration.
    press(26, false);
    ASSERT_EQ(handler().getScreen(), T::eCalibration);
    m_vecReports.clear();
    EXPECT_EQ(thread().handleSwitch(8, true, argument), 1); // "UNDO"
    // Nothing has changed since the screen was opened, so the values to restore equal the current
    // ones and no report may follow.
    EXPECT_TRUE(m_vecReports.empty());
}

TEST_F(GrovelleHalvarScreensTest, LeavingTheSettingsAfterAChangeStoresThemOnce)
{
    handler().changeScreen(T::eSettings, true);
    turn(1, 0.3f);
    // A change by itself does not store anything; that happens on leaving the screen.
    EXPECT_TRUE(propertySets(kFUsr).empty());
    handler().changeScreen(T::eMapping, true);
    EXPECT_EQ(propertySets(kFUsr).size(), 1u);
    handler().changeScreen(T::eSettings, true);
    handler().changeScreen(T::eMapping, true);
    // The log is not cleared, so a count that is still 1 shows that the second visit, made without
    // a change, stored nothing.
    EXPECT_EQ(propertySets(kFUsr).size(), 1u);
}

TEST_F(GrovelleHalvarScreensTest, TemplatesScreenLoadsOnlyAnotherRow)
{
    handler().addTemplate("Second", false);
    handler().changeScreen(T::eTemplates, true);
    int argument = -1;
    // On the row of the current template the call returns 0 and leaves `argument` as it was, which
    // is why it starts at -1 and not at a valid index.
    EXPECT_EQ(thread().handleSwitch(9, true, argument), 0); // "ButtonEnter" on the current row
    EXPECT_EQ(argument, -1);
    turn(4, 0.1f);
    // The highlight is now on the second row: the call returns 2 and hands back row index 1
    // through `argument`.
    EXPECT_EQ(thread().handleSwitch(9, true, argument), 2);
    EXPECT_EQ(argument, 1);
    // The calls above went to the thread alone. The click takes the way through the handler, which
    // then makes the template current.
    click(52);
    EXPECT_EQ(handler().getCurrentTemplateIndex(), 1u);
}

TEST_F(GrovelleHalvarScreensTest, PagesScreenLoadsTheFirstListThatMoved)
{
    handler().changeScreen(T::ePages, true);
    // A turn of 0.1 moves a highlight by one row (lists step 5.2 rows per unit).
    turn(0, 0.1f); // knob pages
    // 0.1 at 5.2 rows per unit is 0.52 rows, which rounds to one row.
    turn(2, 0.1f); // pad pages
    click(52);     // "ButtonEnter"
    EXPECT_EQ(handler().currentMap().getCurrentPageIndex(0, 0), 1u);
    // Both highlights were moved, but one press of Enter loads the knob page alone and the pad
    // page stays at 0.
    EXPECT_EQ(handler().currentMap().getCurrentPageIndex(1, 0), 0u);
}

TEST_F(GrovelleHalvarScreensTest, KnobTouchCountsOnlyOnTheSettingsScreen)
{
    // Outside the settings screen the touch is reported as not handled.
    EXPECT_FALSE(handler().handleNavigationSwitch(91, true));
    handler().changeScreen(T::eSettings, true);
    EXPECT_TRUE(handler().handleNavigationSwitch(91, true));
    EXPECT_EQ(thread().getTouchMask(), 1u << 3);
    // While the knob is touched its value is drawn in another colour than the white the other
    // checks expect.
    EXPECT_TRUE(settingValueShows(0, 1, "5", Font::eAlignLeft, 0xFF00FFFF));
    EXPECT_TRUE(handler().handleNavigationSwitch(91, false));
    EXPECT_EQ(thread().getTouchMask(), 0u);
}

TEST_F(GrovelleHalvarScreensTest, ScreensShowTheirTexts)
{
    handler().changeScreen(T::eMenu, true);
    EXPECT_TRUE(settingValueShows(1, 0, "BARS", Font::eAlignLeft, 0xFFFFFFFF));
    // Confirms that the comparison can tell two texts apart. The check before it has already shown
    // that the display holds a picture.
    EXPECT_FALSE(settingValueShows(1, 0, "VALUES", Font::eAlignLeft, 0xFFFFFFFF));

    m_aController.setUIntProperty(kETSn, 7);
    thread().onUIntPropertyChanged(kETSn, 7);
    handler().changeScreen(T::eSettings, true);
    // The stored steps count from 0 and the screen from 1, so step 7 is shown as 8.
    EXPECT_TRUE(settingValueShows(0, 1, "8", Font::eAlignLeft, 0xFFFFFFFF));

    handler().setTemplateName(0, "");
    handler().changeScreen(T::eTemplates, true);
    EXPECT_TRUE(displayShows(0, {16, 63, 466, 93}, DisplayDrawer::s_nBackground,
                             [](DisplayDrawer& drawer, Picture& picture)
                             { drawer.renderTextLine(picture, 0, "Template 01:", "<unnamed>", 0, false); }));
}

TEST_F(GrovelleHalvarScreensTest, MappingScreenShowsPadsPitchBendAndTheCurrentGroupPage)
{
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        GrovelleHalvar::Map& map = handler().currentMap();
        // The page is selected before the pad is looked up, because the lookup goes through the
        // current pages: the pad disabled here has to be the one on group page C.
        map.selectPage(1, 0, 2); // group page C
        map.getAssignmentByID(makeControlId(ControlIdType::PadHit, 12))->setEnabled(false);
        Assignment* knob = map.getAssignmentByID(makeControlId(ControlIdType::Poti, 0));
        knob->setMidiType(IMidiAssignment::ePitchBend);
        // Pitch bend has 14 bits, 0 to 16383, with its centre at 8192; this is the "0.00" expected
        // at the end of the test.
        knob->setMidiValue(8192, true);
    }
    handler().setCurrentKnobDisplayColumnColor(0, 18);
    thread().setKnobMode(false);
    handler().changeScreen(T::eMapping, true);
    handler().changeScreen(T::eMapping, true);

    // Pad 12 is the first cell of the top row: disabled, "Off" on the black frame.
    const Rect padCell{8, 98, 118, 119};
    // The cell's rectangle includes its last column and row, while displayShows leaves out x2 and
    // y2, hence the added 1.
    EXPECT_TRUE(displayShows(1, {padCell.x1, padCell.y1, padCell.x2 + 1, padCell.y2 + 1},
                             DisplayDrawer::s_nBackground,
                             [&](DisplayDrawer& drawer, Picture& picture)
                             { drawer.renderPad(picture, padCell, "Off", DisplayDrawer::s_nBlack); }));
    // Only the cell of the current group page is coloured.
    Picture right;
    ASSERT_TRUE(shown(1, right));
    for (unsigned k = 0; k < 8; ++k)
    {
        // The eight cells form two rows of four: k = 5, for example, lies in column 1 of the lower
        // row, at y = 69.
        const int x = DisplayDrawer::areaPos[k % 4];
        const int y = k < 4 ? 40 : 69;
        // The row lies on the black top band: a cell without colour shows only its grey label.
        const auto dominant = dominantColour(right, {x, y, x + 110, y + 21});
        if (k == 2)
            EXPECT_EQ(dominant,
                      ColorDB::s_arrDeviceToColors[4][GrovelleHalvar::Group::kDefaultColor].m_nScreen);
        else
            EXPECT_EQ(dominant, DisplayDrawer::s_nBlack) << k;
    }
    // The pitch-bend knob at its centre, as text.
    EXPECT_TRUE(settingValueShows(0, 0, "0.00", Font::eAlignCenter, 0xFFFFFFFF));
}

TEST_F(GrovelleHalvarScreensTest, DisplaysGetWholePicturesThenOnlyWhatChanged)
{
    handler().changeScreen(T::eSettings, true);
    handler().changeScreen(T::eMapping, true);
    auto draws = m_aController.getFakeLCDDisplay()->getDraws();
    ASSERT_GE(draws.size(), 2u);
    // The last two draws are one per display, 0 before 1. Neither has a rectangle, which means
    // that the whole picture was sent after the change of screen.
    EXPECT_FALSE(draws[draws.size() - 2].m_bHasRect);
    EXPECT_FALSE(draws.back().m_bHasRect);
    EXPECT_EQ(draws[draws.size() - 2].m_nDisplay, 0u);
    EXPECT_EQ(draws.back().m_nDisplay, 1u);

    const std::size_t before = drawCount();
    // Invalidating alone must not cause a draw: the new pictures equal the ones last sent, so
    // there is no difference to transfer.
    thread().invalidateDisplays(0);
    thread().performPendingUpdates();
    EXPECT_EQ(drawCount(), before);

    thread().setKnobMode(false); // the knob values as text: only the bottom bands change
    thread().invalidateDisplays(0);
    thread().performPendingUpdates();
    draws = m_aController.getFakeLCDDisplay()->getDraws();
    ASSERT_GT(draws.size(), before);
    // Looks only at the draws added since `before`. Each has to be a partial update against an
    // earlier picture and may not start above the bottom band at y = 212.
    for (std::size_t i = before; i < draws.size(); ++i)
    {
        EXPECT_TRUE(draws[i].m_bHasRect);
        EXPECT_TRUE(draws[i].m_bHadPrevious);
        EXPECT_GE(draws[i].m_aRect.y1, 212);
    }
}

} // namespace
} // namespace GrovelleHalvarScreensTests
