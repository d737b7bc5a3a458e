/*
 * Follows the state of the hardware service, one step for each call of check(). A check asks the
 * probe whether the service answers, failing that whether its process runs, and failing that tells
 * it to start one. The outcome goes through setState(), which counts changes and losses, and the
 * describe functions turn a state into text for the user.
 */
#include "vx/mapwright/ServiceWatch.h"

#include "vx/gp/DebugTrace.h"
#include "vx/hwl2/IPCConnection.h"
#include "vx/mapwright/ServiceCheck.h"

namespace VX
{

ServiceWatch::ServiceWatch()
    : ServiceWatch(
          tProbe{&ServiceCheck::isServiceAnswering, &ServiceCheck::isServiceProcessRunning,
                 [] { HWL2::IPCConnection::startService(HWL2::IPCConnection::s_strDefaultConnectionPort); }})
{
}

ServiceWatch::ServiceWatch(tProbe probe) : m_aProbe(std::move(probe)) {}

ServiceWatch::eState ServiceWatch::check()
{
    eState state = eAnswering;
    if (!m_aProbe.m_fnAnswers())
    {
        if (m_aProbe.m_fnProcessRuns())
            state = eNotAnswering;
        else
        {
            // A service that answered and went is said to have gone before the start, which waits a
            // moment for it to come up: back by the end of that moment, it went all the same.
            if (getState() == eAnswering)
                setState(eStarting);
            m_aProbe.m_fnStart();
            // The probe is asked afresh after the start: an answer gives eAnswering, a process
            // still silent eStarting, neither of them eCannotStart.
            state = m_aProbe.m_fnAnswers()       ? eAnswering
                    : m_aProbe.m_fnProcessRuns() ? eStarting
                                                 : eCannotStart;
        }
    }
    setState(state);
    return state;
}

void ServiceWatch::setState(eState state)
{
    // The exchange stores the new state and yields the old one in a single step, so the same
    // change is not counted twice.
    const int previous = m_nState.exchange(state);
    if (previous == state)
        return;
    if (previous == eAnswering)
        ++m_nLosses;
    ++m_nChanges;
    GP::DebugTrace::printLine("+Mapwright.Service", GP::CharSequence<char>(describe(state).c_str()));
}

std::string ServiceWatch::describeForStatus() const
{
    const eState state = getState();
    const unsigned losses = getLossCount();
    // The history is added only while the service answers: one loss reads "once", three read "3
    // times".
    if (state != eAnswering || losses == 0)
        return describe(state);
    return describe(state) + " It stopped answering " +
           (losses == 1 ? "once" : std::to_string(losses) + " times") + " and was started again.";
}

std::string ServiceWatch::describe(eState state)
{
    switch (state)
    {
    case eAnswering:
        return "Hubvane, the hardware service, answers.";
    case eStarting:
        return "Hubvane did not answer: starting it, checking again every 2.5 s.";
    case eNotAnswering:
        return "Hubvane runs but does not answer: waiting, checking again every 2.5 s.";
    case eCannotStart:
        return "Hubvane does not run and could not be started: retrying every 2.5 s.";
    case eUnknown:
    default:
        return "Looking for Hubvane, the hardware service...";
    }
}

} // namespace VX
