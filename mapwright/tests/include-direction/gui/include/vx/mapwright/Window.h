/*
 * Embeds a KeysUnit by value in Window, so a forward declaration would not suffice.
 */
#pragma once

#include "vx/mapwright/KeysUnit.h"

namespace VX
{
class Window
{
    KeysUnit m_aUnit;
};
} // namespace VX
