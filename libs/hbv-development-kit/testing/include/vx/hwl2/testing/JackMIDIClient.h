#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct _jack_client;
struct _jack_port;

namespace VX::HWL2::TESTING
{

/// A plain JACK client with one MIDI input port "in" and one MIDI output port "out", as other music
/// software would have: what reaches "in" is recorded (one entry per JACK event), what `send` queues
/// leaves "out" as one event in the next process cycle. Connects to the server named by
/// JACK_DEFAULT_SERVER and never starts one. The JACK client's name is `name` followed by the process id
/// and a count, its own on the machine (JACK 2 names a client's socket after the client, not its server).
class JackMIDIClient
{
public:
    explicit JackMIDIClient(const std::string& name);
    ~JackMIDIClient();
    JackMIDIClient(const JackMIDIClient&) = delete;
    JackMIDIClient& operator=(const JackMIDIClient&) = delete;

    bool isOpen() const { return m_pClient != nullptr; }
    /// Full names of the ports "<client>:<port>" of this server whose names end with `suffix`.
    std::vector<std::string> findPorts(const std::string& suffix) const;
    std::string getInputName() const;
    std::string getOutputName() const;
    /// Waits until exactly `count` ports end with `suffix` (checked whenever a port comes or goes); false
    /// when that does not happen within `timeout`.
    bool waitForPorts(const std::string& suffix, std::size_t count,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30));
    /// Connects two ports and waits until the connection carries data (JACK applies it to the graph a
    /// cycle or so later); false when it is refused or not in place within `timeout`.
    bool connect(const std::string& source, const std::string& destination,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));

    /// Queues one event for "out".
    void send(const std::vector<std::uint8_t>& bytes);

    /// Waits until at least `count` events arrived at "in" or the time is over; returns what arrived.
    std::vector<std::vector<std::uint8_t>> waitForEvents(std::size_t count,
                                                         std::chrono::milliseconds timeout);
    /// Waits until an event equal to `bytes` arrived at "in"; false when none did within `timeout`.
    bool waitForEvent(const std::vector<std::uint8_t>& bytes, std::chrono::milliseconds timeout);
    std::vector<std::vector<std::uint8_t>> getEvents() const;
    /// When each event arrived (`VX::HWL2::Timestamp` ticks, taken in the process callback), in order.
    std::vector<std::int64_t> getArrivalTicks() const;
    /// Each event's time on JACK's clock (`getJackTimeUs`), in order: the moment its cycle reached this
    /// client's process callback plus the event's offset in frames. Read from the clock itself, not from
    /// JACK's frame times, which follow a filtered clock that trails the real one by far when the server
    /// falls behind on a loaded machine.
    std::vector<std::int64_t> getEventTimesUs() const;
    /// When the latest process cycle reached this client, on JACK's clock; 0 before the first.
    std::int64_t getCycleStartUs() const { return m_nCycleStartUs.load(); }
    /// The length of a cycle in microseconds (frames per cycle at the sample rate); 0 when not open.
    double getPeriodUs() const;
    /// JACK's clock (`jack_get_time`), in microseconds.
    static std::int64_t getJackTimeUs();

private:
    static int process(std::uint32_t frames, void* self);
    /// Counts a change of the graph or a process cycle and wakes those waiting for one.
    void noteChange();
    /// Checks `condition` after each change (port, connection, cycle) until it holds or `deadline`.
    template <class tCondition>
    bool waitForChange(tCondition&& condition, std::chrono::steady_clock::time_point deadline);

    _jack_client* m_pClient = nullptr;
    _jack_port* m_pInput = nullptr;
    _jack_port* m_pOutput = nullptr;
    mutable std::mutex m_theLock;
    std::condition_variable m_theArrival;
    std::vector<std::vector<std::uint8_t>> m_vecEvents;
    std::vector<std::int64_t> m_vecArrivalTicks;
    std::vector<std::int64_t> m_vecEventTimesUs;
    std::atomic<std::int64_t> m_nCycleStartUs{0};
    /// Changes seen (ports registered or connected, process cycles), under m_theLock.
    std::uint64_t m_nChanges = 0;
    std::condition_variable m_theChange;
    std::mutex m_theQueueLock;
    std::vector<std::vector<std::uint8_t>> m_vecQueue;
};

} // namespace VX::HWL2::TESTING
