#include "MIDI/linux/MIDIDeviceOSImpl.h"

#include "MIDI/linux/AlsaMIDIPorts.h"
#include "MIDI/linux/JackMIDIPorts.h"
#include "vx/gp/DebugTrace.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace VX::HWL2::SERVER
{

namespace
{

/// The start line names the MIDI system and each arrival line tells whether the unit has MIDI ports: the
/// reasons why not are trace.
constexpr const char* s_szMidiTraceGroup = "HWL.Server.MIDI";

std::atomic<bool> s_bNoAlsaTraced{false};
std::atomic<bool> s_bFailureTraced{false};
std::atomic<bool> s_bAlsaFailureTraced{false};

void traceOnce(std::atomic<bool>& traced, const std::string& text)
{
    if (!traced.exchange(true))
        VX::GP::DebugTrace::printLine(s_szMidiTraceGroup, text);
}

} // namespace

std::string MIDIDevice::describeSystem()
{
    switch (OSImpl::getRequestedSystems())
    {
    case OSImpl::eSystems::eAlsa:
        // Asked for, it is the system the ports wait for while it is missing.
        return "the ALSA sequencer";
    case OSImpl::eSystems::eJack:
        break;
    case OSImpl::eSystems::eAlsaThenJack:
        if (DETAIL::AlsaMIDIPorts::isSequencerAvailable())
            return "the ALSA sequencer";
        break;
    }
    // Whether a JACK server runs now is not asked: a client of it costs the start-up time, and each unit's
    // line tells whether its ports are open.
    return "JACK";
}

MIDIDevice::OSImpl::OSImpl(const tNames& names, tReceiveFunction receive)
    : m_theNames(names), m_fnReceive(std::move(receive))
{
}

MIDIDevice::OSImpl::~OSImpl()
{
    close();
}

MIDIDevice::OSImpl::eSystems MIDIDevice::OSImpl::getRequestedSystems()
{
    const char* requested = std::getenv("VX_MIDI_API");
    if (requested != nullptr && std::strcmp(requested, "jack") == 0)
        return eSystems::eJack;
    if (requested != nullptr && std::strcmp(requested, "alsa") == 0)
        return eSystems::eAlsa;
    return eSystems::eAlsaThenJack;
}

bool MIDIDevice::OSImpl::openClient()
{
    if (m_pPorts)
        return true;
    std::string error;
    const eSystems systems = getRequestedSystems();
    if (systems != eSystems::eJack)
    {
        auto alsa = std::make_unique<DETAIL::AlsaMIDIPorts>(m_theNames, m_fnReceive);
        if (alsa->openClient(error))
        {
            m_pPorts = std::move(alsa);
            return true;
        }
        if (systems == eSystems::eAlsa)
        {
            // The person asked for the sequencer: the reason names it, and the ports wait for it.
            m_strFailure = error;
            m_bNoServer = alsa->lacksServer();
            traceOnce(s_bAlsaFailureTraced, "Couldn't open the MIDI client \"" + m_theNames.client +
                                                "\" on the ALSA sequencer (" + error +
                                                "); its ports open once the sequencer is there.");
            return false;
        }
        traceOnce(s_bNoAlsaTraced, "No ALSA sequencer (" + error + "); MIDI ports go to JACK.");
    }
    auto jack = std::make_unique<DETAIL::JackMIDIPorts>(m_theNames, m_fnReceive);
    if (jack->openClient(error))
    {
        m_pPorts = std::move(jack);
        if (m_theNames.source == m_theNames.destination)
        {
            tNames names = m_theNames;
            names.client += " In";
            m_pDestinationPorts = std::make_unique<DETAIL::JackMIDIPorts>(names, m_fnReceive);
        }
        return true;
    }
    m_strFailure = error;
    m_bNoServer = jack->lacksServer();
    traceOnce(s_bFailureTraced, "Couldn't open the MIDI client \"" + m_theNames.client + "\" on JACK (" +
                                    error + "); its ports open once a MIDI server runs.");
    return false;
}

bool MIDIDevice::OSImpl::openSource()
{
    if (!openClient())
        return false;
    if (m_pPorts->openSource())
        return true;
    m_strFailure = m_pPorts->describeFailure();
    return false;
}

bool MIDIDevice::OSImpl::openDestination()
{
    if (!openClient())
        return false;
    IMIDIPorts& ports = m_pDestinationPorts ? *m_pDestinationPorts : *m_pPorts;
    if (ports.openDestination())
        return true;
    m_strFailure = ports.describeFailure();
    return false;
}

void MIDIDevice::OSImpl::close()
{
    // The client goes with its ports: the system shows nothing of a device whose ports are closed.
    m_pDestinationPorts.reset();
    m_pPorts.reset();
}

void MIDIDevice::OSImpl::send(const std::uint8_t* data, std::size_t length)
{
    if (m_pPorts)
        m_pPorts->send(data, length);
}

bool MIDIDevice::OSImpl::isLost() const
{
    return (m_pPorts && m_pPorts->isLost()) || (m_pDestinationPorts && m_pDestinationPorts->isLost());
}

} // namespace VX::HWL2::SERVER
