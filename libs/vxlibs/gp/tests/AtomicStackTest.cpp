/*
 * Checks a stack that links the callers' own records through `m_pNext`: `push` adds one, and
 * `takeAll` detaches the whole chain, newest first. One test follows three records on a single
 * thread; the other lets four producers push while the main thread drains. The tests own the
 * records and keep them alive while the stack points to them.
 */
#include "vx/gp/AtomicStack.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace AtomicStackTests
{

namespace
{

using VX::GP::Atomic::Stack;
using VX::GP::Atomic::StackBase;

struct Record
{
    // The link belongs to the stack while a record is in it; the other two fields are payload that
    // lets the stress test check order.
    Record* m_pNext = nullptr;
    int m_nProducer = 0;
    int m_nSequence = 0;
};

TEST(AtomicStackTest, TakesTheChainNewestFirst)
{
    Stack<Record> stack;
    EXPECT_EQ(StackBase::getMode(), StackBase::eModeLockFree);
    EXPECT_TRUE(stack.isEmpty());
    EXPECT_EQ(stack.takeAll(), nullptr);
    Record records[3];
    for (int i = 0; i < 3; ++i)
    {
        records[i].m_nSequence = i;
        stack.push(&records[i]);
    }
    EXPECT_FALSE(stack.isEmpty());
    std::vector<int> order;
    for (Record* r = stack.takeAll(); r != nullptr; r = r->m_pNext)
        order.push_back(r->m_nSequence);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(stack.isEmpty());
    EXPECT_EQ(stack.takeAll(), nullptr);
}

// Bounded stress: producers push while one consumer takes chains; every record arrives exactly once and
// each producer's records arrive in the order it pushed them.
TEST(AtomicStackTest, StressEveryRecordArrivesOnceInProducerOrder)
{
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 20000;
    Stack<Record> stack;
    // Sized in full before any thread starts, so no vector reallocates and the pushed addresses
    // stay valid.
    std::vector<std::vector<Record>> records(kProducers, std::vector<Record>(kPerProducer));
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back(
            [&, p]
            {
                for (int i = 0; i < kPerProducer; ++i)
                {
                    // Filled in before the push, because the consumer may read the record as soon
                    // as it is on the stack.
                    records[p][i].m_nProducer = p;
                    records[p][i].m_nSequence = i;
                    stack.push(&records[p][i]);
                }
            });

    std::vector<int> nextExpected(kProducers, 0);
    bool inOrder = true;
    int received = 0;
    auto drain = [&]
    {
        std::vector<Record*> chain;
        for (Record* r = stack.takeAll(); r != nullptr; r = r->m_pNext)
            chain.push_back(r);
        // Oldest first.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        {
            Record* r = *it;
            if (r->m_nSequence != nextExpected[r->m_nProducer])
                inOrder = false;
            // Continues from what arrived: if 5 was expected and 7 comes, `inOrder` turns false
            // and 8 is expected next.
            nextExpected[r->m_nProducer] = r->m_nSequence + 1;
            ++received;
        }
    };
    while (received < kProducers * kPerProducer)
    {
        drain();
        if (received < kProducers * kPerProducer)
            std::this_thread::yield();
    }
    for (auto& producer : producers)
        producer.join();
    // The loop stops at 80000 records; a record delivered twice and still on the stack would push
    // the count above that here.
    drain();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(received, kProducers * kPerProducer);
    EXPECT_TRUE(stack.isEmpty());
}

} // namespace

} // namespace AtomicStackTests
