/*
 * Tests two ways for threads to wait for each other. The event holds at most one pending signal,
 * which a successful wait consumes, so repeated signals merge into one wake-up. The semaphore
 * counts instead, so each post lets one more wait through.
 */
#include "vx/gp/HEvent.h"
#include "vx/gp/Semaphore.h"
#include "vx/gp/Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace HEventTests
{

namespace
{

using VX::GP::HEvent;
using VX::GP::Semaphore;
using VX::GP::Timer;

class HEventTest : public testing::Test
{
protected:
    // An event object is unusable until create succeeds, hence the fatal check before any test
    // body runs.
    void SetUp() override { ASSERT_TRUE(m_event.create()); }

    HEvent m_event;
};

TEST_F(HEventTest, TwoSignalsBeforeAWaitWakeExactlyOneWait)
{
    m_event.signal();
    m_event.signal();
    EXPECT_TRUE(m_event.wait(10));
    EXPECT_FALSE(m_event.wait(10));
}

TEST_F(HEventTest, WaitZeroTakesOnlyAPendingSignal)
{
    EXPECT_FALSE(m_event.wait(0));
    m_event.signal();
    EXPECT_TRUE(m_event.wait(0));
    EXPECT_FALSE(m_event.wait(0));
}

TEST_F(HEventTest, TimedWaitLastsAtLeastItsTimeOut)
{
    // Measured with the library's own timer. Only the lower bound is checked, because a busy
    // machine may wake the thread much later.
    const auto start = Timer::getCurrentTicks();
    EXPECT_FALSE(m_event.wait(30));
    EXPECT_GE(Timer::convertTicksToMS(Timer::getCurrentTicks() - start), 30u);
}

TEST_F(HEventTest, SignalFromAnotherThreadWakesAnUnlimitedWait)
{
    // It does not matter whether the signal comes before or after the wait begins, since an early
    // one stays pending.
    std::thread signaller([&] { m_event.signal(); });
    EXPECT_TRUE(m_event.wait(-1));
    signaller.join();
    std::thread again([&] { m_event.signal(); });
    m_event.wait();
    again.join();
    EXPECT_FALSE(m_event.wait(0));
}

TEST_F(HEventTest, ConcurrentSignalsCoalesceIntoOneWakeUp)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 2000; ++i)
                    m_event.signal();
            });
    // Joining first makes sure that the 8 * 2000 = 16000 signals have been sent, so the second
    // wait cannot meet a late one.
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(m_event.wait(0));
    EXPECT_FALSE(m_event.wait(0));
}

TEST_F(HEventTest, DestroyedEventCanBeCreatedAgain)
{
    m_event.signal();
    m_event.destroy();
    EXPECT_FALSE(m_event.isCreated());
    m_event.destroy(); // harmless
    ASSERT_TRUE(m_event.create());
    EXPECT_FALSE(m_event.wait(0)); // the old signal is gone
}

TEST(SemaphoreTest, CountsEveryPost)
{
    // The initial count of 2 lets the first two waits return without any post, leaving the count
    // at zero for the thread.
    Semaphore semaphore(2);
    ASSERT_TRUE(semaphore.isCreated());
    semaphore.wait();
    semaphore.wait();
    std::atomic<int> taken{0};
    std::thread waiter(
        [&]
        {
            for (int i = 0; i < 3; ++i)
            {
                semaphore.wait();
                ++taken;
            }
        });
    for (int i = 0; i < 3; ++i)
        semaphore.post();
    // The join returns only once three waits have succeeded, so a lost post would show up as a
    // hang here rather than as a wrong count.
    waiter.join();
    EXPECT_EQ(taken.load(), 3);
}

} // namespace

} // namespace HEventTests
