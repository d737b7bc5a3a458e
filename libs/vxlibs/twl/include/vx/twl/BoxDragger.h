#pragma once

#include "vx/twl/SignalList.h"
#include "vx/twl/Widget.h"

#include <cstddef>
#include <memory>
#include <utility>

namespace VX::TWL
{

class Label;

/// A transparent layer over its parent's content on which the user drags out a rectangle (a rubber band),
/// shown by its "label" child. A press on a widget below the layer reaches that widget: the layer only takes
/// presses on empty space (and every press while it drags). One drag exists at a time: the press point is
/// shared by all box draggers.
class BoxDragger : public Widget
{
public:
    using tRectSignal = DETAIL::SignalList<void(const GP::Rect&)>;

    BoxDragger();
    ~BoxDragger() override;

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// The rubber band's style class (and the layer's).
    BoxDragger& style(const char* styleClass);

    /// Replaces every slot of signal N: 0 the final rectangle, 1 the rectangle while it is dragged.
    template <std::size_t N, class tSlot>
    void connect(tSlot&& slot)
    {
        static_assert(N < 2, "a box dragger has two signals");
        tRectSignal& signal = N == 0 ? rectFinished : rectChanging;
        signal.reset();
        signal.connect(std::forward<tSlot>(slot));
    }

    /// The hit test: false where a sibling below the layer has a widget at the point.
    bool takeMouseButton(const GP::Point& local) const;
    bool isDragging() const { return m_bDragging; }
    const std::shared_ptr<Label>& getLabel() const { return m_pLabel; }

    void onAlign() override;
    void onMouse(unsigned id, UIA::MouseEventData* data) override;

    /// The rectangle while it is dragged.
    tRectSignal rectChanging;
    /// The rectangle at the release.
    tRectSignal rectFinished;

private:
    /// From the press point to p clamped into the layer.
    GP::Rect spanTo(const GP::Point& p, const GP::Point& init) const;

    std::shared_ptr<Label> m_pLabel;
    bool m_bDragging = false;
};

} // namespace VX::TWL
