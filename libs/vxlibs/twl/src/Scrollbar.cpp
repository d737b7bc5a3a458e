/*
 * Combines two step buttons and a slider into one scroll bar. The slider holds range, scope, step
 * and value, and the bar's getters read them from there. Buttons, wheel and toScope() each work
 * out a new value and write it to the slider, whose valueChanged signal is passed on as
 * eSignalValue. refresh() decides from range and scope whether the parts are active, so it has to
 * run after either of them changes.
 */
#include "vx/twl/Scrollbar.h"

#include "vx/twl/Button.h"
#include "vx/twl/Grip.h"
#include "vx/twl/Slider.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace VX::TWL
{

Scrollbar::Scrollbar()
    : m_pDec(std::make_shared<Button>()), m_pInc(std::make_shared<Button>()),
      m_pSlider(std::make_shared<Slider>())
{
    insertChild(m_pDec, "dec");
    insertChild(m_pSlider, "value");
    insertChild(m_pInc, "inc");
    m_pSlider->setWheelToParent(true);
    m_pDec->setCanFocus(false);
    m_pSlider->setCanFocus(false);
    m_pInc->setCanFocus(false);

    // A press steps once at once, and each repeat signal adds one more step.
    m_pDec->connect<Button::eSignalPress>([this](const Button::tSignalData*, const GP::Point&)
                                          { addValue(-1); });
    m_pDec->connect<Button::eSignalRepeat>([this] { addValue(-1); });
    m_pInc->connect<Button::eSignalPress>([this](const Button::tSignalData*, const GP::Point&)
                                          { addValue(1); });
    m_pInc->connect<Button::eSignalRepeat>([this] { addValue(1); });

    m_pSlider->getThumb()->pressed.connect([this](const UIA::MouseEventData* data)
                                           { m_aSignals.emit<eSignalThumbPressed>(data); });
    m_pSlider->valueChanged.connect([this](int value, float) { m_aSignals.emit<eSignalValue>(value); });
    m_pSlider->getThumb()->released.connect([this](const UIA::MouseEventData* data)
                                            { m_aSignals.emit<eSignalThumbReleased>(data); });

    setFlex(m_pSlider);
    setChildsAlignedFunction(&Bar::setBreadthBestFit);
    setAlign();
    refresh();
}

Scrollbar::~Scrollbar()
{
    // The children may be held elsewhere: none of them may call back into a scroll bar that is gone.
    m_pDec->connect<Button::eSignalPress>(nullptr);
    m_pDec->connect<Button::eSignalRepeat>(nullptr);
    m_pInc->connect<Button::eSignalPress>(nullptr);
    m_pInc->connect<Button::eSignalRepeat>(nullptr);
    m_pSlider->getThumb()->pressed.reset();
    m_pSlider->getThumb()->released.reset();
    m_pSlider->valueChanged.reset();
}

const std::string& Scrollbar::getClassStatic()
{
    static const std::string s_strName("Scrollbar");
    return s_strName;
}

const std::string& Scrollbar::getClass() const
{
    return getClassStatic();
}

Scrollbar& Scrollbar::style(bool horizontal, int range, int scope, const char* styleClass)
{
    Bar::style(horizontal ? eAlignLeftToRight : eAlignTopToBottom, styleClass);
    m_pSlider->style(horizontal, range, scope, styleClass);
    m_pDec->style("", styleClass);
    m_pInc->style("", styleClass);
    // The smallest length holds both buttons, the thumb's minimum and the two gaps between the
    // three parts: with buttons of 16, a thumb of 20 and a spacing of 2 that is 56. It is computed
    // after the children are styled, as their sizes enter the sum.
    const GP::Point& thumb = m_pSlider->getThumb()->getMinSize();
    if (horizontal)
        setMinSize(GP::Point{2 * getSpacing() + m_pInc->getSize().x + m_pDec->getSize().x + thumb.x,
                             getMinSize().y});
    else
        setMinSize(GP::Point{getMinSize().x,
                             m_pInc->getSize().y + m_pDec->getSize().y + thumb.y + 2 * getSpacing()});
    refresh();
    return *this;
}

void Scrollbar::refresh()
{
    // The content fits, with a range equal to the scope included. Autohide goes before dormancy:
    // it switches off the whole bar, dormancy just the three parts. With neither set, the parts
    // keep their state.
    if (m_pSlider->getRange() <= m_pSlider->getScope())
    {
        if (m_bAutohide)
            setActive(false);
        else if (m_bCanDormant)
        {
            m_pDec->setActive(false);
            m_pInc->setActive(false);
            m_pSlider->setActive(false);
        }
        return;
    }
    // There is something to scroll again, but the buttons come back only if they are wanted at
    // all.
    m_pDec->setActive(m_bShowButtons);
    m_pInc->setActive(m_bShowButtons);
    m_pSlider->setActive(true);
    if (m_bAutohide)
        setActive(true);
}

void Scrollbar::setRange(int range, int scope)
{
    m_pSlider->setRange(range, scope, true);
    refresh();
}

void Scrollbar::setValue(int value, bool emit)
{
    m_pSlider->setValue(value, emit);
}

int Scrollbar::getValue() const
{
    return m_pSlider->getValue();
}

int Scrollbar::getScope() const
{
    return m_pSlider->getScope();
}

int Scrollbar::getMaxValue() const
{
    return m_pSlider->getMaxValue();
}

void Scrollbar::addValue(int steps)
{
    // The sum is formed in 64 bits, as steps times step size could overflow an int, and is then
    // held within the slider's limits: value 95 with a step of 10 and a maximum of 100 ends at
    // 100.
    m_pSlider->setValue(
        int(std::clamp<std::int64_t>(std::int64_t(getValue()) + std::int64_t(steps) * m_pSlider->getStep(), 0,
                                     getMaxValue())),
        true);
    refresh();
}

void Scrollbar::setStepSize(int step)
{
    m_pSlider->setStep(step);
}

// Scrolls as little as needed to bring a position into view. With value 20 and scope 10, positions
// 20 to 29 are visible: 25 changes nothing, 15 sets the value to 15, and 35 sets it to 26, which
// makes 35 the last one visible. A negative position is ignored.
void Scrollbar::toScope(int position)
{
    if (position < 0)
        return;
    const int value = getValue();
    if (position < value)
        m_pSlider->setValue(std::min(position, getMaxValue()), true);
    else if (std::int64_t(position) >= std::int64_t(value) + getScope())
        m_pSlider->setValue(
            int(std::clamp<std::int64_t>(std::int64_t(position) + 1 - getScope(), 0, getMaxValue())), true);
}

void Scrollbar::setAutohide(bool on)
{
    m_bAutohide = on;
    refresh();
}

bool Scrollbar::isDormant() const
{
    return m_bCanDormant && m_pSlider->getScope() >= m_pSlider->getRange();
}

// Converts the visible length to pixels, asks how many of them a notch covers and converts back to
// value units, with one slider step as the minimum. m_nWheelUnitLength divides the result, so it
// must not be 0.
double Scrollbar::getWheelStep() const
{
    const std::int64_t visible = std::int64_t(getScope()) * m_nWheelUnitLength;
    const double pixels = WheelStep::pixelsPerNotch(int(std::min<std::int64_t>(visible, INT_MAX)));
    return std::max(double(m_pSlider->getStep()), pixels / m_nWheelUnitLength);
}

int Scrollbar::getWheelTarget(double notches)
{
    const int value = getValue();
    // The value was changed by something other than the wheel since the last notch, so the rest
    // kept from that notch no longer belongs to it.
    if (value != m_nWheelValue)
        m_aWheel.reset();
    const std::int64_t wanted = std::int64_t(value) + m_aWheel.add(notches * getWheelStep());
    const int target = int(std::clamp<std::int64_t>(wanted, 0, getMaxValue()));
    // Pressed against an end, a rest would only delay the way back.
    if (target != wanted)
        m_aWheel.reset();
    // Stored for the comparison at the next call. A caller has to apply the target, otherwise that
    // call finds another value and drops the rest.
    m_nWheelValue = target;
    return target;
}

void Scrollbar::scrollByWheel(double notches)
{
    m_pSlider->setValue(getWheelTarget(notches), true);
    refresh();
}

void Scrollbar::onWheel(UIA::MouseWheelEventData* data)
{
    if (data->axis != (isHorizontal() ? 0u : 1u))
        return;
    scrollByWheel(WheelStep::notchesOf(*data));
}

} // namespace VX::TWL
