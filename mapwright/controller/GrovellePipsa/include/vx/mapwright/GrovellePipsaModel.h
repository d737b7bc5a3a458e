#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMK2MapHandler.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMapHandler.h"
#include "vx/hwl2/models/GrovellePipsa.h"
#include "vx/hwl2/models/GrovellePipsaMK2.h"
#include "vx/mapwright/GrovellePipsaModelCommon.h"
#include "vx/mapwright/SingleControllerModels.h"

namespace VX
{

namespace DETAIL
{
/// The Grovelle Pipsa: "Main" and "Enter" in its control rows; its controller's own calls carry the pads'
/// sensitivity, and its pad pages have no colour.
inline constexpr tPipsaUnit s_aPipsaUnit = {
    HWL2::ProductDB::eProductGrovellePipsa, "Grovelle Pipsa", {"Main", "Enter"}, false, false, false};
/// The Grovelle Pipsa MK2: "Control" beside "Main"; the pads' sensitivity is a float property, the unit
/// stores its settings when the preferences close, and each pad page has a colour.
inline constexpr tPipsaUnit s_aPipsaMK2Unit = {
    HWL2::ProductDB::eProductGrovellePipsaMK2, "Grovelle Pipsa MK2", {"Control", "Main"}, true, true, true};
} // namespace DETAIL

/// The editing models of the Grovelle Pipsa and Pipsa MK2: a single unit with knob and pad pages and the
/// display and pad settings of its preference panel.
using GrovellePipsaModelBase = DETAIL::PipsaModel<HWL2::GrovellePipsa::Controller,
                                                  HWL2::GrovellePipsa::MapHandler, DETAIL::s_aPipsaUnit>;
using GrovellePipsaMK2ModelBase =
    DETAIL::PipsaModel<HWL2::GrovellePipsaMK2::Controller, HWL2::GrovellePipsaMK2::MapHandler,
                       DETAIL::s_aPipsaMK2Unit>;

using GrovellePipsaInstanceModel = tSingleInstanceModelOf<GrovellePipsaModelBase>;
using GrovellePipsaMasterModel = tSingleMasterModelOf<GrovellePipsaModelBase>;
using GrovellePipsaMK2InstanceModel = tSingleInstanceModelOf<GrovellePipsaMK2ModelBase>;
using GrovellePipsaMK2MasterModel = tSingleMasterModelOf<GrovellePipsaMK2ModelBase>;

} // namespace VX
