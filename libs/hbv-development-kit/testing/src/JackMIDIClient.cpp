/*
 * Runs a JACK client with one MIDI input and one MIDI output, so that tests can send events and
 * check what arrives. JACK's process thread records incoming events under m_theLock and writes out
 * what send() queued under m_theQueueLock. Test threads sleep on m_theArrival for events, or on
 * m_theChange for ports, connections and elapsed cycles. Both the graph callbacks and the process
 * cycle advance m_nChanges, which makes waitForChange test its condition again. If the client
 * cannot be opened or activated, m_pClient is null and the port searches and connects fail at
 * once.
 */
#include "vx/hwl2/testing/JackMIDIClient.h"

#include "vx/hwl2/Timestamp.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace VX::HWL2::TESTING
{

namespace
{

/// JACK 2 makes each client's notification socket "/dev/shm/jack_<client>_<uid>_0", named after the client
/// alone, whatever its server: clients of one name on the private servers of tests running side by side
/// take over each other's socket while their servers connect, and one of them is refused or hangs. The
/// process id and a count keep the name of each test client its own on the machine.
std::string makeMachineUniqueName(const std::string& name)
{
    // The count is shared by all names: in process 4711, "synth" becomes "synth-4711-0" and a
    // following "pad" becomes "pad-4711-1".
    static std::atomic<unsigned> s_nCount{0};
    return name + "-" + std::to_string(::getpid()) + "-" + std::to_string(s_nCount++);
}

} // namespace

JackMIDIClient::JackMIDIClient(const std::string& name)
{
    jack_status_t status{};
    // JackNoStartServer makes the open fail when no server runs, instead of launching one behind
    // the test's back.
    m_pClient = jack_client_open(makeMachineUniqueName(name).c_str(), JackNoStartServer, &status);
    if (m_pClient == nullptr)
        return;
    m_pInput = jack_port_register(m_pClient, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    m_pOutput = jack_port_register(m_pClient, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    // The order matters: JACK accepts callbacks only while the client is inactive, and process()
    // may run as soon as jack_activate is called, so both ports must exist by then.
    if (m_pInput == nullptr || m_pOutput == nullptr ||
        jack_set_process_callback(m_pClient, &JackMIDIClient::process, this) != 0 ||
        jack_set_port_registration_callback(
            m_pClient,
            [](jack_port_id_t, int, void* self) { static_cast<JackMIDIClient*>(self)->noteChange(); },
            this) != 0 ||
        jack_set_port_connect_callback(
            m_pClient,
            [](jack_port_id_t, jack_port_id_t, int, void* self)
            { static_cast<JackMIDIClient*>(self)->noteChange(); },
            this) != 0 ||
        jack_activate(m_pClient) != 0)
    {
        jack_client_close(m_pClient);
        m_pClient = nullptr;
    }
}

JackMIDIClient::~JackMIDIClient()
{
    // Closing ends the process thread before the members it uses go.
    if (m_pClient != nullptr)
        jack_client_close(m_pClient);
}

// Looks at the MIDI ports of all clients, inputs and outputs alike, this client's own included. An
// empty suffix matches all of them.
std::vector<std::string> JackMIDIClient::findPorts(const std::string& suffix) const
{
    std::vector<std::string> found;
    if (m_pClient == nullptr)
        return found;
    const char** ports = jack_get_ports(m_pClient, nullptr, JACK_DEFAULT_MIDI_TYPE, 0);
    // JACK returns a null list when nothing matches, hence the check of `p` itself.
    for (const char** p = ports; p != nullptr && *p != nullptr; ++p)
    {
        const std::string port(*p);
        // The size check comes first because the subtraction would wrap for a port shorter than
        // the suffix. For "a:in" and ":in" the comparison starts at index 1.
        if (port.size() >= suffix.size() &&
            port.compare(port.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(port);
    }
    jack_free(ports);
    return found;
}

// The full name, with the client's unique part in front of the colon, as connect() expects it.
std::string JackMIDIClient::getInputName() const
{
    return m_pInput ? jack_port_name(m_pInput) : std::string();
}

std::string JackMIDIClient::getOutputName() const
{
    return m_pOutput ? jack_port_name(m_pOutput) : std::string();
}

// Called from JACK's callbacks and from the process cycle. Counting under the lock keeps a change
// from slipping in between a waiter's check and its sleep.
void JackMIDIClient::noteChange()
{
    {
        std::lock_guard<std::mutex> lock(m_theLock);
        ++m_nChanges;
    }
    m_theChange.notify_all();
}

// Tests the condition at least once, even when the deadline has passed, and again after each noted
// change. Running out of time returns false without a last test.
template <class tCondition>
bool JackMIDIClient::waitForChange(tCondition&& condition, std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(m_theLock);
    for (;;)
    {
        // The condition asks the server, so it is checked without the lock that the process cycle takes.
        const std::uint64_t seen = m_nChanges;
        lock.unlock();
        if (condition())
            return true;
        lock.lock();
        // Compares with the count read before the condition ran: if it was 7 and became 8 during
        // the test, this returns at once and the condition is tested again.
        if (!m_theChange.wait_until(lock, deadline, [&] { return m_nChanges != seen; }))
            return false;
    }
}

// The count must match exactly, so 0 waits until the ports are gone.
bool JackMIDIClient::waitForPorts(const std::string& suffix, std::size_t count,
                                  std::chrono::milliseconds timeout)
{
    return m_pClient != nullptr && waitForChange([&] { return findPorts(suffix).size() == count; },
                                                 std::chrono::steady_clock::now() + timeout);
}

// One of the two names must be a port of this client. JACK reports an existing connection as an
// error, so connecting the same pair twice returns false.
bool JackMIDIClient::connect(const std::string& source, const std::string& destination,
                             std::chrono::milliseconds timeout)
{
    if (m_pClient == nullptr || jack_connect(m_pClient, source.c_str(), destination.c_str()) != 0)
        return false;
    // One end is ours: its connection list follows the graph that the process cycle runs with.
    jack_port_t* own = source == getOutputName() ? m_pOutput : m_pInput;
    const std::string& other = own == m_pOutput ? destination : source;
    // One deadline covers both waits, so together they stay within the timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!waitForChange([&] { return jack_port_connected_to(own, other.c_str()) != 0; }, deadline))
        return false;
    // Two more cycles, so that the graph with the connection is the one that runs.
    const jack_nframes_t start = jack_last_frame_time(m_pClient);
    // The frame counter is unsigned, so the difference survives its wrap: with 256 frames per
    // cycle, a start at 4294967040 is satisfied at 256, which is 512 frames later. The process
    // cycle's noteChange is what gets this tested as time passes.
    return waitForChange(
        [&] { return jack_last_frame_time(m_pClient) - start >= 2 * jack_get_buffer_size(m_pClient); },
        deadline);
}

// Searches all events recorded so far, so one that came before the call counts too. The bytes must
// match a whole event, not a part of it.
bool JackMIDIClient::waitForEvent(const std::vector<std::uint8_t>& bytes, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_theLock);
    return m_theArrival.wait_for(lock, timeout,
                                 [&]
                                 {
                                     for (const auto& event : m_vecEvents)
                                     {
                                         if (event == bytes)
                                             return true;
                                     }
                                     return false;
                                 });
}

// Only queues the message; it leaves in a later process cycle that gets the queue lock.
void JackMIDIClient::send(const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(m_theQueueLock);
    m_vecQueue.push_back(bytes);
}

// Returns what has arrived even after a timeout, so the result may hold fewer events than `count`,
// or more.
std::vector<std::vector<std::uint8_t>> JackMIDIClient::waitForEvents(std::size_t count,
                                                                     std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_theLock);
    m_theArrival.wait_for(lock, timeout, [&] { return m_vecEvents.size() >= count; });
    return m_vecEvents;
}

std::vector<std::vector<std::uint8_t>> JackMIDIClient::getEvents() const
{
    std::lock_guard<std::mutex> lock(m_theLock);
    return m_vecEvents;
}

// Entry i belongs to event i of getEvents. These ticks come from Timestamp, not from the JACK
// clock of getEventTimesUs.
std::vector<std::int64_t> JackMIDIClient::getArrivalTicks() const
{
    std::lock_guard<std::mutex> lock(m_theLock);
    return m_vecArrivalTicks;
}

std::vector<std::int64_t> JackMIDIClient::getEventTimesUs() const
{
    std::lock_guard<std::mutex> lock(m_theLock);
    return m_vecEventTimesUs;
}

// 256 frames at 48000 Hz give about 5333.3 microseconds; without a client the result is 0.
double JackMIDIClient::getPeriodUs() const
{
    const jack_nframes_t rate = m_pClient != nullptr ? jack_get_sample_rate(m_pClient) : 0;
    return rate != 0 ? double(jack_get_buffer_size(m_pClient)) * 1e6 / double(rate) : 0.0;
}

std::int64_t JackMIDIClient::getJackTimeUs()
{
    return std::int64_t(jack_get_time());
}

// Runs on JACK's process thread once per cycle: it records the input, notes the cycle, then fills
// the output.
int JackMIDIClient::process(std::uint32_t frames, void* arg)
{
    auto* self = static_cast<JackMIDIClient*>(arg);

    const std::int64_t cycleStart = getJackTimeUs();
    self->m_nCycleStartUs = cycleStart;
    const double frameUs = 1e6 / double(jack_get_sample_rate(self->m_pClient));
    void* input = jack_port_get_buffer(self->m_pInput, frames);
    const std::uint32_t count = jack_midi_get_event_count(input);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        jack_midi_event_t event{};
        // A skipped event enters none of the three lists, which keeps their indexes matching.
        if (jack_midi_event_get(&event, input, i) != 0)
            continue;
        const std::int64_t arrival = Timestamp::now().getTicks();
        // The event's frame offset is added to the cycle's start: at 48000 Hz a frame lasts about
        // 20.83 microseconds, so offset 100 adds 2083.
        const std::int64_t time = cycleStart + std::int64_t(double(event.time) * frameUs);
        {
            std::lock_guard<std::mutex> lock(self->m_theLock);
            // The bytes are copied because JACK's buffer is valid only during this cycle.
            self->m_vecEvents.emplace_back(event.buffer, event.buffer + event.size);
            self->m_vecArrivalTicks.push_back(arrival);
            self->m_vecEventTimesUs.push_back(time);
        }
        self->m_theArrival.notify_all();
    }

    // Noted even in a cycle without events, since connect() waits for cycles to pass.
    self->noteChange();

    void* output = jack_port_get_buffer(self->m_pOutput, frames);
    // JACK requires the output buffer to be cleared in each cycle before writing, also when
    // nothing is queued.
    jack_midi_clear_buffer(output);
    // A test client: a cycle that finds the queue busy sends in the next one.
    std::unique_lock<std::mutex> lock(self->m_theQueueLock, std::try_to_lock);
    if (lock.owns_lock())
    {
        // All queued messages go out at frame 0, in the order in which they were sent.
        for (const auto& bytes : self->m_vecQueue)
            jack_midi_event_write(output, 0, bytes.data(), bytes.size());
        self->m_vecQueue.clear();
    }
    return 0;
}

} // namespace VX::HWL2::TESTING
