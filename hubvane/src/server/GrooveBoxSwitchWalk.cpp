/*
 * Walks the switch events of one record and takes out those that are not meant for the ordinary
 * client. Shift only updates a held flag that outlives the record, so a Shift pressed in one
 * record still turns a press in a later one into a mode change. Transport buttons are sent on one
 * by one through the caller's sender. What remains in the record afterwards is for the caller to
 * forward, and a false result means the record was not processed at all.
 */
#include "vx/hubvane/GrooveBoxSwitchWalk.h"

#include "ControllerTrace.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hubvane/ControllerBase.h"

#include <algorithm>

namespace VX::HWL2::SERVER
{

bool GrooveBoxSwitchWalk::applyShiftCombination(ControllerBase& controller, std::uint32_t index,
                                                const tLayout& layout)
{
    if (index == layout.nModeToggle)
    {
        controller.toggleMode();
        return true;
    }
    if (index == layout.nInstance)
    {
        if (controller.getDeviceMode() == ControllerBase::eModeInstance)
            controller.toggleMode();
        else
            controller.chooseNewFocusClient(ControllerBase::eModeInstance, true);
        return true;
    }
    return false;
}

// The event is copied and sent before it is removed, as removal changes what the index refers to.
// The single record keeps the original timestamp.
void GrooveBoxSwitchWalk::sendAlone(MsgSwitchesChanged& record, std::uint32_t index,
                                    const tTransportSender& toTransport)
{
    const SwitchEvent event = record.getEntry(index);
    if (HBV1::DETAIL::isTraced(DETAIL::s_szTransportGroup))
        HBV1::DETAIL::trace(DETAIL::s_szTransportGroup,
                            GP::format("transportSwitch(%d, %d)", int(event.m_nIndex), int(event.m_nState)));
    ControlEventsRecord<MsgSwitchesChanged> single(record.getTimestamp());
    single.addEntry(event);
    toTransport(single);
    record.removeEntry(index);
}

bool GrooveBoxSwitchWalk::walk(ControllerBase& controller, MsgSwitchesChanged& record, const tLayout& layout,
                               const tTransportSender& toTransport)
{
    if (!record.isConsistent())
        return false;
    const bool transportOpen =
        controller.getTransportClientKey() != 0 && controller.needsTransportProcessing();
    const auto isTransport = [&layout](std::uint32_t index)
    {
        return std::find(layout.arrTransport.begin(), layout.arrTransport.end(), index) !=
               layout.arrTransport.end();
    };
    std::uint32_t i = 0;
    while (i < record.getEntryCount())
    {
        const SwitchEvent event = record.getEntry(i);
        if (event.m_nIndex == layout.nShift)
        {
            m_bShiftHeld.store(event.m_nState != 0);
            ++i;
            continue;
        }
        // A button counts as transport only while a transport client is open. Without one,
        // bTransportFirst has no effect and a Shift press on that button can still be a
        // combination. Only presses match; releases stay in the record or go to transport.
        const bool transport = transportOpen && isTransport(event.m_nIndex);
        if (!(layout.bTransportFirst && transport) && m_bShiftHeld.load() && event.m_nState != 0 &&
            applyShiftCombination(controller, event.m_nIndex, layout))
        {
            // The index is not advanced after a removal, or the entry now at i would be skipped.
            record.removeEntry(i);
            continue;
        }
        if (transport)
        {
            sendAlone(record, i, toTransport);
            continue;
        }
        ++i;
    }
    return true;
}

} // namespace VX::HWL2::SERVER
