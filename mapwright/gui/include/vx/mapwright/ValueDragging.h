#pragma once

#include <functional>

namespace VX
{

/// The main window's side of a value drag in the inspector: its dragging flag, set while the user drags
/// a number, and the end of a drag in progress when the inspector rebuilds its edits. The window installs
/// its two operations when it is made and clears them when it goes; without them nothing happens. Used on
/// the main thread.
class ValueDragging
{
public:
    using tDraggingFunction = std::function<void(bool)>;
    using tResetFunction = std::function<void()>;

    /// Replaces both operations; empty functions clear them.
    static void install(tDraggingFunction setDraggingActive, tResetFunction resetMouseCapture);
    /// A number drag starts (true) or the mouse was released (false).
    static void setDraggingActive(bool active);
    /// Ends a drag in progress before the edits it runs on go.
    static void resetMouseCapture();

private:
    static tDraggingFunction& draggingFunction();
    static tResetFunction& resetFunction();
};

} // namespace VX
