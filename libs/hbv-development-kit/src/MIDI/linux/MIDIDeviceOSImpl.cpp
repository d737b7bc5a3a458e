#include "MIDI/linux/MIDIDeviceOSImpl.h"

#include "vx/gp/DebugTrace.h"

#include <jack/jack.h>

#include <cstdlib>
#include <cstring>

namespace VX::HWL2::SERVER
{

namespace
{

/// Failures of the MIDI system print whatever the trace settings: without them the controller silently
/// has no MIDI ports.
constexpr const char* s_szFailureGroup = "+HWL.Server.MIDI";
constexpr const char* s_szTraceGroup = "HWL.Server.MIDI";

std::atomic<bool> s_bNoAlsaTraced{false};
std::atomic<bool> s_bFailureTraced{false};

void traceOnce(std::atomic<bool>& traced, const std::string& text)
{
    if (!traced.exchange(true))
        VX::GP::DebugTrace::printLine(s_szFailureGroup, text);
}

const char* getApiName(RtMidi::Api api)
{
    return api == RtMidi::UNIX_JACK ? "JACK" : "the ALSA sequencer";
}

/// Whether a JACK server answers. RtMidi finds out only after it made its objects, and its output
/// object then loses memory on every attempt: asked first, a missing server costs nothing.
bool isJackServerRunning(const std::string& clientName)
{
    jack_status_t status{};
    jack_client_t* client = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
    if (client == nullptr)
        return false;
    jack_client_close(client);
    return true;
}

} // namespace

MIDIDevice::OSImpl::OSImpl(const tNames& names, tReceiveFunction receive)
    : m_theNames(names), m_fnReceive(std::move(receive)), m_eApi(getRequestedApi())
{
}

MIDIDevice::OSImpl::~OSImpl()
{
    close();
}

RtMidi::Api MIDIDevice::OSImpl::getRequestedApi()
{
    const char* requested = std::getenv("VX_MIDI_API");
    if (requested != nullptr && std::strcmp(requested, "jack") == 0)
        return RtMidi::UNIX_JACK;
    return RtMidi::LINUX_ALSA;
}

template <typename tOpen>
bool MIDIDevice::OSImpl::openOnSystem(const char* what, tOpen open)
{
    for (;;)
    {
        std::string error;
        try
        {
            if (m_eApi == RtMidi::UNIX_JACK && !isJackServerRunning(m_theNames.client))
                throw RtMidiError("no JACK server answers", RtMidiError::NO_DEVICES_FOUND);
            open();
            if (!takeError(error))
                return true;
        }
        catch (const RtMidiError& e)
        {
            error = e.getMessage();
        }
        if (m_eApi == RtMidi::LINUX_ALSA)
        {
            // No ALSA sequencer on this machine (or it refuses us): JACK from now on.
            traceOnce(s_bNoAlsaTraced, "No ALSA sequencer (" + error + "); MIDI ports go to JACK.");
            m_eApi = RtMidi::UNIX_JACK;
            continue;
        }
        traceOnce(s_bFailureTraced, std::string("Couldn't open the MIDI ") + what + " on " +
                                        getApiName(m_eApi) + " (" + error +
                                        "); the controller has no MIDI ports.");
        return false;
    }
}

bool MIDIDevice::OSImpl::openSource()
{
    if (m_pSource)
        return true;
    const bool opened = openOnSystem("source",
                                     [this]
                                     {
                                         m_pSource.reset();
                                         m_pSource = std::make_unique<RtMidiOut>(m_eApi, m_theNames.client);
                                         m_pSource->setErrorCallback(&OSImpl::midiErrorProc, this);
                                         m_pSource->openVirtualPort(m_theNames.source);
                                     });
    if (!opened)
        m_pSource.reset();
    m_theSplitter.reset();
    return opened;
}

bool MIDIDevice::OSImpl::openDestination()
{
    if (m_pDestination)
        return true;
    const bool opened = openOnSystem("destination",
                                     [this]
                                     {
                                         m_pDestination.reset();
                                         m_pDestination =
                                             std::make_unique<RtMidiIn>(m_eApi, m_theNames.client);
                                         m_pDestination->setErrorCallback(&OSImpl::midiErrorProc, this);
                                         // Every byte goes to the owner's parser: nothing filtered here.
                                         m_pDestination->ignoreTypes(false, false, false);
                                         m_pDestination->setCallback(&OSImpl::midiReadProc, this);
                                         m_pDestination->openVirtualPort(m_theNames.destination);
                                     });
    if (!opened)
        m_pDestination.reset();
    return opened;
}

void MIDIDevice::OSImpl::close()
{
    // Destroying the RtMidi objects removes their ports and clients and ends the input thread, so the
    // receive function is not called afterwards.
    m_pDestination.reset();
    m_pSource.reset();
    std::string ignored;
    takeError(ignored);
}

void MIDIDevice::OSImpl::send(const std::uint8_t* data, std::size_t length)
{
    if (!m_pSource)
        return;
    m_theSplitter.split(data, length,
                        [this](const std::uint8_t* message, std::size_t size)
                        { m_pSource->sendMessage(message, size); });
    std::string error;
    if (takeError(error) && VX::GP::DebugTrace::isGroupEnabled(s_szTraceGroup))
        VX::GP::DebugTrace::printLine(s_szTraceGroup, "Couldn't send MIDI: " + error);
}

void MIDIDevice::OSImpl::midiReadProc(double /*deltaSeconds*/, std::vector<unsigned char>* message,
                                      void* userData)
{
    auto* self = static_cast<OSImpl*>(userData);
    if (message == nullptr || message->empty() || !self->m_fnReceive)
        return;
    // RtMidi hands over one message at a time, stamped relative to the previous one: the packet gets the
    // arrival time on the project's clock instead.
    std::vector<MIDIPacket> packets(1);
    packets[0].timestamp = Timestamp::now();
    packets[0].bytes.assign(message->begin(), message->end());
    self->m_fnReceive(packets);
}

void MIDIDevice::OSImpl::midiErrorProc(RtMidiError::Type type, const std::string& text, void* userData)
{
    auto* self = static_cast<OSImpl*>(userData);
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING)
    {
        if (VX::GP::DebugTrace::isGroupEnabled(s_szTraceGroup))
            VX::GP::DebugTrace::printLine(s_szTraceGroup, text);
        return;
    }
    std::lock_guard<std::mutex> lock(self->m_theErrorLock);
    self->m_bError = true;
    self->m_strError = text;
}

bool MIDIDevice::OSImpl::takeError(std::string& text)
{
    std::lock_guard<std::mutex> lock(m_theErrorLock);
    const bool had = m_bError;
    text = m_strError;
    m_bError = false;
    m_strError.clear();
    return had;
}

} // namespace VX::HWL2::SERVER
