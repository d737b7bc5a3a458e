#include "MIDI/MIDIMessageSplitter.h"

namespace VX::HWL2::SERVER::DETAIL
{

std::size_t getShortMessageLength(std::uint8_t status)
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

void MIDIMessageSplitter::reset()
{
    m_nRunningStatus = 0;
    m_bInSysEx = false;
}

void MIDIMessageSplitter::split(const std::uint8_t* data, std::size_t length, const tSink& sink)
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
