#pragma once

// Readers of an editor picture's widget tree and of its model's selection, shared by the picture tests.
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace PictureTree
{

/// The control of the first row of a section's selection, every row's control in order.
inline std::vector<std::string> selectedIn(const VX::Model& model, unsigned section)
{
    std::vector<std::string> names;
    if (const auto* selection = model.getSectionSelection(section))
        for (const auto& row : selection->m_vecRows)
            names.push_back(row.getName());
    return names;
}

/// The first widget of the name below `root` (depth first).
inline std::shared_ptr<VX::TWL::Widget> findNamed(const VX::TWL::Widget& root, const std::string& name)
{
    for (const auto& child : root.getChildren())
    {
        if (child->getId().str() == name)
            return child;
        if (auto found = findNamed(*child, name))
            return found;
    }
    return nullptr;
}

/// Every assignable element below `widget`, depth first.
inline void collectElements(const VX::TWL::Widget& widget, std::vector<VX::AssignableWidgetBase*>& out)
{
    for (const auto& child : widget.getChildren())
    {
        if (auto* element = dynamic_cast<VX::AssignableWidgetBase*>(child.get()))
            out.push_back(element);
        collectElements(*child, out);
    }
}

} // namespace PictureTree
