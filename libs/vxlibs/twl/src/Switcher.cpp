/*
 * A control that holds one integer from a range and moves to the next on a click or key press,
 * starting over after the last. step and setRange both go through setValue, which signals a change
 * and asks for a repaint. The drawer's frame hook turns the current value into an offset on the
 * animation frame.
 */
#include "vx/twl/Switcher.h"

#include "ControlKeys.h"
#include "vx/uia/EventData.h"

#include <climits>

namespace VX::TWL
{

Switcher::~Switcher() = default;

const std::string& Switcher::getClassStatic()
{
    static const std::string s_strName("Switcher");
    return s_strName;
}

const std::string& Switcher::getClass() const
{
    return getClassStatic();
}

Switcher& Switcher::style(const std::string& text, int first, int count, const char* styleClass)
{
    setCanLeft(true);
    setCanOver(true);
    setCanHold(true);
    setText(text);
    setRange(first, count, true);
    getDrawer().setFrameIndexHook([this](std::int32_t& index) { recalcAnimationIndex(index); });
    installTextPanelPainting();
    setInvalid(0);
    styleDefault(styleClass);
    setText(text);
    return *this;
}

void Switcher::setValue(int value, bool notify)
{
    if (value == m_nValue)
        return;
    // Stored before the signal goes out, so a listener that reads the value back gets the new one.
    m_nValue = value;
    if (notify)
        m_aSignals.emit<eSignalChanged>(value);
    setInvalid(0);
}

void Switcher::setRange(int first, int count, bool notify)
{
    m_nFirst = first;
    m_nCount = count;
    // In 64 bits: a range near the ends of int must not overflow.
    const long long last = static_cast<long long>(first) + count - 1;
    int value = m_nValue;
    if (value < first)
        value = first;
    else if (value > last)
        value = static_cast<int>(last);
    setValue(value, notify);
}

void Switcher::recalcAnimationIndex(int& index) const
{
    // Spreads the frames evenly over the values in integer arithmetic: with 8 frames and 4 values,
    // the second value adds 8 * 1 / 4 = 2 to the index. The count test also keeps the division
    // from hitting zero.
    if (m_nAnimationsForRange > 0 && m_nCount > 0)
        index += static_cast<int>(static_cast<long long>(m_nAnimationsForRange) *
                                  (static_cast<long long>(m_nValue) - m_nFirst) / m_nCount);
}

void Switcher::step()
{
    // With first 0 and count 3, value 2 gives 3, which equals first + count, so the switch returns
    // to 0. The INT_MAX test wraps a range that reaches past the end of int.
    const long long following = static_cast<long long>(m_nValue) + 1;
    const int next = following == static_cast<long long>(m_nFirst) + m_nCount || following > INT_MAX
                         ? m_nFirst
                         : static_cast<int>(following);
    setValue(next, true);
}

void Switcher::onMouse(unsigned id, UIA::MouseEventData* data)
{
    switch (id)
    {
    case eMouseClick + 1:
        step();
        break;
    case eMouseDoubleClick + 1:
        m_aSignals.emit<eSignalDoubleClick>(data);
        break;
    case eMouseClick + 2:
        m_aSignals.emit<eSignalRightClick>(data);
        break;
    default:
        break;
    }
}

bool Switcher::onKey(unsigned id, UIA::KeyEventData* data)
{
    if (id != UIA::eEventKeyDown)
        return false;
    // Return steps on every key-down, repeats included; a repeated Space is consumed without a
    // step.
    const bool space = DETAIL::isControlSpace(data->key);
    if (!space && (data->key & DETAIL::s_nControlKeyCodeMask) != DETAIL::s_nControlKeyReturn)
        return false;
    // Space steps once per press, as a click does: a held Space does not flip the switch back and forth.
    if (!space || static_cast<const UIA::KeyDownEventData*>(data)->firstPress)
        step();
    return true;
}

void Switcher::onStyleSheetChanged()
{
    // The present value is passed along as the fallback for a sheet that does not set the
    // property.
    m_nAnimationsForRange = getStyleProperty<int>("animations_for_range", m_nAnimationsForRange);
    TextPanel<Switcher>::onStyleSheetChanged();
}

} // namespace VX::TWL
