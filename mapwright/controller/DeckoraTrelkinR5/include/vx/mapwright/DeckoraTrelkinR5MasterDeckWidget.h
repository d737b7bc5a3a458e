#pragma once

#include "vx/mapwright/DeckoraTrelkinR5DeckWidget.h"

namespace VX
{

/// The mixer page of the R5 picture (section 1, layer "PageMaster"), laid out by the R5's row in
/// DeckoraJogDeckLayouts.cpp.
using DeckoraTrelkinR5MasterDeckWidget = DeckoraJogMasterDeckWidget;

} // namespace VX
