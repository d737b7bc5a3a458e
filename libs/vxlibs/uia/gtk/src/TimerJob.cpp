/*
 * Runs long work in parts on an event timer, so that other events are handled between two parts.
 * run() starts the timer, a timer event calls doPartOfJob() once, and a false result stops the
 * timer and calls endOfJob(). An aggregated job does this for a list of member jobs: the members
 * start no timer of their own, and the aggregate calls their run(), doPartOfJob() and endOfJob()
 * in turn.
 */
#include "vx/uia/TimerJob.h"

#include "vx/uia/EventData.h"

namespace VX::UIA
{

namespace
{
constexpr int s_nJobInterval = 40;
constexpr int s_nJobTimerId = -10;
} // namespace

TimerJob::TimerJob(ProgressIndicator* indicator, bool member) : m_pIndicator(indicator), m_bMember(member) {}

TimerJob::~TimerJob()
{
    // Only the timer is stopped here: the derived part that `endOfJob` may reach is already gone.
    if (!m_bMember && m_hTimer)
    {
        killEventTimer(m_hTimer);
        m_hTimer = nullptr;
        TimerJob::endOfJob();
    }
}

void TimerJob::stopTimerAndEnd()
{
    if (m_bMember || !m_hTimer)
        return;
    killEventTimer(m_hTimer);
    // Cleared before endOfJob(), so a call that comes back here finds no timer and does not end
    // the job twice.
    m_hTimer = nullptr;
    endOfJob();
}

void TimerJob::startTimer()
{
    m_hTimer = setEventTimer(s_nJobInterval, s_nJobTimerId);
    if (m_pIndicator)
        m_pIndicator->show();
}

bool TimerJob::run()
{
    m_bCancelled = false;
    if (m_bMember)
        return true;
    stopTimerAndEnd();
    updateProgress();
    startTimer();
    return true;
}

bool TimerJob::onEvent(unsigned id, EventData* data)
{
    // m_bBusy keeps a timer event that arrives during a part, for example from a nested event
    // loop, from starting another part inside it.
    if (id == eEventTimer && !m_bBusy)
    {
        // While the indicator is hidden the timer goes on but no work is done.
        if (m_pIndicator && !m_pIndicator->isVisible())
            return EventTarget::onEvent(id, data);
        m_bBusy = true;
        if (doPartOfJob())
            updateProgress();
        else
            stopTimerAndEnd();
        m_bBusy = false;
    }
    return EventTarget::onEvent(id, data);
}

void TimerJob::runSynchronous()
{
    run();
    // Holds timer events off while this loop drives the job itself. The timer that run() started
    // is stopped after the last part.
    m_bBusy = true;
    while (doPartOfJob())
        updateProgress();
    stopTimerAndEnd();
    m_bBusy = false;
}

void TimerJob::cancel()
{
    if (m_bCancelled)
        return;
    m_bCancelled = true;
    updateProgress();
}

void TimerJob::endOfJob()
{
    if (m_bMember || !m_pIndicator)
        return;
    ProgressIndicator* indicator = m_pIndicator;
    // Cleared before the call, so finished() is not sent again if it leads back here.
    m_pIndicator = nullptr;
    indicator->finished();
}

AggregatedTimerJob::AggregatedTimerJob(ProgressIndicator* indicator) : TimerJob(indicator, false) {}

AggregatedTimerJob::~AggregatedTimerJob()
{
    if (m_hTimer)
    {
        killEventTimer(m_hTimer);
        m_hTimer = nullptr;
        TimerJob::endOfJob();
    }
    for (tEntry& entry : m_collJobs)
        if (entry.owned)
            delete entry.job;
    m_collJobs.clear();
}

void AggregatedTimerJob::addJob(TimerJob* job, bool owned)
{
    if (!job)
        return;
    job->m_pIndicator = m_pIndicator;
    job->m_bMember = true;
    m_collJobs.push_back(tEntry{job, owned});
    // An index equal to the old size meant no current entry. With 2 entries and m_nCurrent at 2,
    // the third would become current without its run() having been called, so the index moves on
    // to 3.
    if (m_nCurrent == m_collJobs.size() - 1)
        m_nCurrent = m_collJobs.size(); // still no current entry
}

void AggregatedTimerJob::advanceFrom(std::size_t index)
{
    // Members whose run() returns false are skipped without an endOfJob(). Ending at the size of
    // the list means that none is left.
    m_nCurrent = index;
    while (m_nCurrent < m_collJobs.size() && !m_collJobs[m_nCurrent].job->run())
        ++m_nCurrent;
}

bool AggregatedTimerJob::run()
{
    if (m_collJobs.empty())
        return false;
    advanceFrom(0);
    if (m_nCurrent == m_collJobs.size())
        return false;
    m_bCancelled = false;
    stopTimerAndEnd();
    startTimer();
    return true;
}

bool AggregatedTimerJob::doPartOfJob()
{
    if (m_nCurrent >= m_collJobs.size())
        return false;
    TimerJob* job = m_collJobs[m_nCurrent].job;
    if (job->doPartOfJob())
        return true;
    job->endOfJob();
    advanceFrom(m_nCurrent + 1);
    // True even after the last member: the next call finds the index at the end and returns false,
    // which ends the aggregate one timer event later.
    return true;
}

void AggregatedTimerJob::updateProgress()
{
    if (m_nCurrent < m_collJobs.size())
        m_collJobs[m_nCurrent].job->updateProgress();
}

void AggregatedTimerJob::cancel()
{
    TimerJob::cancel();
    for (std::size_t i = m_nCurrent; i < m_collJobs.size(); ++i)
        m_collJobs[i].job->cancel();
}

} // namespace VX::UIA
