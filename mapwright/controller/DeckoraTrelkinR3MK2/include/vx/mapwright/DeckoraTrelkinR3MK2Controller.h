#pragma once

#include "vx/mapwright/DeckoraCalibratedController.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Model.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Widget.h"

namespace VX
{

struct DeckoraTrelkinR3MK2Unit;

/// The editor controller of the Deckora Trelkin R3 MK2 (one unit); its wizard is that of group 0 (effect
/// knobs), 1 (mixer knobs), 2 (vertical faders) or 3 (crossfader), and does nothing without the unit.
using DeckoraTrelkinR3MK2Controller =
    DeckoraCalibratedController<DeckoraTrelkinR3MK2MasterModel, DeckoraTrelkinR3MK2InstanceModel,
                                DeckoraTrelkinR3MK2Widget, DeckoraTrelkinR3MK2Unit>;

} // namespace VX
