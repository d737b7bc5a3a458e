#pragma once

#include "vx/mapwright/DeckoraJogDeckController.h"
#include "vx/mapwright/DeckoraTrelkinR5Model.h"
#include "vx/mapwright/DeckoraTrelkinR5Widget.h"

namespace VX
{

struct DeckoraTrelkinR5Unit;

/// The editor controller of the Deckora Trelkin R5 (one unit); its row is in
/// DeckoraTrelkinDeckControllers.cpp.
using DeckoraTrelkinR5Controller =
    DeckoraJogDeckController<DeckoraTrelkinR5MasterModel, DeckoraTrelkinR5InstanceModel,
                             DeckoraTrelkinR5Widget, DeckoraTrelkinR5Unit>;

} // namespace VX
