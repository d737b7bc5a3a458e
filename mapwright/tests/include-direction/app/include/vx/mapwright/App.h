/*
 * Embeds a Window by value in App, which needs Window's full definition.
 */
#pragma once

#include "vx/mapwright/Window.h"

namespace VX
{
class App
{
    Window m_aWindow;
};
} // namespace VX
