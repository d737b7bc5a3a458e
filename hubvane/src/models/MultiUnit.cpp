/*
 * Checks, stores and formats the device ID of a unit. `changeDeviceID` ties the steps together:
 * check, trace, then store.
 */
#include "MultiUnit.h"

#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hubvane/ControllerBase.h"

namespace VX::HWL2::SERVER::MultiUnit
{

bool acceptsDeviceID(std::uint8_t id, std::uint8_t current)
{
    // The cast wraps 255 to 0, so one comparison admits 0..3 and 255; 4 becomes 5 and is refused.
    return std::uint8_t(id + 1) <= 4 && id != current;
}

std::uint8_t deviceIDFromBlock(std::uint8_t stored)
{
    return stored > 3 ? 0 : stored;
}

std::string unitPrefix(const std::string& name, std::uint8_t id)
{
    return name + "-" + std::to_string(unsigned(id));
}

std::string portName(const std::string& name, std::uint8_t id)
{
    return name + " - " + std::to_string(unsigned(id) + 1);
}

void traceDeviceIDChange(const ControllerBase& controller, std::uint8_t from, std::uint8_t to)
{
    constexpr char group[] = "HWL.Server.Device";
    if (!HBV1::DETAIL::isTraced(group))
        return;
    HBV1::DETAIL::trace(group,
                        GP::format("Changing DeviceID of %s (%s) from %u to %u", controller.getDeviceName(),
                                   controller.getSerialNumberText(), unsigned(from), unsigned(to)));
}

bool changeDeviceID(const ControllerBase& controller, std::atomic<std::uint8_t>& stored, std::uint8_t id)
{
    // Read once, so that the check and the trace speak of the same old ID even if another thread
    // stores a new one meanwhile.
    const std::uint8_t current = stored.load();
    if (!acceptsDeviceID(id, current))
        return false;
    traceDeviceIDChange(controller, current, id);
    stored.store(id);
    return true;
}

} // namespace VX::HWL2::SERVER::MultiUnit
