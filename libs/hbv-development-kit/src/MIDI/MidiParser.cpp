/*
 * Turns a raw MIDI byte stream into events and SysEx messages, one byte at a time, so a message
 * may be split over several parseData calls. parseData sorts each byte by its value and by whether
 * a SysEx is open, and the handlers share the message being built, its position and the count of
 * data bytes still due. Finished messages leave through callbacks that run inside parseData; with
 * deliver false the state advances but no callback runs.
 */
#include "vx/hwl2/MidiParser.h"

#include "vx/gp/DebugTrace.h"

#include <string>

namespace VX::HWL2::MIDI
{

namespace
{

constexpr const char* s_szTraceGroup = "HWL.MIDI.Parser";
constexpr std::uint8_t s_nSysExStart = 0xF0;
constexpr std::uint8_t s_nSysExEnd = 0xF7;

void trace(const char* text)
{
    if (VX::GP::DebugTrace::isGroupEnabled(s_szTraceGroup))
        VX::GP::DebugTrace::printLine(s_szTraceGroup, std::string(text));
}

} // namespace

void Parser::setCallbacks(tEventCallback eventCallback, tSysExCallback sysexCallback)
{
    m_fnEvent = std::move(eventCallback);
    m_fnSysEx = std::move(sysexCallback);
}

// Drops a half-built message and the running status, so data bytes are ignored until a new status
// byte; the callbacks stay set.
void Parser::reset()
{
    clearMessage();
    m_nPosition = 0;
    m_nRemaining = 0;
    emptySysEx();
}

void Parser::clearMessage()
{
    m_theMessage = Event{};
}

void Parser::emptySysEx()
{
    m_theSysEx.getData().clear();
    m_bSysExOverflow = false;
}

void Parser::parseData(const unsigned char* data, unsigned long length, bool deliver)
{
    if (length == 0 || data == nullptr)
        return;
    for (unsigned long i = 0; i < length; ++i)
    {
        const std::uint8_t b = data[i];
        // Must come first: further down, a clock byte 0xF8 would count as a status that cancels an
        // open SysEx.
        if (b >= 0xF8)
        {
            handleRealTime(b, deliver);
            continue;
        }
        if (m_theMessage.status == s_nSysExStart)
        {
            if (b < 0x80)
            {
                handleSysExData(b);
                continue;
            }
            // Data bytes after the end are dropped from here on; m_nPosition stays, because
            // endSysEx reads it.
            m_theMessage.status = 0;
            if (b == s_nSysExEnd)
            {
                endSysEx(deliver);
                continue;
            }
            // Another status byte cuts the message short: it is dropped, never delivered half.
            trace("Cancelled invalid SysEx message.");
            // The interrupting byte then starts its own message: F0 41 10 90 3C 40 still yields
            // the note event.
            emptySysEx();
        }
        if (b >= 0xF0)
            handleSystemCommon(b, deliver);
        else if (b >= 0x80)
            handleChannelStatus(b);
        else
            handleData(b, deliver);
    }
}

void Parser::handleRealTime(std::uint8_t b, bool deliver)
{
    // Real-time bytes may come anywhere, inside other messages too: they leave the state alone.
    if (!deliver || isIgnored(b) || b == 0xFD)
        return;
    if (m_fnEvent)
        m_fnEvent(Event{b, 0, 0, 0});
}

void Parser::handleSysExData(std::uint8_t b)
{
    if (m_nPosition == 1)
    {
        m_nPosition = 2;
        m_theMessage.data1 = b;
        // A one-byte id sits above the three-byte ones: 0x41 becomes 0x410000, while 00 20 33
        // becomes 0x2033.
        m_theSysEx.setManufacturerId(std::uint32_t(b) << 16);
        emptySysEx();
        // An overflow gives the buffer's memory back, so the capacity is restored here.
        if (m_theSysEx.getData().capacity() < s_nSysExReserve)
        {
            std::vector<std::uint8_t> fresh;
            fresh.reserve(s_nSysExReserve);
            m_theSysEx.getData().swap(fresh);
        }
        return;
    }
    if ((m_nPosition == 2 || m_nPosition == 3) && m_theMessage.data1 == 0)
    {
        // Three-byte id 0x00 b2 b3, kept as (b2 << 8) | b3.
        m_theSysEx.setManufacturerId(m_theSysEx.getManufacturerId() +
                                     (std::uint32_t(b) << (8 * (3 - m_nPosition))));
        if (m_nPosition == 2)
            m_theMessage.data2 = b;
        else
            m_theMessage.spare = b;
        ++m_nPosition;
        return;
    }
    ++m_nPosition;
    if (m_bSysExOverflow)
        return;
    // A payload of exactly the limit is kept; one more byte drops it all, and the flag discards
    // the rest until the SysEx ends.
    if (m_theSysEx.getData().size() >= s_nMaxSysExLength)
    {
        m_bSysExOverflow = true;
        m_theSysEx.getData().clear();
        m_theSysEx.getData().shrink_to_fit();
        trace("Dropped a SysEx message longer than 65536 bytes.");
        return;
    }
    m_theSysEx.getData().push_back(b);
}

void Parser::endSysEx(bool deliver)
{
    // F0 F7 stops at position 1 and F0 00 20 F7 at 3; F0 41 F7 reaches 2 and is delivered with
    // empty data.
    if (m_nPosition < 2 || (m_theMessage.data1 == 0 && m_nPosition < 4))
        return; // no id or an incomplete three-byte id
    if (deliver && !m_bSysExOverflow && !isIgnored(s_nSysExEnd) && m_fnSysEx)
        m_fnSysEx(m_theSysEx);
    emptySysEx();
}

void Parser::handleSystemCommon(std::uint8_t b, bool deliver)
{
    clearMessage(); // no running status across system messages
    // The status is 0 by now, so handleData also drops the data bytes of an ignored message, a
    // whole SysEx body included.
    if (isIgnored(b))
        return;
    m_theMessage.status = b;
    m_nPosition = 1;
    m_nRemaining = 0;
    switch (b)
    {
    case 0xF0:
        break;
    case 0xF1: // time code quarter frame
    case 0xF3: // song select
        m_nRemaining = 1;
        break;
    case 0xF2: // song position
        m_nRemaining = 2;
        break;
    case 0xF6: // tune request
        if (deliver && m_fnEvent)
            m_fnEvent(m_theMessage);
        clearMessage();
        break;
    default: // 0xF4, 0xF5 undefined; 0xF7 without a beginning
        m_theMessage.status = 0;
        break;
    }
}

void Parser::handleChannelStatus(std::uint8_t b)
{
    m_theMessage.status = b;
    m_nPosition = 1;
    const std::uint8_t kind = b & 0xF0;
    m_nRemaining = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

void Parser::handleData(std::uint8_t b, bool deliver)
{
    if (m_theMessage.status == 0 || m_nRemaining == 0)
        return;
    if (m_nPosition == 1)
        m_theMessage.data1 = b;
    else
        m_theMessage.data2 = b;
    --m_nRemaining;
    if (m_nRemaining > 0)
    {
        ++m_nPosition;
        return;
    }
    const bool isChannelMessage = m_theMessage.status <= 0xEF;
    if (isChannelMessage)
    {
        // Running status: further data bytes form another message of the same status.
        m_nRemaining = m_nPosition;
        // m_nPosition has just served as the data byte count: after 90 3C 40 it was 2, so 3E 40
        // completes another event.
        m_nPosition = 1;
    }
    if (deliver && m_fnEvent)
        m_fnEvent(m_theMessage);
    if (!isChannelMessage)
        clearMessage();
}

} // namespace VX::HWL2::MIDI
