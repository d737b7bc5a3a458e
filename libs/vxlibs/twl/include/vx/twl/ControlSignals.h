#pragma once

#include <cstddef>
#include <functional>
#include <tuple>
#include <utility>

namespace VX::TWL::DETAIL
{

/// The fixed signals of a control, one slot each: `connect<N>` replaces the slot of signal N (there is no
/// other way to attach one, so a signal never has more than one), `emit<N>` calls it synchronously. The
/// slot is copied before the call, so it may reconnect or destroy its own control's signal.
template <class... tSignatures>
class ControlSignals
{
public:
    using tSlots = std::tuple<std::function<tSignatures>...>;
    template <std::size_t N>
    using tSlot = std::tuple_element_t<N, tSlots>;

    template <std::size_t N>
    void connect(const tSlot<N>& slot)
    {
        std::get<N>(m_aSlots) = slot;
    }
    template <std::size_t N>
    void disconnect()
    {
        std::get<N>(m_aSlots) = nullptr;
    }
    template <std::size_t N>
    bool isConnected() const
    {
        return static_cast<bool>(std::get<N>(m_aSlots));
    }
    template <std::size_t N, class... tArgs>
    void emit(tArgs&&... args) const
    {
        const tSlot<N> slot = std::get<N>(m_aSlots);
        if (slot)
            slot(std::forward<tArgs>(args)...);
    }

private:
    tSlots m_aSlots;
};

} // namespace VX::TWL::DETAIL
