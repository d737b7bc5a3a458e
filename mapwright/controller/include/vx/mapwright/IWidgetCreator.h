#pragma once

namespace VX
{

/// Marks the editor's widgets that build their own children (controller pictures, overlays); it has no
/// operation.
class IWidgetCreator
{
public:
    virtual ~IWidgetCreator() = default;
};

} // namespace VX
