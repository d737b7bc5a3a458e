#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Deckora/TrelkinScreenModels.h"
#include "vx/hwl2/models/Deckora/TrelkinV3.h"
#include "vx/mapwright/DeckoraAddOnModel.h"
#include "vx/mapwright/IMultiControllerMaster.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of one Deckora Trelkin V3 unit (two can be edited at once): besides the common
/// add-on properties its display backlight ('DisB') and the touch sensitivity of its four touch groups
/// ('NT0t', 'ET0t', 'PT0t', 'FT0t', levels 0 to 2).
class DeckoraTrelkinV3ModelBase
    : public DeckoraAddOnModel<HWL2::Deckora::TrelkinV3::Controller, HWL2::Deckora::TrelkinV3::MapHandler>
{
public:
    explicit DeckoraTrelkinV3ModelBase(unsigned deviceId);

    /// Links the touch sensors and pushes to their knobs, encoders, faders and touch strip.
    bool init() override;
    /// "PotiFx1".
    void setDefaultAssignmentSelection() override;
    std::uint32_t getUSBProductID() const override;
    /// "Deckora Trelkin V3".
    std::string getControllerName() const override;
    /// 2.
    unsigned getSupportedControllerDevices() const override;

    /// Sets the display backlight from a level 0 to 1 (sent as 1 to 100) and reports it as the unit
    /// would ('DisB'), so that the map handler's listeners see it at once.
    void setDisplayBacklight(float level);

protected:
    ~DeckoraTrelkinV3ModelBase() override;

    bool isExtraProperty(std::uint32_t id) const override;
    void setExtraProperty(tController& controller, std::uint32_t id, std::uint32_t value) override;
    void getExtraProperty(const tController& controller, std::uint32_t id,
                          std::uint32_t& value) const override;
    std::uint32_t getExtraPreset(std::uint32_t id) const override;
};

using DeckoraTrelkinV3InstanceModel = tMultiInstanceModelOf<DeckoraTrelkinV3ModelBase>;

using DeckoraTrelkinV3MasterModel = MultiUnitMasterModel<DeckoraTrelkinV3ModelBase>;

} // namespace VX
