#pragma once

// The device pages of the R3 and R5 are declared together, over their rows.
#include "vx/mapwright/DeckoraTrelkinJogDeckPreferencePanels.h"
