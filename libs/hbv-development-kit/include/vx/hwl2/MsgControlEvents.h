#pragma once

#include "vx/hwl2/ControlEvents.h"
#include "vx/hwl2/Message.h"

#include <cstring>
#include <type_traits>

namespace VX::HWL2
{

/// Control-event record sent by the service to a device's focus client: +16/+20 time stamp of the
/// device report, +24 entry count n, entries from +28; payload 16 + n x entry size.
///
/// A view of the record's memory. The count is the record's claim: `isConsistent` tells whether
/// the entries it claims lie inside the payload, and readers walk a record only when it is.
template <class TEntry, std::uint32_t Code, std::uint32_t MaxEntries>
class MsgControlEvents : public Message
{
    static_assert(std::is_trivially_copyable_v<TEntry>, "entries are copied as bytes");

public:
    using tEntry = TEntry;
    static constexpr std::uint32_t s_nCode = Code;
    static constexpr std::uint32_t s_nEntrySize = sizeof(TEntry);
    static constexpr std::uint32_t s_nMaxEntries = MaxEntries;
    static constexpr std::uint32_t s_nCountOffset = 24;
    static constexpr std::uint32_t s_nEntriesOffset = 28;
    static constexpr std::size_t s_nMaxRecordSize =
        s_nEntriesOffset + std::size_t(MaxEntries) * sizeof(TEntry);

    explicit MsgControlEvents(Message& record) : Message(record) {}

    std::uint32_t getEntryCount() const { return readU32(s_nCountOffset); }

    /// True when the record has this code and its count of entries lies inside its payload.
    bool isConsistent() const
    {
        if (!hasType() || getCode() != Code || !payloadCovers(s_nEntriesOffset))
        {
            return false;
        }
        const std::uint64_t end = s_nEntriesOffset + std::uint64_t(getEntryCount()) * s_nEntrySize;
        return end <= getPayloadEnd();
    }

    /// Entry i; a zeroed entry outside the record's memory.
    TEntry getEntry(std::uint32_t i) const
    {
        TEntry entry{};
        readBytes(entryOffset(i), &entry, sizeof(entry));
        return entry;
    }
    bool setEntry(std::uint32_t i, const TEntry& entry)
    {
        return writeBytes(entryOffset(i), &entry, sizeof(entry));
    }

    /// Removes entry i of a consistent record: later entries move up, the count and the payload size
    /// (16 + count x entry size) follow.
    bool removeEntry(std::uint32_t i)
    {
        const std::uint32_t count = getEntryCount();
        if (!isConsistent() || i >= count)
        {
            return false;
        }
        std::uint8_t* base = data() + s_nEntriesOffset;
        std::memmove(base + std::size_t(i) * s_nEntrySize, base + std::size_t(i + 1) * s_nEntrySize,
                     std::size_t(count - i - 1) * s_nEntrySize);
        writeU32(s_nCountOffset, count - 1);
        setPayloadSize(16 + (count - 1) * s_nEntrySize);
        return true;
    }

protected:
    MsgControlEvents(std::uint8_t* data, std::size_t capacity) : Message(data, capacity) {}

    static std::size_t entryOffset(std::uint32_t i)
    {
        return s_nEntriesOffset + std::size_t(i) * s_nEntrySize;
    }
};

using MsgSwitchesChanged = MsgControlEvents<SwitchEvent, makeMessageCode("sN"), 128>;
using MsgEncodersChanged = MsgControlEvents<EncoderEvent, makeMessageCode("wN"), 16>;
using MsgPotisChanged = MsgControlEvents<ValueEvent, makeMessageCode("eN"), 48>;
using MsgPedalsChanged = MsgControlEvents<ValueEvent, makeMessageCode("pN"), 4>;
using MsgPadsChanged = MsgControlEvents<PadEvent, makeMessageCode("PN"), 32>;
using MsgJogwheelsChanged = MsgControlEvents<JogwheelEvent, makeMessageCode("jN"), 8>;
using MsgTouchControlsChanged = MsgControlEvents<TouchEvent, makeMessageCode("tN"), 8>;

/// An owned control-event record with room for the most entries a record of its kind carries.
template <class TMsg>
class ControlEventsRecord : private DETAIL::tFixedStorage<TMsg::s_nMaxRecordSize>, public TMsg
{
public:
    explicit ControlEventsRecord(const Timestamp& t)
        : TMsg(DETAIL::tFixedStorage<TMsg::s_nMaxRecordSize>::m_aRecord.data(), TMsg::s_nMaxRecordSize)
    {
        this->initHeader(TMsg::s_nCode, 16, 0, 0);
        this->setTimestamp(t);
        this->writeU32(TMsg::s_nCountOffset, 0);
    }
    ControlEventsRecord(const ControlEventsRecord&) = delete;
    ControlEventsRecord& operator=(const ControlEventsRecord&) = delete;

    /// Appends an entry; false when the record is full.
    bool addEntry(const typename TMsg::tEntry& entry)
    {
        const std::uint32_t count = this->getEntryCount();
        if (count >= TMsg::s_nMaxEntries)
        {
            return false;
        }
        this->setEntry(count, entry);
        this->writeU32(TMsg::s_nCountOffset, count + 1);
        this->setPayloadSize(16 + (count + 1) * TMsg::s_nEntrySize);
        return true;
    }
};

} // namespace VX::HWL2
