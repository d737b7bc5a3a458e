#pragma once

#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMK2MapHandler.h"
#include "vx/hwl2/models/GrovelleMK2.h"
#include "vx/mapwright/GrovellePadGroupModel.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>

namespace VX
{

namespace DETAIL
{

/// The Grovelle controller MK2's row of the pad-group model: its backlight positions are the device's
/// values, its pads' sensitivity is a float property.
struct GrovelleMK2Device
{
    using tController = HWL2::GrovelleMK2::Controller;
    using tMapHandler = HWL2::GrovelleMK2::MapHandler;
    static constexpr HWL2::ProductDB::eProductType s_eProduct = HWL2::ProductDB::eProductGrovelleMK2;
    static constexpr const char* s_szName = "Grovelle Controller MK2";
    static constexpr const char* s_szFirstPad = HWL2::GrovelleMK2::PAD_0_ID;
    static const GrovelleFamilyRules::tGroupButtons& groupButtons();
    static std::uint32_t backlightValueOf(int value) { return static_cast<std::uint32_t>(value); }
    static void sendPadSensitivity(tController& controller, float sensitivity);
};

} // namespace DETAIL

/// The editing model of the Grovelle controller MK2 (see `GrovellePadGroupModel`). The master dial has its
/// push as special action, and each pad-group page carries a colour kept by the map handler.
class GrovelleMK2ModelBase : public GrovellePadGroupModel<DETAIL::GrovelleMK2Device>
{
public:
    using GrovellePadGroupModel::GrovellePadGroupModel;

    /// The dial's push and the pads' pressures as special actions, and the seven shift ranges.
    bool init() override;
    /// Stores the colour in the current template's current pad-group page, then notifies.
    void setCurrentGroupPageColor(unsigned colour) override;
    /// The colour of the current template's current pad-group page.
    unsigned getCurrentGroupPageColor() const override;

protected:
    ~GrovelleMK2ModelBase() override;
};

using GrovelleMK2InstanceModel = tSingleInstanceModelOf<GrovelleMK2ModelBase>;
using GrovelleMK2MasterModel = tSingleMasterModelOf<GrovelleMK2ModelBase>;

} // namespace VX
