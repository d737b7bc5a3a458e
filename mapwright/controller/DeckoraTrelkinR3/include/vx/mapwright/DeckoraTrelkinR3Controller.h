#pragma once

#include "vx/mapwright/DeckoraJogDeckController.h"
#include "vx/mapwright/DeckoraTrelkinR3Model.h"
#include "vx/mapwright/DeckoraTrelkinR3Widget.h"

namespace VX
{

struct DeckoraTrelkinR3Unit;

/// The editor controller of the Deckora Trelkin R3 (one unit); its row is in
/// DeckoraTrelkinDeckControllers.cpp.
using DeckoraTrelkinR3Controller =
    DeckoraJogDeckController<DeckoraTrelkinR3MasterModel, DeckoraTrelkinR3InstanceModel,
                             DeckoraTrelkinR3Widget, DeckoraTrelkinR3Unit>;

} // namespace VX
