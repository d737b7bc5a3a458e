#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VX::HWL2
{

namespace MIDI
{
class SysEx;
}

/// The host's two-line Mackie Control display text of a template: 126 bytes, line 1 at 0..54, line 2
/// at 55..109, the rest never written. Bytes are kept as the host sent them and stay until the host
/// overwrites them. Device screens split each line into two halves for their two displays.
class MCUDisplay
{
public:
    static constexpr std::size_t kBufferSize = 126;
    static constexpr std::size_t kLineLength = 55;
    static constexpr std::uint32_t kManufacturerId = 0x66; ///< 00 00 66 as one number
    static constexpr std::uint8_t kDisplayTextCommand = 0x12;

    MCUDisplay() : m_vecBuffer(kBufferSize, 0) {}

    /// Writes display text of a Mackie Control message. False when the message has another
    /// manufacturer id; true for every message of id 0x66, whether it changed the buffer or not.
    bool onSysExEvent(const MIDI::SysEx& message);

    /// Copies line 0 or 1 into two zero-terminated halves: `left` (29 bytes) gets the first 28
    /// characters, or 27 when the 28th is a space; `right` (28 bytes) gets up to 27 characters from the
    /// 29th on.
    void copyAndSplitTextLineToDisplayBuffers(unsigned long line, char* left, char* right) const;

    const std::vector<std::uint8_t>& getBuffer() const { return m_vecBuffer; }

private:
    std::vector<std::uint8_t> m_vecBuffer;
};

} // namespace VX::HWL2
