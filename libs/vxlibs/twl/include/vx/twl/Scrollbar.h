#pragma once

#include "vx/twl/Bar.h"
#include "vx/twl/ControlSignals.h"
#include "vx/twl/WheelStep.h"

#include <memory>

namespace VX::TWL
{

class Button;
class Slider;

/// A bar of a decrement button ("dec"), a slider ("value") and an increment button ("inc"); the slider holds
/// range, scope, value and step. When there is nothing to scroll it can leave the layout (autohide) or show
/// an empty track in the dormant state. The mouse wheel over it (or over the view that hands it its wheel)
/// scrolls by `WheelStep`'s rule.
class Scrollbar : public Bar
{
public:
    using tSignals = DETAIL::ControlSignals<void(const UIA::MouseEventData*),  // 0 thumb pressed
                                            void(int),                         // 1 value changed
                                            void(const UIA::MouseEventData*)>; // 2 thumb released
    enum eSignal : std::size_t
    {
        eSignalThumbPressed = 0,
        eSignalValue = 1,
        eSignalThumbReleased = 2,
    };

    Scrollbar();
    ~Scrollbar() override;

    /// Replaces the slot of signal N.
    template <std::size_t N>
    void connect(const typename tSignals::template tSlot<N>& slot)
    {
        m_aSignals.connect<N>(slot);
    }

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// Direction and style class of the bar, the slider's style, empty buttons, and a minimum length that
    /// fits both buttons and the thumb.
    Scrollbar& style(bool horizontal, int range, int scope, const char* styleClass);

    void setRange(int range, int scope);
    /// Clamped into 0 ... maxValue; no refresh.
    void setValue(int value, bool emit);
    int getValue() const;
    int getScope() const;
    int getMaxValue() const;
    /// n steps forward (negative: back), notifying, then a refresh.
    void addValue(int steps);
    void setStepSize(int step);
    /// The pixels one unit of the value spans: 1 for a bar that counts pixels (the default), a row's length
    /// for a list that counts rows. The wheel's rule is one of pixels.
    void setWheelUnitLength(int pixels) { m_nWheelUnitLength = pixels > 0 ? pixels : 1; }
    int getWheelUnitLength() const { return m_nWheelUnitLength; }
    /// The units one notch of the wheel moves: the rule's pixels for the scope's length, at least the step.
    double getWheelStep() const;
    /// The value `notches` of the wheel move to, within 0 ... maxValue; what is left of a part unit is kept
    /// for the next move (dropped when the value was moved otherwise meanwhile, or at an end). The caller
    /// applies it.
    int getWheelTarget(double notches);
    /// Moves the value by `notches` of the wheel, notifying; then a refresh.
    void scrollByWheel(double notches);
    /// Scrolls as little as makes the position visible; negative positions are ignored.
    void toScope(int position);
    /// Which children are active (or whether the bar is) for the current range and scope.
    void refresh();
    void setAutohide(bool on);
    /// Takes effect at the next refresh.
    void setCanDormantState(bool on) { m_bCanDormant = on; }
    /// Takes effect at the next refresh.
    void setShowIncDecButtons(bool on) { m_bShowButtons = on; }

    const std::shared_ptr<Button>& getDecButton() const { return m_pDec; }
    const std::shared_ptr<Button>& getIncButton() const { return m_pInc; }
    const std::shared_ptr<Slider>& getSlider() const { return m_pSlider; }

    bool isDormant() const override;
    void onWheel(UIA::MouseWheelEventData* data) override;

private:
    tSignals m_aSignals;
    std::shared_ptr<Button> m_pDec;
    std::shared_ptr<Button> m_pInc;
    std::shared_ptr<Slider> m_pSlider;
    bool m_bAutohide = false;
    bool m_bCanDormant = false;
    bool m_bShowButtons = true;
    int m_nWheelUnitLength = 1;
    WheelAccumulator m_aWheel;
    /// Where the last wheel move left the value.
    int m_nWheelValue = 0;
};

} // namespace VX::TWL
