#pragma once

namespace VX
{

/// The marker base of the editor's widget classes that build their own child widgets (lists, panels,
/// overlays, dialogs, preference widgets, controller pictures). It has no state and no operations.
class IWidgetCreator
{
protected:
    IWidgetCreator() = default;
    ~IWidgetCreator() = default;
};

} // namespace VX
