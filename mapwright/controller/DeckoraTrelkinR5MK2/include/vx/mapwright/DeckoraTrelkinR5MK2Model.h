#pragma once

#include "vx/mapwright/DeckoraTrelkinDeckModels.h"
#include "vx/mapwright/SingleControllerModels.h"

namespace VX
{

/// The editing model of the Deckora Trelkin R5 MK2, a single unit: left deck (section 0, decks A and C),
/// mixer (section 1) and right deck (section 2, decks B and D). Its settings: LED brightness, the
/// start-up mode and the footswitch contact. Its row is in DeckoraTrelkinDeckModels.cpp.
using DeckoraTrelkinR5MK2InstanceModel = tSingleInstanceModelOf<DeckoraTrelkinR5MK2ModelBase>;
using DeckoraTrelkinR5MK2MasterModel = tSingleMasterModelOf<DeckoraTrelkinR5MK2ModelBase>;

} // namespace VX
