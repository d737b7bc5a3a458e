#pragma once

#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMapHandler.h"
#include "vx/hwl2/models/Grovelle.h"
#include "vx/mapwright/GrovellePadGroupModel.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>

namespace VX
{

namespace DETAIL
{

/// The Grovelle controller MK1's row of the pad-group model.
struct GrovelleMK1Device
{
    using tController = HWL2::Grovelle::Controller;
    using tMapHandler = HWL2::Grovelle::MapHandler;
    static constexpr HWL2::ProductDB::eProductType s_eProduct = HWL2::ProductDB::eProductGrovelleMK1;
    static constexpr const char* s_szName = "Grovelle Controller";
    static constexpr const char* s_szFirstPad = HWL2::Grovelle::PAD1_TRIGGER_ID;
    static const GrovelleFamilyRules::tGroupButtons& groupButtons();
    /// The device's backlight value 0 to 127 of a brightness position 0 to 100, truncated.
    static std::uint32_t backlightValueOf(int percent);
    static void sendPadSensitivity(tController& controller, float sensitivity);
};

} // namespace DETAIL

/// The editing model of the Grovelle controller MK1 (see `GrovellePadGroupModel`); the master knobs have
/// no bipolar display.
class GrovelleModelBase : public GrovellePadGroupModel<DETAIL::GrovelleMK1Device>
{
public:
    using GrovellePadGroupModel::GrovellePadGroupModel;

    /// The pad pressures as the pads' special actions, the master knobs without the bipolar-display
    /// setting, and the seven shift ranges.
    bool init() override;

    /// The device's backlight value 0 to 127 of a brightness position 0 to 100, truncated.
    static std::uint32_t backlightValueOf(int percent)
    {
        return DETAIL::GrovelleMK1Device::backlightValueOf(percent);
    }

protected:
    ~GrovelleModelBase() override;
};

using GrovelleInstanceModel = tSingleInstanceModelOf<GrovelleModelBase>;
using GrovelleMasterModel = tSingleMasterModelOf<GrovelleModelBase>;

} // namespace VX
