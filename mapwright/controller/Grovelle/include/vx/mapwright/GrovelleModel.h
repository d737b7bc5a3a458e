#pragma once

#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMK2MapHandler.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMapHandler.h"
#include "vx/hwl2/models/Grovelle.h"
#include "vx/hwl2/models/GrovelleMK2.h"
#include "vx/mapwright/GrovellePadGroupModel.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>
#include <set>
#include <string>

namespace VX
{

namespace DETAIL
{

/// The controls of each controller as its model declares them (`GrovelleModel.cpp`, `GrovelleMK2Model.cpp`):
/// the MK1's pad pressures, master knobs without the bipolar display and seven shift ranges; the MK2's
/// dial push, pad pressures and seven shift ranges.
void declareGrovelleMK1Controls(IAssignmentSupport& model, std::set<std::string>& noBipolarDisplay);
void declareGrovelleMK2Controls(IAssignmentSupport& model, std::set<std::string>& noBipolarDisplay);
/// The MK1's backlight is 0 to 127: a brightness position 0 to 100 scaled and truncated, and back.
std::uint32_t grovelleMK1BacklightValueOf(int position);
int grovelleMK1BacklightPositionOf(std::uint32_t value);
/// The MK2's backlight value is the position; a larger value stands at the slider's end.
std::uint32_t grovelleMK2BacklightValueOf(int position);
int grovelleMK2BacklightPositionOf(std::uint32_t value);

/// The MK1: its controller's own calls carry the pads' sensitivity; its pad-group pages have no colour.
inline constexpr tPadGroupUnit s_aGrovelleMK1Unit = {HWL2::ProductDB::eProductGrovelleMK1,
                                                     "Grovelle Controller",
                                                     HWL2::Grovelle::PAD1_TRIGGER_ID,
                                                     {HWL2::Grovelle::GROUP_A_ID, HWL2::Grovelle::GROUP_B_ID,
                                                      HWL2::Grovelle::GROUP_C_ID, HWL2::Grovelle::GROUP_D_ID,
                                                      HWL2::Grovelle::GROUP_E_ID, HWL2::Grovelle::GROUP_F_ID,
                                                      HWL2::Grovelle::GROUP_G_ID, HWL2::Grovelle::GROUP_H_ID},
                                                     &declareGrovelleMK1Controls,
                                                     &grovelleMK1BacklightValueOf,
                                                     &grovelleMK1BacklightPositionOf,
                                                     false,
                                                     false,
                                                     false};
/// The MK2: its pads' sensitivity is a float property, it stores its settings when the preferences
/// close, and each pad-group page has a colour.
inline constexpr tPadGroupUnit s_aGrovelleMK2Unit = {
    HWL2::ProductDB::eProductGrovelleMK2,
    "Grovelle Controller MK2",
    HWL2::GrovelleMK2::PAD_0_ID,
    {HWL2::GrovelleMK2::BUTTON_A_ID, HWL2::GrovelleMK2::BUTTON_B_ID, HWL2::GrovelleMK2::BUTTON_C_ID,
     HWL2::GrovelleMK2::BUTTON_D_ID, HWL2::GrovelleMK2::BUTTON_E_ID, HWL2::GrovelleMK2::BUTTON_F_ID,
     HWL2::GrovelleMK2::BUTTON_G_ID, HWL2::GrovelleMK2::BUTTON_H_ID},
    &declareGrovelleMK2Controls,
    &grovelleMK2BacklightValueOf,
    &grovelleMK2BacklightPositionOf,
    true,
    true,
    true};

} // namespace DETAIL

/// The editing models of the Grovelle controllers MK1 and MK2 (see `GrovellePadGroupModel`).
using GrovelleModelBase =
    GrovellePadGroupModel<HWL2::Grovelle::Controller, HWL2::Grovelle::MapHandler, DETAIL::s_aGrovelleMK1Unit>;
using GrovelleMK2ModelBase = GrovellePadGroupModel<HWL2::GrovelleMK2::Controller,
                                                   HWL2::GrovelleMK2::MapHandler, DETAIL::s_aGrovelleMK2Unit>;

using GrovelleInstanceModel = tSingleInstanceModelOf<GrovelleModelBase>;
using GrovelleMasterModel = tSingleMasterModelOf<GrovelleModelBase>;
using GrovelleMK2InstanceModel = tSingleInstanceModelOf<GrovelleMK2ModelBase>;
using GrovelleMK2MasterModel = tSingleMasterModelOf<GrovelleMK2ModelBase>;

} // namespace VX
