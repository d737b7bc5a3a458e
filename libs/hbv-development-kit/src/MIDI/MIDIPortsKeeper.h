#pragma once

// The one thread of the process that opens and closes the devices' MIDI ports. Opening and closing may wait
// on a MIDI server (a JACK server that hangs holds its clients in the library), so no other thread ever
// waits on them for long: sending takes the device's ports under a lock that is held only to send or to
// swap the ports, and a device that starts or stops waits a bounded time for its turn. One thread for all
// devices also means a client is never opened or closed while another is, so a JACK server that ends
// has all its clients closed before new ones are opened on the next server.
#include "MIDI/MIDIServerWatch.h"
#include "vx/hwl2/server/MIDIDevice.h"
#include "vx/hwl2/server/MIDIPorts.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace VX::HWL2::SERVER::DETAIL
{

/// One device's ports as the keeper serves them. Shared by the device and the keeper, so that a keeper
/// held up by the MIDI system can finish with a unit whose device is gone.
class MIDIUnitPorts
{
public:
    using tInput = std::function<void(const std::vector<MIDIPacket>&)>;

    MIDIUnitPorts(std::string baseName, bool splitNames, tMIDIPortsFactory factory);

    /// Emits the bytes while the ports are open; waits only for another send or for the keeper swapping
    /// the ports, never on the MIDI system.
    void send(const std::uint8_t* data, std::size_t length);
    bool hasPorts() const { return m_bHasPorts.load(); }

    /// What reaches the destination goes there (sorted by time stamp) until it is set empty; setting it
    /// waits for a delivery that runs.
    void setInput(tInput input);
    /// The ports' receive function.
    void receive(const std::vector<MIDIPacket>& packets);

    IMIDIPorts::tNames getNames() const;
    /// For people: why the unit has no ports now.
    std::string describeAbsence() const;

private:
    friend class MIDIPortsKeeper;

    const std::string m_strBaseName;
    const bool m_bSplitNames;
    const tMIDIPortsFactory m_fnFactory;

    // Under the keeper's lock.
    bool m_bWanted = false;
    /// Requests made (start, stop) and served; a waiter waits until its request is served.
    std::uint64_t m_nRequested = 0;
    std::uint64_t m_nServed = 0;
    /// Tell the person when ports open: the arrival line said there were none, or the server ended.
    bool m_bAnnounceOpening = false;
    bool m_bTried = false;
    /// The last opening failed because no MIDI server runs: tried again when one starts, not on a timer.
    bool m_bWaitsForServer = false;

    mutable std::mutex m_theNamesLock;
    IMIDIPorts::tNames m_theNames;
    std::string m_strWhyNot;

    /// The open ports: changed by the keeper under this lock, used by senders under it.
    std::mutex m_theSendLock;
    std::unique_ptr<IMIDIPorts> m_pOpen;
    std::atomic<bool> m_bHasPorts{false};
    /// Ports a stop took out of use that the keeper has not closed yet (under the keeper's lock).
    std::unique_ptr<IMIDIPorts> m_pRetired;

    std::mutex m_theInputLock;
    tInput m_fnInput;
};

class MIDIPortsKeeper
{
public:
    /// Made on first use and never destroyed: its thread may be held in the MIDI system's library when
    /// the process ends.
    static MIDIPortsKeeper& getInstance();
    /// The keeper if something made it already, else null: a process that never started ports has none to
    /// wait for, and needs neither the keeper's thread nor its watch.
    static MIDIPortsKeeper* getIfMade();

    /// The unit wants ports from now on, under names made from its base name that no other started unit
    /// has (" - 2", " - 3" ... or the next unit number). Returns once the keeper tried to open them, or
    /// when the keeper has been held up by the MIDI system for `patience`; true when they are open.
    bool start(const std::shared_ptr<MIDIUnitPorts>& unit, std::chrono::milliseconds patience);
    /// The unit wants no ports; returns once they are closed, or when the keeper has been held up for
    /// `patience`: then they are closed as soon as the MIDI system lets the keeper go.
    void stop(const std::shared_ptr<MIDIUnitPorts>& unit, std::chrono::milliseconds patience);
    /// Waits until every port of a stopped unit is closed, at most `limit`; what is left then.
    MIDIDevice::eSettle settle(std::chrono::milliseconds limit);

    /// The MIDI system changed (ports were lost, a test's sequencer came back): every unit is looked at
    /// soon. Safe from any thread and under any lock, a MIDI system's own threads included.
    void noteChange();

    /// How often missing ports are tried again when something else than a missing server refused them, and
    /// every unit is looked at when servers that start or end cannot be watched.
    static constexpr std::chrono::milliseconds s_tRoundPeriod = MIDIDevice::s_tWatchPeriod;
    /// After a server may have started: how often and for how long ports that still wait for it are tried
    /// (a server's socket appears a little before it answers).
    static constexpr std::chrono::milliseconds s_tRetryPeriod{250};
    static constexpr std::chrono::milliseconds s_tRetryWindow{10000};
    /// Lost ports are closed this long after the last loss was noted: the MIDI system's own threads are
    /// still busy with the loss when they report it (closing a JACK client then crashes the library).
    static constexpr std::chrono::milliseconds s_tLossGrace = s_tRoundPeriod;

private:
    MIDIPortsKeeper() = default;

    void run();
    /// On the watch's thread: a server may have started, or the MIDI system was poked.
    void onChange(MIDIServerWatch::eChange change);
    /// When the next look at every unit is due; the largest time point when none is.
    std::chrono::steady_clock::time_point nextRound() const;
    /// Closes the unit's ports when it wants none or the server took them.
    void closeIfDue(std::unique_lock<std::mutex>& lock, const std::shared_ptr<MIDIUnitPorts>& unit);
    /// Opens the unit's ports when it wants some and has none.
    void openIfDue(std::unique_lock<std::mutex>& lock, const std::shared_ptr<MIDIUnitPorts>& unit);
    /// Closes ports on the keeper's thread with the lock released.
    void closePorts(std::unique_lock<std::mutex>& lock, std::unique_ptr<IMIDIPorts> ports);
    void enterSystem();
    void leaveSystem();
    /// Until the unit's request `ticket` is served or the keeper has been inside the MIDI system for
    /// `patience`; true when served.
    bool waitServed(std::unique_lock<std::mutex>& lock, const MIDIUnitPorts& unit, std::uint64_t ticket,
                    std::chrono::milliseconds patience);
    void queue(const std::shared_ptr<MIDIUnitPorts>& unit);
    IMIDIPorts::tNames chooseNames(const MIDIUnitPorts& unit) const;

    std::mutex m_theLock;
    std::condition_variable m_theWork;
    std::condition_variable m_theProgress;
    /// Every unit that wants ports or still has some.
    std::vector<std::shared_ptr<MIDIUnitPorts>> m_vecUnits;
    std::deque<std::shared_ptr<MIDIUnitPorts>> m_dequeRequests;
    /// The client names of the started units.
    std::set<std::string> m_setClientNames;
    bool m_bInSystem = false;
    /// Inside the MIDI system to close a client (else to open one).
    bool m_bClosingInSystem = false;
    std::chrono::steady_clock::time_point m_tInSystemSince;
    /// A server may have started since the last round: the next one is due now.
    bool m_bChanged = false;
    /// The round that looks at a change the MIDI system reported (ports lost); the largest time point when
    /// none is due.
    std::chrono::steady_clock::time_point m_tReportedRound = std::chrono::steady_clock::time_point::max();
    std::chrono::steady_clock::time_point m_tLastRound;
    /// Ports that wait for a server are tried on a timer until then, after a server may have started.
    std::chrono::steady_clock::time_point m_tRetryUntil;
    std::unique_ptr<MIDIServerWatch> m_pWatch;
    std::thread m_aThread;
};

} // namespace VX::HWL2::SERVER::DETAIL
