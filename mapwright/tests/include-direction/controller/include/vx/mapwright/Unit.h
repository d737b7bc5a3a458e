#pragma once

#include "vx/twl/Widget.h"

namespace VX
{
class Unit
{
};
} // namespace VX
