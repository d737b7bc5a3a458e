/*
 * Turns mouse, key and timer events into the button's signals: enter, leave, hover, press, repeat,
 * release and the clicks. One timer serves two purposes, the hover delay and the auto-repeat of a
 * held press, and m_bHoverPending tells which of them is running. Mouse presses end a pending
 * hover before they restart the timer for repeating.
 */
#include "vx/twl/Button.h"

#include "ControlKeys.h"
#include "vx/twl/Pane.h"
#include "vx/uia/EventData.h"

namespace VX::TWL
{

Button::~Button() = default;

const std::string& Button::getClassStatic()
{
    static const std::string s_strName("Button");
    return s_strName;
}

const std::string& Button::getClass() const
{
    return getClassStatic();
}

Button& Button::style(const std::string& text, const char* styleClass)
{
    setCanLeft(true);
    setCanOver(true);
    setCanHold(true);
    installTextPanelPainting();
    setInvalid(0);
    styleDefault(styleClass);
    setText(text);
    return *this;
}

// Delivers a hover that is still waiting, so listeners get the hover before the press, release or
// click that cut it short. The callers set the timer afresh right afterwards, since it was still
// counting for the hover.
void Button::endHover()
{
    if (!m_bHoverPending)
        return;
    m_aSignals.emit<eSignalHover>();
    m_bHoverPending = false;
}

void Button::onMouse(unsigned id, UIA::MouseEventData* data)
{
    // Without a pane there is no interval to ask for, and the delay becomes 0, the value used
    // below to stop the timer.
    const int repeatDelay =
        getPane() != nullptr ? getPane()->getCommonTimeInterval(Pane::eIntervalRepeatDelay) : 0;
    switch (id)
    {
    case eMouseEntered:
        m_aSignals.emit<eSignalEnter>();
        if (hoverDelay > 0)
        {
            m_bHoverPending = true;
            setTimer(hoverDelay);
        }
        break;
    case eMouseLeft:
        m_aSignals.emit<eSignalLeave>();
        m_bDoubleClick = false;
        // Leaving before the delay has passed drops the hover without a signal, unlike endHover().
        if (m_bHoverPending)
        {
            m_bHoverPending = false;
            setTimer(0);
        }
        break;
    case eMousePressed + 1:
    {
        m_bDoubleClick = false;
        endHover();
        setTimer(repeatDelay);
        const tSignalData record{data->modifiers, true, false};
        m_aSignals.emit<eSignalPress>(&record, data->position);
        break;
    }
    case eMouseDoubleClick + 1:
    {
        m_bDoubleClick = true;
        endHover();
        setTimer(repeatDelay);
        const tSignalData record{data->modifiers, true, true};
        m_aSignals.emit<eSignalPress>(&record, data->position);
        // The double click is reported at the second press; listeners that did not ask for double
        // clicks get a plain click whose record still carries the double flag.
        if (doubleClickSignal)
            m_aSignals.emit<eSignalDoubleClick>(&record);
        else
            m_aSignals.emit<eSignalClick>(&record);
        break;
    }
    case eMouseReleased + 1:
        endHover();
        setTimer(0);
        m_bDoubleClick = false;
        m_aSignals.emit<eSignalRelease>();
        break;
    case eMouseClick + 1:
    {
        endHover();
        setTimer(0);
        const tSignalData record{data->modifiers, true, m_bDoubleClick};
        m_bDoubleClick = false;
        m_aSignals.emit<eSignalClick>(&record);
        break;
    }
    case eMouseClick + 2:
        m_aSignals.emit<eSignalRightClick>(data);
        break;
    default:
        break;
    }
}

// A waiting hover fires once and does not restart the timer. Otherwise a press is being held: the
// first repeat comes after the repeat delay, and the timer is then set again with the
// shorter-lived repeat interval for the next one.
void Button::onTimer()
{
    if (m_bHoverPending)
    {
        m_bHoverPending = false;
        m_aSignals.emit<eSignalHover>();
        return;
    }
    m_aSignals.emit<eSignalRepeat>();
    if (getPane() != nullptr)
        setTimer(getPane()->getCommonTimeInterval(Pane::eIntervalRepeat));
}

void Button::click()
{
    const tSignalData record;
    m_aSignals.emit<eSignalClick>(&record);
}

// Takes Return in any modifier state and Space as isControlSpace() defines it; other keys return
// false. A held Return signals again with first false. A keyAction other than 1 or 2 still
// consumes the key but emits nothing.
bool Button::onKey(unsigned id, UIA::KeyEventData* data)
{
    if (id != UIA::eEventKeyDown)
        return false;
    const bool space = DETAIL::isControlSpace(data->key);
    if (!space && (data->key & DETAIL::s_nControlKeyCodeMask) != DETAIL::s_nControlKeyReturn)
        return false;
    const bool first = static_cast<const UIA::KeyDownEventData*>(data)->firstPress;
    // Space presses the button once, as a click does: holding it does not press again.
    if (space && !first)
        return true;
    // The key value is split by masks: 0x20000005 is code 5, Return, with modifiers 0x20000000.
    const tSignalData record{data->key & DETAIL::s_nControlKeyModifierMask, first, false};
    if (keyAction == 2)
        m_aSignals.emit<eSignalDoubleClick>(&record);
    else if (keyAction == 1)
        m_aSignals.emit<eSignalClick>(&record);
    return true;
}

} // namespace VX::TWL
