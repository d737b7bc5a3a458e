#pragma once

#include "vx/twl/Bar.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace VX::TWL
{
class Label;
class Slider;
} // namespace VX::TWL

namespace VX
{

/// A horizontal slider with its value, counted from 1, in a label beside it. The owner hears of a user's
/// change only once the slider has rested for 200 ms, with the value where it rests; values set from code
/// are never reported. Its class name stays "Bar".
class SliderWithLabel : public TWL::Bar
{
public:
    using tCallback = std::function<void(std::uint32_t)>;

    /// The time a value must rest before it is reported.
    static constexpr std::uint32_t s_nReportDelayMS = 200;

    /// `first`: the slider's page size (0 counts as 1) and the current value; `count` positions.
    SliderWithLabel(std::uint32_t first, int count, const tCallback& callback);
    ~SliderWithLabel() override;

    /// Shows a value from elsewhere (the device): the label, and the slider without a report.
    void setCurrentValue(std::uint32_t value);
    std::uint32_t getCurrentValue() const { return m_nCurrentValue; }
    void setLabelVisible(bool visible);
    /// Attribute "ShowActive" of the value label, "true" or "false".
    void setLabelActive(bool active);

    const std::shared_ptr<TWL::Label>& getValueLabel() const { return m_pValueLabel; }
    const std::shared_ptr<TWL::Slider>& getSlider() const { return m_pSlider; }

    void onTimer() override;

private:
    void createWidgets();
    void onValueChange(int position);
    /// value + 1 in decimal.
    void updateLabel(std::uint32_t value);

    std::shared_ptr<TWL::Label> m_pValueLabel;
    std::shared_ptr<TWL::Slider> m_pSlider;
    tCallback m_fnCallback;
    std::uint32_t m_nFirst;
    int m_nCount;
    std::uint32_t m_nCurrentValue;
    std::atomic<bool> m_bPending{false};
    /// Milliseconds of the tick clock, truncated to 32 bits: differences stay right across a wrap.
    std::uint32_t m_nLastChangeMS = 0;
};

} // namespace VX
