/*
 * Presents a row of part storages as one continuous storage. m_nCurrentPart and
 * m_nCurrentPartStart say where the shared position lies: the part in use and the sum of the sizes
 * before it. read, write and seek64 move between parts through openPartStorageAt, which calls
 * openPart for a missing one. Writes mark the sizes as stale, and size queries then flush the
 * parts before asking them. An index of -1 means no current part, so the next read or write begins
 * with part 0.
 */
#include "vx/gp/MultiPartStorage.h"

#include "vx/gp/FileStorage.h"

#include <algorithm>

namespace VX::GP
{

template <typename TPart>
MultiPartStorage<TPart>::~MultiPartStorage()
{
    // The concrete class has gone already; only the parts are left to close.
    m_vecParts.clear();
}

template <typename TPart>
void MultiPartStorage<TPart>::growSlots(int count)
{
    if (count > getPartSlotCount())
        m_vecParts.resize(static_cast<std::size_t>(count));
}

template <typename TPart>
void MultiPartStorage<TPart>::closePart(int index)
{
    // Empties the slot but keeps it, so the indices of later parts do not shift.
    if (validSlot(index))
        m_vecParts[static_cast<std::size_t>(index)].reset();
}

template <typename TPart>
void MultiPartStorage<TPart>::close()
{
    for (int i = 0; i < getPartSlotCount(); ++i)
        closePart(i);
    m_vecParts.clear();
    m_nCurrentPart = -1;
    m_nCurrentPartStart = 0;
    setAccessMode(eAccessNone);
    setState(eStateClosed);
}

template <typename TPart>
s64 MultiPartStorage<TPart>::getCurrentStorageSize()
{
    s64 size = 0;
    for (int i = 0; i < getPartSlotCount(); ++i)
        size += getPartSize(i);
    // The flag may go now because every open part has just been visited; a single getPartSize call
    // has to leave it set.
    m_bSizesStale = false;
    return size;
}

template <typename TPart>
s64 MultiPartStorage<TPart>::getMaximumPartSizeForCurrentMode(int index)
{
    // A part being written counts with the size it may grow to, one being read with the bytes it
    // has.
    return canWrite() ? m_nMaxPartSize : getPartSize(index);
}

template <typename TPart>
s64 MultiPartStorage<TPart>::getPartSize(int index)
{
    TPart* part = getPart(index);
    if (!part)
        return 0;
    // After a write the part may still hold buffered bytes, so it is flushed before its size is
    // taken.
    if (m_bSizesStale)
        part->flush();
    if (part->canWrite())
        return static_cast<s64>(part->refreshSize());
    return static_cast<s64>(part->getSize());
}

template <typename TPart>
s64 MultiPartStorage<TPart>::getPartOffset(int index)
{
    // An empty slot before index adds 0, so the offset holds only when the earlier parts are open.
    s64 offset = 0;
    for (int i = 0; i < index; ++i)
        offset += getPartSize(i);
    return offset;
}

template <typename TPart>
s64 MultiPartStorage<TPart>::partSizeForSeek(TPart& part)
{
    // Unlike getPartSize, this does not flush the part when the sizes are stale.
    return static_cast<s64>(part.canWrite() ? part.refreshSize() : part.getSize());
}

// Makes a part current at its start, opening it if its slot is empty. Beyond the slots it opens a
// part only in write mode; failures there leave the state alone, so the callers set the error
// themselves.
template <typename TPart>
bool MultiPartStorage<TPart>::openPartStorageAt(int index)
{
    // Makes the part the current one, read from its start.
    auto enter = [this, index](TPart& part)
    {
        m_nCurrentPart = index;
        m_nCurrentPartStart = getPartOffset(index);
        part.seek64(0, eSeekStart);
    };
    if (validSlot(index))
    {
        m_nCurrentPart = 0;
        m_nCurrentPartStart = 0;
        if (TPart* part = getPart(index))
        {
            enter(*part);
            return part->isGood();
        }
        if (openPart(index) && getPart(index))
        {
            enter(*getPart(index));
            return true;
        }
        closePart(index);
        m_nCurrentPart = 0;
        m_nCurrentPartStart = 0;
        setState(eStateError);
        return false;
    }
    if (index < 0 || !canWrite())
        return false;
    if (openPart(index) && getPart(index))
    {
        enter(*getPart(index));
        return true;
    }
    closePart(index);
    return false;
}

template <typename TPart>
std::size_t MultiPartStorage<TPart>::read(void* dst, std::size_t len)
{
    if (m_nCurrentPart < 0 && !openPartStorageAt(0))
    {
        m_nCurrentPart = -1;
        setState(eStateError);
        return 0;
    }
    auto* out = static_cast<unsigned char*>(dst);
    std::size_t sum = 0;
    // Takes what the current part holds and goes on in the next. With parts of 10 and 5 bytes,
    // reading 12 from the start takes 10, opens part 1 and takes 2.
    while (true)
    {
        TPart* part = getPart(m_nCurrentPart);
        if (!validSlot(m_nCurrentPart))
            return sum;
        if (!part)
        {
            setState(eStateError);
            return sum;
        }
        const s64 size = getPartSize(m_nCurrentPart);
        // A failed position counts as 0, and the max below keeps a position past the size from
        // giving a negative remainder.
        const s64 pos = std::max<s64>(part->getPos64(), 0);
        const u64 remaining = static_cast<u64>(std::max(size, pos) - pos);
        if (remaining >= len)
        {
            const std::size_t count = part->read(out, len);
            if (count < len)
            {
                setState(eStateError);
                return sum + count;
            }
            // The end state marks the end of this part, even if more follow. read does not test
            // the state on entry, so a further call still goes on into the next part.
            if (remaining == len)
                setState(eStateEnd);
            else if (part->isGood())
                setState(eStateGood);
            return sum + len;
        }
        // Reading never opens a part beyond the slots: that would create a part file in write mode.
        const bool nextExists = m_nCurrentPart + 1 < getPartSlotCount();
        if (remaining == 0)
        {
            // Resting on the end of a part that is not the last: go on in the next one.
            if (nextExists && len > 0)
            {
                if (!openPartStorageAt(m_nCurrentPart + 1))
                {
                    m_nCurrentPart = -1;
                    setState(eStateError);
                    return sum;
                }
                continue;
            }
            setState(eStateEnd);
            return sum;
        }
        const std::size_t count = part->read(out, static_cast<std::size_t>(remaining));
        sum += count;
        out += count;
        len -= count;
        if (count < remaining || !nextExists)
        {
            setState(eStateError);
            return sum;
        }
        if (!openPartStorageAt(m_nCurrentPart + 1))
        {
            m_nCurrentPart = -1;
            setState(eStateError);
            return sum;
        }
    }
}

template <typename TPart>
std::size_t MultiPartStorage<TPart>::write(const void* src, std::size_t len)
{
    if (m_nCurrentPart < 0 && !openPartStorageAt(0))
    {
        m_nCurrentPart = -1;
        setState(eStateError);
        return 0;
    }
    auto* in = static_cast<const unsigned char*>(src);
    std::size_t sum = 0;
    // Fills a part to its limit before opening the next. With a limit of 10 and no data yet,
    // writing 25 bytes puts 10, 10 and 5 into three parts.
    while (len > 0 && m_nCurrentPart >= 0)
    {
        if (m_nCurrentPart >= getPartSlotCount() || !getPart(m_nCurrentPart))
        {
            if (!openPart(m_nCurrentPart) || !getPart(m_nCurrentPart))
            {
                closePart(m_nCurrentPart);
                setState(eStateError);
                return 0;
            }
            getPart(m_nCurrentPart)->seek64(0, eSeekStart);
        }
        TPart* part = getPart(m_nCurrentPart);
        const s64 pos = std::max<s64>(part->getPos64(), 0);
        const u64 room =
            static_cast<u64>(std::max(getMaximumPartSizeForCurrentMode(m_nCurrentPart), pos) - pos);
        // Data that exactly fills the part ends here, so the next part is not created until more
        // bytes arrive.
        if (len <= room)
        {
            m_bSizesStale = true;
            return sum + part->write(in, len);
        }
        if (room > 0)
        {
            const std::size_t count = part->write(in, static_cast<std::size_t>(room));
            // A part that takes nothing while it still has room would never let the write end.
            if (count == 0)
            {
                if (sum > 0)
                    m_bSizesStale = true;
                setState(eStateError);
                return sum;
            }
            in += count;
            len -= count;
            sum += count;
            continue;
        }
        if (!openPartStorageAt(m_nCurrentPart + 1))
        {
            m_nCurrentPart = -1;
            setState(eStateError);
            return 0;
        }
    }
    if (sum > 0)
    {
        m_bSizesStale = true;
        setState(eStateGood);
        return sum;
    }
    setState(eStateError);
    return 0;
}

template <typename TPart>
s64 MultiPartStorage<TPart>::getPos64()
{
    if (!validSlot(m_nCurrentPart))
    {
        setState(eStateError);
        return -1;
    }
    TPart* part = getPart(m_nCurrentPart);
    if (!part)
        return 0;
    return m_nCurrentPartStart + part->getPos64();
}

template <typename TPart>
void MultiPartStorage<TPart>::seek64(s64 offset, eSeekMode mode)
{
    s64 target = 0;
    switch (mode)
    {
    case eSeekStart:
        target = offset;
        break;
    case eSeekCurrent:
    {
        // The slot is checked first because getPos64 would set the error state; without a position
        // the offset counts from 0.
        const s64 pos = validSlot(m_nCurrentPart) ? getPos64() : -1;
        target = offset + (pos < 0 ? 0 : pos);
        break;
    }
    case eSeekEnd:
        // The offset is subtracted here: 5 from the end of 15 bytes gives 10.
        target = getCurrentStorageSize() - offset;
        break;
    default:
        return;
    }
    if (target < 0)
    {
        setState(eStateError);
        return;
    }
    auto followPart = [this](TPart& part)
    {
        if (part.isGood())
        {
            if (getState() == eStateError || getState() == eStateClosed)
                setState(eStateGood);
        }
        else
        {
            setState(eStateError);
        }
    };
    if (target == 0)
    {
        if (!openPartStorageAt(0))
        {
            m_nCurrentPart = -1;
            setState(eStateError);
            return;
        }
        followPart(*getPart(0));
        return;
    }
    s64 accumulated = 0;
    for (int index = 0;; ++index)
    {
        // Seeking past the last slot adds a part when writing and fails when reading.
        if (index >= getPartSlotCount())
        {
            if (!canWrite())
            {
                m_nCurrentPart = -1;
                setState(eStateError);
                return;
            }
            growSlots(index + 1);
        }
        m_nCurrentPart = index;
        m_nCurrentPartStart = accumulated;
        if (!getPart(index) && !openPartStorageAt(index))
        {
            m_nCurrentPart = -1;
            setState(eStateError);
            return;
        }
        TPart* part = getPart(index);
        // Set again because openPartStorageAt changes both; the start is the sum gathered by this
        // loop.
        m_nCurrentPart = index;
        m_nCurrentPartStart = accumulated;
        const s64 size = partSizeForSeek(*part);
        // A target on a boundary stays at the end of the earlier part, from where read moves on.
        // With parts of 10 and 5 bytes, target 12 goes to offset 2 of part 1.
        if (target <= accumulated + size)
        {
            part->seek64(target - accumulated, eSeekStart);
            followPart(*part);
            return;
        }
        // An empty part brings the target no nearer; without this stop a writable storage would
        // keep adding parts.
        if (size == 0)
        {
            setState(eStateError);
            return;
        }
        accumulated += size;
    }
}

// The member definitions live here rather than in the header, so another part type needs its own
// instantiation.
template class MultiPartStorage<FileStorage>;

} // namespace VX::GP
