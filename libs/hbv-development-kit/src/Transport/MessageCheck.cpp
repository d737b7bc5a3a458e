/*
 * Tests whether the sizes and counts stated in a record agree with its memory and its payload. The
 * checks run from the outside in: first the header and payload against the capacity, then the
 * payload against the catalogue's minimum, and last the variable part selected by the code. Each
 * stage makes the reads of the next one meaningful, so their order matters.
 */
#include "vx/hwl2/MessageCheck.h"

#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/MsgMidi.h"

namespace VX::HWL2
{

namespace
{

/// True when `count` units of `unitSize` bytes, starting at `offset`, end inside the payload.
bool fitsPayload(const Message& record, std::uint64_t offset, std::uint64_t count, std::uint64_t unitSize)
{
    // The 64-bit parameters keep a large 32-bit count from wrapping: 0xFFFFFFFF units of 4 bytes
    // stay a huge number and fail the test.
    return offset + count * unitSize <= record.getPayloadEnd();
}

/// A string field: length at `lengthOffset`, at most `maxUnits` units, inside the payload.
bool stringFieldFits(const Message& record, std::size_t lengthOffset, std::uint32_t maxUnits,
                     std::uint32_t unitSize)
{
    const std::uint32_t length = record.readU32(lengthOffset);
    return length <= maxUnits && fitsPayload(record, lengthOffset + 4, length, unitSize);
}

// Leaves the verdict to the event class itself, so the layout of event records is not repeated
// here.
template <class TMsg>
bool controlEventsFit(const Message& record)
{
    Message view(record);
    return TMsg(view).isConsistent();
}

} // namespace

bool isRecordConsistent(const Message& record)
{
    if (!record.hasType() ||
        record.getCapacity() < Message::s_nHeaderSize + std::size_t(record.getPayloadSize()))
    {
        return false;
    }
    const std::uint32_t code = record.getCode();
    const MessageInfo* info = findMessageInfo(code);
    // An unknown code passes once its payload fits the memory; its content has not been checked.
    if (info == nullptr)
    {
        return true;
    }
    // The minimum also ensures that the count and length fields read below lie inside the payload.
    if (record.getPayloadSize() < info->minPayloadSize)
    {
        return false;
    }

    switch (code)
    {
    case eMsgSwitchesChanged:
        return controlEventsFit<MsgSwitchesChanged>(record);
    case eMsgEncodersChanged:
        return controlEventsFit<MsgEncodersChanged>(record);
    case eMsgPotisChanged:
        return controlEventsFit<MsgPotisChanged>(record);
    case eMsgPedalsChanged:
        return controlEventsFit<MsgPedalsChanged>(record);
    case eMsgPadsChanged:
        return controlEventsFit<MsgPadsChanged>(record);
    case eMsgJogwheelsChanged:
        return controlEventsFit<MsgJogwheelsChanged>(record);
    case eMsgTouchControlsChanged:
        return controlEventsFit<MsgTouchControlsChanged>(record);
    case eMsgMidi:
        return fitsPayload(record, MsgMidiBase::s_nWordsOffset, record.readU32(32), 4);
    case eMsgDeviceConnect:
    case eMsgDeviceConnectInstance:
    case eMsgDeviceSubscribe:
        // The limit counts units, not bytes: a length of 3 needs 32 + 3 * 2 = 38 bytes up to the
        // payload end.
        return stringFieldFits(record, 28, 1024, 2);
    case eMsgConnectionEstablished:
        return stringFieldFits(record, 24, 512, 1);
    case eMsgSetInstanceName:
    case eMsgDeviceArrived:
    case eMsgDeviceRemoved:
        return stringFieldFits(record, 24, 512, 2);
    case eMsgLEDUpdate:
        return fitsPayload(record, 20, record.readU32(16), 1);
    case eMsgLEDUpdateIncremental:
        // Here the count is in four-byte units and capped at 32, so the data ends at offset 148 at
        // the latest.
        return record.readU32(16) <= 32 && fitsPayload(record, 20, record.readU32(16), 4);
    case eMsgDisplayDraw:
        return fitsPayload(record, 32, record.readU32(28), 1);
    default:
        return true;
    }
}

} // namespace VX::HWL2
