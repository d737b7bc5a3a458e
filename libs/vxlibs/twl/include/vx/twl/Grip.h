#pragma once

#include "vx/twl/PanelDrawer.h"
#include "vx/twl/SignalList.h"
#include "vx/twl/WidgetTemplate.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>

namespace VX::TWL
{

class GripLabel;

/// A handle the user drags inside its parent, within a move area inset by the style's move borders; the
/// slider's thumb is one. Its centred label child ("label") is decoration that passes its mouse events on.
/// One drag exists at a time: the anchor of the drag is shared by all grips.
class Grip : public WidgetTemplate<Grip>
{
public:
    /// Taken as bits while dragging: 1 moves along x, 2 along y.
    enum eOrientation : int
    {
        eHorizontal = 1,
        eVertical = 2,
    };
    using tMouseSignal = DETAIL::SignalList<void(const UIA::MouseEventData*)>;
    using tMovedSignal = DETAIL::SignalList<void()>;

    Grip();
    ~Grip() override;

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// The orientation, move borders back to 0 (the style reads them again), hover look, panel painting
    /// and the style class.
    Grip& style(eOrientation orientation, const char* styleClass);

    /// Replaces every slot of signal N (0 pressed, 1 moved, 2 released, 3 double click, 4 right click).
    template <std::size_t N, class tSlot>
    void connect(tSlot&& slot)
    {
        auto& signal = std::get<N>(std::tie(pressed, moved, released, doubleClicked, rightClicked));
        signal.reset();
        signal.connect(std::forward<tSlot>(slot));
    }

    eOrientation getOrientation() const { return m_eOrientation; }
    /// The orientation alone, as a slider turning round sets it.
    void setOrientation(eOrientation orientation)
    {
        if (orientation == m_eOrientation)
            return;
        m_eOrientation = orientation;
        setAlign();
    }
    /// The move area in the parent's content coordinates; empty without a parent.
    GP::Rect getMoveArea() const;
    const Margin& getMoveBorders() const { return m_aMoveBorders; }
    const std::shared_ptr<GripLabel>& getLabel() const { return m_pLabel; }
    void fnPaint(PaintContext& context) const;

    void onAlign() override;
    void onMouse(unsigned id, UIA::MouseEventData* data) override;
    void onStyleSheetChanged() override;

    tMouseSignal pressed;
    tMovedSignal moved;
    tMouseSignal released;
    tMouseSignal doubleClicked;
    tMouseSignal rightClicked;

private:
    eOrientation m_eOrientation = eHorizontal;
    /// Left, top, right and bottom insets of the move area.
    Margin m_aMoveBorders;
    std::shared_ptr<GripLabel> m_pLabel;
    PanelDrawer m_aDrawer;
};

/// The grip's centred decoration: drawn as a panel, and every mouse event it gets goes to its grip, so
/// dragging the label drags the grip.
class GripLabel : public WidgetTemplate<GripLabel>
{
public:
    GripLabel();
    ~GripLabel() override;

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    void onMouse(unsigned id, UIA::MouseEventData* data) override;

private:
    PanelDrawer m_aDrawer;
};

} // namespace VX::TWL
