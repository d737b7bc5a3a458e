/*
 * Lets a selection box lie over other widgets without swallowing their presses. The hit test,
 * installed by the constructor and removed by the destructor, looks through the box at the
 * siblings below it and refuses points where a widget wants its own mouse input.
 */
#include "vx/mapwright/CustomBoxDragger.h"

#include "vx/twl/ButtonMenu.h"

#include <algorithm>

namespace VX
{

namespace
{

bool isAttributeTrue(const TWL::Widget& widget, const char* key)
{
    const std::string* value = widget.getAttribute(key);
    return value != nullptr && *value == "true";
}

/// The widget keeps presses for itself.
bool takesOwnPresses(const TWL::Widget& widget)
{
    return isAttributeTrue(widget, "mouseInput") || isAttributeTrue(widget, "ignoreWidget") ||
           dynamic_cast<const TWL::ButtonMenu*>(&widget) != nullptr;
}

} // namespace

bool hitTestFromBoxDragger(const TWL::BoxDragger& dragger, const GP::Point& local)
{
    // A drag in progress keeps the mouse, even over a widget that takes presses.
    if (dragger.isDragging())
        return true;
    const std::shared_ptr<TWL::Widget> layer = dragger.getParent();
    if (!layer)
        return true;
    // The siblings are asked in the layer's coordinates: local (5, 5) with the pane at (10, 20)
    // becomes (15, 25).
    const GP::Point q{local.x + dragger.getPanePos().x, local.y + dragger.getPanePos().y};
    const TWL::Widget::tChildren& siblings = layer->getChildren();
    auto self = std::find_if(siblings.begin(), siblings.end(),
                             [&dragger](const std::shared_ptr<TWL::Widget>& child)
                             { return child.get() == &dragger; });
    // The siblings below the layer, nearest first: the first with a widget at the point decides.
    while (self != siblings.begin())
    {
        std::shared_ptr<TWL::Widget> hit = (*--self)->locate(q);
        if (!hit)
            continue;
        // An ancestor below the layer can claim the press for the widget that was hit.
        for (; hit && hit != layer; hit = hit->getParent())
            if (takesOwnPresses(*hit))
                return false;
        return true;
    }
    return true;
}

CustomBoxDragger::CustomBoxDragger()
{
    setHitTestFunction([this](const GP::Point& p) { return hitTestFromBoxDragger(*this, p); });
}

CustomBoxDragger::~CustomBoxDragger()
{
    setHitTestFunction(nullptr);
}

void CustomBoxDragger::onMouse(unsigned id, UIA::MouseEventData* data)
{
    m_nModifiers = data->modifiers;
    TWL::BoxDragger::onMouse(id, data);
}

} // namespace VX
