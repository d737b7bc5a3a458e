#pragma once

#include "vx/hwl2/MsgControlEvents.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VX::HWL2::SERVER
{

/// What the pad interface of a controller asks of the controller that owns it.
class IPadControlOwner
{
public:
    virtual ~IPadControlOwner() = default;

    /// The model's name, e.g. "Grovelle Controller MK2".
    virtual std::string getDeviceName() const = 0;
    /// The client type of the device's focus client; false when the device has none.
    virtual bool getFocusClientType(std::uint32_t& type) const = 0;
    /// Publishes one report's pad events to the focus client.
    virtual void onPadEvents(MsgPadsChanged& record) = 0;
    /// Reads the feature report `reportId` from the device into `report` (the report id first, then the
    /// payload); false when the controller has no feature reports or the read fails.
    virtual bool getHIDFeatureReport(std::uint8_t reportId, std::vector<std::uint8_t>& report) = 0;
};

} // namespace VX::HWL2::SERVER
