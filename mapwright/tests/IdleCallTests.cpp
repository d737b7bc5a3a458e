// The editor's idle call: what it runs after the first paint runs once, at a later turn of the main loop,
// or at once for a caller that needs it first; never after the object went.
#include "vx/mapwright/IdleCall.h"

#include "vx/uia/AsyncEventTarget.h"
#include "vx/uia/testing/HeadlessBackend.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using VX::IdleCall;
using VX::UIA::AsyncEventTargetImpl;
using VX::UIA::Testing::pumpUntil;

class IdleCallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bOwnHandOff = !AsyncEventTargetImpl::isInitialized();
        if (m_bOwnHandOff)
        {
            ASSERT_TRUE(AsyncEventTargetImpl::init());
        }
    }
    void TearDown() override
    {
        if (m_bOwnHandOff)
            AsyncEventTargetImpl::deInit();
    }

    /// Turns the main loop until a call posted now has run: every post made before it was delivered.
    void drain()
    {
        bool marked = false;
        IdleCall marker([&] { marked = true; });
        marker.post();
        ASSERT_TRUE(pumpUntil([&] { return marked; }));
    }

    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
    bool m_bOwnHandOff = false;
    int m_nRuns = 0;
};

TEST_F(IdleCallTest, APostRunsOnceAtALaterTurnHoweverOftenItWasPosted)
{
    IdleCall call([this] { ++m_nRuns; });
    EXPECT_FALSE(call.isPending());
    call.post();
    call.post();
    EXPECT_EQ(m_nRuns, 0) << "nothing runs inside the post";
    EXPECT_TRUE(call.isPending());
    ASSERT_TRUE(pumpUntil([&] { return !call.isPending(); }));
    drain();
    EXPECT_EQ(m_nRuns, 1);

    call.post();
    drain();
    EXPECT_EQ(m_nRuns, 2) << "a post after the run runs it again";
}

TEST_F(IdleCallTest, RunIfPendingRunsAWaitingPostAtOnceAndOnlyOnce)
{
    IdleCall call([this] { ++m_nRuns; });
    call.runIfPending();
    EXPECT_EQ(m_nRuns, 0) << "nothing waits";

    call.post();
    call.runIfPending();
    EXPECT_EQ(m_nRuns, 1);
    EXPECT_FALSE(call.isPending());
    drain();
    EXPECT_EQ(m_nRuns, 1) << "the post's delivery finds nothing waiting";
    call.runIfPending();
    EXPECT_EQ(m_nRuns, 1);
}

TEST_F(IdleCallTest, NothingRunsWhenTheCallGoesBeforeItsTurn)
{
    auto call = std::make_unique<IdleCall>([this] { ++m_nRuns; });
    call->post();
    call.reset();
    drain();
    EXPECT_EQ(m_nRuns, 0);
}

} // namespace
