// Finding and pressing the widgets of a controller picture's tree, for the picture tests.
#pragma once

#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Widget.h"
#include "vx/uia/EventData.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace PictureTree
{

/// The attribute's value, "<none>" without it.
inline std::string attribute(const VX::TWL::Widget& widget, const std::string& key)
{
    const std::string* value = widget.getAttribute(key);
    return value != nullptr ? *value : "<none>";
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

/// The widget at the end of a path of child names.
inline std::shared_ptr<VX::TWL::Widget> at(const VX::TWL::Widget& root, const std::vector<std::string>& path)
{
    std::shared_ptr<VX::TWL::Widget> widget;
    const VX::TWL::Widget* parent = &root;
    for (const std::string& name : path)
    {
        widget = findNamed(*parent, name);
        if (!widget)
            return nullptr;
        parent = widget.get();
    }
    return widget;
}

/// Every assignable element below the widget, depth first.
inline void collectElements(const VX::TWL::Widget& widget, std::vector<VX::AssignableWidgetBase*>& out)
{
    for (const auto& child : widget.getChildren())
    {
        if (auto* element = dynamic_cast<VX::AssignableWidgetBase*>(child.get()))
            out.push_back(element);
        collectElements(*child, out);
    }
}

/// The assignable elements among the widget's own children, in their order.
inline std::vector<VX::AssignableWidgetBase*> childElements(const VX::TWL::Widget& widget)
{
    std::vector<VX::AssignableWidgetBase*> elements;
    for (const auto& child : widget.getChildren())
        if (auto* element = dynamic_cast<VX::AssignableWidgetBase*>(child.get()))
            elements.push_back(element);
    return elements;
}

/// The element of `elements` with the assignment name `id`. A missing one fails the test, and the first
/// element stands in for it so that the test can go on to its other checks.
inline VX::AssignableWidgetBase& elementNamed(const std::vector<VX::AssignableWidgetBase*>& elements,
                                              const std::string& id)
{
    for (VX::AssignableWidgetBase* candidate : elements)
        if (candidate->getAssignmentName() == id)
            return *candidate;
    ADD_FAILURE() << "no element " << id;
    if (elements.empty())
        throw std::logic_error("the picture has no elements");
    return *elements.front();
}

/// The controls selected in a device section of the model, in order.
inline std::vector<std::string> selectedIn(const VX::Model& model, unsigned section = 0)
{
    std::vector<std::string> names;
    if (const auto* selection = model.getSectionSelection(section))
        for (const auto& row : selection->m_vecRows)
            names.push_back(row.getName());
    return names;
}

/// The model's pad-group set with `count` pages ("G0", "G1", ...) and page `selected` current.
template <class InstanceModel>
void setGroupPages(InstanceModel& model, unsigned long count, unsigned long selected)
{
    std::vector<unsigned long> all;
    for (unsigned long i = 0; i < model.getNumPages(1); ++i)
        all.push_back(i);
    model.deletePageSelection(1, all);
    for (unsigned long left = model.getNumPages(1); left > count; --left)
        model.deletePageSelection(1, {0});
    if (count == 0)
    {
        // A template without pad pages, as a file without them loads: no operation removes the last.
        VX::HWL2::MapHandler& map = model.getMapHandler();
        VX::HWL2::MapHandler::tAutoLock lock(map, VX::HWL2::MapHandler::eLockWrite);
        VX::HWL2::AssignmentMapCollBase* pages = map.getCurMapUnlocked()->getPagesWritable(1, 0);
        pages->getPagesWritable().clear();
        pages->setCurrentPage(nullptr);
    }
    for (unsigned long i = model.getNumPages(1); i < count; ++i)
        model.addPage(1, "G" + std::to_string(i));
    ASSERT_EQ(model.getNumPages(1), count);
    if (count > 0)
        model.selectPage(1, selected);
}

/// A click of the left button at the widget's centre, with the modifier word.
inline void click(VX::TWL::Pane& pane, const VX::TWL::Widget& widget, std::uint32_t modifiers)
{
    const VX::GP::Point p = widget.getPanePos();
    VX::UIA::MouseButtonEventData data;
    data.position = VX::GP::Point{p.x + widget.getSize().x / 2, p.y + widget.getSize().y / 2};
    data.modifiers = modifiers;
    data.button = 1;
    VX::UIA::MouseEventData move;
    move.position = data.position;
    move.modifiers = modifiers;
    pane.onEvent(VX::UIA::eEventMouseMove, &move);
    for (std::uint32_t state : {1u, 2u})
    {
        data.state = state;
        pane.onEvent(VX::UIA::eEventMouseButton, &data);
    }
}

} // namespace PictureTree
