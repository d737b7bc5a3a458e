#pragma once

#include "vx/hwl2/server/MIDIPorts.h"

#include "MIDI/MIDIMessageSplitter.h"

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <string>

namespace VX::HWL2::SERVER::DETAIL
{

/// A device's ports as one JACK client with a MIDI output port (the source) and a MIDI input port (the
/// destination). The process callback drains what `send` queued in a ring buffer into the source and hands
/// what reached the destination to the receive function, on JACK's process thread. A server that ends
/// marks the ports lost; the owner closes and opens them again.
class JackMIDIPorts : public IMIDIPorts
{
public:
    JackMIDIPorts(const tNames& names, tReceiveFunction receive);
    ~JackMIDIPorts() override;
    JackMIDIPorts(const JackMIDIPorts&) = delete;
    JackMIDIPorts& operator=(const JackMIDIPorts&) = delete;

    /// Opens and activates the client (never starting a server); false with the reason when none answers.
    bool openClient(std::string& error);

    bool openSource() override;
    bool openDestination() override;
    void close() override;
    void send(const std::uint8_t* data, std::size_t length) override;
    bool isLost() const override { return m_bLost.load(); }

private:
    static int process(jack_nframes_t frames, void* self);
    static void onShutdown(void* self);

    void drainSource(jack_nframes_t frames);
    void readDestination(jack_nframes_t frames);

    const tNames m_theNames;
    const tReceiveFunction m_fnReceive;
    jack_client_t* m_pClient = nullptr;
    std::atomic<jack_port_t*> m_pSource{nullptr};
    std::atomic<jack_port_t*> m_pDestination{nullptr};
    /// Messages for the source: a 32-bit length, then the bytes.
    jack_ringbuffer_t* m_pOutgoing = nullptr;
    MIDIMessageSplitter m_theSplitter;
    std::atomic<bool> m_bLost{false};
};

} // namespace VX::HWL2::SERVER::DETAIL
