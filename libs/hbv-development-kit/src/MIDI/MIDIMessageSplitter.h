#pragma once

#include <cstddef>
#include <cstdint>

namespace VX::HWL2::SERVER::DETAIL
{

/// Length of the short message that starts with `status` (status byte included); 0 for bytes that start
/// no short message (data bytes, 0xF0, 0xF4, 0xF5, 0xF7).
inline std::size_t getShortMessageLength(std::uint8_t status)
{
    if (status < 0x80)
        return 0;
    if (status < 0xF0)
    {
        const std::uint8_t kind = status & 0xF0;
        return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
    }
    switch (status)
    {
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    case 0xF6:
        return 1;
    default:
        return status >= 0xF8 ? 1 : 0;
    }
}

/// Cuts a run of MIDI bytes into single messages, since the Linux MIDI systems carry one message per
/// event while a device buffer may hold several. Data bytes under running status get their status byte
/// back; real-time bytes become messages of their own wherever they stand; a system-exclusive message
/// goes out in pieces as its bytes come (it may continue in the next run). Short messages cut off at the
/// end of a run and bytes that fit no message are dropped.
class MIDIMessageSplitter
{
public:
    /// Hands each message to `sink(message, length)`. The sink is called in place, not through a
    /// `std::function`: it runs on the way of every event a device sends to JACK.
    template <class tSink>
    void split(const std::uint8_t* data, std::size_t length, tSink&& sink);
    void reset();

private:
    std::uint8_t m_nRunningStatus = 0;
    bool m_bInSysEx = false;
};

template <class tSink>
void MIDIMessageSplitter::split(const std::uint8_t* data, std::size_t length, tSink&& sink)
{
    std::uint8_t message[3] = {};
    std::size_t filled = 0;   // bytes of the short message under way
    std::size_t expected = 0; // its full length
    std::size_t sysexStart = 0;

    auto flushSysEx = [&](std::size_t end)
    {
        if (end > sysexStart)
            sink(data + sysexStart, end - sysexStart);
    };

    for (std::size_t i = 0; i < length; ++i)
    {
        const std::uint8_t b = data[i];
        if (b >= 0xF8)
        {
            if (m_bInSysEx)
            {
                flushSysEx(i);
                sysexStart = i + 1;
            }
            sink(&b, 1);
            continue;
        }
        if (m_bInSysEx)
        {
            if (b < 0x80)
                continue;
            if (b == 0xF7)
            {
                flushSysEx(i + 1);
                m_bInSysEx = false;
                continue;
            }
            // Cut short by another status byte: what came is out already, the new message starts here.
            flushSysEx(i);
            m_bInSysEx = false;
        }
        if (b < 0x80)
        {
            if (expected == 0)
            {
                if (m_nRunningStatus == 0)
                    continue;
                message[0] = m_nRunningStatus;
                filled = 1;
                expected = getShortMessageLength(m_nRunningStatus);
            }
            message[filled++] = b;
        }
        else if (b == 0xF0)
        {
            m_nRunningStatus = 0;
            expected = filled = 0;
            m_bInSysEx = true;
            sysexStart = i;
            continue;
        }
        else
        {
            m_nRunningStatus = b < 0xF0 ? b : 0;
            expected = getShortMessageLength(b);
            filled = 0;
            if (expected == 0)
                continue;
            message[filled++] = b;
        }
        if (filled == expected)
        {
            sink(message, filled);
            expected = filled = 0;
        }
    }
    if (m_bInSysEx)
        flushSysEx(length);
}

} // namespace VX::HWL2::SERVER::DETAIL
