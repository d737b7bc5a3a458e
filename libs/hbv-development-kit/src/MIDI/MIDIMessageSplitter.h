#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace VX::HWL2::SERVER::DETAIL
{

/// Cuts a run of MIDI bytes into single messages, since the Linux MIDI systems carry one message per
/// event while a device buffer may hold several. Data bytes under running status get their status byte
/// back; real-time bytes become messages of their own wherever they stand; a system-exclusive message
/// goes out in pieces as its bytes come (it may continue in the next run). Short messages cut off at the
/// end of a run and bytes that fit no message are dropped.
class MIDIMessageSplitter
{
public:
    using tSink = std::function<void(const std::uint8_t* message, std::size_t length)>;

    void split(const std::uint8_t* data, std::size_t length, const tSink& sink);
    void reset();

private:
    std::uint8_t m_nRunningStatus = 0;
    bool m_bInSysEx = false;
};

/// Length of the short message that starts with `status` (status byte included); 0 for bytes that start
/// no short message (data bytes, 0xF0, 0xF4, 0xF5, 0xF7).
std::size_t getShortMessageLength(std::uint8_t status);

} // namespace VX::HWL2::SERVER::DETAIL
