#pragma once

#include "vx/mapwright/DeckoraCalibratedController.h"
#include "vx/mapwright/DeckoraTrelkinR6Model.h"
#include "vx/mapwright/DeckoraTrelkinR6Widget.h"

namespace VX
{

struct DeckoraTrelkinR6Unit;

/// The editor controller of the Deckora Trelkin R6 (one unit); its wizard is that of group 0 (effect knobs),
/// 1 (mixer knobs), 2 (mixer faders) or 3 (crossfader), the faders without a centre step, and does nothing
/// without the unit. Its texts: title (type 0), instruction (1), first (2) and second end (3) of groups 0
/// to 3; any other type or group leaves the text.
using DeckoraTrelkinR6Controller =
    DeckoraCalibratedController<DeckoraTrelkinR6MasterModel, DeckoraTrelkinR6InstanceModel,
                                DeckoraTrelkinR6Widget, DeckoraTrelkinR6Unit>;

} // namespace VX
