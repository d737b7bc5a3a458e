/*
 * Keeps one atomic level byte per LED and, if asked for, a mark that tells a reader which levels
 * have changed. store writes a level and raises its mark, takeMark consumes the mark, and get or
 * copy then reads the level.
 */
#include "vx/hwl2/Interfaces/LEDLevelStore.h"

namespace VX::HWL2::Interfaces::DETAIL
{

LEDLevelStore::LEDLevelStore(std::uint32_t count, bool withMarks)
    : m_nCount(count), m_pLevels(new std::atomic<std::uint8_t>[count])
{
    for (std::uint32_t i = 0; i < count; ++i)
        m_pLevels[i].store(0, std::memory_order_relaxed);
    if (withMarks)
    {
        m_pMarks.reset(new std::atomic<std::uint32_t>[count]);
        clearMarks();
    }
}

bool LEDLevelStore::store(std::uint32_t led, std::uint8_t level, std::uint8_t maximum)
{
    if (led >= m_nCount)
        return false;
    // Bytes with bit 7 set pass unclamped: with a maximum of 63, level 100 becomes 63 but 178
    // stays 178.
    if (level > maximum && (level & 0x80) == 0)
        level = maximum;
    if (m_pLevels[led].exchange(level, std::memory_order_relaxed) == level)
        return false;
    // Raised after the level is written and with release order, so a reader whose takeMark sees it
    // also sees that level.
    if (m_pMarks)
        m_pMarks[led].store(1, std::memory_order_release);
    return true;
}

std::uint8_t LEDLevelStore::get(std::uint32_t led) const
{
    return led < m_nCount ? m_pLevels[led].load(std::memory_order_relaxed) : 0;
}

// Entries of `out` beyond m_nCount stay untouched.
void LEDLevelStore::copy(std::uint8_t* out, std::uint32_t count) const
{
    for (std::uint32_t i = 0; i < count && i < m_nCount; ++i)
        out[i] = m_pLevels[i].load(std::memory_order_relaxed);
}

bool LEDLevelStore::takeMark(std::uint32_t led)
{
    return m_pMarks && led < m_nCount && m_pMarks[led].exchange(0, std::memory_order_acquire) != 0;
}

bool LEDLevelStore::isMarked(std::uint32_t led) const
{
    return m_pMarks && led < m_nCount && m_pMarks[led].load(std::memory_order_relaxed) != 0;
}

void LEDLevelStore::clearMarks()
{
    for (std::uint32_t i = 0; m_pMarks && i < m_nCount; ++i)
        m_pMarks[i].store(0, std::memory_order_relaxed);
}

} // namespace VX::HWL2::Interfaces::DETAIL
