#pragma once

#include "vx/mapwright/DeckoraCalibratedController.h"
#include "vx/mapwright/DeckoraTrelkinR9Model.h"
#include "vx/mapwright/DeckoraTrelkinR9Widget.h"

namespace VX
{

struct DeckoraTrelkinR9Unit;

/// The editor controller of the Deckora Trelkin R9 (one unit); its wizard is that of group 0 (effect knobs),
/// 1 (EQs and filters), 2 (short faders), 3 (channel faders) or 4 (crossfader), the faders without a centre
/// step, and does nothing without the unit. Its texts: title (type 0), instruction (1), first (2) and
/// second end (3) of groups 0 to 4; any other type or group leaves the text.
using DeckoraTrelkinR9Controller =
    DeckoraCalibratedController<DeckoraTrelkinR9MasterModel, DeckoraTrelkinR9InstanceModel,
                                DeckoraTrelkinR9Widget, DeckoraTrelkinR9Unit>;

} // namespace VX
