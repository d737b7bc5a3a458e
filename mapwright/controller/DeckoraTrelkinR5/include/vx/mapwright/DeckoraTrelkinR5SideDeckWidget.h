#pragma once

#include "vx/mapwright/DeckoraTrelkinR5DeckWidget.h"

namespace VX
{

/// A side deck page of the R5 picture (section 0 or 2), laid out by the R5's row in
/// DeckoraJogDeckLayouts.cpp.
using DeckoraTrelkinR5SideDeckWidget = DeckoraJogSideDeckWidget;

} // namespace VX
