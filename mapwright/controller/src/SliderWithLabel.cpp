/*
 * A slider beside a label that shows its position counted from 1. A move by the user updates the
 * label at once but only marks a report as pending; the timer delivers the latest value after
 * s_nReportDelayMS without a further change. Values set through setCurrentValue update label and
 * slider without starting that delay.
 */
#include "vx/mapwright/SliderWithLabel.h"

#include "vx/gp/Timer.h"
#include "vx/twl/Label.h"
#include "vx/twl/Slider.h"

#include <string>

namespace VX
{

namespace
{

std::uint32_t nowInMS()
{
    return std::uint32_t(GP::Timer::convertTicksToMS(GP::Timer::getCurrentTicks()));
}

} // namespace

SliderWithLabel::SliderWithLabel(std::uint32_t first, int count, const tCallback& callback)
    : m_fnCallback(callback), m_nFirst(first), m_nCount(count), m_nCurrentValue(first)
{
    createWidgets();
}

SliderWithLabel::~SliderWithLabel() = default;

void SliderWithLabel::createWidgets()
{
    style(TWL::eAlignLeftToRight, nullptr);
    styleBreadthMax();

    m_pValueLabel = std::make_shared<TWL::Label>();
    m_pValueLabel->style("", nullptr);
    insertChild(m_pValueLabel, "SliderWithLabel");
    m_pValueLabel->setAttribute("ShowActive", "false");

    m_pSlider = std::make_shared<TWL::BrightSlider>();
    insertChild(m_pSlider, "SliderWithLabel");
    m_pSlider->style(true, m_nCount, int(m_nFirst), nullptr);
    // The slider is a child: it never outlives this widget.
    m_pSlider->valueChanged.connect([this](int position, float) { onValueChange(position); });

    updateLabel(std::uint32_t(m_pSlider->getValue()));
    setFlex(0);
}

void SliderWithLabel::updateLabel(std::uint32_t value)
{
    // Widened before adding, so the largest 32-bit value shows as 4294967296 and does not wrap to
    // 0.
    m_pValueLabel->setText(std::to_string(std::uint64_t(value) + 1));
}

void SliderWithLabel::onValueChange(int position)
{
    const auto value = std::uint32_t(position);
    if (value == m_nCurrentValue)
        return;
    m_nCurrentValue = value;
    updateLabel(value);
    m_bPending.exchange(true);
    // Each change restarts the delay, so a continuous drag ends in one report.
    m_nLastChangeMS = nowInMS();
    setTimer(1);
}

void SliderWithLabel::onTimer()
{
    if (!m_bPending.load())
        return;
    const std::uint32_t now = nowInMS();
    // Unsigned subtraction stays right when the millisecond counter wraps: from 4294967290 to 10
    // it gives 16.
    if (now - m_nLastChangeMS < s_nReportDelayMS)
    {
        setTimer(1);
        return;
    }
    m_nLastChangeMS = now;
    // A widget built without a function reports to nobody rather than failing in the timer tick.
    if (m_fnCallback)
        m_fnCallback(m_nCurrentValue);
    m_bPending.exchange(false);
}

void SliderWithLabel::setCurrentValue(std::uint32_t value)
{
    updateLabel(value);
    if (value == m_nCurrentValue)
        return;
    // Stored before the slider moves, so a change signal for this value would be ignored by
    // onValueChange.
    m_nCurrentValue = value;
    m_pSlider->setValue(int(value), false);
}

void SliderWithLabel::setLabelVisible(bool visible)
{
    m_pValueLabel->setVisible(visible);
}

void SliderWithLabel::setLabelActive(bool active)
{
    m_pValueLabel->removeFromCache();
    m_pValueLabel->setAttribute("ShowActive", active ? "true" : "false");
}

} // namespace VX
