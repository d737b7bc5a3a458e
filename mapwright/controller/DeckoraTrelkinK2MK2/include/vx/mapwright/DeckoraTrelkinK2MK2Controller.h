#pragma once

#include "vx/mapwright/DeckoraCalibratedController.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2Model.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2Widget.h"

namespace VX
{

struct DeckoraTrelkinK2MK2Unit;

/// The editor controller of one Deckora Trelkin K2 MK2 unit slot; its wizard is that of all knobs, whatever
/// the group, and does nothing without the unit.
using DeckoraTrelkinK2MK2Controller =
    DeckoraCalibratedController<DeckoraTrelkinK2MK2MasterModel, DeckoraTrelkinK2MK2InstanceModel,
                                DeckoraTrelkinK2MK2Widget, DeckoraTrelkinK2MK2Unit>;

} // namespace VX
