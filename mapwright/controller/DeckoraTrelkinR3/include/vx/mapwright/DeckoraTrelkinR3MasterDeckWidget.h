#pragma once

#include "vx/mapwright/DeckoraTrelkinR3DeckWidget.h"

namespace VX
{

/// The mixer page of the R3 picture (section 1, layer "PageMaster"), laid out by the R3's row in
/// DeckoraJogDeckLayouts.cpp.
using DeckoraTrelkinR3MasterDeckWidget = DeckoraJogMasterDeckWidget;

} // namespace VX
