#pragma once

#include "vx/twl/PanelDrawer.h"
#include "vx/twl/SignalList.h"
#include "vx/twl/WidgetTemplate.h"

#include <cstdint>
#include <memory>

namespace VX::TWL
{

/// A divider between two children of a bar: dragging it resizes the child before it (the target) and lets
/// the child after it take up the difference, never below that child's minimum. The bar's flexible child
/// and the target's maximum size change for the length of a drag only. One drag exists at a time: the
/// anchor of the drag is shared by all splitters.
class Splitter : public WidgetTemplate<Splitter>
{
public:
    using tMouseSignal = DETAIL::SignalList<void(const UIA::MouseEventData*)>;
    using tMovedSignal = DETAIL::SignalList<void()>;

    Splitter() = default;
    ~Splitter() override;

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// Hover look, panel painting and the style class.
    Splitter& style(const char* styleClass);

    /// The neighbour a drag resizes: the nearest active child before the splitter in its bar, when there
    /// is also one after it. Unless only probing, the bar's flexible child becomes the one after, and the
    /// target's maximum length keeps that one at its minimum.
    void findTarget(bool probeOnly);
    const std::shared_ptr<Widget>& getTarget() const { return m_pTarget; }

    void onMouse(unsigned id, UIA::MouseEventData* data) override;
    void onStyleSheetChanged() override;

    /// Left press with a target.
    tMouseSignal pressed;
    /// The target was resized by a drag.
    tMovedSignal moved;
    /// Left release.
    tMouseSignal released;

private:
    std::shared_ptr<Widget> m_pTarget;
    /// The target's maximum length before the drag (0: unbounded).
    std::int32_t m_nSavedMaxSize = 0;
    /// The bar's flexible child before the drag.
    std::int32_t m_nSavedFlex = -1;
    PanelDrawer m_aDrawer;
};

} // namespace VX::TWL
