/*
 * Checks that an update thread started inside a ScopedSynchronousUpdates scope runs its start hook
 * and its passes on the calling thread, so a test can look at the result right after
 * performPendingUpdates. ThreadRecorder logs the hooks with thread and mask; in that log index 0
 * is the start and passes follow from index 1. Marking a display only notes the work, and
 * performPendingUpdates is the wake-up that draws it. HeldPassThread stops a pass midway so that a
 * second thread can ask meanwhile. Further tests cover the requested delay, the choice of mode at
 * start and a real screen thread.
 */
#include "vx/hwl2/testing/SynchronousUpdates.h"
#include "vx/gp/testing/ScopedTestClock.h"
#include "vx/hwl2/ControllerUpdateThread.h"
#include "vx/hwl2/Timestamp.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/TestDeviceMap.h"
#include "vx/hwl2/testing/TestDeviceScreenThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace SynchronousUpdatesTests
{

namespace
{

using namespace VX::HWL2;
using namespace std::chrono_literals;
using VX::GP::Testing::ScopedTestClock;
using VX::HWL2::TESTING::FakeController;
using VX::HWL2::TESTING::ScopedSynchronousUpdates;

/// Records where its hooks ran. With a follow-up set, the first pass marks display 2 and asks for a pass
/// from inside itself.
class ThreadRecorder : public ControllerUpdateThread
{
public:
    using ControllerUpdateThread::ControllerUpdateThread;
    using ControllerUpdateThread::setRequestedDelay;

    struct tCall
    {
        std::thread::id thread;
        std::uint32_t mask = 0; ///< 0 for the start
    };

    // Returns a copy made under the lock, because a pass may append from another thread while the
    // test looks at the log.
    std::vector<tCall> getCalls()
    {
        std::lock_guard<std::mutex> lock(m_mtxCalls);
        return m_vecCalls;
    }
    // Reads without the lock, so call it only when no pass can be running.
    int getDeepestNesting() const { return m_nDeepest; }
    bool m_bFollowUp = false;

protected:
    void onThreadStarted() override { record(0); }
    void drawDisplays(std::uint32_t mask) override
    {
        // Counts how deep drawDisplays is inside itself. A pass run directly from the request
        // below would raise the depth to 2.
        ++m_nNesting;
        m_nDeepest = std::max(m_nDeepest, m_nNesting);
        record(mask);
        if (m_bFollowUp)
        {
            // Cleared before asking again, otherwise each pass would ask for another one without
            // end.
            m_bFollowUp = false;
            invalidateDisplays(2);
            performPendingUpdates();
        }
        --m_nNesting;
    }

private:
    // Mask 0 marks the start, which works as long as passes come with at least one display bit
    // set.
    void record(std::uint32_t mask)
    {
        std::lock_guard<std::mutex> lock(m_mtxCalls);
        m_vecCalls.push_back({std::this_thread::get_id(), mask});
    }

    std::mutex m_mtxCalls;
    std::vector<tCall> m_vecCalls;
    int m_nNesting = 0;
    int m_nDeepest = 0;
};

// The controller is a fixture member, so it outlives the update threads that the tests create as
// locals with its address.
class SynchronousUpdatesTest : public testing::Test
{
protected:
    FakeController m_aController{4};
};

TEST_F(SynchronousUpdatesTest, StartAndPassesRunAtOnceOnTheCallersThread)
{
    ScopedSynchronousUpdates synchronous;
    auto thread = ControllerUpdateThread::make<ThreadRecorder>(&m_aController);
    thread->onControllerAvailable(true);
    EXPECT_TRUE(thread->isStarted());
    EXPECT_TRUE(thread->isSynchronous());
    // No waiting is needed: the start hook has run by the time onControllerAvailable returns.
    ASSERT_EQ(thread->getCalls().size(), 1u);
    EXPECT_EQ(thread->getCalls()[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(m_aController.getLEDUpdates().empty()); // the start marks wait for a wake-up

    thread->performPendingUpdates();
    ASSERT_EQ(thread->getCalls().size(), 2u);
    EXPECT_EQ(thread->getCalls()[1].thread, std::this_thread::get_id());
    // The start left display 1 and the LEDs marked, so the first wake-up draws mask 1 and sends
    // one LED update.
    EXPECT_EQ(thread->getCalls()[1].mask, 1u);
    EXPECT_EQ(m_aController.getLEDUpdates(), (std::vector<bool>{true}));

    // Nothing marked: no pass. Marked but not woken: no pass either.
    thread->performPendingUpdates();
    thread->invalidateDisplays(4);
    EXPECT_EQ(thread->getCalls().size(), 2u);
    thread->performPendingUpdates();
    ASSERT_EQ(thread->getCalls().size(), 3u);
    EXPECT_EQ(thread->getCalls()[2].mask, 4u);
    // Only display 4 was marked for this pass, so the LEDs are not sent again.
    EXPECT_EQ(m_aController.getLEDUpdates().size(), 1u);

    // Stopped: marks wake nothing.
    thread->onControllerAvailable(false);
    thread->invalidateLEDs();
    thread->performPendingUpdates();
    EXPECT_EQ(thread->getCalls().size(), 3u);
}

TEST_F(SynchronousUpdatesTest, APassAskedForInsideAPassRunsAfterIt)
{
    ScopedSynchronousUpdates synchronous;
    auto thread = ControllerUpdateThread::make<ThreadRecorder>(&m_aController);
    thread->onControllerAvailable(true);
    // Set after the start, so the first pass is the one that asks for the follow-up.
    thread->m_bFollowUp = true;
    thread->performPendingUpdates();
    const auto calls = thread->getCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].mask, 1u);
    EXPECT_EQ(calls[2].mask, 2u);
    // The log alone can't tell a nested pass from a later one, since both give masks 1 and 2 in
    // that order. A depth of 1 shows that the request was put off until the first pass had
    // returned.
    EXPECT_EQ(thread->getDeepestNesting(), 1);
}

TEST_F(SynchronousUpdatesTest, PassesRunOnTheThreadThatAsks)
{
    ScopedSynchronousUpdates synchronous;
    auto thread = ControllerUpdateThread::make<ThreadRecorder>(&m_aController);
    thread->onControllerAvailable(true);
    std::thread::id caller;
    std::thread other(
        [&]
        {
            caller = std::this_thread::get_id();
            thread->performPendingUpdates();
        });
    // The join makes it safe to read the id that the other thread wrote.
    other.join();
    ASSERT_EQ(thread->getCalls().size(), 2u);
    EXPECT_EQ(thread->getCalls()[1].thread, caller);
}

/// Holds its first pass until the test lets it go (at most 5 s, so a caller that waits fails the test
/// rather than hanging it).
class HeldPassThread : public ThreadRecorder
{
public:
    using ThreadRecorder::ThreadRecorder;

    // Returns false if no pass arrived within 5 s. The predicate also covers a pass that was held
    // before this call.
    bool waitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_mtxHold);
        return m_cvHold.wait_for(lock, 5s, [&] { return m_bHeld; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mtxHold);
        m_bReleased = true;
        m_cvHold.notify_all();
    }
    // Written by the thread that runs the pass; read it after joining that thread.
    bool m_bTimedOut = false;

protected:
    // Records first and holds afterwards, so once waitUntilHeld returns true the held pass is
    // already in the log. Later passes find m_bHeld set and go straight through.
    void drawDisplays(std::uint32_t mask) override
    {
        ThreadRecorder::drawDisplays(mask);
        std::unique_lock<std::mutex> lock(m_mtxHold);
        if (m_bHeld)
            return;
        m_bHeld = true;
        m_cvHold.notify_all();
        // The wait gives up the mutex, which lets release() set its flag. It returns the
        // predicate's last value, so false means that 5 s went by without a release.
        m_bTimedOut = !m_cvHold.wait_for(lock, 5s, [&] { return m_bReleased; });
    }

private:
    std::mutex m_mtxHold;
    std::condition_variable m_cvHold;
    bool m_bHeld = false;
    bool m_bReleased = false;
};

TEST_F(SynchronousUpdatesTest, AWakeUpDuringAnotherThreadsPassIsRunByThatThread)
{
    ScopedSynchronousUpdates synchronous;
    auto thread = ControllerUpdateThread::make<HeldPassThread>(&m_aController);
    thread->onControllerAvailable(true);
    std::thread::id first;
    std::thread other(
        [&]
        {
            first = std::this_thread::get_id();
            thread->performPendingUpdates();
        });
    ASSERT_TRUE(thread->waitUntilHeld());
    // The pass on the other thread is held: this wake-up must not wait for it.
    thread->invalidateDisplays(8);
    thread->performPendingUpdates();
    // Still the start and the held pass: the wake-up came back without drawing.
    EXPECT_EQ(thread->getCalls().size(), 2u);
    thread->release();
    other.join();
    EXPECT_FALSE(thread->m_bTimedOut);
    const auto calls = thread->getCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].mask, 8u);
    // The thread that was held picks up mark 8 once its own pass ends, although this thread asked
    // for it.
    EXPECT_EQ(calls[2].thread, first);
}

TEST_F(SynchronousUpdatesTest, RequestedDelayAdvancesTheTestClock)
{
    ScopedTestClock clock(0);
    ScopedSynchronousUpdates synchronous;
    auto thread = ControllerUpdateThread::make<ThreadRecorder>(&m_aController);
    thread->onControllerAvailable(true);
    thread->setRequestedDelay(40);
    thread->performPendingUpdates();
    EXPECT_EQ(thread->getCalls().size(), 2u);
    EXPECT_EQ(clock.getSlept(), 40ms);
    // Ticks are nanoseconds: the clock starts at 0 and the 40 ms delay moves it to 40,000,000.
    EXPECT_EQ(Timestamp::now().getTicks(), 40000000);
}

TEST_F(SynchronousUpdatesTest, TheModeIsChosenAtEachStart)
{
    auto before = ControllerUpdateThread::make<ThreadRecorder>(&m_aController);
    before->onControllerAvailable(true);
    auto inside = ControllerUpdateThread::make<ThreadRecorder>(&m_aController);
    {
        ScopedSynchronousUpdates synchronous;
        EXPECT_FALSE(before->isSynchronous()); // started before the scope: keeps its worker
        inside->onControllerAvailable(true);
    }
    // Started inside: synchronous until stopped.
    EXPECT_TRUE(inside->isSynchronous());
    inside->performPendingUpdates();
    EXPECT_EQ(inside->getCalls().size(), 2u);
    inside->onControllerAvailable(false);
    // Restarted outside the scope, so this start gets a worker thread.
    inside->onControllerAvailable(true);
    EXPECT_FALSE(inside->isSynchronous());
    inside->onControllerAvailable(false);
    // The log holds the first start, the pass and then the second start at index 2. It is read
    // after the stop, when the worker has made its entry.
    EXPECT_NE(inside->getCalls()[2].thread, std::this_thread::get_id()); // its worker's start

    before->performPendingUpdates();
    before->onControllerAvailable(false);
    EXPECT_NE(before->getCalls()[0].thread, std::this_thread::get_id());
}

/// The test device's screens drawn synchronously: the first draw reaches the display before the call
/// returns, and a screen change that wakes the thread under the display-data lock draws at once.
TEST_F(SynchronousUpdatesTest, ScreenThreadDrawsBeforeTheCallReturns)
{
    ScopedSynchronousUpdates synchronous;
    // Controller and map are handed over by address, so they are declared before the thread and
    // destroyed after it.
    FakeController controller(16);
    controller.setLCDDisplayCount(1, VX::HWL2::Display::eDataFormat(0));
    TESTING::TestDeviceMap map;
    auto thread =
        ControllerUpdateThread::make<TESTING::TestDeviceScreenThread>(&controller, VX_HWL2_TEST_FONT_FILE);
    thread->attachData(MapHandlerUpdateThread::eMapping, {&map}, 0);
    thread->onControllerAvailable(true);
    thread->performPendingUpdates();
    const std::size_t first = controller.getFakeLCDDisplay()->getDraws().size();
    EXPECT_EQ(first, 1u);
    thread->showPage(MapHandlerUpdateThread::eInstances, false, false);
    // No performPendingUpdates here: showPage wakes the thread itself, and the new draw is there
    // when it returns.
    EXPECT_GT(controller.getFakeLCDDisplay()->getDraws().size(), first);
    thread->onControllerAvailable(false);
}

TEST(TestClockTimestampTest, TimestampsFollowTheTestClock)
{
    ScopedTestClock clock(1000);
    EXPECT_EQ(Timestamp::now().getTicks(), 1000);
    clock.advance(2s);
    // 2 s are 2,000,000,000 ticks, added to the 1,000 the clock started with.
    EXPECT_EQ(Timestamp::now().getTicks(), 2000001000);
}

} // namespace

} // namespace SynchronousUpdatesTests
