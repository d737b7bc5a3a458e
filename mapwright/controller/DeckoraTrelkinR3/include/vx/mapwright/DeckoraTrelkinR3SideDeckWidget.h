#pragma once

#include "vx/mapwright/DeckoraTrelkinR3DeckWidget.h"

namespace VX
{

/// A side deck page of the R3 picture (section 0 or 2), laid out by the R3's row in
/// DeckoraJogDeckLayouts.cpp.
using DeckoraTrelkinR3SideDeckWidget = DeckoraJogSideDeckWidget;

} // namespace VX
