#pragma once

#include "vx/hwl2/server/MIDIPorts.h"

#include "MIDI/MIDIMessageSplitter.h"

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace VX::HWL2::SERVER::DETAIL
{

/// A device's ports as one JACK client with a MIDI output port (the source) and a MIDI input port (the
/// destination). The process callback runs on JACK's real-time thread and neither allocates, locks nor
/// makes a system call: it moves what `send` queued in one ring buffer into the source, and what reached
/// the destination into another ring buffer, which `JackMIDIInput`'s thread hands to the receive
/// function. A server that ends marks the ports lost; the owner closes them and opens new ones. While a
/// lost client of the process is not closed yet, no new client opens: the JACK library keeps the state of
/// the ended server until its last client is closed.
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
    std::string describeFailure() const override { return m_strFailure; }
    bool lacksServer() const override { return m_bNoServer; }

    /// On the input thread: hands what reached the destination to the receive function.
    void deliverInput();
    /// Whether another client is connected to the destination.
    bool isListened() const;
    /// The server's period: how long what reaches the destination may wait for the input thread.
    std::chrono::microseconds getPeriod() const { return m_tPeriod; }

private:
    static int process(jack_nframes_t frames, void* self);
    static void onShutdown(void* self);
    static void onConnect(jack_port_id_t a, jack_port_id_t b, int connected, void* self);

    void drainSource(jack_nframes_t frames);
    void queueDestination(jack_nframes_t frames);
    void freeRings();

    const tNames m_theNames;
    const tReceiveFunction m_fnReceive;
    jack_client_t* m_pClient = nullptr;
    std::atomic<jack_port_t*> m_pSource{nullptr};
    std::atomic<jack_port_t*> m_pDestination{nullptr};
    /// Messages for the source: a 32-bit length, then the bytes.
    jack_ringbuffer_t* m_pOutgoing = nullptr;
    /// Messages from the destination: a 32-bit length, then the arrival's time stamp and the bytes.
    jack_ringbuffer_t* m_pIncoming = nullptr;
    /// Messages the process callback found no room for; traced by the input thread.
    std::atomic<std::uint32_t> m_nIncomingDropped{0};
    /// Where the input thread reads a message; as large as the ring, so any message fits.
    std::vector<std::uint8_t> m_vecIncoming;
    bool m_bInputRegistered = false;
    /// Connections of the destination, counted as JACK reports them.
    std::atomic<int> m_nDestinationConnections{0};
    std::chrono::microseconds m_tPeriod{5000};
    MIDIMessageSplitter m_theSplitter;
    std::atomic<bool> m_bLost{false};
    std::string m_strFailure;
    bool m_bNoServer = false;
};

} // namespace VX::HWL2::SERVER::DETAIL
