/*
 * Checks the recursive lock CriticalSection, its guard AutoLock and the shared heap that holds the
 * sections' records. A section is set up with `init` before it is entered, and each `enter` needs
 * its own `leave` before another thread gets in. The heap tests compare the bytes held before and
 * after, so they take their baseline only once the heap itself is set up.
 */
#include "vx/gp/CriticalSection.h"
#include "vx/gp/AutoLock.h"

#include "vx/gp/testing/KernelEvents.h"
#include "vx/gp/testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace CriticalSectionTests
{

namespace
{

using VX::GP::AutoLock;
using VX::GP::CriticalSection;
using VX::GP::Testing::waitUntil;

TEST(CriticalSectionTest, EightThreadsEnteringRecursivelyKeepACounterExact)
{
    CriticalSection cs;
    ASSERT_TRUE(cs.init());
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    long counter = 0; // plain on purpose: only the section protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    cs.enter();
                    cs.enter();
                    // Read at depth two and written back at depth three. If the nested lock or its
                    // release let another thread in, both would store the same value and the total
                    // would fall short of 160000.
                    const long seen = counter;
                    {
                        AutoLock<CriticalSection> inner(cs);
                        counter = seen + 1;
                    }
                    cs.leave();
                    cs.leave();
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, long(kThreads) * kRounds);
}

TEST(CriticalSectionTest, EnteredThreeTimesMustBeLeftThreeTimes)
{
    CriticalSection cs;
    ASSERT_TRUE(cs.init());
    cs.enter();
    cs.enter();
    cs.enter();
    // Zero means that the thread has not reported its id yet; the wait below checks this before it
    // asks whether the thread sleeps.
    std::atomic<pid_t> otherThread{0};
    std::atomic<bool> otherInside{false};
    std::thread other(
        [&]
        {
            // Published before `enter`, since the thread blocks there and could not report it
            // afterwards.
            otherThread = VX::GP::Testing::currentThreadId();
            cs.enter();
            otherInside = true;
            cs.leave();
        });
    // Two of three levels are given back, so this thread still owns the section at depth one.
    cs.leave();
    cs.leave();
    // The other thread sleeps in `enter`: had the section been free, it would have gone through.
    EXPECT_TRUE(waitUntil([&] { return otherThread != 0 && VX::GP::Testing::isThreadAsleep(otherThread); }));
    EXPECT_FALSE(otherInside.load());
    EXPECT_TRUE(cs.isHeldByCurrentThread());
    cs.leave();
    other.join();
    EXPECT_TRUE(otherInside.load());
    EXPECT_FALSE(cs.isHeldByCurrentThread());
}

TEST(CriticalSectionTest, RecordsComeFromTheSharedHeapAndGoBack)
{
    // Sets up the heap first, so that its first packet is part of the baseline and not mistaken
    // for growth.
    ASSERT_TRUE(CriticalSection::staticInit());
    const auto held = CriticalSection::s_heap.getBytesHeld();
    {
        std::vector<CriticalSection> sections(200); // more than the first packet holds
        for (auto& section : sections)
            ASSERT_TRUE(section.init());
        EXPECT_GT(CriticalSection::s_heap.getBytesHeld(), held);
        EXPECT_TRUE(sections[0].init()); // already set up
    }
    // The destructors gave every record back, so only the first packet remains.
    EXPECT_EQ(CriticalSection::s_heap.getBytesHeld(), held);
}

TEST(CriticalSectionTest, ASectionOutlivingTheHeapOnlyForgetsItsRecord)
{
    CriticalSection early;
    ASSERT_TRUE(early.init());
    // Takes the heap away while `early` still counts as initialized, the state this test is about.
    CriticalSection::staticDeInit();
    EXPECT_FALSE(CriticalSection::s_heap.isConfigured());
    ASSERT_TRUE(CriticalSection::staticInit());
    CriticalSection late;
    ASSERT_TRUE(late.init());
    // Measured after `late` has its record, so a record wrongly returned by `early` would show as
    // a changed count.
    const auto held = CriticalSection::s_heap.getBytesHeld();
    early.deInit(); // its record went with the old heap: the new heap must stay untouched
    EXPECT_FALSE(early.isInitialized());
    EXPECT_EQ(CriticalSection::s_heap.getBytesHeld(), held);
    late.enter();
    late.leave();
}

TEST(CriticalSectionTest, AutoLockLeavesOnScopeExitAndOnUnlock)
{
    CriticalSection cs;
    ASSERT_TRUE(cs.init());
    {
        AutoLock<CriticalSection> lock(cs);
        EXPECT_TRUE(cs.isHeldByCurrentThread());
        // Frees the section before the scope ends; the guard's destructor still runs at the
        // closing brace, when there is nothing left to release.
        lock.unlock();
        EXPECT_FALSE(cs.isHeldByCurrentThread());
    }
    {
        AutoLock<CriticalSection> lock(cs);
        EXPECT_TRUE(cs.isHeldByCurrentThread());
    }
    EXPECT_FALSE(cs.isHeldByCurrentThread());
}

} // namespace

} // namespace CriticalSectionTests
