#pragma once

#include "vx/twl/BoxDragger.h"

#include <cstdint>

namespace VX
{

/// Whether a press at a point of the layer (dragger coordinates) starts a box: not while the widget
/// below it there, or one of its ancestors up to the layer, has "mouseInput" or "ignoreWidget" = "true"
/// or is a button menu; such a press goes to that widget. Always while a box is dragged.
bool hitTestFromBoxDragger(const TWL::BoxDragger& dragger, const GP::Point& local);

/// The controller pictures' box dragger: the hit test above, and the modifier keys of its last mouse
/// event.
class CustomBoxDragger : public TWL::BoxDragger
{
public:
    CustomBoxDragger();
    ~CustomBoxDragger() override;

    std::uint32_t getModifiers() const { return m_nModifiers; }

    void onMouse(unsigned id, UIA::MouseEventData* data) override;

private:
    std::uint32_t m_nModifiers = 0;
};

} // namespace VX
