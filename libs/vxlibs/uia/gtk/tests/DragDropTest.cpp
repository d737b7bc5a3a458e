/*
 * Checks both ends of a drag: how DragDropManager tracks the current target, its effect and the
 * observers, and how DropSource decides that a mouse press has become a drag. LogTarget writes its
 * events to a log shared by the targets of a test, so the tests can compare the order across
 * targets. In these logs 1300 is the drag-over question, 1301 the drop, 1303 the leave and 1304
 * the end. A target accepts by recording itself in the request, usually through setDropEffect, and
 * only then becomes current. The manager's state is static, so DragDropTest clears it after each
 * test.
 */
#include "AppFixture.h"

#include "vx/gp/Application.h"
#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/DragDropData.h"
#include "vx/uia/DragDropManager.h"
#include "vx/uia/ExchangeData.h"
#include "vx/uia/Window.h"
#include "vx/uia/backend/DragActions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace DragDropTests
{
namespace
{

using namespace VX::UIA;
namespace GP = VX::GP;
using Manager = DragDropManager;

constexpr std::uint32_t s_nCopy = Manager::eDropEffectCopy;
constexpr std::uint32_t s_nMove = Manager::eDropEffectMove;
constexpr std::uint32_t s_nLink = Manager::eDropEffectLink;

/// A target that logs its events ("1300", "obs 1303", ...) and answers drag-over through `onRequest`.
class LogTarget : public EventTarget
{
public:
    // The log is held by reference and must outlive the target.
    LogTarget(std::vector<std::string>& log, std::string name) : m_rLog(log), m_strName(std::move(name)) {}
    // The manager keeps bare pointers to its current target and observers, so a target has to take
    // itself out before it goes.
    ~LogTarget() override { Manager::forgetTarget(this); }

    bool onEvent(unsigned id, EventData* data) override
    {
        m_rLog.push_back(m_strName + " " + std::to_string(id));
        // Without an onRequest the question falls through to the last line and is answered with
        // false.
        if (id == eEventDragRequest && onRequest)
            return onRequest(static_cast<DragDropRequestEventData*>(data));
        if (id == eEventDragReceive)
        {
            // Stored before onReceive runs, because that callback may destroy this target.
            m_nReceivedEffect = static_cast<DragDropReceiveEventData*>(data)->effect;
            return onReceive ? onReceive() : true;
        }
        if (id == eEventDragFinished)
        {
            m_nResult = static_cast<DragFinishedEventData*>(data)->result;
            if (onFinished)
                onFinished();
        }
        return id == eEventDragFinished;
    }
    bool onObserverEvent(unsigned id, EventData*) override
    {
        m_rLog.push_back(m_strName + " obs " + std::to_string(id));
        return false;
    }

    /// Accepts with `setDropEffect(this, wanted)`.
    void accept(std::uint32_t wanted)
    {
        onRequest = [this, wanted](DragDropRequestEventData* request)
        {
            request->setDropEffect(this, wanted);
            return true;
        };
    }

    std::function<bool(DragDropRequestEventData*)> onRequest;
    std::function<bool()> onReceive;
    std::function<void()> onFinished;
    std::uint32_t m_nReceivedEffect = 0;
    // Starts at a value that no test expects, so a result of 0 is seen to have been delivered.
    std::uint32_t m_nResult = 0xFFFF;

private:
    std::vector<std::string>& m_rLog;
    std::string m_strName;
};

/// Leaves the manager without a current target or observers, whatever a test left.
class DragDropTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        DragDropLeavedEventData leaved;
        // Both calls are needed: the leave clears the current target but keeps the observers, and
        // the finish clears those.
        Manager::handleDragLeavedEvent(&leaved);
        Manager::handleDragFinishedEvent(Manager::eDropResultFailed);
    }

    // Sends one drag-over from the fixture's window. The request is gone on return, but the
    // target, effect and observers taken from it stay in the manager for the next call.
    bool over(EventTarget& target, std::uint32_t allowed = s_nCopy | s_nMove,
              const std::vector<EventTarget*>& observers = {})
    {
        DragDropRequestEventData request;
        request.allowedEffects = allowed;
        request.observers = observers;
        return Manager::handleDragRequestEvent(&m_aWindow, &request, &target);
    }

    std::vector<std::string> m_vecLog;
    WindowBase m_aWindow;
};

TEST_F(DragDropTest, SetDropEffectChoosesByAllowedEffectsAndModifiers)
{
    struct tCase
    {
        std::uint32_t allowed;
        std::uint32_t wanted;
        std::uint32_t modifiers;
        std::uint32_t effect;
        bool recorded;
    };
    // Only effects both allowed and wanted count. Without modifiers, move goes before copy and
    // copy before link. Alt asks for copy, and Alt with Command for link; where link is not on
    // offer, that pair still gives copy, as in the fourth case. If link is the only common effect,
    // it is taken whatever the modifiers. With nothing in common, the effect stays 0 and no target
    // is recorded.
    const tCase cases[] = {
        {s_nCopy | s_nMove, s_nCopy | s_nMove, 0, s_nMove, true},
        {s_nCopy | s_nMove, s_nCopy | s_nMove, eModAlt, s_nCopy, true},
        {s_nCopy | s_nMove | s_nLink, s_nCopy | s_nMove | s_nLink, eModAlt | eModCommand, s_nLink, true},
        {s_nCopy | s_nMove, s_nCopy | s_nMove, eModAlt | eModCommand, s_nCopy, true},
        {s_nLink, s_nCopy | s_nMove | s_nLink, 0, s_nLink, true},
        {s_nLink, s_nCopy | s_nMove | s_nLink, eModAlt, s_nLink, true},
        {s_nCopy | s_nLink, s_nCopy | s_nLink, 0, s_nCopy, true},
        {s_nCopy, s_nMove | s_nLink, 0, 0, false},
        {0, s_nCopy, 0, 0, false},
    };
    for (const tCase& c : cases)
    {
        LogTarget target(m_vecLog, "t");
        DragDropRequestEventData request;
        request.allowedEffects = c.allowed;
        request.modifiers = c.modifiers;
        request.setDropEffect(&target, c.wanted);
        EXPECT_EQ(request.chosenEffect, c.effect) << c.allowed << " " << c.wanted << " " << c.modifiers;
        EXPECT_EQ(request.acceptingTarget, c.recorded ? &target : nullptr) << c.allowed << " " << c.wanted;
    }
}

TEST_F(DragDropTest, NothingInCommonLeavesNoCurrentTargetAndTheDropFails)
{
    LogTarget a(m_vecLog, "A");
    a.accept(s_nLink);
    // True means that the target handled the question, not that it accepted. Link is not among the
    // allowed effects, so nothing was recorded, and the drop below reaches no target.
    EXPECT_TRUE(over(a, s_nCopy | s_nMove));
    EXPECT_EQ(Manager::getCurrentTarget(), nullptr);
    DragDropReceiveEventData drop;
    EXPECT_FALSE(Manager::handleDragReceiveEvent(&drop));
    EXPECT_EQ(m_vecLog, (std::vector<std::string>{"A 1300"}));
}

TEST_F(DragDropTest, OverAThenBLeavesAAndTheDropGoesToB)
{
    LogTarget a(m_vecLog, "A");
    LogTarget b(m_vecLog, "B");
    LogTarget watcher(m_vecLog, "W");
    a.accept(s_nCopy);
    b.accept(s_nCopy | s_nMove);
    EXPECT_TRUE(over(a, s_nCopy | s_nMove, {&watcher}));
    EXPECT_EQ(Manager::getCurrentTarget(), &a);
    EXPECT_EQ(Manager::getCurrentEffect(), s_nCopy);
    // No observers are passed this time, yet W logs this question, because the list from the first
    // drag-over stays in force. B is asked before A is told of the leave, so that A goes only once
    // its successor is known. W hears nothing of A's leave in this change of target.
    EXPECT_TRUE(over(b));
    EXPECT_EQ(Manager::getCurrentTarget(), &b);
    EXPECT_EQ(Manager::getCurrentEffect(), s_nMove);

    // B gets the drop and then a leave as well, each followed by the observer's copy. Afterwards
    // both the target and the observers are cleared.
    DragDropReceiveEventData drop;
    EXPECT_TRUE(Manager::handleDragReceiveEvent(&drop));
    EXPECT_EQ(b.m_nReceivedEffect, s_nMove);
    EXPECT_EQ(Manager::getCurrentTarget(), nullptr);
    EXPECT_TRUE(Manager::getObservers().empty());
    // Observers join after the drag-over that lists them.
    EXPECT_EQ(m_vecLog, (std::vector<std::string>{"A 1300", "B 1300", "W obs 1300", "A 1303", "B 1301",
                                                  "W obs 1301", "B 1303", "W obs 1303"}));
}

TEST_F(DragDropTest, ADropWithEffectZeroFailsButTheTargetIsLeft)
{
    LogTarget a(m_vecLog, "A");
    a.onRequest = [&a](DragDropRequestEventData* request)
    {
        // Records the target without setDropEffect, which makes it current with an effect of 0.
        // Such a drop is not passed on to the target, but the leave still is.
        request->acceptingTarget = &a;
        return true;
    };
    EXPECT_TRUE(over(a));
    EXPECT_EQ(Manager::getCurrentTarget(), &a);
    DragDropReceiveEventData drop;
    EXPECT_FALSE(Manager::handleDragReceiveEvent(&drop));
    EXPECT_EQ(m_vecLog, (std::vector<std::string>{"A 1300", "A 1303"}));
}

TEST_F(DragDropTest, LeaveTellsTheTargetAndKeepsTheObservers)
{
    LogTarget a(m_vecLog, "A");
    LogTarget watcher(m_vecLog, "W");
    a.accept(s_nCopy);
    over(a, s_nCopy, {&watcher});
    DragDropLeavedEventData leaved;
    // The answer is false although the target was told, so it does not say whether there was a
    // target.
    EXPECT_FALSE(Manager::handleDragLeavedEvent(&leaved));
    EXPECT_EQ(Manager::getCurrentTarget(), nullptr);
    // The observers stay until the drag itself ends, unlike after a drop.
    EXPECT_EQ(Manager::getObservers(), (std::vector<EventTarget*>{&watcher}));
    // The target is told first and the observer after it, so the target's entry is the last but
    // one.
    EXPECT_EQ(m_vecLog.back(), "W obs 1303");
    EXPECT_EQ(m_vecLog[m_vecLog.size() - 2], "A 1303");
}

TEST_F(DragDropTest, TargetsThatGoDuringADragLeaveTheManager)
{
    auto a = std::make_unique<LogTarget>(m_vecLog, "A");
    auto watcher = std::make_unique<LogTarget>(m_vecLog, "W");
    a->accept(s_nCopy);
    over(*a, s_nCopy, {watcher.get()});
    // Destroyed while current, and the watcher while observing; their destructors take both out of
    // the manager. The leave that follows then finds nobody to tell and must not touch the freed
    // objects.
    a.reset();
    watcher.reset();
    EXPECT_EQ(Manager::getCurrentTarget(), nullptr);
    EXPECT_TRUE(Manager::getObservers().empty());
    DragDropLeavedEventData leaved;
    EXPECT_FALSE(Manager::handleDragLeavedEvent(&leaved));

    // A target that goes while it takes the drop is not told of the leave.
    auto b = std::make_unique<LogTarget>(m_vecLog, "B");
    b->accept(s_nCopy);
    b->onReceive = [&b]
    {
        // Destroys the target in the middle of its own drop. The drop still counts as taken, and
        // the log ends with 1301 because no leave may go to a target that is gone.
        b.reset();
        return true;
    };
    over(*b, s_nCopy);
    DragDropReceiveEventData drop;
    EXPECT_TRUE(Manager::handleDragReceiveEvent(&drop));
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(m_vecLog.back(), "B 1301");

    // A previous target that goes while the next one is asked is not told either.
    auto c = std::make_unique<LogTarget>(m_vecLog, "C");
    LogTarget d(m_vecLog, "D");
    c->accept(s_nCopy);
    over(*c, s_nCopy);
    d.onRequest = [&c, &d](DragDropRequestEventData* request)
    {
        // C is still the current target while D is being asked. The manager therefore has to look
        // at its current target again after the question; a pointer kept from before would be
        // dangling. The log ending with D's question shows that no leave was sent to C.
        c.reset();
        request->setDropEffect(&d, s_nCopy);
        return true;
    };
    EXPECT_TRUE(over(d, s_nCopy));
    EXPECT_EQ(m_vecLog.back(), "D 1300");
}

TEST_F(DragDropTest, InProcessDataDropsOnlyIntoItsWindow)
{
    WindowBase other;
    DragDropData data(7);
    // Registered as running from this window; without that, the internal format cannot be read and
    // the window rule below would not apply.
    DETAIL::RunningDrags::add(&data, &m_aWindow);
    InternalClipBoardFormat internal;
    internal.setValue(&data, &m_aWindow);
    ExchangeData exchange(internal, false);
    ASSERT_TRUE(exchange.isValid());

    LogTarget a(m_vecLog, "A");
    const DragDropData* seen = nullptr;
    a.onRequest = [&a, &seen](DragDropRequestEventData* request)
    {
        InternalClipBoardFormat read;
        if (request->getFormat(read))
            seen = read.getData();
        request->setDropEffect(&a, s_nCopy);
        return true;
    };
    DragDropRequestEventData request;
    request.allowedEffects = s_nCopy;
    request.data = &exchange;
    // Refused before the target is asked, which is why the log stays empty.
    EXPECT_FALSE(Manager::handleDragRequestEvent(&other, &request, &a));
    EXPECT_TRUE(m_vecLog.empty());
    EXPECT_TRUE(Manager::handleDragRequestEvent(&m_aWindow, &request, &a));
    EXPECT_EQ(seen, &data);

    // Addresses of no running drag are not read: the data is nobody's.
    DETAIL::RunningDrags::remove(&data, &m_aWindow);
    seen = nullptr;
    // The same request and window that were refused above now reach the target. The item no longer
    // reads as a running drag, so it names no window to be held to, and the target cannot read the
    // data either.
    EXPECT_TRUE(Manager::handleDragRequestEvent(&other, &request, &a));
    EXPECT_EQ(seen, nullptr);
}

TEST_F(DragDropTest, RegisterFormatCountsFromTheSignature)
{
    const std::uint32_t signature = GP::Application::getSignature();
    const std::uint32_t first = Manager::registerFormat("velmora.test.rows");
    // Ids are given out in order of first registration, starting one above the signature, and a
    // known name gets its old id back. The numbers hold only if nothing in the process registered
    // a format earlier.
    EXPECT_EQ(first, signature + 1);
    EXPECT_EQ(Manager::registerFormat("velmora.test.pages"), signature + 2);
    EXPECT_EQ(Manager::registerFormat("velmora.test.rows"), first);
}

TEST(DragDropActionTest, EffectsAndActionsMapBothWays)
{
    using namespace DETAIL;
    EXPECT_EQ(actionsForEffects(s_nCopy | s_nMove | s_nLink),
              eDragActionCopy | eDragActionMove | eDragActionLink);
    // Ask has no effect of its own and is dropped from the mask.
    EXPECT_EQ(effectsForActions(eDragActionMove | eDragActionAsk), s_nMove);
    EXPECT_EQ(effectsForActions(eDragActionCopy | eDragActionLink), s_nCopy | s_nLink);
    EXPECT_EQ(actionForEffect(s_nLink), eDragActionLink);
    // A single action is wanted here, so two effects at once give none.
    EXPECT_EQ(actionForEffect(s_nCopy | s_nMove), 0u);
    struct tCase
    {
        std::uint32_t action;
        bool failed;
        std::uint32_t result;
    };
    // No action and the default action both count as a failed drop, 64, while a private action
    // gives 0. The failed flag overrides the action: a copy that failed gives 64 and not 1.
    const tCase cases[] = {{0, false, 64},
                           {eDragActionDefault, false, 64},
                           {eDragActionCopy, false, 1},
                           {eDragActionMove, false, 2},
                           {eDragActionLink, false, 4},
                           {eDragActionPrivate, false, 0},
                           {eDragActionCopy, true, 64}};
    for (const tCase& c : cases)
        EXPECT_EQ(dropResultForAction(c.action, c.failed), c.result) << c.action << " " << c.failed;
}

/// A drop source whose clock the test sets.
class TestDropSource : public DropSource
{
public:
    // Gives the tests a point that is refused: one with a negative x.
    bool canDragStart(const GP::Point& point) override { return point.x >= 0; }
    std::uint32_t getCurrentTimeMS() const override { return m_nNow; }
    std::uint32_t m_nNow = 1000;

    // Presses at 10,10 unless told otherwise, the point from which move measures. The answers seen
    // in these tests are 0 for not armed, 1 for armed and waiting, and 2 for start the drag now.
    std::uint32_t press(std::uint32_t button, std::uint32_t state, GP::Point at = GP::Point{10, 10})
    {
        MouseButtonEventData data;
        data.position = at;
        data.button = button;
        data.state = state;
        return handleDropSourceMouseEvent(eEventMouseButton, &data);
    }
    std::uint32_t move(int dx, int dy, unsigned id = eEventMouseDrag)
    {
        MouseEventData data;
        data.position = GP::Point{10 + dx, 10 + dy};
        return handleDropSourceMouseEvent(id, &data);
    }
};

TEST(DropSourceTest, DetectionStartsAfterTheDistanceAndOnlyFromALeftPress)
{
    struct tCase
    {
        std::uint32_t button;
        std::uint32_t state;
        int dx;
        int dy;
        std::uint32_t pressAnswer;
        std::uint32_t moveAnswer;
    };
    // The distance is compared squared, so the direction does not matter: -3,0 gives 9 and starts.
    // Only button 1 with state 1 arms the source. After any other press even a long move answers
    // 0.
    const tCase cases[] = {
        {1, 1, 2, 2, 1, 2},                      // squared distance 8 starts
        {1, 1, 2, 1, 1, 1},                      // 5 does not
        {1, 1, -3, 0, 1, 2}, {2, 1, 5, 5, 0, 0}, // right button
        {1, 3, 5, 5, 0, 0},                      // double click
        {1, 2, 5, 5, 0, 0},                      // release
    };
    for (const tCase& c : cases)
    {
        TestDropSource source;
        EXPECT_EQ(source.press(c.button, c.state), c.pressAnswer) << c.button << " " << c.state;
        EXPECT_EQ(source.move(c.dx, c.dy), c.moveAnswer) << c.dx << "," << c.dy;
    }

    TestDropSource source;
    EXPECT_EQ(source.press(1, 1, GP::Point{-1, 0}), 0u); // canDragStart refuses
    EXPECT_EQ(source.move(5, 5, eEventMouseMove), 0u);
    source.setDropSourceEnabled(false);
    EXPECT_EQ(source.press(1, 1), 0u);
    source.setDropSourceEnabled(true);
    EXPECT_EQ(source.press(1, 1), 1u);
    // Leaving disarms the source, so the drag that follows answers 0 although it goes far enough.
    EXPECT_EQ(source.move(5, 5, eEventMouseLeave), 0u);
    EXPECT_EQ(source.move(5, 5), 0u);
    EXPECT_EQ(source.move(5, 5, 1200), 0u);
    // A start disarms: the next move is nothing.
    EXPECT_EQ(source.press(1, 1), 1u);
    EXPECT_EQ(source.move(3, 3), 2u);
    EXPECT_EQ(source.move(4, 4), 0u);
}

TEST(DropSourceTest, TheTimeoutHoldsTheStartUntilItPasses)
{
    TestDropSource source;
    source.setDragStartTimeout(100);
    source.m_nNow = 0xFFFFFFF0u; // the clock wraps during the hold
    EXPECT_EQ(source.press(1, 1), 1u);
    // The clock starts 16 below the wrap and now reads 83. Taken as an unsigned difference, the
    // elapsed time is still 99, one short of the timeout. The move covers enough distance but
    // answers 1, so the source stays armed and can start on a later move.
    source.m_nNow += 99;
    EXPECT_EQ(source.move(5, 5), 1u);
    source.m_nNow += 1;
    EXPECT_EQ(source.move(5, 5), 2u);
    // The start above disarmed the source, and this call arms it again. The refused point after it
    // answers false but leaves that arming untouched.
    EXPECT_TRUE(source.dragMightStart(GP::Point{10, 10}));
    EXPECT_TRUE(source.isArmed());
    EXPECT_FALSE(source.dragMightStart(GP::Point{-5, 10}));
    EXPECT_TRUE(source.isArmed());
}

class DragStartTest : public Testing::AppFixture
{
};

TEST_F(DragStartTest, ADragWithoutAViewEndsAtOnceWithResultZero)
{
    std::vector<std::string> log;
    LogTarget receiver(log, "R");
    TextClipBoardFormat text;
    text.setValue("dragged");
    // The drag is over before the call returns, so the receiver already has its single 1304, with
    // no drop or leave before it.
    Manager::DoDragWithCallback(&receiver, text, s_nCopy, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"R 1304"}));
    EXPECT_EQ(receiver.m_nResult, 0u);
    EXPECT_FALSE(Manager::isDragging());

    // The end comes once the drag is over: the receiver may start the next one from it.
    LogTarget chained(log, "C");
    int ends = 0;
    chained.onFinished = [&]
    {
        // Starts the second drag from inside the first one's end. This works only if the manager
        // has finished with the first before it tells the receiver. The counter stops the chain at
        // two.
        if (++ends == 1)
            Manager::DoDragWithCallback(&chained, text, s_nCopy, nullptr);
    };
    Manager::DoDragWithCallback(&chained, text, s_nCopy, nullptr);
    EXPECT_EQ(ends, 2);

    // Without a receiver the end empties the observers.
    LogTarget a(log, "A");
    LogTarget watcher(log, "W");
    a.accept(s_nCopy);
    DragDropRequestEventData request;
    request.allowedEffects = s_nCopy;
    request.observers = {&watcher};
    WindowBase window;
    // Leaves a current target and an observer behind, so the next drag's end has something to
    // clear.
    Manager::handleDragRequestEvent(&window, &request, &a);
    DragDropData data;
    Manager::DoDrag(data, s_nCopy, &window, nullptr);
    EXPECT_TRUE(Manager::getObservers().empty());
    DragDropLeavedEventData leaved;
    // Clears the current target by hand, since the TearDown that does so belongs to DragDropTest
    // and not to this fixture.
    Manager::handleDragLeavedEvent(&leaved);
}

} // namespace
} // namespace DragDropTests
