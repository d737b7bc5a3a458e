#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace VX::TWL::DETAIL
{

/// A public signal of a control that several owners listen to (a slider and the scroll bar around it both
/// follow the slider's thumb): `connect` adds a slot, `reset` drops them all, `emit` calls each in the
/// order they came, synchronously, from a copy so that a slot may change the list.
template <class tSignature>
class SignalList
{
public:
    using tSlot = std::function<tSignature>;

    void connect(tSlot slot)
    {
        if (slot)
            m_vecSlots.push_back(std::move(slot));
    }
    void reset() { m_vecSlots.clear(); }
    bool empty() const { return m_vecSlots.empty(); }

    template <class... tArgs>
    void emit(const tArgs&... args) const
    {
        const std::vector<tSlot> slots = m_vecSlots;
        for (const tSlot& slot : slots)
            slot(args...);
    }

private:
    std::vector<tSlot> m_vecSlots;
};

} // namespace VX::TWL::DETAIL
