#pragma once

#include "vx/hwl2/MidiEvent.h"
#include "vx/hwl2/MidiSysEx.h"

#include <cstdint>
#include <functional>

namespace VX::HWL2::MIDI
{

/// Turns a raw MIDI byte stream into whole messages: channel messages (with running status), system
/// common and real-time messages, and system-exclusive messages with their manufacturer id. The state is
/// kept between calls, so a message may be split over any number of calls.
///
/// Not locked: one thread at a time feeds a parser. The callbacks run inside `parseData`; the SysEx
/// callback gets the parser's own record, whose data is emptied when the callback returns.
class Parser
{
public:
    using tEventCallback = std::function<void(const Event&)>;
    using tSysExCallback = std::function<void(const SysEx&)>;

    /// Longest system-exclusive data assembled; a longer message is dropped whole.
    static constexpr std::uint32_t s_nMaxSysExLength = 64 * 1024;
    /// Storage reserved when a system-exclusive message begins (kept for the following ones).
    static constexpr std::uint32_t s_nSysExReserve = 1024;

    Parser() = default;

    void setCallbacks(tEventCallback eventCallback, tSysExCallback sysexCallback);
    /// Bit n (0 to 15) set ignores the system status byte 0xF0 + n; bit 7 also keeps completed
    /// system-exclusive messages from being delivered.
    void setIgnoreMask(unsigned int mask) { m_nIgnoreMask = mask; }
    unsigned int getIgnoreMask() const { return m_nIgnoreMask; }

    /// Back to idle: no message under way, running status lost, SysEx data emptied.
    void reset();

    /// Consumes `length` bytes. With `deliver` false the state still advances but no callback runs and
    /// real-time bytes are skipped.
    void parseData(const unsigned char* data, unsigned long length, bool deliver);

private:
    bool isIgnored(std::uint8_t statusByte) const { return (m_nIgnoreMask >> (statusByte & 0x0F)) & 1u; }
    void clearMessage();
    void handleRealTime(std::uint8_t b, bool deliver);
    void handleSysExData(std::uint8_t b);
    void endSysEx(bool deliver);
    void handleSystemCommon(std::uint8_t b, bool deliver);
    void handleChannelStatus(std::uint8_t b);
    void handleData(std::uint8_t b, bool deliver);
    void emptySysEx();

    std::uint32_t m_nIgnoreMask = 0;
    tEventCallback m_fnEvent;
    tSysExCallback m_fnSysEx;
    Event m_theMessage;
    std::uint32_t m_nPosition = 0;
    std::uint32_t m_nRemaining = 0;
    SysEx m_theSysEx;
    /// The SysEx under way grew past the limit: its remaining data is dropped up to its end.
    bool m_bSysExOverflow = false;
};

} // namespace VX::HWL2::MIDI
