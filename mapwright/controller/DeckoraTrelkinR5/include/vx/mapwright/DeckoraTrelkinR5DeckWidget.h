#pragma once

#include "vx/mapwright/DeckoraJogDeckWidgets.h"

namespace VX
{

/// A section of the R5 picture (a side deck or the mixer), built on the R5 picture from its layout row.
using DeckoraTrelkinR5DeckWidget = DeckoraJogDeckSectionWidget;

} // namespace VX
