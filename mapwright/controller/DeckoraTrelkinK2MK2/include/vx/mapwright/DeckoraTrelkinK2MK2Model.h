#pragma once

#include "vx/hwl2/maps/Deckora/TrelkinK2MK2Map.h"
#include "vx/hwl2/models/Deckora/TrelkinK2MK2.h"
#include "vx/mapwright/DeckoraDeckFamilyModel.h"

namespace VX
{

namespace DETAIL
{
/// "Deckora Trelkin K2 MK2": four units, "ButtonFxonLeft" first, the encoders' pushes and touches and the
/// touch strip's button their special actions, the touch strip absolute.
extern const tDeckoraUnitModelRow s_aK2MK2ModelRow;
} // namespace DETAIL

/// The editing model of one Deckora Trelkin K2 MK2 unit (four can be edited at once), with the common add-on
/// device properties.
using DeckoraTrelkinK2MK2Model =
    DeckoraDeckFamilyAddOnModel<HWL2::Deckora::TrelkinK2MK2::Controller,
                                HWL2::Deckora::TrelkinK2MK2::MapHandler, DETAIL::s_aK2MK2ModelRow>;
using DeckoraTrelkinK2MK2InstanceModel = tMultiInstanceModelOf<DeckoraTrelkinK2MK2Model>;
using DeckoraTrelkinK2MK2MasterModel = MultiUnitMasterModel<DeckoraTrelkinK2MK2Model>;

} // namespace VX
