/*
 * Reads and writes a block of memory as a storage with a position and a state. The block is either
 * the caller's, with a fixed size, or owned, zero-filled and able to grow by a step or a factor.
 * Setting up a new block first releases the former one. read and write move the position and
 * record running out of room in the state; write calls growFor when the data does not fit.
 */
#include "vx/gp/MemoryStorage.h"

#include <cstring>
#include <new>

namespace VX::GP
{

MemoryStorage::~MemoryStorage()
{
    release();
}

void MemoryStorage::release()
{
    if (m_bOwned)
        delete[] m_pBuffer;
    m_pBuffer = nullptr;
    m_nCapacity = 0;
    m_nGrowthStep = 0;
    m_fGrowthFactor = 0.0f;
    m_nPosition = 0;
    m_bOwned = false;
    setAccessMode(eAccessNone);
    setState(eStateClosed);
}

bool MemoryStorage::init(eAccessMode mode, void* data, std::size_t size)
{
    release();
    m_pBuffer = static_cast<unsigned char*>(data);
    // A null pointer gets capacity 0 whatever size says, so nothing is read through it. The block
    // stays the caller's and has to outlive its use here.
    m_nCapacity = data ? size : 0;
    setAccessMode(mode);
    setState(eStateGood);
    return true;
}

bool MemoryStorage::allocate(eAccessMode mode, u64 capacity)
{
    release();
    // An initial size that cannot be had leaves the storage closed rather than throwing.
    unsigned char* buffer = capacity ? new (std::nothrow) unsigned char[capacity] : nullptr;
    if (capacity && !buffer)
        return false;
    if (buffer)
        std::memset(buffer, 0, capacity);
    m_pBuffer = buffer;
    m_nCapacity = capacity;
    // Owned even when capacity is 0 and the buffer null, so that growFor may allocate on a later
    // write.
    m_bOwned = true;
    setAccessMode(mode);
    setState(eStateGood);
    return true;
}

bool MemoryStorage::init(eAccessMode mode, std::size_t initial, std::size_t step)
{
    if (!allocate(mode, initial ? initial : step))
        return false;
    m_nGrowthStep = step;
    return true;
}

bool MemoryStorage::init(eAccessMode mode, std::size_t size, float factor)
{
    if (!allocate(mode, size))
        return false;
    m_fGrowthFactor = factor;
    return true;
}

std::size_t MemoryStorage::read(void* dst, std::size_t len)
{
    if (!isGood())
        return 0;
    const u64 left = m_nPosition < m_nCapacity ? m_nCapacity - m_nPosition : 0;
    // A request past the end still delivers what is left, but with the error state: at position 6
    // of 8, asking for 4 bytes gives 2.
    if (len > left)
    {
        setState(eStateError);
        len = static_cast<std::size_t>(left);
    }
    if (len)
        std::memcpy(dst, m_pBuffer + m_nPosition, len);
    m_nPosition += len;
    if (m_nPosition >= m_nCapacity && isGood())
        setState(eStateEnd);
    return len;
}

std::size_t MemoryStorage::write(const void* src, std::size_t len)
{
    if (!isGood())
        return 0;
    // Bytes handed in read-only (a resource, a caller's constant data) are never written.
    if (!canWrite())
    {
        setState(eStateError);
        return 0;
    }
    // The position is compared first so that the subtraction cannot wrap. growFor returns how many
    // bytes may be written, which can be fewer than asked.
    if (m_nPosition > m_nCapacity || len > m_nCapacity - m_nPosition)
        len = growFor(len);
    if (len)
        std::memcpy(m_pBuffer + m_nPosition, src, len);
    m_nPosition += len;
    if (m_nPosition >= m_nCapacity && isGood())
        setState(eStateEnd);
    return len;
}

std::size_t MemoryStorage::growFor(std::size_t len)
{
    const u64 fits = m_nPosition < m_nCapacity ? m_nCapacity - m_nPosition : 0;
    const u64 need = m_nPosition + len;
    // A block of the caller's cannot be replaced, and a need below the position means that the sum
    // wrapped around.
    if (!m_bOwned || need < m_nPosition)
    {
        setState(eStateError);
        return static_cast<std::size_t>(fits);
    }
    u64 capacity = m_nCapacity;
    if (m_nGrowthStep)
    {
        // Rounds up to a multiple of the step: a need of 10 with step 8 gives 16.
        capacity = (need + m_nGrowthStep - 1) / m_nGrowthStep * m_nGrowthStep;
    }
    else
    {
        if (!(m_fGrowthFactor > 0.0f))
        {
            setState(eStateError);
            return static_cast<std::size_t>(fits);
        }
        // The factor is the share added in each round: from 100 with 0.5, a need of 180 goes over
        // 150 to 225.
        while (capacity < need)
        {
            const u64 added =
                static_cast<std::uint32_t>(static_cast<u64>(double(capacity) * m_fGrowthFactor));
            // A factor that adds nothing (tiny factor, empty buffer) jumps straight to what is needed.
            if (added == 0)
            {
                capacity = need;
                break;
            }
            capacity += added;
        }
    }
    unsigned char* buffer = new (std::nothrow) unsigned char[capacity];
    if (!buffer)
    {
        setState(eStateError);
        return static_cast<std::size_t>(fits);
    }
    // The bytes after the position are about to be overwritten; the rest of the new room stays zero.
    const u64 kept = m_nPosition < m_nCapacity ? m_nPosition : m_nCapacity;
    if (kept)
        std::memcpy(buffer, m_pBuffer, kept);
    std::memset(buffer + kept, 0, capacity - kept);
    // Freed only after the copy, so a failed allocation above leaves the old contents in place.
    delete[] m_pBuffer;
    m_pBuffer = buffer;
    m_nCapacity = capacity;
    setState(eStateGood);
    return len;
}

s64 MemoryStorage::getPos64()
{
    return isOpen() ? static_cast<s64>(m_nPosition) : -1;
}

// Seeks from the start or end also clear an earlier error, while a relative one needs a good
// state. A target outside 0 to capacity keeps the position and sets the error. End offsets are
// added: -10 with capacity 100 gives 90.
void MemoryStorage::seek64(s64 offset, eSeekMode mode)
{
    if (!isOpen())
        return;
    s64 target = static_cast<s64>(m_nPosition);
    switch (mode)
    {
    case eSeekStart:
        target = offset;
        break;
    case eSeekCurrent:
        if (!isGood())
            return;
        target = static_cast<s64>(m_nPosition) + offset;
        break;
    case eSeekEnd:
        target = static_cast<s64>(m_nCapacity) + offset;
        break;
    default:
        break;
    }
    if (target < 0 || static_cast<u64>(target) > m_nCapacity)
    {
        setState(eStateError);
        return;
    }
    m_nPosition = static_cast<u64>(target);
    setState(static_cast<u64>(target) == m_nCapacity ? eStateEnd : eStateGood);
}

} // namespace VX::GP
