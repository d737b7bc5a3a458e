/*
 * Checks pixel by pixel how the Pipsa's display is drawn, and when pictures and reports go out.
 * The list tests call the drawer directly on a white picture, so no thread takes part. The screen
 * tests go through the update thread: show() selects a screen, invalidates the display and
 * performs the pending updates on the calling thread, after which the picture, the fake display's
 * draws and the collected reports can be read at once. The last test works without synchronous
 * updates and destroys the handler while a real worker may be drawing.
 */
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/GrovellePipsa/DisplayDrawer.h"
#include "vx/hwl2/PadPropertyIds.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMapHandler.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/SynchronousUpdates.h"
#include "vx/hwl2/testing/TestResources.h"
#include "vx/uia/FreeType.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace GrovellePipsaScreenTests
{
namespace
{

using namespace VX::HWL2;
using VX::HWL2::TESTING::FakeController;
using VX::HWL2::TESTING::FakeLCDDisplay;
using VX::UIA::Testing::checkFilled;
using VX::UIA::Testing::checkPixels;
using VX::UIA::Testing::countPixels;
using VX::UIA::Testing::dominantColour;
using T = MapHandlerUpdateThread;
namespace Pipsa = VX::HWL2::GrovellePipsa;

constexpr std::uint32_t kInk = 0xFF000000;
constexpr std::uint32_t kPaper = 0xFFFFFFFF;

Display::DataDefs::List listOf(unsigned rows, unsigned current, unsigned highlighted)
{
    Display::DataDefs::List list;
    for (unsigned i = 0; i < rows; ++i)
        list.pushBack("Template");
    list.m_nCurrent = current;
    list.m_nHighlighted = highlighted;
    return list;
}

/// A drawer with the build's fonts, its picture white.
class PipsaListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so no test draws text
        // without its font.
        for (std::uint32_t font : {13u, 14u, 17u})
            ASSERT_TRUE(m_aResources.addFont(font)) << font;
        m_pDrawer = std::make_unique<Pipsa::DisplayDrawer>();
        // Starting from white means that a black pixel found later was put there by renderList().
        picture().clear(kPaper);
    }
    VX::UIA::Picture& picture() { return m_pDrawer->getScreenPicture(); }

    VX::HWL2::TESTING::TestResources m_aResources;
    std::unique_ptr<Pipsa::DisplayDrawer> m_pDrawer;
};

TEST_F(PipsaListTest, FiveRowsSpanTheWidthWithoutAScrollBar)
{
    // Five rows are as many as the window holds, so the black row may run on to x 127.
    Display::DataDefs::List list = listOf(5, 0, 0);
    m_pDrawer->renderList(picture(), &list);
    // The current row is black to the right edge; nothing right of the other rows.
    EXPECT_EQ(checkPixels(picture(), {{127, 14, kInk}, {120, 17, kInk}}), "");
    EXPECT_EQ(countPixels(picture(), {121, 23, 128, 62}, kInk), 0u);
}

TEST_F(PipsaListTest, SevenRowsEndEarlyAndShowTheThumb)
{
    Display::DataDefs::List list = listOf(7, 0, 0);
    m_pDrawer->renderList(picture(), &list);
    EXPECT_EQ(checkPixels(picture(), {{118, 17, kInk}, {120, 17, kPaper}}), "");
    // Rectangles leave out their right and bottom edges, so the thumb covers x 123 to 125 and y 15
    // to 46. The numbers fit a track of 45 pixels from y 15: five of seven rows give 45 * 5 / 7 =
    // 32.1, and 15 + 32 = 47 is the first white line below.
    EXPECT_EQ(checkFilled(picture(), {123, 15, 126, 47}, kInk), "");
    EXPECT_EQ(
        checkPixels(picture(), {{123, 47, kPaper}, {124, 14, kPaper}, {122, 30, kPaper}, {126, 30, kPaper}}),
        "");
    // The frame of the bar.
    EXPECT_EQ(checkPixels(picture(), {{121, 30, kInk}, {127, 30, kInk}}), "");
}

TEST_F(PipsaListTest, HighlightBelowTheWindowScrollsItIntoView)
{
    Display::DataDefs::List list = listOf(10, 0, 7);
    m_pDrawer->renderList(picture(), &list);
    // The window holds five rows, so the smallest scroll that shows row 7 starts at 7 - 5 + 1 = 3.
    // renderList() writes this back into the list it was given.
    EXPECT_EQ(list.m_nFirstVisible, 3u);
    // "04".."08": the highlighted row "08" is the last one, framed dotted; row "01" (current) is not shown.
    EXPECT_EQ(checkPixels(picture(), {{0, 54, kInk}, {0, 55, kPaper}, {1, 53, kInk}, {2, 53, kPaper}}), "");
    EXPECT_EQ(dominantColour(picture(), {0, 13, 119, 22}), kPaper);
    // The thumb covers rows 3..7 of 10: t(3) = 14, t(8) = 36.
    EXPECT_EQ(checkFilled(picture(), {123, 29, 126, 51}, kInk), "");
    // Both offsets count from y 15, the top of the track: 15 + 14 = 29 is the thumb's first line
    // and 15 + 36 = 51 the first one below it.
    EXPECT_EQ(checkPixels(picture(), {{124, 28, kPaper}, {124, 51, kPaper}}), "");
}

TEST_F(PipsaListTest, CurrentAndHighlightedRowIsFilledAndFramed)
{
    // On the white row of the test above the frame shows as black dots; on a filled row the same
    // frame has to show as white ones.
    Display::DataDefs::List list = listOf(3, 1, 1);
    m_pDrawer->renderList(picture(), &list);
    // Row 1 spans y 23..31: black, with the dotted frame cutting white dots into its edges.
    EXPECT_EQ(checkPixels(picture(),
                          {{1, 23, kInk}, {2, 23, kPaper}, {0, 24, kInk}, {0, 25, kPaper}, {127, 28, kInk}}),
              "");
    EXPECT_EQ(checkFilled(picture(), {120, 24, 126, 31}, kInk), "");
    // The other rows are white behind their text.
    EXPECT_EQ(countPixels(picture(), {120, 13, 128, 22}, kInk), 0u);
}

/// The Pipsa's screen thread on a fake controller with a display and the build's fonts, updated on the
/// test's thread.
class PipsaScreenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (std::uint32_t font : {13u, 14u, 17u})
            ASSERT_TRUE(m_aResources.addFont(font)) << font;
        m_aController.setLCDDisplayCount(1, Display::eDataFormatMonoVertical);
        m_pThread = ControllerUpdateThread::make<Pipsa::MapUpdateThread>(&m_aController);
        // Whole-number and float reports land in one vector, so a test can count them together.
        // The callbacks are in place before the controller is announced, so a stray report from
        // then on would upset those counts.
        m_pThread->setPropertyCallbacks(
            [this](unsigned id, unsigned value) {
                m_vecReports.push_back({id, float(value)});
            },
            [this](unsigned id, float value) {
                m_vecReports.push_back({id, value});
            });
        m_pThread->onControllerAvailable(true);
    }
    // The callbacks write to m_vecReports, which is declared last and would be destroyed before
    // the thread if this were left to the destructor.
    void TearDown() override { m_pThread.reset(); }

    Pipsa::MapUpdateThread& thread() { return *m_pThread; }
    FakeLCDDisplay& lcd() { return *m_aController.getFakeLCDDisplay(); }
    void show(T::eScreen screen)
    {
        // The explicit invalidate also covers state written directly into the thread, such as the
        // levels from setSoftKeyLevels().
        thread().setScreen(screen);
        thread().invalidateDisplays(0);
        thread().performPendingUpdates();
    }
    const VX::UIA::Picture& screen() { return thread().getScreenPicture(); }
    void setSoftKeyLevels(float a, float b, float c)
    {
        const std::lock_guard<std::recursive_mutex> lock(thread().getDisplayDataMutex());
        const float levels[3] = {a, b, c};
        for (unsigned k = 0; k < 3; ++k)
        {
            // A default state clears what an earlier call left behind, so the level is all that is
            // set.
            thread().m_aButtons[k] = Mapping::ButtonState();
            thread().m_aButtons[k].m_fLevel = levels[k];
        }
    }

    struct tReport
    {
        unsigned nId;
        float fValue;
    };

    VX::HWL2::TESTING::TestResources m_aResources;
    // Being declared ahead of m_pThread, this exists before SetUp() makes the thread and outlasts
    // it.
    VX::HWL2::TESTING::ScopedSynchronousUpdates m_aSynchronous;
    FakeController m_aController{64};
    ControllerUpdateThread::tHandle<Pipsa::MapUpdateThread> m_pThread;
    std::vector<tReport> m_vecReports;
};

TEST_F(PipsaScreenTest, SoftKeyBoxesFillOnlyAboveTheThreshold)
{
    // The limit itself does not fill a box: 0.0001 stays white and 0.00011 turns black. -0.5 fills
    // too, so the size of the level counts and not its sign.
    setSoftKeyLevels(0.0001f, 0.00011f, -0.5f);
    show(T::eMapping);
    EXPECT_EQ(dominantColour(screen(), {1, 1, 41, 10}), kPaper);
    EXPECT_EQ(dominantColour(screen(), {44, 1, 84, 10}), kInk);
    EXPECT_EQ(dominantColour(screen(), {87, 1, 127, 10}), kInk);
    // Outline of the first box with white corners.
    EXPECT_EQ(
        checkPixels(screen(), {{0, 5, kInk}, {41, 5, kInk}, {0, 0, kPaper}, {41, 10, kPaper}, {20, 0, kInk}}),
        "");
    // The template band and the line above the dial.
    EXPECT_EQ(checkPixels(screen(), {{0, 12, kInk}, {127, 22, kInk}, {0, 53, kInk}, {127, 53, kInk}}), "");
}

TEST_F(PipsaScreenTest, TabBarReplacesTheHeadline)
{
    show(T::eInstances);
    EXPECT_EQ(dominantColour(screen(), {0, 0, 128, 11}), kInk); // "INSTANCES" in white on black
    thread().setTabBar(true);
    show(T::eInstances);
    EXPECT_EQ(countPixels(screen(), {0, 0, 128, 12}, kInk), 0u);

    // Full levels would blacken all three soft-key boxes if these were still drawn. Just the
    // middle one is black below, so the tabs have taken their place.
    setSoftKeyLevels(1.0f, 1.0f, 1.0f);
    show(T::eMapping);
    // The KNOB tab is the current one; the others are outlined, and a line closes the bar.
    EXPECT_EQ(dominantColour(screen(), {44, 1, 84, 10}), kInk);
    EXPECT_EQ(dominantColour(screen(), {1, 1, 41, 10}), kPaper);
    EXPECT_EQ(dominantColour(screen(), {87, 1, 127, 10}), kPaper);
    EXPECT_EQ(checkPixels(screen(),
                          {{0, 0, kPaper}, {41, 0, kPaper}, {20, 0, kInk}, {1, 10, kInk}, {126, 10, kInk}}),
              "");

    show(T::eSettings);
    EXPECT_EQ(dominantColour(screen(), {87, 1, 127, 10}), kInk);
    EXPECT_EQ(dominantColour(screen(), {44, 1, 84, 10}), kPaper);
}

TEST_F(PipsaScreenTest, ContrastStepsStopAtTheTopAndReportOnce)
{
    lcd().setDisplayContrast(0, 0.98f);
    // The display was changed without the thread knowing; this call makes it read the contrast
    // again, and 0.98 becomes 98.
    thread().onControllerSettingsChanged(false);
    ASSERT_EQ(thread().getContrast(), 98u);
    show(T::eSettings);
    thread().setSettingsIndex(1);
    EXPECT_TRUE(thread().handleEncoder(0, 5));
    // 98 + 5 would be 103, so the value stops at 100. That is still a change, so the display is
    // set and one report goes out.
    EXPECT_EQ(thread().getContrast(), 100u);
    EXPECT_FLOAT_EQ(lcd().getDisplayContrast(0), 1.0f);
    ASSERT_EQ(m_vecReports.size(), 1u);
    EXPECT_EQ(m_vecReports[0].nId, PropertyId::s_nDisplayContrast);
    EXPECT_FLOAT_EQ(m_vecReports[0].fValue, 1.0f);
    // Taking the flag also clears it, so the check at the end tells about the second call alone.
    EXPECT_TRUE(thread().takeSettingsModified());

    lcd().setDisplayContrast(0, 0.25f); // so that a second call would show
    thread().incDisplayContrast(5);
    EXPECT_FLOAT_EQ(lcd().getDisplayContrast(0), 0.25f);
    EXPECT_EQ(m_vecReports.size(), 1u);
    EXPECT_FALSE(thread().takeSettingsModified());
}

TEST_F(PipsaScreenTest, RejectedPadSensitivityKeepsTheValueButReportsNothing)
{
    // A disconnected controller does not take the value. The thread still moves its own value to
    // 90 but reports nothing.
    m_aController.setConnected(false);
    thread().incPadSensitivity(-10);
    EXPECT_EQ(thread().getPadSensitivity(), 90u);
    EXPECT_TRUE(m_vecReports.empty());
    m_aController.setConnected(true);
    // This step starts from the stored 90, not from the last value the controller took: 90 - 10 =
    // 80, reported as 0.8.
    thread().incPadSensitivity(-10);
    EXPECT_EQ(thread().getPadSensitivity(), 80u);
    ASSERT_EQ(m_vecReports.size(), 1u);
    EXPECT_FLOAT_EQ(m_vecReports[0].fValue, 0.8f);
}

TEST_F(PipsaScreenTest, UnchangedScreenSendsNothingAndRedrawAllSendsTheWholePicture)
{
    show(T::eTemplates);
    const std::size_t draws = lcd().getDraws().size();
    ASSERT_GE(draws, 1u);
    show(T::eTemplates);
    EXPECT_EQ(lcd().getDraws().size(), draws);

    // The picture has not changed, so the extra draw comes from this flag alone.
    thread().setFullRedraw(true);
    show(T::eTemplates);
    ASSERT_EQ(lcd().getDraws().size(), draws + 1);
    EXPECT_FALSE(lcd().getDraws().back().m_bHasRect);

    // A change sends only its rectangle.
    thread().setTabBar(true);
    // This draw has a rectangle again, so the full redraw served a single update and did not stay
    // on.
    show(T::eTemplates);
    ASSERT_EQ(lcd().getDraws().size(), draws + 2);
    EXPECT_TRUE(lcd().getDraws().back().m_bHasRect);
    EXPECT_LE(lcd().getDraws().back().m_aRect.y2, 12);
}

TEST(PipsaScreenThreadsTest, AHandlerGoesWhileItsThreadDraws)
{
    VX::HWL2::TESTING::TestResources resources;
    resources.addFont(14);
    FakeController controller(64);
    controller.setLCDDisplayCount(1, Display::eDataFormatMonoVertical);
    auto handler = VX::HWL2::MapHandler::make<Pipsa::MapHandler>(&controller, 0);
    Pipsa::MapUpdateThreadBase& thread = handler->getScreenThread();
    thread.setScreen(T::eSettings);
    thread.onControllerAvailable(true);
    // The worker draws on its own thread: wait until it has, then let the handler go while it may be
    // drawing again. The thread must stop before the drawer part of its object goes.
    thread.invalidateDisplays(0);
    thread.performPendingUpdates();
    // The deadline turns a worker that never draws into a failed expectation instead of a test
    // that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (controller.getFakeLCDDisplay()->getDraws().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_FALSE(controller.getFakeLCDDisplay()->getDraws().empty());
    // The value differs from call to call to keep the worker busy when reset() comes. Nothing is
    // checked after that: the test passes if the destruction returns without a crash or a
    // deadlock.
    for (unsigned i = 0; i < 50; ++i)
        thread.onUIntPropertyChanged(PropertyId::s_nDisplayBacklight, i);
    handler.reset();
}

} // namespace
} // namespace GrovellePipsaScreenTests
