#pragma once

#include "vx/twl/SignalList.h"
#include "vx/twl/WidgetTemplate.h"

#include <memory>

namespace VX::TWL
{

class Grip;
class Label;

/// A track with a draggable thumb that selects an integer value: `range` positions, of which `scope` are
/// visible at once (the thumb's share of the track), the value being the first visible one, always within
/// 0 ... max(0, range - scope). A press on the track pages towards the pointer and repeats while held. When
/// it has the focus the keys move the value: the arrows by a step (Right, and Up on a horizontal slider,
/// towards the end; a vertical slider's value grows downwards), Page Up and Page Down by a tenth of the
/// range (at least a step), Home and End to the ends.
class Slider : public WidgetTemplate<Slider>
{
public:
    using tValueSignal = DETAIL::SignalList<void(int value, float fraction)>;
    using tMouseSignal = DETAIL::SignalList<void(const UIA::MouseEventData*)>;
    using tThumbSignal = DETAIL::SignalList<void()>;

    Slider();
    ~Slider() override;

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// Hover look, orientation, range and scope (notifying), panel painting, then the style class for the
    /// slider and its thumb.
    Slider& style(bool horizontal, int range, int scope, const char* styleClass);

    /// A range below 0 counts as 0, a scope below 1 as 1; the value is clamped into the new range. A
    /// slider with nothing to choose (scope not below range) is disabled.
    void setRange(int range, int scope, bool emit);
    /// Steps of `step` from 0 to `maximum`: range maximum / step + 1, scope 1 (a step of 0 counts as 1).
    void setRangeFloat(float maximum, float step, bool emit);
    /// Clamped into 0 ... maxValue.
    void setValue(int value, bool emit);
    /// The amount per wheel notch (and per button step of a scroll bar).
    void setStep(int step) { m_nStep = step; }
    /// The wheel over the slider goes to its parent instead (a scroll bar's slider: the bar scrolls by the
    /// wheel's rule).
    void setWheelToParent(bool on) { m_bWheelToParent = on; }

    int getRange() const { return m_nRange; }
    int getScope() const { return m_nScope; }
    int getValue() const { return m_nValue; }
    int getStep() const { return m_nStep; }
    int getMaxValue() const { return m_nRange > m_nScope ? m_nRange - m_nScope : 0; }
    bool isHorizontal() const { return m_bHorizontal; }
    /// value / (range - 1); 0 when the range has fewer than two positions.
    float getFraction(int value) const;
    const std::shared_ptr<Grip>& getThumb() const { return m_pThumb; }

    /// The value from where the user dragged the thumb.
    void thumbChanged();
    /// The thumb's length and place from range, scope and value.
    void recalcThumb();
    /// The children-aligned step: minimum and maximum size allow for the thumb's.
    void setBestFit();
    /// One page towards the pointer; starts the repeat timer at the first.
    void timerPage();

    void onAlign() override { recalcThumb(); }
    void onMouse(unsigned id, UIA::MouseEventData* data) override;
    void onWheel(UIA::MouseWheelEventData* data) override;
    bool onKey(unsigned id, UIA::KeyEventData* data) override;
    void onTimer() override;
    void onStyleSheetChanged() override;

    /// The value changed through the user or an operation asked to emit.
    tValueSignal valueChanged;
    /// Left button released over the track.
    tMouseSignal released;
    /// The end of every thumb placement or thumb drag evaluation.
    tThumbSignal thumbPlaced;
    tMouseSignal doubleClicked;
    tMouseSignal rightClicked;

private:
    /// Clamped into 0 ... maxValue.
    int clampValue(long long value) const;
    /// Stores a new value, emits it when asked, repaints and places the thumb.
    void commit(int value, bool emit);
    int alongAxis(const GP::Point& p) const { return m_bHorizontal ? p.x : p.y; }

    int m_nRange = 0;
    int m_nScope = 1;
    int m_nValue = 0;
    int m_nStep = 1;
    bool m_bHorizontal = false;
    bool m_bWheelToParent = false;
    std::shared_ptr<Grip> m_pThumb;
    /// 0 idle, 1 the first page done, 2 repeating.
    int m_nPagingState = 0;
    /// Where the last mouse event was along the axis.
    int m_nPointer = 0;
};

/// A slider that covers the track before its thumb with a label ("label"), so that the chosen part of the
/// range shows highlighted. Its class name stays "Slider".
class BrightSlider : public Slider
{
public:
    BrightSlider();
    ~BrightSlider() override;

    const std::shared_ptr<Label>& getLabel() const { return m_pLabel; }

private:
    /// The label from the track's start to the thumb.
    void fill();

    std::shared_ptr<Label> m_pLabel;
};

} // namespace VX::TWL
