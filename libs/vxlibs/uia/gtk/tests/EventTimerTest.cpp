/*
 * Checks how event timers are rounded, ordered, killed and tied to one shared tick source. In the
 * fixture tests a hand-driven bridge replaces the real tick source, so time advances only when a
 * test calls notifySubscribers, and each delivery reaches a TickTarget that appends its name to a
 * shared log. Comparing that log and the install and deinstall counters with expected values shows
 * which timers fired, in what order, and whether the tick source was running. The last test swaps
 * in the GLib bridge and runs the default main context instead.
 */
#include "vx/uia/EventTimer.h"
#include "vx/uia/EventData.h"
#include "vx/uia/backend/Backend.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace EventTimerTests
{

namespace
{

using namespace VX::UIA;

/// A tick source the test drives by hand; it counts installs and deinstalls.
class CountingBridge : public EventTimerManagerOsBridge
{
public:
    CountingBridge(EventTimerManager& manager, int& installs, int& deinstalls)
        : EventTimerManagerOsBridge(manager), m_rInstalls(installs), m_rDeinstalls(deinstalls)
    {
    }
    void install(int ms) override
    {
        // A repeated install leaves the counter alone, so m_rInstalls counts only changes from
        // stopped to running.
        if (m_bInstalled)
            return;
        EXPECT_EQ(ms, EventTimerManager::s_nTick);
        m_bInstalled = true;
        ++m_rInstalls;
    }
    void deinstall() override
    {
        m_bInstalled = false;
        // Unlike install, this counts every call, so a redundant deinstall by the manager would
        // show up in the tests' expected numbers.
        ++m_rDeinstalls;
    }
    bool isInstalled() const override { return m_bInstalled; }

private:
    bool m_bInstalled = false;
    int& m_rInstalls;
    int& m_rDeinstalls;
};

/// A target that logs its ticks by name and may run an action inside its handler.
class TickTarget : public EventTarget
{
public:
    TickTarget(std::string name, std::vector<std::string>& log) : m_strName(std::move(name)), m_rLog(log) {}
    bool onEvent(unsigned id, EventData* data) override
    {
        if (id != eEventTimer)
            return false;
        // The name, interval and handle are recorded before the action runs, so a tick is logged
        // even when its action kills the very timer that fired.
        m_rLog.push_back(m_strName);
        m_nLastInterval = static_cast<TimerEventData*>(data)->interval;
        m_hLast = static_cast<TimerEventData*>(data)->timer;
        if (m_fnAction)
            m_fnAction();
        return true;
    }

    std::string m_strName;
    std::vector<std::string>& m_rLog;
    std::function<void()> m_fnAction;
    int m_nLastInterval = 0;
    HEventTimer m_hLast = nullptr;
};

class EventTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Targets take no manager argument, so the tests depend on the fixture's manager being the
        // current one.
        ASSERT_EQ(EventTimerManager::getCurrent(), &m_aManager);
        m_aManager.setBridge(std::make_unique<CountingBridge>(m_aManager, m_nInstalls, m_nDeinstalls));
    }

    EventTimerManager m_aManager;
    int m_nInstalls = 0;
    int m_nDeinstalls = 0;
    std::vector<std::string> m_collLog;
};

TEST(EventTimerIntervalTest, RequestsRoundToMultiplesOfTheTick)
{
    // Ties round down and nothing goes below one tick: 60 lies halfway between 40 and 80 and gives
    // 40, while 61 gives 80. Zero and negative requests also give 40.
    const struct
    {
        int requested;
        int interval;
    } cases[] = {{0, 40},   {-5, 40},   {40, 40},   {60, 40},  {61, 80},
                 {100, 80}, {101, 120}, {140, 120}, {141, 160}};
    for (const auto& c : cases)
        EXPECT_EQ(EventTimerManager::roundInterval(c.requested), c.interval) << c.requested << " ms";
}

TEST_F(EventTimerTest, TimersFireByDescendingIdOlderFirst)
{
    // The two timers with id 5 are started on either side of the one with id -10, so the expected
    // log can come neither from plain start order nor from an unstable order among equal ids.
    TickTarget a("5a", m_collLog), b("-10", m_collLog), c("5b", m_collLog);
    a.setEventTimer(40, 5);
    b.setEventTimer(40, -10);
    c.setEventTimer(40, 5);
    EXPECT_EQ(m_nInstalls, 1) << "one tick source for every timer";
    m_aManager.notifySubscribers();
    EXPECT_EQ(m_collLog, (std::vector<std::string>{"5a", "5b", "-10"}));
    EXPECT_EQ(a.m_nLastInterval, 40);
}

TEST_F(EventTimerTest, LongerIntervalsFireOnEveryNthTick)
{
    TickTarget slow("slow", m_collLog);
    const HEventTimer timer = slow.setEventTimer(100, 0); // 80 ms: every second tick
    for (int i = 0; i < 6; ++i)
        m_aManager.notifySubscribers();
    // Six ticks at one delivery per two ticks give three log entries.
    EXPECT_EQ(m_collLog.size(), 3u);
    EXPECT_EQ(slow.m_hLast, timer);
    EXPECT_EQ(slow.m_nLastInterval, 80);
}

TEST_F(EventTimerTest, KillInsideTheOwnHandlerFreesAfterItReturns)
{
    TickTarget a("a", m_collLog), b("b", m_collLog);
    HEventTimer timerA = a.setEventTimer(40, 1);
    b.setEventTimer(40, 0);
    a.m_fnAction = [&]
    {
        // The node stays until the delivery returns: a second kill only marks it again.
        a.killEventTimer(timerA);
        a.killEventTimer(timerA);
        EXPECT_FALSE(m_aManager.isEmpty());
    };
    m_aManager.notifySubscribers();
    EXPECT_EQ(m_collLog, (std::vector<std::string>{"a", "b"}));
    m_collLog.clear();
    m_aManager.notifySubscribers();
    EXPECT_EQ(m_collLog, (std::vector<std::string>{"b"})) << "the killed timer is gone";
    // The timer of b is still running, so the tick source has to stay installed.
    EXPECT_EQ(m_nDeinstalls, 0);
}

TEST_F(EventTimerTest, AHandlerMayKillTheNextTimerAndStartANewOne)
{
    TickTarget a("a", m_collLog), b("b", m_collLog), c("c", m_collLog);
    a.setEventTimer(40, 2);
    HEventTimer timerB = b.setEventTimer(40, 1);
    a.m_fnAction = [&]
    {
        // a has the highest id and runs first, so b is killed before its turn in the same pass.
        // The timer of c gets id 0, which sorts after a, and so it still fires within this tick.
        b.killEventTimer(timerB);
        c.setEventTimer(40, 0);
        a.m_fnAction = nullptr;
    };
    m_aManager.notifySubscribers();
    EXPECT_EQ(m_collLog, (std::vector<std::string>{"a", "c"}));
}

TEST_F(EventTimerTest, KillingTheLastTimerDeinstallsTheTick)
{
    TickTarget a("a", m_collLog), other("other", m_collLog);
    HEventTimer timer = a.setEventTimer(40, 0);
    // Neither a foreign handle nor a null one may remove the timer, which the unchanged deinstall
    // count confirms.
    other.killEventTimer(timer); // not its timer
    other.killEventTimer(nullptr);
    EXPECT_EQ(m_nDeinstalls, 0);
    a.killEventTimer(timer);
    EXPECT_EQ(m_nDeinstalls, 1);
    EXPECT_FALSE(m_aManager.getBridge()->isInstalled());
    a.killEventTimer(timer); // stale handle: looked up, not followed
    EXPECT_EQ(m_nDeinstalls, 1);
    a.setEventTimer(40, 0);
    EXPECT_EQ(m_nInstalls, 2) << "a new timer installs the tick again";
}

TEST_F(EventTimerTest, KillInsideTheOwnHandlerOfTheLastTimerDeinstalls)
{
    TickTarget a("a", m_collLog);
    HEventTimer timer = a.setEventTimer(40, 0);
    a.m_fnAction = [&] { a.killEventTimer(timer); };
    m_aManager.notifySubscribers();
    // Checked once the pass has returned, because a timer killed in its own handler is only marked
    // until then.
    EXPECT_TRUE(m_aManager.isEmpty());
    EXPECT_EQ(m_nDeinstalls, 1);
}

TEST(GLibTimerBridgeTest, TicksOnTheDefaultMainContextUntilDeinstalled)
{
    EventTimerManager manager;
    manager.setBridge(DETAIL::createGLibTimerBridge(manager));
    std::vector<std::string> log;
    // Declared after the manager and the log, so the target is destroyed before both of them.
    TickTarget target("t", log);
    HEventTimer timer = target.setEventTimer(40, 0);
    ASSERT_TRUE(manager.getBridge()->isInstalled());
    // One iteration may dispatch some other source of the context, so the loop counts log entries
    // rather than iterations.
    while (log.size() < 3)
        g_main_context_iteration(nullptr, TRUE);
    // Set after three ticks, so the fourth one logs its name and then kills the timer, which ends
    // the second loop with the tick source already gone.
    target.m_fnAction = [&] { target.killEventTimer(timer); };
    while (log.size() < 4)
        g_main_context_iteration(nullptr, TRUE);
    EXPECT_FALSE(manager.getBridge()->isInstalled()) << "the re-armed source went with the last timer";
}

} // namespace

} // namespace EventTimerTests
