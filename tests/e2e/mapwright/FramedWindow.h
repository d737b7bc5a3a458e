// The geometry of a window as the screen shows it, with the frame a window manager put round it. Xlib's
// names (None, Status, Bool) come with it: included by test files built apart from the unity batches only.
#pragma once

#include "vx/gp/Rect.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace FramedWindow
{

/// The window `id` (a decimal X id) as the screen shows it: with the frame a window manager put round it
/// (the window's ancestor below the root), else the window itself; empty when it cannot be read.
inline VX::GP::Rect framedGeometry(const std::string& id)
{
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), &XCloseDisplay);
    if (!display)
        return VX::GP::Rect{};
    Window window = Window(std::stoul(id));
    for (;;)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display.get(), window, &root, &parent, &children, &count) == 0)
            return VX::GP::Rect{};
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        window = parent;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display.get(), window, &attributes) == 0)
        return VX::GP::Rect{};
    const int border = attributes.border_width;
    return VX::GP::Rect{attributes.x, attributes.y, attributes.x + attributes.width + 2 * border,
                        attributes.y + attributes.height + 2 * border};
}

} // namespace FramedWindow
