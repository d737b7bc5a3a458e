// The decoders of the service controller: report bytes of buttons, 4-bit encoders, jog wheels and touch
// strips become event records for the focus client. Records live on the stack, one per decoder call.
#include "vx/hubvane/ControllerBase.h"

#include "ControllerTrace.h"
#include "Trace.h"
#include "vx/gp/Format.h"

namespace VX::HWL2::SERVER
{

namespace
{

// Turns raw report bytes into change events by comparing each reading with the value stored in the
// controller. Each decoder walks its controls in index order, updates the stored value, and
// collects the changes in one record carrying the report's timestamp. The record is passed on only
// if it has entries, so an unchanged report reaches no client. The report length is not passed in:
// callers must supply enough bytes for all controls. Movements of the ERP kind come from a
// callback instead of bytes.
constexpr const char* s_szEncoderEventGroup = "-HWL.Server.Event.Encoder";
constexpr const char* s_szERPEventGroup = "-HWL.Server.Event.ERP";
constexpr const char* s_szTouchEventGroup = "-HWL.Server.Event.Touch";

/// A counter's step between two readings on a circle of `range` values: the shorter way round; steps
/// beyond `limit` wrap, so that half the circle counts as forwards.
std::int32_t circularEventDelta(std::int32_t newValue, std::int32_t oldValue, std::int32_t range,
                                std::int32_t limit)
{
    // For a 4-bit counter going from 15 to 1 the difference is -14, which becomes +2. The two
    // tests must run one after the other: with limit 7, a step from 4 to 12 gives 8, then -8, then
    // 8 again, so half a turn ends up positive.
    std::int32_t diff = newValue - oldValue;
    if (diff > limit)
        diff -= range;
    if (diff < -limit)
        diff += range;
    return diff;
}

std::uint16_t readEventWord(const std::uint8_t* data)
{
    // Low byte first: 0x34, 0x12 gives 0x1234.
    return std::uint16_t(data[0] | (data[1] << 8));
}

} // namespace

void ControllerBase::processButtons(const std::uint8_t* data, const Timestamp& t)
{
    ControlEventsRecord<MsgSwitchesChanged> record(t);
    const bool traced = HBV1::DETAIL::isTraced(DETAIL::s_szButtonEventGroup);
    for (std::size_t i = 0; i < m_vecButtonStates.size(); ++i)
    {
        // One bit per button, lowest bit first: button 10 is bit 2 of byte 1. The data must
        // therefore hold one byte for every eight buttons, rounded up.
        const bool pressed = ((data[i / 8] >> (i % 8)) & 1u) != 0;
        if (pressed == m_vecButtonStates[i])
            continue;
        m_vecButtonStates[i] = pressed;
        if (traced)
            HBV1::DETAIL::trace(DETAIL::s_szButtonEventGroup,
                                GP::format("%02d changed to %d", int(i), int(pressed)));
        record.addEntry(SwitchEvent{std::uint32_t(i), pressed ? 1u : 0u});
    }
    if (record.getEntryCount() != 0)
        onSwitchEvents(record);
}

void ControllerBase::processEncoders(const std::uint8_t* data, const Timestamp& t)
{
    ControlEventsRecord<MsgEncodersChanged> record(t);
    const bool traced = HBV1::DETAIL::isTraced(s_szEncoderEventGroup);
    for (std::size_t i = 0; i < m_vecEncoderValues.size(); ++i)
    {
        // Two encoders share a byte, the even one in the low half. 0xA3 means 3 for encoder 0 and
        // 10 for encoder 1.
        const std::int32_t value = (i % 2 == 0) ? (data[i / 2] & 0x0F) : (data[i / 2] >> 4);
        std::int32_t& stored = m_vecEncoderValues[i];
        // After a reset the position is unknown, so the first reading is only remembered; a
        // difference from the marker would be a false movement.
        if (stored == DETAIL::s_nNoCounterValue)
        {
            stored = value;
            continue;
        }
        if (value == stored)
            continue;
        const std::int32_t diff = circularEventDelta(value, stored, 16, 7);
        stored = value;
        if (diff == 0)
            continue;
        if (traced)
            HBV1::DETAIL::trace(s_szEncoderEventGroup, GP::format("%02d changed by %d", int(i), diff));
        record.addEntry(EncoderEvent{std::uint32_t(i), diff});
    }
    if (record.getEntryCount() != 0)
        onEncoderEvents(record);
}

void ControllerBase::processJogwheels(const std::uint8_t* data, const Timestamp& t, std::uint8_t flag)
{
    ControlEventsRecord<MsgJogwheelsChanged> record(t);
    const bool traced = HBV1::DETAIL::isTraced(DETAIL::s_szJogwheelEventGroup);
    for (std::size_t i = 0; i < m_vecJogwheelValues.size(); ++i)
    {
        const std::uint8_t* bytes = data + 4 * i;
        // Each wheel takes four bytes: ten bits of position, then 22 bits of device time starting
        // at bit 2 of the second byte. Bytes 34 05 01 00 (hex) give position 0x134 = 308 and time
        // 1 + 64 = 65.
        const std::int32_t position = std::int32_t(bytes[0] | ((bytes[1] & 3u) << 8));
        const std::uint32_t deviceTime =
            std::uint32_t(bytes[1] >> 2) | (std::uint32_t(bytes[2]) << 6) | (std::uint32_t(bytes[3]) << 14);
        std::int32_t& stored = m_vecJogwheelValues[i];
        if (stored == DETAIL::s_nNoCounterValue)
        {
            stored = position;
            continue;
        }
        if (position == stored)
            continue;
        // Going from 1020 to 4 gives -1016, which wraps to +8. With limit 512 a step of exactly
        // 512 either way is not wrapped and keeps its sign.
        const std::int32_t diff = circularEventDelta(position, stored, 1024, 512);
        stored = position;
        if (diff == 0)
            continue;
        record.addEntry(JogwheelEvent{std::uint32_t(i), deviceTime, diff, flag});
        if (traced)
            HBV1::DETAIL::trace(
                DETAIL::s_szJogwheelEventGroup,
                GP::format("%d (%03X) changed by %d @%d", int(i), position, diff, int(deviceTime)));
    }
    if (record.getEntryCount() != 0)
        forwardEvents(record);
}

void ControllerBase::processTouchstrips(const std::uint8_t* data, const Timestamp& t)
{
    ControlEventsRecord<MsgTouchControlsChanged> record(t);
    const bool traced = HBV1::DETAIL::isTraced(s_szTouchEventGroup);
    for (std::size_t i = 0; i < m_vecTouchValues.size(); ++i)
    {
        const std::uint8_t* bytes = data + 6 * i;
        const std::uint16_t first = readEventWord(bytes);
        const std::pair<std::uint16_t, std::uint16_t> pair(readEventWord(bytes + 2),
                                                           readEventWord(bytes + 4));
        // Only the two positions are compared. A change in the first word alone produces no event;
        // its value travels along when a position changes. Since the stored pair starts as (0, 0),
        // a first reading of zeros is silent too.
        if (pair == m_vecTouchValues[i])
            continue;
        m_vecTouchValues[i] = pair;
        if (traced)
            HBV1::DETAIL::trace(s_szTouchEventGroup,
                                GP::format("%02d changed to (%04x, %04x)", int(i), pair.first, pair.second));
        TouchEvent entry;
        entry.m_nIndex = std::uint32_t(i);
        entry.m_nRawWord = first;
        entry.m_nPositionCount = 2;
        entry.m_aPositions[0] = pair.first;
        entry.m_aPositions[1] = pair.second;
        record.addEntry(entry);
    }
    if (record.getEntryCount() != 0)
        forwardEvents(record);
}

// Keeps no values of its own: move decides whether control i has moved and supplies the step. The
// steps travel as poti events, so here the value is a relative change.
void ControllerBase::processERPMovements(std::size_t count, const Timestamp& t,
                                         const std::function<bool(std::size_t, float&)>& move)
{
    ControlEventsRecord<MsgPotisChanged> record(t);
    const bool traced = HBV1::DETAIL::isTraced(s_szERPEventGroup);
    for (std::size_t i = 0; i < count; ++i)
    {
        float delta = 0.0f;
        // A false result skips the control. With true the entry is added whatever the delta, even
        // 0.
        if (!move(i, delta))
            continue;
        if (traced)
            HBV1::DETAIL::trace(s_szERPEventGroup, GP::format("%02d changed by %f", int(i), delta));
        record.addEntry(ValueEvent{std::uint32_t(i), delta});
    }
    if (record.getEntryCount() != 0)
        onPotiEvents(record);
}

} // namespace VX::HWL2::SERVER
