#include "MIDI/linux/JackMIDIPorts.h"

#include "MIDI/linux/JackMIDIInput.h"
#include "MIDI/linux/JackMIDIQueue.h"

#include "vx/gp/DebugTrace.h"
#include "vx/hwl2/server/MIDIDevice.h"

#include <jack/midiport.h>

#include <cstring>
#include <mutex>

namespace VX::HWL2::SERVER::DETAIL
{

namespace
{

constexpr const char* s_szJackTraceGroup = "HWL.Server.MIDI";
/// Room for what a device sends between two process cycles, display SysEx included.
constexpr std::size_t s_nOutgoingBytes = 1 << 16;
/// Room for what host software sends a device in the cycles until the input thread looks.
constexpr std::size_t s_nIncomingBytes = 1 << 16;

/// Clients of this process whose server ended and that are not closed yet.
std::atomic<int> s_nLostClients{0};

/// JACK's own messages (a missing server is one at every retry) go to the trace, not to standard error.
void traceJackMessage(const char* text)
{
    if (VX::GP::DebugTrace::isGroupEnabled(s_szJackTraceGroup))
        VX::GP::DebugTrace::printLine(s_szJackTraceGroup, std::string("JACK: ") + text);
}

void routeJackMessages()
{
    static std::once_flag s_bRouted;
    std::call_once(s_bRouted,
                   []
                   {
                       jack_set_error_function(&traceJackMessage);
                       jack_set_info_function(&traceJackMessage);
                   });
}

/// Why JACK refused a client, for people.
std::string describeRefusal(jack_status_t status, const std::string& client)
{
    if ((status & JackServerFailed) != 0)
        return "no JACK server answers";
    if ((status & JackNameNotUnique) != 0)
        return "JACK has a client \"" + client + "\" already";
    if ((status & JackVersionError) != 0)
        return "the JACK server speaks another protocol version";
    if ((status & JackShmFailure) != 0)
        return "JACK's shared memory cannot be reached";
    return "the JACK server refused the client \"" + client + "\"";
}

} // namespace

JackMIDIPorts::JackMIDIPorts(const tNames& names, tReceiveFunction receive)
    : m_theNames(names), m_fnReceive(std::move(receive))
{
    routeJackMessages();
}

JackMIDIPorts::~JackMIDIPorts()
{
    close();
}

bool JackMIDIPorts::openClient(std::string& error)
{
    if (m_pClient != nullptr)
        return true;
    if (s_nLostClients.load() > 0)
    {
        error = "a client of the JACK server that ended is not closed yet";
        m_strFailure = error;
        return false;
    }
    jack_status_t status{};
    // The exact name: a second client of the name is refused rather than renamed.
    m_pClient = jack_client_open(m_theNames.client.c_str(),
                                 jack_options_t(JackNoStartServer | JackUseExactName), &status);
    m_bNoServer = m_pClient == nullptr && (status & JackServerFailed) != 0;
    if (m_pClient == nullptr)
    {
        error = describeRefusal(status, m_theNames.client);
        m_strFailure = error;
        return false;
    }
    m_pOutgoing = jack_ringbuffer_create(s_nOutgoingBytes);
    m_pIncoming = jack_ringbuffer_create(s_nIncomingBytes);
    m_bLost = false;
    const jack_nframes_t rate = jack_get_sample_rate(m_pClient);
    if (rate != 0)
        m_tPeriod =
            std::chrono::microseconds(std::uint64_t(jack_get_buffer_size(m_pClient)) * 1000000 / rate);
    jack_set_process_callback(m_pClient, &JackMIDIPorts::process, this);
    jack_set_port_connect_callback(m_pClient, &JackMIDIPorts::onConnect, this);
    jack_on_shutdown(m_pClient, &JackMIDIPorts::onShutdown, this);
    if (m_pOutgoing == nullptr || m_pIncoming == nullptr || jack_activate(m_pClient) != 0)
    {
        error = "JACK did not activate the client \"" + m_theNames.client + "\"";
        m_strFailure = error;
        close();
        return false;
    }
    m_vecIncoming.resize(s_nIncomingBytes);
    m_theSplitter.reset();
    return true;
}

bool JackMIDIPorts::openSource()
{
    std::string error;
    if (m_pSource.load() != nullptr)
        return true;
    if (!openClient(error))
        return false;
    m_pSource =
        jack_port_register(m_pClient, m_theNames.source.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (m_pSource.load() == nullptr)
        m_strFailure = "JACK refused the port \"" + m_theNames.source + "\"";
    return m_pSource.load() != nullptr;
}

bool JackMIDIPorts::openDestination()
{
    std::string error;
    if (m_pDestination.load() != nullptr)
        return true;
    if (!openClient(error))
        return false;
    m_pDestination = jack_port_register(m_pClient, m_theNames.destination.c_str(), JACK_DEFAULT_MIDI_TYPE,
                                        JackPortIsInput, 0);
    if (m_pDestination.load() == nullptr)
    {
        m_strFailure = "JACK refused the port \"" + m_theNames.destination + "\"";
        return false;
    }
    JackMIDIInput::getInstance().add(this);
    m_bInputRegistered = true;
    return true;
}

void JackMIDIPorts::close()
{
    // The input thread lets go first: it reads the destination's connections and the ring.
    if (m_bInputRegistered)
    {
        JackMIDIInput::getInstance().remove(this);
        m_bInputRegistered = false;
    }
    if (m_pClient != nullptr)
    {
        // After deactivation no process cycle runs. Closing the client removes its ports. A client whose
        // server ended is only closed: its library state goes with the last such client.
        if (!m_bLost.load())
            jack_deactivate(m_pClient);
        jack_client_close(m_pClient);
        m_pClient = nullptr;
        // No callback runs after the close: a server that ended meanwhile has counted the client lost.
        if (m_bLost.exchange(false))
            --s_nLostClients;
    }
    m_pSource = nullptr;
    m_pDestination = nullptr;
    freeRings();
}

void JackMIDIPorts::freeRings()
{
    if (m_pOutgoing != nullptr)
    {
        jack_ringbuffer_free(m_pOutgoing);
        m_pOutgoing = nullptr;
    }
    if (m_pIncoming != nullptr)
    {
        jack_ringbuffer_free(m_pIncoming);
        m_pIncoming = nullptr;
    }
}

void JackMIDIPorts::send(const std::uint8_t* data, std::size_t length)
{
    if (m_pSource.load() == nullptr || m_pOutgoing == nullptr || m_bLost)
        return;
    m_theSplitter.split(data, length,
                        [this](const std::uint8_t* message, std::size_t size)
                        {
                            if (!JackMIDIQueue::push(m_pOutgoing, message, size) &&
                                VX::GP::DebugTrace::isGroupEnabled(s_szJackTraceGroup))
                                VX::GP::DebugTrace::printLine(s_szJackTraceGroup,
                                                              "JACK: MIDI output full, message dropped");
                        });
}

int JackMIDIPorts::process(jack_nframes_t frames, void* self)
{
    auto* ports = static_cast<JackMIDIPorts*>(self);
    ports->drainSource(frames);
    ports->queueDestination(frames);
    return 0;
}

void JackMIDIPorts::drainSource(jack_nframes_t frames)
{
    jack_port_t* port = m_pSource.load();
    if (port == nullptr)
        return;
    void* buffer = jack_port_get_buffer(port, frames);
    jack_midi_clear_buffer(buffer);
    // What does not fit this cycle goes in the next one, in order.
    JackMIDIQueue::drain(m_pOutgoing,
                         [buffer](std::size_t size) { return jack_midi_event_reserve(buffer, 0, size); });
}

void JackMIDIPorts::queueDestination(jack_nframes_t frames)
{
    jack_port_t* port = m_pDestination.load();
    if (port == nullptr)
        return;
    void* buffer = jack_port_get_buffer(port, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    if (count == 0)
        return;
    // Every event of the cycle is stamped with its arrival on the project's clock (read in user space).
    const std::int64_t ticks = Timestamp::now().getTicks();
    for (jack_nframes_t i = 0; i < count; ++i)
    {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
            continue;
        const void* parts[] = {&ticks, event.buffer};
        const std::size_t sizes[] = {sizeof ticks, event.size};
        if (!JackMIDIQueue::pushParts(m_pIncoming, parts, sizes, 2))
            m_nIncomingDropped.fetch_add(1, std::memory_order_relaxed);
    }
}

void JackMIDIPorts::deliverInput()
{
    if (m_pIncoming == nullptr)
        return;
    const std::uint32_t dropped = m_nIncomingDropped.exchange(0, std::memory_order_relaxed);
    if (dropped != 0 && VX::GP::DebugTrace::isGroupEnabled(s_szJackTraceGroup))
        VX::GP::DebugTrace::printLine(s_szJackTraceGroup, "JACK: MIDI input full, " +
                                                              std::to_string(dropped) + " messages dropped");
    std::vector<MIDIPacket> packets;
    std::size_t size = 0;
    const auto place = [this, &size](std::size_t length) -> std::uint8_t*
    {
        size = length;
        return length <= m_vecIncoming.size() ? m_vecIncoming.data() : nullptr;
    };
    // Each message comes into the same place and is copied out before the next.
    while (JackMIDIQueue::takeOne(m_pIncoming, place))
    {
        std::int64_t ticks = 0;
        if (size < sizeof ticks)
            continue;
        std::memcpy(&ticks, m_vecIncoming.data(), sizeof ticks);
        packets.push_back(MIDIPacket{
            Timestamp(ticks), std::vector<std::uint8_t>(m_vecIncoming.begin() + std::ptrdiff_t(sizeof ticks),
                                                        m_vecIncoming.begin() + std::ptrdiff_t(size))});
    }
    if (!packets.empty() && m_fnReceive)
        m_fnReceive(packets);
}

bool JackMIDIPorts::isListened() const
{
    return m_nDestinationConnections.load() > 0 && !m_bLost;
}

void JackMIDIPorts::onShutdown(void* self)
{
    auto* ports = static_cast<JackMIDIPorts*>(self);
    if (!ports->m_bLost.exchange(true))
        ++s_nLostClients;
    // The keeper sleeps while ports are open: it closes these when told.
    MIDIDevice::noteSystemChange();
}

void JackMIDIPorts::onConnect(jack_port_id_t a, jack_port_id_t b, int connected, void* self)
{
    // JACK's notification thread, not the process callback: it may look ports up and lock. The graph that
    // `jack_port_connected` reads changes only at a later cycle, so the connections are counted here.
    auto* ports = static_cast<JackMIDIPorts*>(self);
    jack_port_t* destination = ports->m_pDestination.load();
    if (destination != nullptr && (jack_port_by_id(ports->m_pClient, a) == destination ||
                                   jack_port_by_id(ports->m_pClient, b) == destination))
        ports->m_nDestinationConnections += connected != 0 ? 1 : -1;
    JackMIDIInput::getInstance().wake();
}

} // namespace VX::HWL2::SERVER::DETAIL
