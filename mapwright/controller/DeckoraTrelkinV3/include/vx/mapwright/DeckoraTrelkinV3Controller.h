#pragma once

#include "vx/mapwright/DeckoraCalibratedController.h"
#include "vx/mapwright/DeckoraTrelkinV3Model.h"
#include "vx/mapwright/DeckoraTrelkinV3Widget.h"

namespace VX
{

struct DeckoraTrelkinV3Unit;

/// The editor controller of one Deckora Trelkin V3 unit slot; its wizard is that of group 0 (effect knobs)
/// or 1 (faders), and does nothing without the unit.
using DeckoraTrelkinV3Controller =
    DeckoraCalibratedController<DeckoraTrelkinV3MasterModel, DeckoraTrelkinV3InstanceModel,
                                DeckoraTrelkinV3Widget, DeckoraTrelkinV3Unit>;

} // namespace VX
