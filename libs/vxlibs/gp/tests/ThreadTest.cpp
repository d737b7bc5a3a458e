/*
 * Tests the thread layer: the record of the main thread, the mapping of priority classes to
 * numbers, the naming and priority of the calling thread, and the key for thread-local storage.
 * Checks that touch a thread's name or priority run on a short-lived worker, so the test runner's
 * own thread keeps its state. The main record and the key are shared by the whole process, so
 * their tests tear down what they set up and expect to start with nothing initialised.
 */
#include "vx/gp/Thread.h"
#include "vx/gp/TLS.h"
#include "vx/gp/ThreadExt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>

namespace ThreadTests
{

namespace
{

using VX::GP::Thread;
namespace thread_ext = VX::thread_ext;

TEST(ThreadTest, StaticInitMakesTheMainRecordOnce)
{
    ASSERT_TRUE(Thread::staticInit());
    EXPECT_FALSE(Thread::staticInit());
    Thread* main = Thread::getMain();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main, Thread::getDefaultMain());
    // The record describes the thread that called staticInit, here the one running the test.
    EXPECT_EQ(main->getHandle(), std::this_thread::get_id());
    EXPECT_EQ(main->getPriority(), 31);
    EXPECT_EQ(main->getName(), "");
    main->run(); // runs nothing
    Thread::staticDeInit();
    EXPECT_EQ(Thread::getMain(), nullptr);
    EXPECT_EQ(Thread::getDefaultMain(), nullptr);
    EXPECT_FALSE(Thread::isStaticInit());
    // Setting up works again after a teardown, so the refusal above was due to the existing
    // record. The last call leaves none behind for later tests.
    EXPECT_TRUE(Thread::staticInit());
    Thread::staticDeInit();
}

struct PriorityCase
{
    int level;
    int priority;
};

// GoogleTest finds PrintTo through the namespace of its argument, so it must stay beside the type;
// without it a failure would show the case as raw bytes.
void PrintTo(const PriorityCase& c, std::ostream* os)
{
    *os << "level " << c.level << " -> " << c.priority;
}

class PriorityTest : public testing::TestWithParam<PriorityCase>
{
};

TEST_P(PriorityTest, MapsTheClassToTheSchedulerPriority)
{
    // The cast lets the table hold plain numbers, -1 included.
    EXPECT_EQ(thread_ext::Priority(thread_ext::ePriority(GetParam().level)).getValue(), GetParam().priority);
}

// The numbers do not rise with the level: 1 gives 37, 2 gives 25 and 3 gives 47. Level -1 ends at
// 31, the same as level 0.
INSTANTIATE_TEST_SUITE_P(Table, PriorityTest,
                         testing::Values(PriorityCase{0, 31}, PriorityCase{1, 37}, PriorityCase{2, 25},
                                         PriorityCase{3, 47}, PriorityCase{4, 43}, PriorityCase{5, 21},
                                         PriorityCase{6, 21}, PriorityCase{7, 25}, PriorityCase{8, 31},
                                         PriorityCase{-1, 31}));

TEST(ThreadExtTest, RefusedPriorityLeavesTheThreadRunningAsBefore)
{
    std::thread worker(
        []
        {
            int policyBefore = 0;
            sched_param before{};
            // A failed ASSERT returns only from the lambda, which works because the lambda returns
            // void.
            ASSERT_EQ(pthread_getschedparam(pthread_self(), &policyBefore, &before), 0);
            thread_ext::this_thread::setPriority(thread_ext::Priority(thread_ext::ePriorityTimeCritical));
            int policyAfter = 0;
            sched_param after{};
            ASSERT_EQ(pthread_getschedparam(pthread_self(), &policyAfter, &after), 0);
            EXPECT_EQ(policyAfter, policyBefore);
            // Under SCHED_OTHER the static priority cannot be raised, so it must be unchanged.
            // Under another policy the request may take effect, so the number is not compared.
            if (policyBefore == SCHED_OTHER)
            {
                EXPECT_EQ(after.sched_priority, before.sched_priority);
            }
        });
    worker.join();
}

struct NameCase
{
    const char* label;
    const char* name;
    const char* expected;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.label;
}

class ThreadNameTest : public testing::TestWithParam<NameCase>
{
};

TEST_P(ThreadNameTest, NamesTheCallingThreadWithin15Bytes)
{
    std::string seen;
    std::thread worker(
        [&]
        {
            thread_ext::this_thread::setName(GetParam().name);
            // Larger than the longest name Linux keeps, so any cut seen here happened in setName
            // and not in this read.
            char buffer[64] = {};
            pthread_getname_np(pthread_self(), buffer, sizeof buffer);
            seen = buffer;
        });
    worker.join();
    EXPECT_EQ(seen, GetParam().expected);
}

// Linux holds 15 bytes of name plus the terminator and refuses longer names outright, so they must
// be cut beforehand: "ControllerUpdater" has 17 bytes and loses its last two. The labels become
// part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Names, ThreadNameTest,
                         testing::Values(NameCase{"short", "Receive", "Receive"},
                                         NameCase{"cut", "ControllerUpdater", "ControllerUpdat"},
                                         NameCase{"exactly15", "123456789012345", "123456789012345"},
                                         // "€" (3 bytes) would straddle byte 15: it is left out whole.
                                         NameCase{"utf8", "1234567890123\xE2\x82\xAC", "1234567890123"}),
                         [](const testing::TestParamInfo<NameCase>& info)
                         { return std::string(info.param.label); });

TEST(TLSTest, InitMakesOneKeyAndDeInitDropsIt)
{
    EXPECT_FALSE(VX::GP::TLS::isInitialized());
    VX::GP::TLS::init();
    EXPECT_TRUE(VX::GP::TLS::isInitialized());
    EXPECT_TRUE(VX::GP::TLS::hasKey());
    VX::GP::TLS::init(); // later calls change nothing
    EXPECT_TRUE(VX::GP::TLS::hasKey());
    // One deInit undoes both init calls, so the calls are not counted.
    VX::GP::TLS::deInit();
    EXPECT_FALSE(VX::GP::TLS::isInitialized());
    EXPECT_FALSE(VX::GP::TLS::hasKey());
}

} // namespace

} // namespace ThreadTests
