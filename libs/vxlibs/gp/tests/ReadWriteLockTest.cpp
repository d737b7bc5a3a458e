/*
 * Tests the reader/writer lock with real threads, which take it through AutoLock while the test
 * watches the lock's packed state word. The tests wait for a state to be reached before they go
 * on, so the order of events does not hang on sleeps. The fixture owns the lock, the release flag,
 * the counter, the log and the threads. Its TearDown joins what is left and expects the state to
 * be back at zero.
 */
#include "vx/gp/ReadWriteLock.h"
#include "vx/gp/AutoLock.h"

#include "vx/gp/testing/KernelEvents.h"
#include "vx/gp/testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace ReadWriteLockTests
{

namespace
{

using VX::GP::AutoLock;
using VX::GP::ReadWriteLock;
using VX::GP::Testing::waitUntil;
using ReadWriteAutoLock = AutoLock<ReadWriteLock>;

std::uint32_t activeReaders(const ReadWriteLock& lock)
{
    return lock.getState() & ReadWriteLock::s_nActiveMask;
}

// Dividing the masked field by the value of one waiting reader turns it into a plain count.
std::uint32_t waitingReaders(const ReadWriteLock& lock)
{
    return (lock.getState() & ReadWriteLock::s_nWaitingMask) / ReadWriteLock::s_nWaitingOne;
}

// Also true while a writer is still waiting for readers to leave, so it does not prove that the
// writer is inside.
bool writerPresent(const ReadWriteLock& lock)
{
    return (lock.getState() & ReadWriteLock::s_nWriterBit) != 0;
}

class ReadWriteLockTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_lock.isValid()); }
    void TearDown() override
    {
        // Lets readers that wait for this flag finish, also when a failed assertion ended the test
        // early; without it joinAll could hang on them.
        m_bRelease = true;
        joinAll();
        // A nonzero state would mean that some lock, waiting count or writer bit was left behind.
        EXPECT_EQ(m_lock.getState(), 0u);
    }

    void joinAll()
    {
        for (auto& thread : m_threads)
            thread.join();
        // Emptying the list allows a second call, as TearDown joins again after tests that have
        // already joined.
        m_threads.clear();
    }

    void note(char c)
    {
        std::lock_guard<std::mutex> guard(m_mtxLog);
        m_vecLog.push_back(c);
    }

    // Returns a copy made under the mutex, so the caller can compare it while threads still write.
    std::vector<char> log()
    {
        std::lock_guard<std::mutex> guard(m_mtxLog);
        return m_vecLog;
    }

    template <class F>
    void spawn(F&& f)
    {
        m_threads.emplace_back(std::forward<F>(f));
    }

    // State the spawned threads share lives here, so that it outlives them on every path.
    ReadWriteLock m_lock;
    std::atomic<bool> m_bRelease{false};
    std::atomic<int> m_nInside{0};
    std::mutex m_mtxLog;
    std::vector<char> m_vecLog;
    std::vector<std::thread> m_threads;
};

TEST_F(ReadWriteLockTest, ReadersShareTheLock)
{
    for (int i = 0; i < 3; ++i)
        spawn(
            [this]
            {
                // Each reader keeps its lock until m_bRelease is set, so a count of three can only
                // mean that they overlap.
                ReadWriteAutoLock read(m_lock, ReadWriteAutoLock::eRead);
                waitUntil([this] { return m_bRelease.load(); });
            });
    // All three are inside at the same time.
    EXPECT_TRUE(waitUntil([this] { return activeReaders(m_lock) == 3; }));
    m_bRelease = true;
    joinAll();
}

TEST_F(ReadWriteLockTest, AWaitingWriterGoesBeforeLaterReaders)
{
    // Held through a pointer so that the test can release the lock at a chosen moment with
    // reset().
    auto firstReader = std::make_unique<ReadWriteAutoLock>(m_lock, ReadWriteAutoLock::eRead);
    spawn(
        [&]
        {
            ReadWriteAutoLock write(m_lock, ReadWriteAutoLock::eWrite);
            note('W');
        });
    // The writer must be registered before the next reader starts, or that reader could enter at
    // once and the order would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return writerPresent(m_lock); }));

    // A reader arriving now waits although only readers hold the lock.
    spawn(
        [&]
        {
            ReadWriteAutoLock read(m_lock, ReadWriteAutoLock::eRead);
            note('R');
        });
    ASSERT_TRUE(waitUntil([&] { return waitingReaders(m_lock) == 1; }));
    // The count is still the first reader alone, and the empty log shows that neither thread has
    // got in.
    EXPECT_EQ(activeReaders(m_lock), 1u);
    EXPECT_TRUE(log().empty());

    firstReader.reset(); // the last reader out lets the writer in, then the writer the reader
    joinAll();
    EXPECT_EQ(log(), (std::vector<char>{'W', 'R'}));
}

TEST_F(ReadWriteLockTest, WriterReleaseLetsAllThreeWaitingReadersIn)
{
    auto writer = std::make_unique<ReadWriteAutoLock>(m_lock, ReadWriteAutoLock::eWrite);
    for (int i = 0; i < 3; ++i)
        spawn(
            [this]
            {
                ReadWriteAutoLock read(m_lock, ReadWriteAutoLock::eRead);
                ++m_nInside;
                // Stay until all three are in: they must hold the lock together.
                note(waitUntil([this] { return m_nInside.load() == 3; }) ? 'T' : 'F');
            });
    ASSERT_TRUE(waitUntil([this] { return waitingReaders(m_lock) == 3; }));
    // Checked while the writer still holds the lock, after all three readers are known to be
    // waiting.
    EXPECT_EQ(m_nInside.load(), 0);
    writer.reset();
    joinAll();
    EXPECT_EQ(m_nInside.load(), 3);
    EXPECT_EQ(log(), (std::vector<char>{'T', 'T', 'T'}));
}

TEST_F(ReadWriteLockTest, AWriterExcludesReadersAndWriters)
{
    // Held by the test thread, so that the reader and the second writer both have to wait.
    auto writer = std::make_unique<ReadWriteAutoLock>(m_lock, ReadWriteAutoLock::eWrite);
    spawn(
        [this]
        {
            ReadWriteAutoLock read(m_lock, ReadWriteAutoLock::eRead);
            ++m_nInside;
        });
    std::atomic<pid_t> writerThread{0};
    spawn(
        [this, &writerThread]
        {
            // Stored before the lock is requested, so a nonzero id only says that the thread has
            // started. Whether it waits is judged by its sleep in the kernel, since the writer bit
            // is already set by the first writer.
            writerThread = VX::GP::Testing::currentThreadId();
            ReadWriteAutoLock write(m_lock, ReadWriteAutoLock::eWrite);
            ++m_nInside;
        });
    // Both wait: the reader as the lock counts it, the writer asleep in the kernel.
    ASSERT_TRUE(waitUntil(
        [&]
        {
            return waitingReaders(m_lock) == 1 && writerThread != 0 &&
                   VX::GP::Testing::isThreadAsleep(writerThread);
        }));
    EXPECT_EQ(m_nInside.load(), 0);
    // Unlocks early, and the destructor run by reset() must then not unlock again; the zero state
    // expected in TearDown would reveal it.
    writer->unlock();
    writer.reset();
    joinAll();
    EXPECT_EQ(m_nInside.load(), 2);
}

// Bounded stress: readers check that a writer's two-step update is never seen half done.
TEST_F(ReadWriteLockTest, StressReadersNeverSeeAHalfWrite)
{
    // Plain variables on purpose: only the lock keeps the two increments together, so a reader let
    // in between them finds first one ahead of second.
    long first = 0;
    long second = 0;
    std::atomic<long> torn{0};
    std::atomic<long> reads{0};
    constexpr int kWriters = 3;
    constexpr int kReaders = 5;
    constexpr int kWrites = 20000;
    constexpr int kReads = 100000;
    for (int w = 0; w < kWriters; ++w)
        spawn(
            [&]
            {
                for (int i = 0; i < kWrites; ++i)
                {
                    ReadWriteAutoLock write(m_lock, ReadWriteAutoLock::eWrite);
                    ++first;
                    ++second;
                }
            });
    for (int r = 0; r < kReaders; ++r)
        spawn(
            [&]
            {
                for (int i = 0; i < kReads; ++i)
                {
                    ReadWriteAutoLock read(m_lock, ReadWriteAutoLock::eRead);
                    if (first != second)
                        ++torn;
                    ++reads;
                }
            });
    joinAll();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(reads.load(), long(kReaders) * kReads);
    // 3 writers with 20000 rounds make 60000; two writers inside together could lose an increment
    // and leave less.
    EXPECT_EQ(first, long(kWriters) * kWrites);
    EXPECT_EQ(second, first);
}

} // namespace

} // namespace ReadWriteLockTests
