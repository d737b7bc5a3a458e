#pragma once

#include "vx/hwl2/maps/Deckora/TrelkinScreenModels.h"
#include "vx/hwl2/models/Deckora/TrelkinV3.h"
#include "vx/mapwright/DeckoraDeckFamilyModel.h"

#include <cstdint>

namespace VX
{

namespace DETAIL
{
/// "Deckora Trelkin V3": two units, "PotiFx1" first, the touch sensors and pushes linked to their knobs,
/// encoders, faders and touch strip.
extern const tDeckoraUnitModelRow s_aV3ModelRow;
} // namespace DETAIL

/// The editing model of one Deckora Trelkin V3 unit (two can be edited at once): besides the common
/// add-on properties its display backlight ('DisB') and the touch sensitivity of its four touch groups
/// ('NT0t', 'ET0t', 'PT0t', 'FT0t', levels 0 to 2).
class DeckoraTrelkinV3ModelBase
    : public DeckoraDeckFamilyAddOnModel<HWL2::Deckora::TrelkinV3::Controller,
                                         HWL2::Deckora::TrelkinV3::MapHandler, DETAIL::s_aV3ModelRow>
{
public:
    using DeckoraDeckFamilyModel::DeckoraDeckFamilyModel;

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
