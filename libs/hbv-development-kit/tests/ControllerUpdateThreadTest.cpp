/*
 * Checks the worker that redraws the displays and LEDs of a controller. Callers set marks with
 * invalidateDisplays and invalidateLEDs, and performPendingUpdates wakes the worker, which takes
 * the marks, updates and ends the pass with its idle hook. RecordingUpdateThread counts passes in
 * that hook, so a test wakes the worker, waits for a pass number and then reads the masks and LED
 * updates. A start through onControllerAvailable sets marks of its own for the LEDs and display 0,
 * which show up in the first pass. The last test holds a pass open to check that a change of
 * controller waits for it.
 */
#include "vx/hwl2/ControllerUpdateThread.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/testing/FakeController.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ControllerUpdateThreadTests
{

namespace
{

using namespace VX::HWL2;
using VX::HWL2::TESTING::FakeController;
using namespace std::chrono_literals;

/// Records the hooks and lets the test wait for a given number of finished passes.
class RecordingUpdateThread : public ControllerUpdateThread
{
public:
    using ControllerUpdateThread::ControllerUpdateThread;
    using ControllerUpdateThread::setRequestedDelay;

    /// Waits until `passes` passes have finished; false after 5 s.
    bool waitForPasses(int passes)
    {
        std::unique_lock<std::mutex> lock(m_mtxState);
        // The comparison is >=, so a pass that ended before the call counts as well and its
        // notification cannot be missed.
        return m_cvChanged.wait_for(lock, 5s, [&] { return m_nPasses >= passes; });
    }
    int getPasses()
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        return m_nPasses;
    }
    std::vector<std::uint32_t> getDrawMasks()
    {
        // Returns a copy made under the lock, as the worker may add a mask at the same time.
        std::lock_guard<std::mutex> lock(m_mtxState);
        return m_vecDrawMasks;
    }
    int getStarts()
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        return m_nStarts;
    }
    std::string getThreadName()
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        return m_strThreadName;
    }

protected:
    void onThreadStarted() override
    {
        // Runs on the worker, so pthread_self names the new thread and not that of the test.
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        std::lock_guard<std::mutex> lock(m_mtxState);
        ++m_nStarts;
        m_strThreadName = name;
    }
    void drawDisplays(std::uint32_t mask) override
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        m_vecDrawMasks.push_back(mask);
    }
    void onThreadDoIdleTasks() override
    {
        // Comes after the drawing and LED work of a pass, so once waitForPasses returns, the
        // results of that pass can be read.
        std::lock_guard<std::mutex> lock(m_mtxState);
        ++m_nPasses;
        m_cvChanged.notify_all();
    }

private:
    std::mutex m_mtxState;
    std::condition_variable m_cvChanged;
    int m_nPasses = 0;
    int m_nStarts = 0;
    std::vector<std::uint32_t> m_vecDrawMasks;
    std::string m_strThreadName;
};

class ControllerUpdateThreadTest : public testing::Test
{
protected:
    // Declared before m_pThread and so destroyed after it, because the thread is given a pointer
    // to this controller.
    FakeController m_aController{4};
    ControllerUpdateThread::tHandle<RecordingUpdateThread> m_pThread =
        ControllerUpdateThread::make<RecordingUpdateThread>(&m_aController);
};

TEST_F(ControllerUpdateThreadTest, MarksBeforeOneWakeUpGiveOnePass)
{
    m_pThread->onControllerAvailable(true);
    m_pThread->invalidateDisplays(1);
    m_pThread->invalidateDisplays(4);
    m_pThread->performPendingUpdates();
    ASSERT_TRUE(m_pThread->waitForPasses(1));
    // 1 and 4 merge to 5; the start's own mark for display 0 is bit 0 and adds nothing new. The
    // LED update below comes from the start as well, since the test marks no LEDs.
    EXPECT_EQ(m_pThread->getDrawMasks(), (std::vector<std::uint32_t>{5}));
    EXPECT_EQ(m_aController.getLEDUpdates(), (std::vector<bool>{true}));
    EXPECT_EQ(m_pThread->getStarts(), 1);
    // Linux keeps at most 15 characters of a thread name, which is the length of this one.
    EXPECT_EQ(m_pThread->getThreadName(), "ControllerUpdat");
}

TEST_F(ControllerUpdateThreadTest, MaskZeroMeansEveryDisplay)
{
    m_pThread->onControllerAvailable(true);
    m_pThread->performPendingUpdates(); // the start marks: LEDs and display 0
    // Waiting here keeps the two passes apart; otherwise the start marks could merge into the
    // second mask.
    ASSERT_TRUE(m_pThread->waitForPasses(1));
    m_pThread->invalidateDisplays(0);
    m_pThread->performPendingUpdates();
    ASSERT_TRUE(m_pThread->waitForPasses(2));
    EXPECT_EQ(m_pThread->getDrawMasks(), (std::vector<std::uint32_t>{1, 0xFFFFFFFFu}));
    // Still the one update of the start: the second pass found no LED mark.
    EXPECT_EQ(m_aController.getLEDUpdates().size(), 1u);
}

TEST_F(ControllerUpdateThreadTest, NothingHappensWithoutAWakeUpOrWithoutMarks)
{
    m_pThread->onControllerAvailable(true);
    m_pThread->performPendingUpdates();
    ASSERT_TRUE(m_pThread->waitForPasses(1));

    // Nothing invalid: no wake-up, so no pass.
    m_pThread->performPendingUpdates();
    // Marked but not woken: no update either.
    m_pThread->invalidateLEDs();
    // The wait gives false when the pass count has stayed at 1 for the whole 50 ms.
    EXPECT_FALSE(VX::GP::Testing::waitUntil([&] { return m_pThread->getPasses() != 1; }, 50ms));
    EXPECT_EQ(m_pThread->getPasses(), 1);
    EXPECT_EQ(m_aController.getLEDUpdates().size(), 1u);

    // The LED mark was kept and is taken now. No display was marked, so drawDisplays is not called
    // a second time.
    m_pThread->performPendingUpdates();
    ASSERT_TRUE(m_pThread->waitForPasses(2));
    EXPECT_EQ(m_aController.getLEDUpdates().size(), 2u);
    EXPECT_EQ(m_pThread->getDrawMasks().size(), 1u);
}

TEST_F(ControllerUpdateThreadTest, RequestedDelayComesBeforeThePass)
{
    m_pThread->onControllerAvailable(true);
    m_pThread->setRequestedDelay(40);
    // Taken before the wake-up, so the measured time includes the full delay. There is no upper
    // limit because scheduling can add to it.
    const auto start = std::chrono::steady_clock::now();
    m_pThread->performPendingUpdates();
    ASSERT_TRUE(m_pThread->waitForPasses(1));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
}

TEST_F(ControllerUpdateThreadTest, StopJoinsAndStartRunsAgain)
{
    m_pThread->onControllerAvailable(false); // never started: nothing
    EXPECT_FALSE(m_pThread->isStarted());

    m_pThread->onControllerAvailable(true);
    m_pThread->onControllerAvailable(true); // repeated: still one worker
    EXPECT_TRUE(m_pThread->isStarted());
    m_pThread->onControllerAvailable(false);
    EXPECT_FALSE(m_pThread->isStarted());
    EXPECT_EQ(m_pThread->getStarts(), 1); // the worker ran before the join returned
    // The start marks were still pending, but a stop without performPendingUpdates ends the worker
    // without a pass.
    EXPECT_EQ(m_pThread->getPasses(), 0);

    // Stopped: marks do not wake anything.
    m_pThread->invalidateDisplays(2);
    m_pThread->performPendingUpdates();

    m_pThread->onControllerAvailable(true);
    m_pThread->performPendingUpdates();
    ASSERT_TRUE(m_pThread->waitForPasses(1));
    EXPECT_EQ(m_pThread->getStarts(), 2);
    // A start begins from the LEDs and display 0; marks made while stopped are replaced.
    EXPECT_EQ(m_pThread->getDrawMasks(), (std::vector<std::uint32_t>{1}));
}

TEST_F(ControllerUpdateThreadTest, ControllerCanBeReplacedOrMissing)
{
    FakeController other(2);
    m_pThread->setController(&other);
    EXPECT_EQ(m_pThread->getController(), &other);
    m_pThread->onControllerAvailable(true);
    m_pThread->performPendingUpdates();
    ASSERT_TRUE(m_pThread->waitForPasses(1));
    EXPECT_EQ(other.getLEDUpdates().size(), 1u);
    EXPECT_TRUE(m_aController.getLEDUpdates().empty());

    // The pass still runs and counts without a controller; just the LED update falls away. The
    // thread belongs to the fixture and outlives the local other, so the pointer has to be
    // replaced before other goes out of scope.
    m_pThread->setController(nullptr);
    m_pThread->invalidateLEDs();
    m_pThread->performPendingUpdates();
    ASSERT_TRUE(m_pThread->waitForPasses(2));
    EXPECT_EQ(other.getLEDUpdates().size(), 1u);
    m_pThread->onControllerAvailable(false);
}

TEST(ControllerUpdateThreadStressTest, MarksFromManyThreadsAreNotLost)
{
    FakeController controller(1);
    auto thread = ControllerUpdateThread::make<RecordingUpdateThread>(&controller);
    thread->onControllerAvailable(true);
    std::vector<std::thread> markers;
    for (std::uint32_t t = 0; t < 4; ++t)
    {
        markers.emplace_back(
            [&thread, t]
            {
                for (int i = 0; i < 200; ++i)
                {
                    // Thread t marks the 8 bits from 8 * t on: t = 3 and i % 8 = 7 give bit 31. In
                    // 200 rounds each of its bits is marked 25 times, and the four threads
                    // together cover all 32.
                    thread->invalidateDisplays(1u << (8 * t + (i % 8)));
                    thread->performPendingUpdates();
                }
            });
    }
    for (std::thread& m : markers)
    {
        m.join();
    }
    // The markers have been joined, so no display mark can be added after this point.
    thread->performPendingUpdates();
    thread->invalidateLEDs();
    thread->performPendingUpdates();
    // Wait until the LED mark set last has been taken: every display mark before it was taken too.
    VX::GP::Testing::waitUntil([&] { return controller.getLEDUpdates().size() >= 2; });
    // Stops and joins the worker, so the list of masks is final when it is read.
    thread->onControllerAvailable(false);
    std::uint32_t seen = 0;
    for (std::uint32_t mask : thread->getDrawMasks())
    {
        // Marks may be merged into any number of passes, so the union is compared and not the
        // number of masks.
        seen |= mask;
    }
    EXPECT_EQ(seen, 0xFFFFFFFFu);
}

/// Holds its first display pass until the test lets it go.
class HeldPassThread : public ControllerUpdateThread
{
public:
    using ControllerUpdateThread::ControllerUpdateThread;

    bool waitUntilDrawing()
    {
        std::unique_lock<std::mutex> lock(m_mtxState);
        // Becomes true once the worker is inside drawDisplays, and gives false after 5 s.
        return m_cvChanged.wait_for(lock, 5s, [&] { return m_bDrawing; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        m_bReleased = true;
        m_cvChanged.notify_all();
    }

protected:
    void onThreadStarted() override {}
    void drawDisplays(std::uint32_t) override
    {
        std::unique_lock<std::mutex> lock(m_mtxState);
        m_bDrawing = true;
        m_cvChanged.notify_all();
        // The wait frees the mutex while the pass is held, so release can get in. The flag stays
        // set, and later passes run through.
        m_cvChanged.wait(lock, [&] { return m_bReleased; });
    }

private:
    std::mutex m_mtxState;
    std::condition_variable m_cvChanged;
    bool m_bDrawing = false;
    bool m_bReleased = false;
};

TEST(ControllerUpdateThreadSwapTest, AControllerSwapWaitsForThePassInFlight)
{
    // The old controller is destroyed right after the swap: no pass may still be using it then. Both live
    // on the heap: ThreadSanitizer forgets a mutex when its heap block is freed, not when a stack frame
    // that held one (an earlier test's) is reused.
    auto old = std::make_unique<FakeController>(1);
    auto thread = ControllerUpdateThread::make<HeldPassThread>(old.get());
    thread->onControllerAvailable(true);
    // The start's mark for display 0 is enough to bring the worker into drawDisplays.
    thread->performPendingUpdates();
    ASSERT_TRUE(thread->waitUntilDrawing());

    // launch::async forces a thread of its own; with a deferred call wait_for would return
    // deferred at once and show nothing about blocking.
    auto swapped = std::async(std::launch::async, [&] { thread->setController(nullptr); });
    // Still blocked after 100 ms, because the pass inside drawDisplays is not over.
    EXPECT_EQ(swapped.wait_for(100ms), std::future_status::timeout);
    thread->release();
    EXPECT_EQ(swapped.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(thread->getController(), nullptr);
    // The swap has returned, so the pass has ended and the worker no longer has this controller,
    // although the worker itself is still running.
    old.reset();
}

} // namespace

} // namespace ControllerUpdateThreadTests
