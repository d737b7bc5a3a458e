#pragma once

#include "vx/mapwright/DeckoraCalibratedController.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Model.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Widget.h"

namespace VX
{

struct DeckoraTrelkinR5MK2Unit;

/// The editor controller of the Deckora Trelkin R5 MK2 (one unit); its wizard is that of group 0 (effect
/// knobs), 1 (mixer knobs), 2 (vertical faders) or 3 (crossfader), and does nothing without the unit.
using DeckoraTrelkinR5MK2Controller =
    DeckoraCalibratedController<DeckoraTrelkinR5MK2MasterModel, DeckoraTrelkinR5MK2InstanceModel,
                                DeckoraTrelkinR5MK2Widget, DeckoraTrelkinR5MK2Unit>;

} // namespace VX
