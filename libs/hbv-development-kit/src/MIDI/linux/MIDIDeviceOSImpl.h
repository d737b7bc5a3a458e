#pragma once

#include "vx/hwl2/server/MIDIDevice.h"

#include "MIDI/MIDIMessageSplitter.h"

#include <RtMidi.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VX::HWL2::SERVER
{

/// The device's ports on RtMidi: an `RtMidiOut` virtual port as the source and an `RtMidiIn` virtual port
/// as the destination, on the ALSA sequencer unless `VX_MIDI_API=jack` asks for JACK, and on JACK also
/// when the ALSA sequencer is missing. The RtMidi objects exist only while their ports are open, so that
/// ALSA and JACK show the ports exactly then. A MIDI system that is missing is traced once per process;
/// the ports then stay closed.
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

    /// The API that `VX_MIDI_API` asks for: JACK for "jack", else the ALSA sequencer.
    static RtMidi::Api getRequestedApi();

private:
    static void midiReadProc(double deltaSeconds, std::vector<unsigned char>* message, void* userData);
    static void midiErrorProc(RtMidiError::Type type, const std::string& text, void* userData);

    /// Runs `open` on the chosen API, moving from the ALSA sequencer to JACK when it is missing.
    template <typename tOpen>
    bool openOnSystem(const char* what, tOpen open);
    /// Whether RtMidi reported an error since the last call (warnings do not count); clears it.
    bool takeError(std::string& text);

    tNames m_theNames;
    tReceiveFunction m_fnReceive;
    RtMidi::Api m_eApi;
    std::mutex m_theErrorLock;
    bool m_bError = false;
    std::string m_strError;
    DETAIL::MIDIMessageSplitter m_theSplitter;
    // Last, so that they go first: the destination's thread calls m_fnReceive.
    std::unique_ptr<RtMidiOut> m_pSource;
    std::unique_ptr<RtMidiIn> m_pDestination;
};

} // namespace VX::HWL2::SERVER
