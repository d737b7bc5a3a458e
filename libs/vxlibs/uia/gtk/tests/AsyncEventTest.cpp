/*
 * Checks that events posted through AsyncEventTargetImpl arrive later, in posting order, on the
 * thread that runs the default GLib main context. The fixture starts the service before a test and
 * stops it afterwards; a test posts to a handle and turns the main context until a Receiver has
 * counted the event. That something does not arrive is shown with a marker: once a later post to a
 * second receiver is in, an earlier one can no longer be on its way.
 */
#include "vx/uia/AsyncEventTarget.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace AsyncEventTests
{

namespace
{

using namespace VX::UIA;

class Receiver : public EventTarget
{
public:
    bool onEvent(unsigned id, EventData*) override
    {
        m_nLastId = id;
        m_threadId = std::this_thread::get_id();
        ++m_nCount;
        return true;
    }
    unsigned m_nLastId = 0;
    int m_nCount = 0;
    std::thread::id m_threadId;
};

class AsyncEventTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(AsyncEventTargetImpl::init()); }
    void TearDown() override
    {
        // The stop comes before the drain, so sources left in the default context run out here
        // against a stopped service and not inside the next test.
        AsyncEventTargetImpl::deInit();
        // Drain what the test left queued.
        while (g_main_context_iteration(nullptr, FALSE))
        {
        }
    }

    /// Runs the default main context until `done` holds.
    template <class F>
    static void runUntil(F done)
    {
        // The blocking iteration sleeps until a source is ready, so the condition is tested again
        // only after something could have changed it.
        while (!done())
            g_main_context_iteration(nullptr, TRUE);
    }
};

TEST_F(AsyncEventTest, APostFromAnotherThreadArrivesOnTheMainLoop)
{
    AsyncEventTarget<Receiver> receiver;
    std::thread worker([&] { AsyncEventTargetImpl::postEvent(receiver.getHandle(), 4711); });
    // Joined before the loop turns: the post is already queued, and delivery can only come from
    // runUntil on this thread.
    worker.join();
    runUntil([&] { return receiver.m_nCount == 1; });
    EXPECT_EQ(receiver.m_nLastId, 4711u);
    EXPECT_EQ(receiver.m_threadId, std::this_thread::get_id());
}

TEST_F(AsyncEventTest, AMainThreadPostIsNeverDeliveredInsidePostEvent)
{
    AsyncEventTarget<Receiver> receiver;
    AsyncEventTargetImpl::postEvent(receiver.getHandle(), 1);
    EXPECT_EQ(receiver.m_nCount, 0);
    runUntil([&] { return receiver.m_nCount == 1; });
}

TEST_F(AsyncEventTest, APostToAReleasedHandleSendsNothing)
{
    Receiver plain;
    const unsigned released = AsyncEventTargetImpl::getHandle(&plain);
    AsyncEventTarget<Receiver> marker;
    AsyncEventTargetImpl::postEvent(released, 7);
    // Released after the post but before any loop turn, so the handle has to be looked up at
    // delivery and not when posting.
    AsyncEventTargetImpl::releaseHandle(released);
    AsyncEventTargetImpl::postEvent(marker.getHandle(), 8);
    runUntil([&] { return marker.m_nCount == 1; }); // posts are delivered in order
    EXPECT_EQ(plain.m_nCount, 0);
    EXPECT_FALSE(AsyncEventTargetImpl::dispatchEvent(7, released));
}

TEST_F(AsyncEventTest, HandlesCountUpAndPostsQueuedBeforeAStopAreDropped)
{
    Receiver plain;
    const unsigned first = AsyncEventTargetImpl::getHandle(&plain);
    const unsigned second = AsyncEventTargetImpl::getHandle(&plain);
    EXPECT_EQ(second, first + 1);
    AsyncEventTargetImpl::postEvent(first, 3);
    AsyncEventTargetImpl::deInit();
    ASSERT_TRUE(AsyncEventTargetImpl::init());
    AsyncEventTarget<Receiver> marker;
    AsyncEventTargetImpl::postEvent(marker.getHandle(), 9);
    runUntil([&] { return marker.m_nCount == 1; });
    EXPECT_EQ(plain.m_nCount, 0) << "the post made before the stop";
    AsyncEventTargetImpl::releaseHandle(first);
    AsyncEventTargetImpl::releaseHandle(second);
}

} // namespace

} // namespace AsyncEventTests
