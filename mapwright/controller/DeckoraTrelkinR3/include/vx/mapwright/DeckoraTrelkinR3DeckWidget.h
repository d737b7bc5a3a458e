#pragma once

#include "vx/mapwright/DeckoraJogDeckWidgets.h"

namespace VX
{

/// A section of the R3 picture (a side deck or the mixer), built on the R3 picture from its layout row.
using DeckoraTrelkinR3DeckWidget = DeckoraJogDeckSectionWidget;

} // namespace VX
