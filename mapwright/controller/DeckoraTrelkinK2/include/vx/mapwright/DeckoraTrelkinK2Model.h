#pragma once

#include "vx/hwl2/maps/Deckora/TrelkinK2Map.h"
#include "vx/hwl2/models/Deckora/TrelkinK2.h"
#include "vx/mapwright/DeckoraDeckFamilyModel.h"

namespace VX
{

namespace DETAIL
{
/// "Deckora Trelkin K2": four units, "Left On" first, each encoder's push its special action, the knobs
/// absolute.
extern const tDeckoraUnitModelRow s_aK2ModelRow;
} // namespace DETAIL

/// The editing model of one Deckora Trelkin K2 unit (four can be edited at once), with the common add-on
/// device properties.
using DeckoraTrelkinK2ModelBase =
    DeckoraDeckFamilyAddOnModel<HWL2::Deckora::TrelkinK2::Controller, HWL2::Deckora::TrelkinK2::MapHandler,
                                DETAIL::s_aK2ModelRow>;
using DeckoraTrelkinK2InstanceModel = tMultiInstanceModelOf<DeckoraTrelkinK2ModelBase>;
using DeckoraTrelkinK2Model = MultiUnitMasterModel<DeckoraTrelkinK2ModelBase>;

} // namespace VX
