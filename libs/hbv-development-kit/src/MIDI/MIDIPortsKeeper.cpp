#include "MIDI/MIDIPortsKeeper.h"

#include "vx/gp/DebugTrace.h"
#include "vx/hwl2/server/MIDIDevice.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <pthread.h>

namespace VX::HWL2::SERVER::DETAIL
{

namespace
{

/// The lines a person running the service always sees.
constexpr const char* s_szServiceLineGroup = "+Hubvane";
/// Units of one name get numbers up to this one before the search gives up.
constexpr unsigned s_nMaxUnitNumber = 99;

using tClock = std::chrono::steady_clock;

/// Set once when the keeper is made; read by `getIfMade` without making it.
std::atomic<MIDIPortsKeeper*> s_pMadeKeeper{nullptr};

/// "<prefix> - <n>" split into its prefix and number; false for other names.
bool splitUnitNumber(const std::string& name, std::string& prefix, unsigned& number)
{
    const std::size_t dash = name.rfind(" - ");
    if (dash == std::string::npos || dash + 3 >= name.size() || name.size() - dash > 6)
        return false;
    for (std::size_t i = dash + 3; i < name.size(); ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    prefix = name.substr(0, dash);
    number = unsigned(std::stoul(name.substr(dash + 3)));
    return true;
}

} // namespace

MIDIUnitPorts::MIDIUnitPorts(std::string baseName, bool splitNames, tMIDIPortsFactory factory)
    : m_strBaseName(std::move(baseName)), m_bSplitNames(splitNames), m_fnFactory(std::move(factory)),
      m_theNames(MIDIDevice::makeNames(m_strBaseName, m_bSplitNames))
{
}

void MIDIUnitPorts::send(const std::uint8_t* data, std::size_t length)
{
    std::lock_guard<std::mutex> lock(m_theSendLock);
    if (m_pOpen)
        m_pOpen->send(data, length);
}

void MIDIUnitPorts::setInput(tInput input)
{
    std::lock_guard<std::mutex> lock(m_theInputLock);
    m_fnInput = std::move(input);
}

void MIDIUnitPorts::receive(const std::vector<MIDIPacket>& packets)
{
    std::lock_guard<std::mutex> lock(m_theInputLock);
    if (!m_fnInput)
        return;
    if (std::is_sorted(packets.begin(), packets.end(),
                       [](const MIDIPacket& a, const MIDIPacket& b)
                       { return a.timestamp.getTicks() < b.timestamp.getTicks(); }))
    {
        m_fnInput(packets);
        return;
    }
    // Equal time stamps keep their arrival order.
    std::vector<MIDIPacket> sorted(packets);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MIDIPacket& a, const MIDIPacket& b)
                     { return a.timestamp.getTicks() < b.timestamp.getTicks(); });
    m_fnInput(sorted);
}

IMIDIPorts::tNames MIDIUnitPorts::getNames() const
{
    std::lock_guard<std::mutex> lock(m_theNamesLock);
    return m_theNames;
}

std::string MIDIUnitPorts::describeAbsence() const
{
    std::lock_guard<std::mutex> lock(m_theNamesLock);
    return m_strWhyNot.empty() ? std::string("no MIDI server answers") : m_strWhyNot;
}

MIDIPortsKeeper& MIDIPortsKeeper::getInstance()
{
    static MIDIPortsKeeper* s_pKeeper = []
    {
        auto* keeper = new MIDIPortsKeeper();
        keeper->m_pWatch = std::make_unique<MIDIServerWatch>([keeper](MIDIServerWatch::eChange change)
                                                             { keeper->onChange(change); });
        keeper->m_aThread = std::thread([keeper] { keeper->run(); });
        s_pMadeKeeper.store(keeper);
        return keeper;
    }();
    return *s_pKeeper;
}

MIDIPortsKeeper* MIDIPortsKeeper::getIfMade()
{
    return s_pMadeKeeper.load();
}

void MIDIPortsKeeper::noteChange()
{
    m_pWatch->poke();
}

void MIDIPortsKeeper::onChange(MIDIServerWatch::eChange change)
{
    std::lock_guard<std::mutex> lock(m_theLock);
    const auto now = tClock::now();
    if (change == MIDIServerWatch::eChange::eServerStarted)
        m_bChanged = true;
    else
        m_tReportedRound = now + s_tLossGrace;
    m_tRetryUntil = now + s_tRetryWindow;
    m_theWork.notify_all();
}

tClock::time_point MIDIPortsKeeper::nextRound() const
{
    if (m_vecUnits.empty())
        return tClock::time_point::max();
    const auto next = [this](tClock::time_point due) { return std::min(due, m_tReportedRound); };
    // Without the watch a server that starts or ends is seen only by looking.
    if (!m_pWatch->isWatching())
        return next(m_tLastRound + s_tRoundPeriod);
    bool waitForServer = false;
    for (const auto& unit : m_vecUnits)
    {
        if (!unit->m_bWanted || unit->hasPorts())
            continue;
        if (!unit->m_bWaitsForServer)
            return next(m_tLastRound + s_tRoundPeriod);
        waitForServer = true;
    }
    if (waitForServer && m_tLastRound < m_tRetryUntil)
        return next(m_tLastRound + s_tRetryPeriod);
    // Open ports that the server takes away are reported by the MIDI system (`noteChange`).
    return m_tReportedRound;
}

IMIDIPorts::tNames MIDIPortsKeeper::chooseNames(const MIDIUnitPorts& unit) const
{
    const auto isFree = [this](const IMIDIPorts::tNames& names)
    { return m_setClientNames.count(names.client) == 0; };
    IMIDIPorts::tNames names = MIDIDevice::makeNames(unit.m_strBaseName, unit.m_bSplitNames);
    if (isFree(names))
        return names;
    // Units of one model whose names meet are told apart by their number, as the editor numbers them.
    std::string prefix = unit.m_strBaseName;
    unsigned number = 1;
    splitUnitNumber(unit.m_strBaseName, prefix, number);
    for (unsigned next = std::max(number + 1, 2u); next <= s_nMaxUnitNumber; ++next)
    {
        names = MIDIDevice::makeNames(prefix + " - " + std::to_string(next), unit.m_bSplitNames);
        if (isFree(names))
            return names;
    }
    return MIDIDevice::makeNames(unit.m_strBaseName, unit.m_bSplitNames);
}

void MIDIPortsKeeper::queue(const std::shared_ptr<MIDIUnitPorts>& unit)
{
    if (std::find(m_vecUnits.begin(), m_vecUnits.end(), unit) == m_vecUnits.end())
        m_vecUnits.push_back(unit);
    m_dequeRequests.push_back(unit);
    m_theWork.notify_all();
}

bool MIDIPortsKeeper::start(const std::shared_ptr<MIDIUnitPorts>& unit, std::chrono::milliseconds patience)
{
    std::unique_lock<std::mutex> lock(m_theLock);
    if (!unit->m_bWanted)
    {
        const IMIDIPorts::tNames names = chooseNames(*unit);
        m_setClientNames.insert(names.client);
        std::lock_guard<std::mutex> namesLock(unit->m_theNamesLock);
        unit->m_theNames = names;
    }
    unit->m_bWanted = true;
    const std::uint64_t ticket = ++unit->m_nRequested;
    queue(unit);
    waitServed(lock, *unit, ticket, patience);
    const bool open = unit->hasPorts();
    if (!open)
    {
        // The person reads that the unit has no ports: a later opening is told.
        unit->m_bAnnounceOpening = true;
        if (!unit->m_bTried)
        {
            std::lock_guard<std::mutex> namesLock(unit->m_theNamesLock);
            unit->m_strWhyNot = "the MIDI server does not answer";
        }
    }
    return open;
}

void MIDIPortsKeeper::stop(const std::shared_ptr<MIDIUnitPorts>& unit, std::chrono::milliseconds patience)
{
    std::unique_lock<std::mutex> lock(m_theLock);
    if (unit->m_bWanted)
        m_setClientNames.erase(unit->getNames().client);
    unit->m_bWanted = false;
    unit->m_bAnnounceOpening = false;
    {
        // Out of use at once: nothing is sent from now on, even while the closing waits for the keeper.
        std::lock_guard<std::mutex> sendLock(unit->m_theSendLock);
        if (unit->m_pOpen)
            unit->m_pRetired = std::move(unit->m_pOpen);
        unit->m_bHasPorts = false;
    }
    if (!unit->m_pRetired && unit->m_nServed == unit->m_nRequested)
        return;
    const std::uint64_t ticket = ++unit->m_nRequested;
    queue(unit);
    waitServed(lock, *unit, ticket, patience);
}

MIDIDevice::eSettle MIDIPortsKeeper::settle(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_theLock);
    const auto clientsLeft = [this]
    {
        return (m_bInSystem && m_bClosingInSystem) ||
               std::any_of(m_vecUnits.begin(), m_vecUnits.end(),
                           [](const std::shared_ptr<MIDIUnitPorts>& unit)
                           { return unit->m_pRetired != nullptr; });
    };
    const auto idle = [&] { return m_dequeRequests.empty() && !m_bInSystem && !clientsLeft(); };
    if (m_theProgress.wait_for(lock, limit, idle))
        return MIDIDevice::eSettle::eSettled;
    // Said as it is: a keeper held while opening a client when no server answers has nothing to close.
    const bool clients = clientsLeft();
    if (!m_bInSystem)
        return clients ? MIDIDevice::eSettle::eClientsLeft : MIDIDevice::eSettle::eSettled;
    return clients ? MIDIDevice::eSettle::eServerHoldsClients : MIDIDevice::eSettle::eServerHoldsOpening;
}

bool MIDIPortsKeeper::waitServed(std::unique_lock<std::mutex>& lock, const MIDIUnitPorts& unit,
                                 std::uint64_t ticket, std::chrono::milliseconds patience)
{
    while (unit.m_nServed < ticket)
    {
        if (m_bInSystem)
        {
            const auto givenUp = m_tInSystemSince + patience;
            if (tClock::now() >= givenUp)
                return false;
            m_theProgress.wait_until(lock, givenUp);
        }
        else
            m_theProgress.wait(lock);
    }
    return true;
}

void MIDIPortsKeeper::enterSystem()
{
    m_bInSystem = true;
    m_tInSystemSince = tClock::now();
    m_theProgress.notify_all();
}

void MIDIPortsKeeper::leaveSystem()
{
    m_bInSystem = false;
    m_theProgress.notify_all();
}

void MIDIPortsKeeper::closePorts(std::unique_lock<std::mutex>& lock, std::unique_ptr<IMIDIPorts> ports)
{
    enterSystem();
    m_bClosingInSystem = true;
    lock.unlock();
    ports->close();
    ports.reset();
    lock.lock();
    m_bClosingInSystem = false;
    leaveSystem();
}

void MIDIPortsKeeper::closeIfDue(std::unique_lock<std::mutex>& lock,
                                 const std::shared_ptr<MIDIUnitPorts>& unit)
{
    if (unit->m_pRetired)
        closePorts(lock, std::move(unit->m_pRetired));
    if (!unit->hasPorts())
        return;
    // The open ports change only under the keeper's lock, which this thread holds here. Lost ones wait
    // until the MIDI system is done with the loss it reported.
    const bool lost = unit->m_pOpen->isLost();
    const bool reportPending = m_tReportedRound != tClock::time_point::max();
    if (unit->m_bWanted && (!lost || (reportPending && tClock::now() < m_tReportedRound)))
        return;
    std::unique_ptr<IMIDIPorts> ports;
    {
        std::lock_guard<std::mutex> sendLock(unit->m_theSendLock);
        ports = std::move(unit->m_pOpen);
        unit->m_bHasPorts = false;
    }
    closePorts(lock, std::move(ports));
    if (lost && unit->m_bWanted)
    {
        unit->m_bAnnounceOpening = true;
        {
            std::lock_guard<std::mutex> namesLock(unit->m_theNamesLock);
            unit->m_strWhyNot = "the MIDI server ended";
        }
        GP::DebugTrace::printLine(s_szServiceLineGroup, "The MIDI server ended: \"" +
                                                            unit->getNames().client +
                                                            "\" has no MIDI ports until it runs again.");
    }
}

void MIDIPortsKeeper::openIfDue(std::unique_lock<std::mutex>& lock,
                                const std::shared_ptr<MIDIUnitPorts>& unit)
{
    if (!unit->m_bWanted || unit->hasPorts())
        return;
    const IMIDIPorts::tNames names = unit->getNames();
    MIDIUnitPorts* receiver = unit.get();
    enterSystem();
    lock.unlock();
    // The ports never outlive the unit: the keeper holds it while they exist.
    std::unique_ptr<IMIDIPorts> ports = unit->m_fnFactory(
        names, [receiver](const std::vector<MIDIPacket>& packets) { receiver->receive(packets); });
    const bool opened = ports && ports->openSource() && ports->openDestination();
    std::string why;
    bool noServer = false;
    if (!opened && ports)
    {
        why = ports->describeFailure();
        noServer = ports->lacksServer();
        // A source without its destination stays hidden too.
        ports->close();
        ports.reset();
    }
    lock.lock();
    leaveSystem();
    unit->m_bTried = true;
    unit->m_bWaitsForServer = noServer;
    if (!opened)
    {
        std::lock_guard<std::mutex> namesLock(unit->m_theNamesLock);
        unit->m_strWhyNot = why.empty() ? "the MIDI system refused them" : why;
        return;
    }
    if (!unit->m_bWanted)
    {
        closePorts(lock, std::move(ports));
        return;
    }
    {
        std::lock_guard<std::mutex> sendLock(unit->m_theSendLock);
        unit->m_pOpen = std::move(ports);
        unit->m_bHasPorts = true;
    }
    {
        std::lock_guard<std::mutex> namesLock(unit->m_theNamesLock);
        unit->m_strWhyNot.clear();
    }
    if (unit->m_bAnnounceOpening)
    {
        unit->m_bAnnounceOpening = false;
        GP::DebugTrace::printLine(s_szServiceLineGroup, MIDIDevice::describePorts(names) + " is open now.");
    }
}

void MIDIPortsKeeper::run()
{
    ::pthread_setname_np(::pthread_self(), "MIDI ports");
    std::unique_lock<std::mutex> lock(m_theLock);
    m_tLastRound = tClock::now();
    for (;;)
    {
        // Idle devices cost no wake-up: the keeper sleeps until a request, a change, or a round that is due.
        // A change may bring the next round forward: the time is taken anew after each wake-up.
        const auto requested = [this] { return !m_dequeRequests.empty() || m_bChanged; };
        if (!requested())
        {
            const auto due = nextRound();
            if (due == tClock::time_point::max())
                m_theWork.wait(lock);
            else
                m_theWork.wait_until(lock, due);
            if (!requested() && tClock::now() < nextRound())
                continue;
        }
        std::vector<std::shared_ptr<MIDIUnitPorts>> batch;
        if (!m_dequeRequests.empty())
        {
            batch.assign(m_dequeRequests.begin(), m_dequeRequests.end());
            m_dequeRequests.clear();
        }
        else
        {
            batch = m_vecUnits;
            m_bChanged = false;
            if (tClock::now() >= m_tReportedRound)
                m_tReportedRound = tClock::time_point::max();
        }
        std::vector<std::uint64_t> tickets;
        for (const auto& unit : batch)
            tickets.push_back(unit->m_nRequested);
        // Every port that goes is closed before any opens: a server that ended has all its clients
        // closed before the next server gets new ones.
        for (const auto& unit : batch)
            closeIfDue(lock, unit);
        for (std::size_t i = 0; i < batch.size(); ++i)
        {
            openIfDue(lock, batch[i]);
            batch[i]->m_nServed = std::max(batch[i]->m_nServed, tickets[i]);
            m_theProgress.notify_all();
        }
        m_vecUnits.erase(std::remove_if(m_vecUnits.begin(), m_vecUnits.end(),
                                        [](const std::shared_ptr<MIDIUnitPorts>& unit) {
                                            return !unit->m_bWanted && !unit->hasPorts() && !unit->m_pRetired;
                                        }),
                         m_vecUnits.end());
        batch.clear();
        // The next tries are timed from the end of this one, however long the MIDI system held it.
        m_tLastRound = tClock::now();
        m_theProgress.notify_all();
    }
}

} // namespace VX::HWL2::SERVER::DETAIL
