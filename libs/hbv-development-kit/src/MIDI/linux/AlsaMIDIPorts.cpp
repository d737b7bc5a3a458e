#include "MIDI/linux/AlsaMIDIPorts.h"

#include "vx/gp/DebugTrace.h"
#include "vx/hwl2/server/MIDIDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <memory>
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
/// The lines a person running the service always sees.
constexpr const char* s_szAlsaServiceLineGroup = "+Hubvane";
/// The longest message the encoder and decoder take at once; longer SysEx goes in chunks.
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

/// Whether a sequencer call failed because the sequencer itself is gone (its device was removed).
bool isSequencerGone(int error)
{
    return error == -ENODEV || error == -ENXIO || error == -EBADFD || error == -EBADF;
}

struct tCodecFree
{
    std::shared_ptr<IAlsaSequencer> pAlsa;
    void operator()(snd_midi_event_t* codec) const { pAlsa->midiEventFree(codec); }
};

void routeAlsaMessages()
{
    static std::once_flag s_bRouted;
    std::call_once(s_bRouted, [] { snd_lib_error_set_handler(&traceAlsaMessage); });
}

} // namespace

AlsaMIDIPorts::AlsaMIDIPorts(const tNames& names, tReceiveFunction receive)
    : m_theNames(names), m_fnReceive(std::move(receive)), m_pAlsa(getAlsaSequencer())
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
    const std::shared_ptr<IAlsaSequencer> alsa = getAlsaSequencer();
    snd_seq_t* sequencer = nullptr;
    if (alsa->open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0)
        return false;
    alsa->close(sequencer);
    return true;
}

bool AlsaMIDIPorts::openClient(std::string& error)
{
    if (m_pSequencer != nullptr)
        return true;
    m_bLost = false;
    const int opened = m_pAlsa->open(&m_pSequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    m_bNoSequencer = opened < 0;
    if (opened < 0)
    {
        m_pSequencer = nullptr;
        error = std::string("no ALSA sequencer: ") + snd_strerror(opened);
        return false;
    }
    if (m_pAlsa->setClientName(m_pSequencer, m_theNames.client.c_str()) < 0 ||
        m_pAlsa->midiEventNew(s_nCodecBytes, &m_pEncoder) < 0)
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
    m_nSource = m_pAlsa->createSimplePort(m_pSequencer, m_theNames.source.c_str(),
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
    m_nDestination = m_pAlsa->createSimplePort(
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
    traceUnsent();
    if (m_pEncoder != nullptr)
    {
        m_pAlsa->midiEventFree(m_pEncoder);
        m_pEncoder = nullptr;
    }
    // Closing the client removes its ports.
    if (m_pSequencer != nullptr)
    {
        m_pAlsa->close(m_pSequencer);
        m_pSequencer = nullptr;
    }
    m_nSource = -1;
    m_nDestination = -1;
}

void AlsaMIDIPorts::send(const std::uint8_t* data, std::size_t length)
{
    if (m_nSource < 0 || m_pEncoder == nullptr)
        return;
    // The encoder keeps running status and SysEx across calls: every complete event goes out at once, and
    // a SysEx longer than the encoder holds goes out in parts of that size.
    std::size_t offset = 0;
    while (offset < length)
    {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        const long used = m_pAlsa->midiEventEncode(m_pEncoder, data + offset, long(length - offset), &event);
        if (used <= 0)
            break;
        offset += std::size_t(used);
        if (event.type == SND_SEQ_EVENT_NONE)
            continue;
        snd_seq_ev_set_source(&event, m_nSource);
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        const int sent = m_pAlsa->eventOutputDirect(m_pSequencer, &event);
        if (sent >= 0)
        {
            traceUnsent();
            continue;
        }
        ++m_nUnsent;
        m_nUnsentError = sent;
        if (isSequencerGone(sent))
            markLost();
    }
}

void AlsaMIDIPorts::markLost()
{
    if (!m_bLost.exchange(true))
        MIDIDevice::noteSystemChange();
}

void AlsaMIDIPorts::traceUnsent()
{
    if (m_nUnsent == 0)
        return;
    const std::string reason =
        m_nUnsentError == -EAGAIN ? std::string("its output pool was full") : snd_strerror(m_nUnsentError);
    VX::GP::DebugTrace::printLine(s_szAlsaServiceLineGroup,
                                  "The ALSA sequencer did not take " + std::to_string(m_nUnsent) +
                                      (m_nUnsent == 1 ? " MIDI event" : " MIDI events") + " of \"" +
                                      m_theNames.client + "\" (" + reason + "); they were not sent.");
    m_nUnsent = 0;
    m_nUnsentError = 0;
}

void AlsaMIDIPorts::readInput()
{
    ::pthread_setname_np(::pthread_self(), "MIDI input");
    snd_midi_event_t* made = nullptr;
    if (m_pAlsa->midiEventNew(s_nCodecBytes, &made) < 0)
        return;
    const std::unique_ptr<snd_midi_event_t, tCodecFree> decoder(made, tCodecFree{m_pAlsa});
    m_pAlsa->midiEventNoStatus(decoder.get(), 1);
    const int count = m_pAlsa->pollDescriptorsCount(m_pSequencer, POLLIN);
    std::vector<pollfd> polled(1 + std::size_t(std::max(count, 0)));
    const int filled =
        count > 0 ? m_pAlsa->pollDescriptors(m_pSequencer, polled.data() + 1, unsigned(count), POLLIN)
                  : count;
    if (filled <= 0)
    {
        // A sequencer that went away between opening and now has nothing to wait on.
        markLost();
        return;
    }
    polled.resize(1 + std::size_t(std::min(filled, count)));
    polled[0] = pollfd{m_aWake.get(), POLLIN, 0};
    std::vector<std::uint8_t> bytes(s_nCodecBytes);
    for (;;)
    {
        if (::poll(polled.data(), nfds_t(polled.size()), -1) < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        if ((polled[0].revents & POLLIN) != 0)
            break;
        bool failed = false;
        for (std::size_t i = 1; i < polled.size(); ++i)
            failed = failed || (polled[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        // What waits is read even from a failing sequencer; then a gone one is left, not polled in a spin.
        if (!readEvents(decoder.get(), bytes) || failed)
        {
            markLost();
            break;
        }
    }
}

bool AlsaMIDIPorts::readEvents(snd_midi_event_t* decoder, std::vector<std::uint8_t>& bytes)
{
    for (;;)
    {
        snd_seq_event_t* event = nullptr;
        const int left = m_pAlsa->eventInput(m_pSequencer, &event);
        if (left == -EAGAIN)
            return true;
        if (left == -ENOSPC)
        {
            // The sequencer dropped events for us while we were slow; what still waits comes next.
            if (VX::GP::DebugTrace::isGroupEnabled(s_szAlsaTraceGroup))
                VX::GP::DebugTrace::printLine(s_szAlsaTraceGroup, "ALSA: the sequencer's input overran");
            continue;
        }
        if (left < 0)
            return false; // any other answer comes again at once: the ports are lost, not polled in a spin
        if (event == nullptr)
            return true;
        std::vector<MIDIPacket> packets(1);
        packets[0].timestamp = Timestamp::now();
        if (event->type == SND_SEQ_EVENT_SYSEX)
        {
            // SysEx comes whole, whatever its length (the decoder holds only so much): its bytes are the
            // event's own.
            const auto* data = static_cast<const std::uint8_t*>(event->data.ext.ptr);
            if (data != nullptr)
                packets[0].bytes.assign(data, data + event->data.ext.len);
        }
        else
        {
            const long size = m_pAlsa->midiEventDecode(decoder, bytes.data(), long(bytes.size()), event);
            if (size > 0)
                packets[0].bytes.assign(bytes.begin(), bytes.begin() + size);
        }
        if (!packets[0].bytes.empty() && m_fnReceive)
            m_fnReceive(packets);
    }
}

} // namespace VX::HWL2::SERVER::DETAIL
