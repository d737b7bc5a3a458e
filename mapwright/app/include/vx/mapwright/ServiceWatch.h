#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace VX
{

/// What the editor knows of the hardware service and what it does about it. The device monitor's thread
/// checks every 2.5 s (and the start-up once): a service that does not answer is started when no process
/// of it runs, the state saying so before the start. The state is read on any thread; a change is traced once
/// ("+Mapwright.Service"), never again while it stays.
class ServiceWatch
{
public:
    enum eState : int
    {
        /// Not checked yet.
        eUnknown = 0,
        /// The service answers.
        eAnswering,
        /// It did not answer: the editor started it and waits for its answer.
        eStarting,
        /// A process of it runs but does not answer (yet): the editor waits.
        eNotAnswering,
        /// It does not run and could not be started: the editor tries again.
        eCannotStart,
    };

    /// What a check does, replaceable for tests: whether the service answers, whether its process runs,
    /// the start of it.
    struct tProbe
    {
        std::function<bool()> m_fnAnswers;
        std::function<bool()> m_fnProcessRuns;
        std::function<void()> m_fnStart;
    };

    /// Checks the real service.
    ServiceWatch();
    explicit ServiceWatch(tProbe probe);

    /// One check, and the service started when it neither answers nor runs; the new state, traced when
    /// it changed.
    eState check();
    eState getState() const { return eState(m_nState.load()); }
    /// How many times the state changed (each change traced once).
    unsigned getChangeCount() const { return m_nChanges.load(); }
    /// How many times a service that answered stopped answering.
    unsigned getLossCount() const { return m_nLosses.load(); }

    /// The status line's words for a state: whether the service answers and what the editor does.
    static std::string describe(eState state);
    /// The status line's words for the present state; an answering service that had stopped answering
    /// says so, so that a service killed and at once started again does not go unnoticed.
    std::string describeForStatus() const;

private:
    void setState(eState state);

    tProbe m_aProbe;
    std::atomic<int> m_nState{eUnknown};
    std::atomic<unsigned> m_nChanges{0};
    std::atomic<unsigned> m_nLosses{0};
};

} // namespace VX
