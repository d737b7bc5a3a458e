#pragma once

#include "vx/hwl2/maps/Deckora/TrelkinP4Map.h"
#include "vx/hwl2/models/Deckora/TrelkinP4.h"
#include "vx/mapwright/DeckoraDeckFamilyModel.h"

namespace VX
{

namespace DETAIL
{
/// "Deckora Trelkin P4": four units, "Filter1" first, the dial's push its special action.
extern const tDeckoraUnitModelRow s_aP4ModelRow;
} // namespace DETAIL

/// The editing model of one Deckora Trelkin P4 unit (four can be edited at once), with the common add-on
/// device properties.
using DeckoraTrelkinP4ModelBase =
    DeckoraDeckFamilyAddOnModel<HWL2::Deckora::TrelkinP4::Controller, HWL2::Deckora::TrelkinP4::MapHandler,
                                DETAIL::s_aP4ModelRow>;
using DeckoraTrelkinP4InstanceModel = tMultiInstanceModelOf<DeckoraTrelkinP4ModelBase>;
using DeckoraTrelkinP4Model = MultiUnitMasterModel<DeckoraTrelkinP4ModelBase>;

} // namespace VX
