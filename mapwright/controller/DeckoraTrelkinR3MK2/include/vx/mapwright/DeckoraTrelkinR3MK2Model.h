#pragma once

#include "vx/mapwright/DeckoraTrelkinDeckModels.h"
#include "vx/mapwright/SingleControllerModels.h"

namespace VX
{

/// The editing model of the Deckora Trelkin R3 MK2, a single unit: left deck (section 0), mixer (section
/// 1) and right deck (section 2). Its settings: LED brightness and the start-up mode. Its row is in
/// DeckoraTrelkinDeckModels.cpp.
using DeckoraTrelkinR3MK2InstanceModel = tSingleInstanceModelOf<DeckoraTrelkinR3MK2ModelBase>;
using DeckoraTrelkinR3MK2MasterModel = tSingleMasterModelOf<DeckoraTrelkinR3MK2ModelBase>;

} // namespace VX
