#pragma once

namespace VX
{

/// Marks the editor's widgets that build child widgets of their own (lists, panels, overlays, dialogs,
/// preference widgets). It has no operations.
class IWidgetCreator
{
public:
    virtual ~IWidgetCreator() = default;
};

} // namespace VX
