#pragma once

#include "vx/hwl2/ControllerUIConfig.h"
#include "vx/hwl2/Interfaces/LEDLevelStore.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"

#include <atomic>
#include <cstdint>

namespace VX::HWL2::Interfaces
{

/// The client's LED store of a model whose LEDs are sent in increments: beside each level byte a mark
/// tells whether it changed since it was last sent. It starts with nothing marked; the whole array reaches
/// the device through a forced update.
template <class T>
class IncrementalLEDsImplBase : public T
{
public:
    /// Entries of one incremental message.
    static constexpr std::uint32_t s_nMaxEntries = 32;

    IncrementalLEDsImplBase(const ControllerUIConfig& config, std::uint32_t productId)
        : T(config, productId), m_aLEDLevels(config.numLEDs, true)
    {
        this->setLEDCount(config.numLEDs);
    }

    bool setLEDLevelByte(std::uint32_t led, std::uint8_t level) override
    {
        if (!m_aLEDLevels.store(led, level, this->getMaxLEDLevel()))
            return false;
        m_bLEDsChanged.store(true, std::memory_order_release);
        return true;
    }

    std::uint8_t getLEDLevelByte(std::uint32_t led) const { return m_aLEDLevels.get(led); }
    bool isLEDMarked(std::uint32_t led) const { return m_aLEDLevels.isMarked(led); }

protected:
    ~IncrementalLEDsImplBase() override = default;

    DETAIL::LEDLevelStore m_aLEDLevels;
    std::atomic<bool> m_bLEDsChanged{false};
};

/// Sends the marked LEDs as one 'lU' of at most 32 entries {u16 LED, u8 0, u8 level} in rising LED order,
/// or the whole array as one 'lu' when forced or when more are marked. Never more than one message.
template <class T, std::uint32_t N>
class IncrementalLEDsImplClient : public IncrementalLEDsImplBase<T>
{
public:
    using IncrementalLEDsImplBase<T>::IncrementalLEDsImplBase;
    using IncrementalLEDsImplBase<T>::s_nMaxEntries;

    bool updateLEDs(bool force) override
    {
        if (!this->hasConnection())
            return false;
        if (!this->hasFocus() && !this->isMIDITransportEnabled())
            return true;
        const bool changed = this->m_bLEDsChanged.exchange(false, std::memory_order_acquire);
        if (!force)
        {
            if (!changed)
                return true;
            SimpleMessage<Message::s_nPayloadOffset + 4 + 4 * s_nMaxEntries> increment(
                eMsgLEDUpdateIncremental, 8 + 4 * s_nMaxEntries, 16, 0);
            std::uint32_t entries = 0;
            bool overflow = false;
            for (std::uint32_t led = 0; led < this->m_aLEDLevels.size(); ++led)
            {
                if (!this->m_aLEDLevels.isMarked(led))
                    continue;
                if (entries == s_nMaxEntries)
                {
                    overflow = true;
                    break;
                }
                this->m_aLEDLevels.takeMark(led);
                const std::size_t at = 20 + 4 * entries++;
                increment.writeU16(at, std::uint16_t(led));
                increment.writeU8(at + 2, 0);
                increment.writeU8(at + 3, this->m_aLEDLevels.get(led));
            }
            if (!overflow)
            {
                if (entries == 0)
                    return true;
                increment.writeU32(16, entries);
                return this->sendServerMessage(increment);
            }
        }
        this->m_aLEDLevels.clearMarks();
        SimpleMessage<Message::s_nPayloadOffset + 4 + N> full(eMsgLEDUpdate, 8 + N, 16, 0);
        full.writeU32(16, N);
        this->m_aLEDLevels.copy(full.data() + 20, N);
        return this->sendServerMessage(full);
    }

protected:
    ~IncrementalLEDsImplClient() override = default;
};

} // namespace VX::HWL2::Interfaces
