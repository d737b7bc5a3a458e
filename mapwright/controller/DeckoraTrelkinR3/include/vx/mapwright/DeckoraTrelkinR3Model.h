#pragma once

#include "vx/mapwright/DeckoraTrelkinDeckModels.h"
#include "vx/mapwright/SingleControllerModels.h"

namespace VX
{

/// The editing model of the Deckora Trelkin R3, a single unit: left deck (section 0, per-deck controls
/// with "_A"), the two-channel mixer (section 1, "_A" and "_B") and the right deck (section 2, "_B").
/// It has no pages of its own to edit. Its row is in DeckoraTrelkinDeckModels.cpp.
using DeckoraTrelkinR3InstanceModel = tSingleInstanceModelOf<DeckoraTrelkinR3ModelBase>;
using DeckoraTrelkinR3MasterModel = tSingleMasterModelOf<DeckoraTrelkinR3ModelBase>;

} // namespace VX
