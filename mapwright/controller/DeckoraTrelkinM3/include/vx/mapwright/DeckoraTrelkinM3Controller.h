#pragma once

#include "vx/mapwright/DeckoraCalibratedController.h"
#include "vx/mapwright/DeckoraTrelkinM3Model.h"
#include "vx/mapwright/DeckoraTrelkinM3Widget.h"

namespace VX
{

struct DeckoraTrelkinM3Unit;

/// The editor controller of the Deckora Trelkin M3 (one unit); its wizard is that of group 0 (knobs), 1
/// (vertical faders) or 2 (crossfader), and does nothing without the unit.
using DeckoraTrelkinM3Controller =
    DeckoraCalibratedController<DeckoraTrelkinM3MasterModel, DeckoraTrelkinM3InstanceModel,
                                DeckoraTrelkinM3Widget, DeckoraTrelkinM3Unit>;

} // namespace VX
