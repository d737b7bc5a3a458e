#pragma once

#include "vx/mapwright/DeckoraCalibratedController.h"
#include "vx/mapwright/DeckoraTrelkinM4Model.h"
#include "vx/mapwright/DeckoraTrelkinM4Widget.h"

namespace VX
{

struct DeckoraTrelkinM4Unit;

/// The editor controller of the Deckora Trelkin M4 (one unit); its wizard is that of group 0 (knobs), 1
/// (vertical faders) or 2 (crossfader), and does nothing without the unit.
using DeckoraTrelkinM4Controller =
    DeckoraCalibratedController<DeckoraTrelkinM4MasterModel, DeckoraTrelkinM4InstanceModel,
                                DeckoraTrelkinM4Widget, DeckoraTrelkinM4Unit>;

} // namespace VX
