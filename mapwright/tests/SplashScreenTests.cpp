#include "vx/mapwright/SplashScreen.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/uia/EventTimer.h"
#include "vx/uia/Picture.h"
#include "vx/uia/TimerJob.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

namespace SplashScreenTests
{
namespace
{

using VX::SplashScreen;
using VX::UIA::Testing::HeadlessWindowImpl;

/// A start-up whose work is over at its first part, before the splash screen could be drawn.
class InstantJob : public VX::UIA::TimerJob
{
public:
    using TimerJob::TimerJob;

    void updateProgress() override {}
    bool doPartOfJob() override { return false; }
    void endOfJob() override
    {
        ++m_nEnds;
        TimerJob::endOfJob();
    }

    int m_nEnds = 0;
};

/// A splash screen that tells when it ends its modal loop.
class WatchedSplash : public SplashScreen
{
public:
    WatchedSplash() : SplashScreen(nullptr, 0x7) {}
    bool m_bEnded = false;

protected:
    void onPreDestroy() override
    {
        m_bEnded = true;
        SplashScreen::onPreDestroy();
    }
};

/// The splash screen over the headless backend, with a timer manager whose ticks the test gives, and the
/// project's skin at hand.
class SplashScreenTest : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void TearDown() override
    {
        m_aBackend->setModalHook(nullptr);
        ProjectSkinPane::TearDown();
    }

    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
    VX::UIA::EventTimerManager m_aTimers;
};

} // namespace

TEST_F(SplashScreenTest, TheEndWaitsForTheFirstPaint)
{
    struct tCase
    {
        const char* strName;
        /// The tick before which the window is painted; -1: never.
        int nPaintAt;
        /// The ticks after which the splash screen has gone, at least and at most.
        int nEndFrom;
        int nEndTo;
    };
    // The job ends at the first tick; a splash screen never painted goes about a second later.
    constexpr int unpainted = 1 + SplashScreen::s_nUnpaintedEndMs / VX::UIA::EventTimerManager::s_nTick;
    const tCase cases[] = {
        {"painted before the work ended", 0, 1, 1},
        {"painted after the work ended", 5, 5, 5},
        {"never painted", -1, unpainted - 1, unpainted + 1},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.strName);
        WatchedSplash splash;
        InstantJob job(&splash);
        int endedAt = -1;
        int endsAtFirstTick = 0;
        m_aBackend->setModalHook(
            [&](HeadlessWindowImpl& impl)
            {
                VX::UIA::Picture screen;
                for (int tick = 0; tick < 3 * unpainted; ++tick)
                {
                    if (tick == c.nPaintAt)
                    {
                        EXPECT_TRUE(impl.paint(screen));
                    }
                    if (splash.m_bEnded)
                    {
                        endedAt = tick;
                        return;
                    }
                    m_aTimers.notifySubscribers();
                    if (tick == 0)
                        endsAtFirstTick = job.m_nEnds;
                }
                splash.postEndDialog(); // a splash screen that never ended would keep the test waiting
            });
        EXPECT_TRUE(job.run());
        EXPECT_EQ(job.m_nEnds, 1);
        EXPECT_EQ(endsAtFirstTick, 1) << "the work was over at once";
        EXPECT_GE(endedAt, c.nEndFrom);
        EXPECT_LE(endedAt, c.nEndTo);
        EXPECT_EQ(splash.isPainted(), c.nPaintAt >= 0);
        EXPECT_FALSE(splash.hasImpl());
    }
}

TEST_F(SplashScreenTest, ThePanelColourOfTheSkinFillsItBehindItsLines)
{
    copyProjectSkin();
    SplashScreen splash(nullptr, 0x7);
    splash.loadDefaultStyleSheet("default.css");
    splash.setTitle("Mapwright");
    splash.setText("Starting the controllers...");
    VX::GP::Rect rect;
    std::size_t panel = 0;
    m_aBackend->setModalHook(
        [&](HeadlessWindowImpl& impl)
        {
            impl.getRect(rect, true);
            VX::UIA::Picture screen;
            EXPECT_TRUE(impl.paint(screen));
            // $panel of the default sheet.
            panel = VX::UIA::Testing::countPixels(
                screen, VX::GP::Rect{0, 0, rect.getWidth(), rect.getHeight()}, 0xFF2B2D31);
            splash.finished();
        });
    splash.show();
    EXPECT_EQ(rect.getWidth(), 440);
    EXPECT_GT(rect.getHeight(), 60);
    EXPECT_GT(panel, 440u * 60u);
    EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
}

} // namespace SplashScreenTests
