#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace VX::HWL2::DETAIL
{

/// Pointers by a 32-bit key in open addressing (a power of two of slots, at most half full), for the
/// look-ups of every control event: they come long after the screen thread pushed the maps out of the
/// caches, and a slot holds its key beside its pointer, so a look-up reads one line where a node-based map
/// reads its buckets and the nodes of a chain. Keys are entered once and never taken out.
template <class T>
class FlatPointerTable
{
public:
    /// The key's pointer; null when the key was not entered.
    T* find(std::uint32_t key) const
    {
        if (m_vecSlots.empty())
            return nullptr;
        const std::size_t mask = m_vecSlots.size() - 1;
        for (std::size_t i = firstSlot(key, mask);; i = (i + 1) & mask)
        {
            const tSlot& slot = m_vecSlots[i];
            if (slot.pValue == nullptr || slot.nKey == key)
                return slot.pValue;
        }
    }

    /// Enters a key not entered yet with its (non-null) pointer, growing the table to keep it at most half
    /// full.
    void insert(std::uint32_t key, T* value)
    {
        if (2 * (m_nCount + 1) > m_vecSlots.size())
        {
            std::vector<tSlot> old = std::move(m_vecSlots);
            m_vecSlots.assign(std::max<std::size_t>(16, 2 * old.size()), tSlot{});
            for (const tSlot& slot : old)
                if (slot.pValue != nullptr)
                    place(slot);
        }
        place(tSlot{key, value});
        ++m_nCount;
    }

    /// Empties the table, with room for `entries` keys.
    void reset(std::size_t entries)
    {
        std::size_t slots = 16;
        while (slots < 2 * entries)
            slots *= 2;
        m_vecSlots.assign(slots, tSlot{});
        m_nCount = 0;
    }

private:
    /// A key and its pointer; a free slot holds none.
    struct tSlot
    {
        std::uint32_t nKey = 0;
        T* pValue = nullptr;
    };

    /// The first slot to look at for a key; `mask` is the number of slots less one. Control ids differ in
    /// their low bits (the control's index) and in their type bits: both are mixed in.
    static std::size_t firstSlot(std::uint32_t key, std::size_t mask)
    {
        const std::uint32_t h = (key ^ (key >> 16)) * 0x9E3779B1u;
        return std::size_t(h >> 8) & mask;
    }

    void place(const tSlot& entry)
    {
        const std::size_t mask = m_vecSlots.size() - 1;
        std::size_t i = firstSlot(entry.nKey, mask);
        while (m_vecSlots[i].pValue != nullptr)
            i = (i + 1) & mask;
        m_vecSlots[i] = entry;
    }

    std::vector<tSlot> m_vecSlots;
    std::size_t m_nCount = 0;
};

} // namespace VX::HWL2::DETAIL
