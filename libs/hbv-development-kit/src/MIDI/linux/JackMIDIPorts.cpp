#include "MIDI/linux/JackMIDIPorts.h"

#include "MIDI/linux/JackMIDIQueue.h"

#include "vx/gp/DebugTrace.h"

#include <jack/midiport.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace VX::HWL2::SERVER::DETAIL
{

namespace
{

constexpr const char* s_szJackTraceGroup = "HWL.Server.MIDI";
/// Room for what a device sends between two process cycles, display SysEx included.
constexpr std::size_t s_nOutgoingBytes = 1 << 16;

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
    jack_status_t status{};
    // The exact name: a second client of the name is refused rather than renamed.
    m_pClient = jack_client_open(m_theNames.client.c_str(),
                                 jack_options_t(JackNoStartServer | JackUseExactName), &status);
    if (m_pClient == nullptr)
    {
        error = (status & JackServerFailed) != 0 ? "no JACK server answers" : "JACK refused the client";
        return false;
    }
    m_pOutgoing = jack_ringbuffer_create(s_nOutgoingBytes);
    m_bLost = false;
    jack_set_process_callback(m_pClient, &JackMIDIPorts::process, this);
    jack_on_shutdown(m_pClient, &JackMIDIPorts::onShutdown, this);
    if (m_pOutgoing == nullptr || jack_activate(m_pClient) != 0)
    {
        error = "JACK did not activate the client";
        close();
        return false;
    }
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
    return m_pDestination.load() != nullptr;
}

void JackMIDIPorts::close()
{
    if (m_pClient != nullptr)
    {
        // After deactivation no process cycle runs: the receive function is not called any more. Closing
        // the client removes its ports.
        if (!m_bLost)
            jack_deactivate(m_pClient);
        jack_client_close(m_pClient);
        m_pClient = nullptr;
    }
    m_pSource = nullptr;
    m_pDestination = nullptr;
    if (m_pOutgoing != nullptr)
    {
        jack_ringbuffer_free(m_pOutgoing);
        m_pOutgoing = nullptr;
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
    ports->readDestination(frames);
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

void JackMIDIPorts::readDestination(jack_nframes_t frames)
{
    jack_port_t* port = m_pDestination.load();
    if (port == nullptr || !m_fnReceive)
        return;
    void* buffer = jack_port_get_buffer(port, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    if (count == 0)
        return;
    // One packet per event, all stamped with the cycle's arrival on the project's clock.
    std::vector<MIDIPacket> packets;
    packets.reserve(count);
    const Timestamp now = Timestamp::now();
    for (jack_nframes_t i = 0; i < count; ++i)
    {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
            continue;
        packets.push_back(
            MIDIPacket{now, std::vector<std::uint8_t>(event.buffer, event.buffer + event.size)});
    }
    if (!packets.empty())
        m_fnReceive(packets);
}

void JackMIDIPorts::onShutdown(void* self)
{
    static_cast<JackMIDIPorts*>(self)->m_bLost = true;
}

} // namespace VX::HWL2::SERVER::DETAIL
