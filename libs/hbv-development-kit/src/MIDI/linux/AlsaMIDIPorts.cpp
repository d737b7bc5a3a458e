#include "MIDI/linux/AlsaMIDIPorts.h"

#include "vx/gp/DebugTrace.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace VX::HWL2::SERVER::DETAIL
{

namespace
{

constexpr const char* s_szAlsaTraceGroup = "HWL.Server.MIDI";
/// The longest message the encoder and decoder take at once; longer SysEx goes in pieces.
constexpr long s_nCodecBytes = 4096;

/// The library's own messages (a missing sequencer is one at every retry) go to the trace.
void traceAlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...)
{
    if (!VX::GP::DebugTrace::isGroupEnabled(s_szAlsaTraceGroup))
        return;
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    VX::GP::DebugTrace::printLine(
        s_szAlsaTraceGroup, std::string("ALSA: ") + function + ": " + text +
                                (error != 0 ? std::string(" (") + snd_strerror(error) + ")" : std::string()));
    (void)file;
    (void)line;
}

void routeAlsaMessages()
{
    static std::once_flag s_bRouted;
    std::call_once(s_bRouted, [] { snd_lib_error_set_handler(&traceAlsaMessage); });
}

} // namespace

AlsaMIDIPorts::AlsaMIDIPorts(const tNames& names, tReceiveFunction receive)
    : m_theNames(names), m_fnReceive(std::move(receive))
{
    routeAlsaMessages();
}

AlsaMIDIPorts::~AlsaMIDIPorts()
{
    close();
}

bool AlsaMIDIPorts::isSequencerAvailable()
{
    routeAlsaMessages();
    snd_seq_t* sequencer = nullptr;
    if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0)
        return false;
    snd_seq_close(sequencer);
    return true;
}

bool AlsaMIDIPorts::openClient(std::string& error)
{
    if (m_pSequencer != nullptr)
        return true;
    const int opened = snd_seq_open(&m_pSequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (opened < 0)
    {
        m_pSequencer = nullptr;
        error = std::string("no ALSA sequencer: ") + snd_strerror(opened);
        return false;
    }
    if (snd_seq_set_client_name(m_pSequencer, m_theNames.client.c_str()) < 0 ||
        snd_midi_event_new(s_nCodecBytes, &m_pEncoder) < 0)
    {
        error = "the ALSA sequencer refused the client";
        close();
        return false;
    }
    return true;
}

bool AlsaMIDIPorts::openSource()
{
    std::string error;
    if (m_nSource >= 0)
        return true;
    if (!openClient(error))
        return false;
    m_nSource = snd_seq_create_simple_port(m_pSequencer, m_theNames.source.c_str(),
                                           SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                           SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    return m_nSource >= 0;
}

bool AlsaMIDIPorts::openDestination()
{
    std::string error;
    if (m_nDestination >= 0)
        return true;
    if (!openClient(error))
        return false;
    m_nDestination = snd_seq_create_simple_port(
        m_pSequencer, m_theNames.destination.c_str(), SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (m_nDestination < 0)
        return false;
    m_aWake.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!m_aWake.valid())
        return false;
    m_aInput = std::thread([this] { readInput(); });
    return true;
}

void AlsaMIDIPorts::close()
{
    if (m_aInput.joinable())
    {
        const std::uint64_t one = 1;
        while (::write(m_aWake.get(), &one, sizeof one) < 0 && errno == EINTR)
        {
        }
        m_aInput.join();
    }
    m_aWake.reset();
    if (m_pEncoder != nullptr)
    {
        snd_midi_event_free(m_pEncoder);
        m_pEncoder = nullptr;
    }
    // Closing the client removes its ports.
    if (m_pSequencer != nullptr)
    {
        snd_seq_close(m_pSequencer);
        m_pSequencer = nullptr;
    }
    m_nSource = -1;
    m_nDestination = -1;
}

void AlsaMIDIPorts::send(const std::uint8_t* data, std::size_t length)
{
    if (m_nSource < 0 || m_pEncoder == nullptr)
        return;
    // The encoder keeps running status and SysEx across calls: every complete event goes out at once.
    std::size_t offset = 0;
    while (offset < length)
    {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        const long used = snd_midi_event_encode(m_pEncoder, data + offset, long(length - offset), &event);
        if (used <= 0)
            break;
        offset += std::size_t(used);
        if (event.type == SND_SEQ_EVENT_NONE)
            continue;
        snd_seq_ev_set_source(&event, m_nSource);
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        if (snd_seq_event_output_direct(m_pSequencer, &event) < 0 &&
            VX::GP::DebugTrace::isGroupEnabled(s_szAlsaTraceGroup))
            VX::GP::DebugTrace::printLine(s_szAlsaTraceGroup, "ALSA: a MIDI event was not sent");
    }
}

void AlsaMIDIPorts::readInput()
{
    ::pthread_setname_np(::pthread_self(), "MIDI input");
    snd_midi_event_t* decoder = nullptr;
    if (snd_midi_event_new(s_nCodecBytes, &decoder) < 0)
        return;
    snd_midi_event_no_status(decoder, 1);
    const int count = snd_seq_poll_descriptors_count(m_pSequencer, POLLIN);
    std::vector<pollfd> polled(std::size_t(count) + 1);
    snd_seq_poll_descriptors(m_pSequencer, polled.data() + 1, unsigned(count), POLLIN);
    polled[0] = pollfd{m_aWake.get(), POLLIN, 0};
    std::vector<std::uint8_t> bytes(s_nCodecBytes);
    for (;;)
    {
        if (::poll(polled.data(), nfds_t(polled.size()), -1) < 0 && errno != EINTR)
            break;
        if ((polled[0].revents & POLLIN) != 0)
            break;
        snd_seq_event_t* event = nullptr;
        while (snd_seq_event_input(m_pSequencer, &event) >= 0 && event != nullptr)
        {
            const long size = snd_midi_event_decode(decoder, bytes.data(), long(bytes.size()), event);
            if (size > 0 && m_fnReceive)
            {
                std::vector<MIDIPacket> packets(1);
                packets[0].timestamp = Timestamp::now();
                packets[0].bytes.assign(bytes.begin(), bytes.begin() + size);
                m_fnReceive(packets);
            }
        }
    }
    snd_midi_event_free(decoder);
}

} // namespace VX::HWL2::SERVER::DETAIL
