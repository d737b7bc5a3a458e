#pragma once

#include "vx/mapwright/Unit.h"

namespace VX
{
class KeysUnit : public Unit
{
};
} // namespace VX
