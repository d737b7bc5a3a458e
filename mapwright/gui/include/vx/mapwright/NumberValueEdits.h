#pragma once

#include "vx/mapwright/IWidgetCreator.h"
#include "vx/mapwright/Multiple.h"
#include "vx/twl/Bar.h"

#include <boost/signals2/signal.hpp>

#include <memory>
#include <string>

namespace VX::TWL
{
class DraggerableValueEdit;
class Slider;
} // namespace VX::TWL

namespace VX
{

/// A labelled horizontal slider over 0 to a maximum ("Label", "Slider"), optionally reversed: it emits
/// every step of a drag. Used on the main thread.
class SliderEdit : public TWL::Bar, public IWidgetCreator
{
public:
    enum eValueOrder : unsigned
    {
        eNormal = 0,
        eReversed = 1,
    };

    SliderEdit(const std::string& title, unsigned maximum, eValueOrder order = eNormal);
    ~SliderEdit() override;

    /// Moves the slider without a signal; several values show the value carried.
    void setValue(Multiple<unsigned> value);

    const std::shared_ptr<TWL::Slider>& getSlider() const { return m_pSlider; }

    boost::signals2::signal<void(unsigned)> valueChanged;

private:
    void onSliderChange(int position, float fraction);
    unsigned toValue(unsigned position) const;

    unsigned m_nMaximum;
    eValueOrder m_eOrder;
    std::shared_ptr<TWL::Slider> m_pSlider;
};

/// A labelled number ("Label", "Edit", "RightLabel" with the unit) that the user drags or types, 0 to 127
/// at first. While the user drags it, the main window is marked as dragging (`ValueDragging`). Where 0 is
/// no valid value (`m_zeroAllowed` false) a 0 puts the last value back without a signal.
class OneValueEdit : public TWL::Bar, public IWidgetCreator
{
public:
    OneValueEdit(const std::string& title, const std::string& unitText = "", bool noteNames = false);
    ~OneValueEdit() override;

    /// Values first to first + count - 1; "hasBigValues" from 1000 values on.
    void setRange(int first, int count, bool notify);
    /// "..." for several values; a refused 0 shows the last value.
    void setValue(Multiple<int> value, bool notify);

    const std::shared_ptr<TWL::DraggerableValueEdit>& getEdit() const { return m_pEdit; }

    boost::signals2::signal<void(int)> valueChanged;
    /// The last value passed on by `valueChanged`.
    int m_lastValue = 1;
    bool m_zeroAllowed = true;

private:
    void emitValueChanged(int value);

    std::shared_ptr<TWL::DraggerableValueEdit> m_pEdit;
};

/// The rule between the two numbers of a range edit.
class RangeEditValueValidator
{
public:
    /// Bit values: 1 the minimum must not exceed the maximum, 2 the two must differ; 0 no rule.
    enum eValidationOption : unsigned
    {
        eNoRule = 0,
        eMinNotAboveMax = 1,
        eMinDiffersFromMax = 2,
    };

    explicit RangeEditValueValidator(eValidationOption option) : m_eOption(option) {}

    bool acceptsMinimum(int minimum, int maximum) const;
    bool acceptsMaximum(int maximum, int minimum) const;
    eValidationOption getOption() const { return m_eOption; }

private:
    eValidationOption m_eOption;
};

/// A minimum and a maximum in two rows ("FirstRow", "SecondRow", each "LeftLabel", "MidLabel", "Edit",
/// "RightLabel"). A value that breaks the rule is refused: the accepted one is put back (and, passing
/// the rule, emitted again). Labels "CCW" and "CW" are shown as pictures ("hasImage").
class RangeEdit : public TWL::Bar, public IWidgetCreator, public RangeEditValueValidator
{
public:
    RangeEdit(const std::string& title, const std::string& minLabel, const std::string& maxLabel,
              const std::string& unitText, eValidationOption option = eNoRule, bool noteNames = false);
    ~RangeEdit() override;

    void setRange(int first, int count, bool notify);
    /// Shows both and takes the values after clamping as the accepted pair.
    void setValues(Multiple<int> minimum, Multiple<int> maximum, bool notify);

    const std::shared_ptr<TWL::DraggerableValueEdit>& getMinEdit() const { return m_pMinEdit; }
    const std::shared_ptr<TWL::DraggerableValueEdit>& getMaxEdit() const { return m_pMaxEdit; }
    int getAcceptedMinimum() const { return m_nAcceptedMin; }
    int getAcceptedMaximum() const { return m_nAcceptedMax; }

    boost::signals2::signal<void(int)> minValueChanged;
    boost::signals2::signal<void(int)> maxValueChanged;

private:
    std::shared_ptr<TWL::DraggerableValueEdit> addRow(const char* rowName, const std::string& leftText,
                                                      const std::string& midText, const char* image,
                                                      const std::string& unitText, bool noteNames);
    void onMinValueChanged(int value);
    void onMaxValueChanged(int value);

    int m_nAcceptedMin = 0;
    int m_nAcceptedMax = 0;
    std::shared_ptr<TWL::DraggerableValueEdit> m_pMinEdit;
    std::shared_ptr<TWL::DraggerableValueEdit> m_pMaxEdit;
};

} // namespace VX
