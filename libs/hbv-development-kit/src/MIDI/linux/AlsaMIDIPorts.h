#pragma once

#include "vx/hwl2/server/MIDIPorts.h"

#include "MIDI/linux/AlsaSequencer.h"
#include "vx/gp/UniqueFd.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace VX::HWL2::SERVER::DETAIL
{

/// A device's ports as one ALSA sequencer client with a readable port (the source) and a writable port
/// (the destination), as a USB MIDI device shows. What reaches the destination is read on a thread of the
/// ports' own, which `close` ends before it returns. A sequencer that goes away (its calls fail with
/// the kernel's error) marks the ports lost; the owner closes them and opens them again later. Events the
/// sequencer does not take (its output pool is full) are counted and the count traced once it takes
/// events again or the ports close.
class AlsaMIDIPorts : public IMIDIPorts
{
public:
    AlsaMIDIPorts(const tNames& names, tReceiveFunction receive);
    ~AlsaMIDIPorts() override;
    AlsaMIDIPorts(const AlsaMIDIPorts&) = delete;
    AlsaMIDIPorts& operator=(const AlsaMIDIPorts&) = delete;

    /// Opens the client and names it; false with the reason when there is no sequencer.
    bool openClient(std::string& error);
    /// Whether the last `openClient` failed because there is no sequencer to open.
    bool lacksServer() const override { return m_bNoSequencer; }

    bool openSource() override;
    bool openDestination() override;
    void close() override;
    void send(const std::uint8_t* data, std::size_t length) override;
    bool isLost() const override { return m_bLost.load(); }

    /// Whether the ALSA sequencer can be opened now.
    static bool isSequencerAvailable();

private:
    void readInput();
    /// Hands every event that waits to the receive function, decoding into `bytes` (the decoder's size);
    /// false when the sequencer went away or failed.
    bool readEvents(snd_midi_event_t* decoder, std::vector<std::uint8_t>& bytes);
    /// Traces how many events the sequencer did not take since the last line, if any.
    void traceUnsent();
    /// The sequencer went away: the ports are lost, and the keeper is told once.
    void markLost();

    const tNames m_theNames;
    const tReceiveFunction m_fnReceive;
    const std::shared_ptr<IAlsaSequencer> m_pAlsa;
    snd_seq_t* m_pSequencer = nullptr;
    int m_nSource = -1;
    int m_nDestination = -1;
    snd_midi_event_t* m_pEncoder = nullptr;
    std::atomic<bool> m_bLost{false};
    bool m_bNoSequencer = false;
    /// Events not sent since the last trace of them, and the sequencer's last answer to one.
    std::size_t m_nUnsent = 0;
    int m_nUnsentError = 0;
    /// Wakes the input thread to end.
    GP::UniqueFd m_aWake;
    std::thread m_aInput;
};

} // namespace VX::HWL2::SERVER::DETAIL
