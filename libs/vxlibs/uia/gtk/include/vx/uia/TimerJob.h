#pragma once

#include "vx/uia/EventTarget.h"

#include <memory>
#include <string>
#include <vector>

namespace VX::UIA
{

class WindowBase;

/// Shows a job's progress. Not deleted through this interface.
class ProgressIndicator
{
public:
    virtual void show() = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void setValue(unsigned value) = 0;
    virtual void finished() = 0;
    virtual bool isVisible() = 0;

    /// The window the indicator centres on; may be null.
    WindowBase* m_pOwnerWindow = nullptr;

protected:
    ~ProgressIndicator() = default;
};

/// Long work split into parts that run on the 40 ms tick (timer id -10). Main thread only.
class TimerJob : public EventTarget
{
public:
    explicit TimerJob(ProgressIndicator* indicator = nullptr, bool member = false);
    ~TimerJob() override;

    /// Does a part on each tick while not busy and the indicator (if any) is visible; unhandled.
    bool onEvent(unsigned id, EventData* data) override;

    /// Ends a running pass, then starts the timer and shows the indicator; true. A member only resets.
    virtual bool run();
    virtual void cancel();
    virtual void updateProgress() = 0;
    /// True while work remains.
    virtual bool doPartOfJob() = 0;
    /// Finishes the indicator and forgets it (not for members).
    virtual void endOfJob();

    /// `run`, then every remaining part at once.
    void runSynchronous();

    bool isCancelled() const { return m_bCancelled; }
    bool isRunning() const { return m_hTimer != nullptr; }
    ProgressIndicator* getProgressIndicator() const { return m_pIndicator; }

protected:
    friend class AggregatedTimerJob;

    /// Kills and clears the timer and ends the job, when it is not a member and runs.
    void stopTimerAndEnd();
    void startTimer();

    ProgressIndicator* m_pIndicator;
    HEventTimer m_hTimer = nullptr;
    bool m_bBusy = false;
    bool m_bMember;
    bool m_bCancelled = false;
};

/// Runs its jobs one after another under one timer and one indicator.
class AggregatedTimerJob : public TimerJob
{
public:
    explicit AggregatedTimerJob(ProgressIndicator* indicator = nullptr);
    ~AggregatedTimerJob() override;

    /// Null is ignored; `owned` jobs are deleted with the aggregate.
    void addJob(TimerJob* job, bool owned);

    /// Starts at the first job whose `run` is true; false when none is.
    bool run() override;
    /// After the last job's last part it reports one more part, then false.
    bool doPartOfJob() override;
    void updateProgress() override;
    void cancel() override;

private:
    struct tEntry
    {
        TimerJob* job;
        bool owned;
    };

    void advanceFrom(std::size_t index);

    std::vector<tEntry> m_collJobs;
    std::size_t m_nCurrent = 0; ///< m_collJobs.size() when there is none
};

} // namespace VX::UIA
