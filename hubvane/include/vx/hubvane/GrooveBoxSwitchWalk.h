#pragma once

#include "vx/hwl2/MsgControlEvents.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace VX::HWL2::SERVER
{

class ControllerBase;

/// The groove boxes' walk over a record of switch events: Shift's entry stays and sets the shift flag; a
/// press of the mode-toggle or instance switch while Shift is held is consumed and acts; a transport switch
/// goes alone to the transport client while the transport path is open. What remains is the focus
/// client's.
class GrooveBoxSwitchWalk
{
public:
    /// The switches the walk looks at.
    struct tLayout
    {
        std::uint32_t nShift;
        /// Pressed while Shift is held: application and MIDI mode swap.
        std::uint32_t nModeToggle;
        /// Pressed while Shift is held: instance selection opens (or closes again).
        std::uint32_t nInstance;
        std::array<std::uint32_t, 5> arrTransport;
        /// The transport switches are looked at before the Shift combinations (the Halvar).
        bool bTransportFirst;
    };

    /// Sends a record of one transport switch to the transport client.
    using tTransportSender = std::function<void(MsgSwitchesChanged& single)>;

    /// Walks `record` of `controller`'s switches; false when the record is not consistent (and left as it
    /// is), true when what remains of it is to go to the focus client.
    bool walk(ControllerBase& controller, MsgSwitchesChanged& record, const tLayout& layout,
              const tTransportSender& toTransport);

    /// Takes entry `index` out of `record` and sends it alone to the transport client, traced in the
    /// transport group.
    static void sendAlone(MsgSwitchesChanged& record, std::uint32_t index,
                          const tTransportSender& toTransport);

    bool isShiftHeld() const { return m_bShiftHeld.load(); }
    /// A Shift held while the device was away turns no later press into a combination.
    void releaseShift() { m_bShiftHeld.store(false); }

private:
    /// True when the entry was consumed (and the mode changed or opened).
    static bool applyShiftCombination(ControllerBase& controller, std::uint32_t index, const tLayout& layout);

    std::atomic<bool> m_bShiftHeld{false};
};

} // namespace VX::HWL2::SERVER
