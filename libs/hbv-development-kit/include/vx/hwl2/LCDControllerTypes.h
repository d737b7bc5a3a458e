#pragma once

// What the LCD controller drivers of legacy-driver devices name without needing: the picture they render
// from and the device they program.

#include "vx/gp/Rect.h"

namespace VX::UIA
{
class Picture;
} // namespace VX::UIA

namespace VX::HWL2
{
class FX2Device;
} // namespace VX::HWL2
