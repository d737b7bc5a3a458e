#pragma once

#include "vx/hwl2/ControllerUIConfig.h"
#include "vx/hwl2/Interfaces/LEDLevelStore.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

namespace VX::HWL2::Interfaces
{

/// The LED store of a controller: one level byte per LED and whether any changed since the last update.
/// It starts marked changed, so the first update sends (or, in the service, writes) every LED. T is a
/// client controller, built from its configuration and product id, or a service controller base, built
/// from its device name and configuration.
template <class T>
class SimpleLEDsImplBase : public T
{
public:
    SimpleLEDsImplBase(const ControllerUIConfig& config, std::uint32_t productId)
        : T(config, productId), m_aLEDLevels(config.numLEDs, false)
    {
        this->setLEDCount(config.numLEDs);
    }

    SimpleLEDsImplBase(std::string deviceName, const ControllerUIConfig& config)
        : T(std::move(deviceName), config), m_aLEDLevels(config.numLEDs, false)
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

    /// The stored level byte of an LED (0 outside the store).
    std::uint8_t getLEDLevelByte(std::uint32_t led) const { return m_aLEDLevels.get(led); }

protected:
    ~SimpleLEDsImplBase() override = default;

    DETAIL::LEDLevelStore m_aLEDLevels;
    std::atomic<bool> m_bLEDsChanged{true};
};

/// Sends all N level bytes in one 'lu' when something changed or when forced, while the client holds the
/// focus or the MIDI transport. The flag is cleared before the bytes are copied, so a level stored
/// meanwhile is either in this message or marks the store again.
template <class T, std::uint32_t N>
class SimpleLEDsImplClient : public SimpleLEDsImplBase<T>
{
public:
    using SimpleLEDsImplBase<T>::SimpleLEDsImplBase;

    bool updateLEDs(bool force) override
    {
        if (!this->hasConnection())
            return false;
        if (!this->hasFocus() && !this->isMIDITransportEnabled())
            return true;
        const bool changed = this->m_bLEDsChanged.exchange(false, std::memory_order_acquire);
        if (!force && !changed)
            return true;
        SimpleMessage<Message::s_nPayloadOffset + 4 + N> message(eMsgLEDUpdate, 8 + N, 16, 0);
        message.writeU32(16, N);
        this->m_aLEDLevels.copy(message.data() + 20, N);
        return this->sendServerMessage(message);
    }

protected:
    ~SimpleLEDsImplClient() override = default;
};

} // namespace VX::HWL2::Interfaces
