#pragma once

#include "vx/mapwright/DeckoraTrelkinDeckModels.h"
#include "vx/mapwright/SingleControllerModels.h"

namespace VX
{

/// The editing model of the Deckora Trelkin R5, a single unit: left deck (section 0, decks A and C,
/// per-deck controls with "_AC"), the four-channel mixer (section 1, "_A" to "_D") and the right deck
/// (section 2, decks B and D, "_BD"). The side decks have pages; the mixer has none. Its row is in
/// DeckoraTrelkinDeckModels.cpp.
using DeckoraTrelkinR5InstanceModel = tSingleInstanceModelOf<DeckoraTrelkinR5ModelBase>;
using DeckoraTrelkinR5MasterModel = tSingleMasterModelOf<DeckoraTrelkinR5ModelBase>;

} // namespace VX
