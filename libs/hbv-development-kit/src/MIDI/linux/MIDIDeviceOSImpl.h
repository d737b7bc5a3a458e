#pragma once

#include "vx/hwl2/server/MIDIDevice.h"

#include <memory>
#include <string>

namespace VX::HWL2::SERVER
{

/// The device's ports on the system's MIDI: one client with both ports, on the ALSA sequencer unless
/// `VX_MIDI_API=jack` asks for JACK, and on JACK also when the ALSA sequencer is missing, unless
/// `VX_MIDI_API=alsa` asks for the sequencer alone. The client exists
/// only while its ports are open, so that ALSA and JACK show it exactly then. A JACK client cannot hold two
/// ports of one name: a device whose source and destination share their name has its destination in a
/// second client, "<client> In", on JACK. Each opening chooses the
/// system anew, so that ports follow a MIDI server that starts later. Why a system refused is traced once
/// per process.
class MIDIDevice::OSImpl : public IMIDIPorts
{
public:
    OSImpl(const tNames& names, tReceiveFunction receive);
    ~OSImpl() override;
    OSImpl(const OSImpl&) = delete;
    OSImpl& operator=(const OSImpl&) = delete;

    bool openSource() override;
    bool openDestination() override;
    void close() override;
    void send(const std::uint8_t* data, std::size_t length) override;
    bool isLost() const override;
    std::string describeFailure() const override { return m_strFailure; }
    bool lacksServer() const override { return m_bNoServer; }

    /// The MIDI systems `VX_MIDI_API` lets the ports go to.
    enum class eSystems
    {
        /// Unset or another value: the ALSA sequencer, and JACK when there is no sequencer.
        eAlsaThenJack,
        /// "alsa": the ALSA sequencer alone.
        eAlsa,
        /// "jack": JACK alone.
        eJack,
    };
    static eSystems getRequestedSystems();
    /// Whether `VX_MIDI_API` asks for JACK ("jack").
    static bool isJackRequested() { return getRequestedSystems() == eSystems::eJack; }

private:
    /// The client on the first system that takes it; false when none does.
    bool openClient();

    const tNames m_theNames;
    const tReceiveFunction m_fnReceive;
    std::unique_ptr<IMIDIPorts> m_pPorts;
    /// The destination's own client (JACK, one name for both ports); null when the ports share a client.
    std::unique_ptr<IMIDIPorts> m_pDestinationPorts;
    std::string m_strFailure;
    /// No system took the client for want of a server (the ALSA sequencer missing, no JACK server).
    bool m_bNoServer = false;
};

} // namespace VX::HWL2::SERVER
