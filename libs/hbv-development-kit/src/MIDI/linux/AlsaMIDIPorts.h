#pragma once

#include "vx/hwl2/server/MIDIPorts.h"

#include "vx/gp/UniqueFd.h"

#include <alsa/asoundlib.h>

#include <string>
#include <thread>

namespace VX::HWL2::SERVER::DETAIL
{

/// A device's ports as one ALSA sequencer client with a readable port (the source) and a writable port
/// (the destination), as a USB MIDI device shows. What reaches the destination is read on a thread of the
/// ports' own, which `close` ends before it returns.
class AlsaMIDIPorts : public IMIDIPorts
{
public:
    AlsaMIDIPorts(const tNames& names, tReceiveFunction receive);
    ~AlsaMIDIPorts() override;
    AlsaMIDIPorts(const AlsaMIDIPorts&) = delete;
    AlsaMIDIPorts& operator=(const AlsaMIDIPorts&) = delete;

    /// Opens the client and names it; false with the reason when there is no sequencer.
    bool openClient(std::string& error);

    bool openSource() override;
    bool openDestination() override;
    void close() override;
    void send(const std::uint8_t* data, std::size_t length) override;

    /// Whether the ALSA sequencer can be opened now.
    static bool isSequencerAvailable();

private:
    void readInput();

    const tNames m_theNames;
    const tReceiveFunction m_fnReceive;
    snd_seq_t* m_pSequencer = nullptr;
    int m_nSource = -1;
    int m_nDestination = -1;
    snd_midi_event_t* m_pEncoder = nullptr;
    /// Wakes the input thread to end.
    GP::UniqueFd m_aWake;
    std::thread m_aInput;
};

} // namespace VX::HWL2::SERVER::DETAIL
