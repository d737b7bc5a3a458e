/*
 * Checks how a TimerJob is started, worked off part by part, ended and cancelled, alone and inside
 * an AggregatedTimerJob. CountingJob writes its calls into a log owned by the fixture, so the
 * order of run, part and end can be compared as a list, and Indicator counts how often it is shown
 * and finished. Nothing here waits for time: the tests call doPartOfJob or send ticks themselves.
 */
#include "vx/uia/TimerJob.h"
#include "vx/uia/EventData.h"
#include "vx/uia/EventTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TimerJobTests
{

namespace
{

using namespace VX::UIA;

class Indicator : public ProgressIndicator
{
public:
    void show() override { ++m_nShown; }
    void setText(const std::string&) override {}
    void setValue(unsigned) override {}
    void finished() override { ++m_nFinished; }
    bool isVisible() override { return m_bVisible; }

    int m_nShown = 0;
    int m_nFinished = 0;
    bool m_bVisible = true;
};

/// A job of `parts` parts that logs what it is asked to do.
class CountingJob : public TimerJob
{
public:
    CountingJob(std::string name, int parts, bool runs, std::vector<std::string>& log,
                ProgressIndicator* indicator = nullptr)
        : TimerJob(indicator), m_strName(std::move(name)), m_nParts(parts), m_bRuns(runs), m_rLog(log)
    {
    }
    bool run() override
    {
        m_rLog.push_back(m_strName + ".run");
        // A job set not to run is logged but never reaches the base class, so it counts as not
        // started.
        return m_bRuns && TimerJob::run();
    }
    void updateProgress() override {}
    // Returns whether more is left, so the last part already gives false: with 2 parts the calls
    // return true, then false. A further call does nothing and logs nothing.
    bool doPartOfJob() override
    {
        if (m_nDone == m_nParts)
            return false;
        ++m_nDone;
        m_rLog.push_back(m_strName + ".part");
        return m_nDone < m_nParts;
    }
    void endOfJob() override
    {
        m_rLog.push_back(m_strName + ".end");
        TimerJob::endOfJob();
    }

    std::string m_strName;
    int m_nParts;
    int m_nDone = 0;
    bool m_bRuns;
    // Only a reference, so the log must outlive the job.
    std::vector<std::string>& m_rLog;
};

class TimerJobTest : public ::testing::Test
{
protected:
    /// One tick to the job, as the timer manager would send it.
    static void tick(TimerJob& job)
    {
        TimerEventData data;
        data.interval = 40;
        // Sent as an event and not as a direct call, so that the job's own checks, such as that
        // for a hidden indicator, take part.
        job.sendEvent(eEventTimer, &data);
    }

    EventTimerManager m_aManager; // no tick source: the test ticks by hand
    std::vector<std::string> m_collLog;
};

TEST_F(TimerJobTest, AnAggregateStartsAtTheFirstJobThatRunsAndReportsOneMorePart)
{
    Indicator indicator;
    AggregatedTimerJob aggregate(&indicator);
    auto* a = new CountingJob("A", 1, false, m_collLog);
    auto* b = new CountingJob("B", 2, true, m_collLog);
    // With true the aggregate takes over the job made with new; the tests pass false for jobs on
    // the stack. The null job below is ignored.
    aggregate.addJob(a, true);
    aggregate.addJob(b, true);
    aggregate.addJob(nullptr, true);
    ASSERT_TRUE(aggregate.run());
    EXPECT_TRUE(aggregate.isRunning());
    EXPECT_EQ(indicator.m_nShown, 1);
    // A refuses, so the aggregate goes on to B at once; no part is done yet.
    EXPECT_EQ(m_collLog, (std::vector<std::string>{"A.run", "B.run"}));
    m_collLog.clear();
    EXPECT_TRUE(aggregate.doPartOfJob()); // B part 1, more to do
    // B returns false here and is ended, but the aggregate finds out only on the next call that no
    // job follows.
    EXPECT_TRUE(aggregate.doPartOfJob()) << "B's last part: B says done, the aggregate one more";
    EXPECT_FALSE(aggregate.doPartOfJob());
    EXPECT_EQ(m_collLog, (std::vector<std::string>{"B.part", "B.part", "B.end"}));
    EXPECT_EQ(indicator.m_nFinished, 0) << "a member's end leaves the shared indicator";
}

TEST_F(TimerJobTest, AnAggregateWhoseJobsDoNotRunDoesNotStart)
{
    AggregatedTimerJob empty;
    EXPECT_FALSE(empty.run());
    AggregatedTimerJob aggregate;
    aggregate.addJob(new CountingJob("A", 1, false, m_collLog), true);
    EXPECT_FALSE(aggregate.run());
    EXPECT_FALSE(aggregate.isRunning());
}

TEST_F(TimerJobTest, AJobWhoseIndicatorIsHiddenWorksOnNoTick)
{
    Indicator indicator;
    CountingJob job("J", 2, true, m_collLog, &indicator);
    ASSERT_TRUE(job.run());
    m_collLog.clear();
    indicator.m_bVisible = false;
    // The job stays started while hidden, so the ticks after showing it again do both parts, and
    // the second one also ends it.
    tick(job);
    tick(job);
    EXPECT_TRUE(m_collLog.empty());
    indicator.m_bVisible = true;
    tick(job);
    tick(job);
    EXPECT_EQ(m_collLog, (std::vector<std::string>{"J.part", "J.part", "J.end"}));
    EXPECT_FALSE(job.isRunning());
    EXPECT_EQ(indicator.m_nFinished, 1);
    EXPECT_EQ(job.getProgressIndicator(), nullptr);
}

TEST_F(TimerJobTest, RunSynchronousDoesEveryPartAndEndsOnce)
{
    Indicator indicator;
    CountingJob job("J", 3, true, m_collLog, &indicator);
    // Needs no tick: the call itself runs the job, does its 3 parts and ends it before returning.
    job.runSynchronous();
    EXPECT_EQ(m_collLog, (std::vector<std::string>{"J.run", "J.part", "J.part", "J.part", "J.end"}));
    EXPECT_EQ(indicator.m_nFinished, 1);
    EXPECT_TRUE(m_aManager.isEmpty()) << "the job's timer is gone";
}

TEST_F(TimerJobTest, CancelMarksTheJobAndItsLaterMembers)
{
    AggregatedTimerJob aggregate;
    CountingJob a("A", 2, true, m_collLog), b("B", 2, true, m_collLog);
    aggregate.addJob(&a, false);
    aggregate.addJob(&b, false);
    ASSERT_TRUE(aggregate.run());
    // A is running and B has not started yet; the cancel reaches both.
    aggregate.cancel();
    EXPECT_TRUE(aggregate.isCancelled());
    EXPECT_TRUE(a.isCancelled());
    EXPECT_TRUE(b.isCancelled());
}

} // namespace

} // namespace TimerJobTests
