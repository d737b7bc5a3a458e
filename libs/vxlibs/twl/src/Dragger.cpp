/*
 * Holds an integer between m_nMinimum and m_nMinimum + m_nCount - 1 and lets the mouse, the wheel,
 * keys or text change it. These inputs end in setValue, which limits the value, stores it and
 * emits the change. In float mode the integer is a step index that toFloatValue maps onto the
 * float range. A drag runs from press through grabCursor to endDrag, and its anchors are static,
 * so all draggers share them and one drag at a time is assumed.
 */
#include "vx/twl/Dragger.h"

#include "ControlKeys.h"
#include "vx/gp/Format.h"
#include "vx/twl/Pane.h"
#include "vx/uia/EventData.h"
#include "vx/uia/backend/Keys.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace VX::TWL
{

int Dragger::s_iStart = 0;
int Dragger::s_iDrag = 0;
bool Dragger::s_bShiftPressed = false;

namespace
{

using tKeys = UIA::DETAIL::Keys;

/// The steps of Page Up and Page Down.
constexpr long long s_nPageSteps = 10;

/// A double on the int scale: truncated towards zero, limited to the ints (NaN gives 0).
int draggerTruncate(double value)
{
    // NaN is the one value unequal to itself. It and the values beyond the int range are dealt
    // with before the cast, because converting them to int is undefined behaviour.
    if (!(value == value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

/// A 64-bit sum on the int scale.
int draggerClamp(long long value)
{
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

/// The text with its surrounding ASCII white space removed; false when it holds a byte outside ASCII.
bool draggerTrimAscii(const std::string& text, std::string& out)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 0x7F)
            return false;
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    out = text.substr(first, last - first);
    return true;
}

} // namespace

Dragger::~Dragger()
{
    // A dragger destroyed in the middle of a drag still gives the pane its normal cursor back.
    endDrag();
}

const std::string& Dragger::getClassStatic()
{
    static const std::string s_strName("Dragger");
    return s_strName;
}

const std::string& Dragger::getClass() const
{
    return getClassStatic();
}

Dragger& Dragger::style(const std::string& text, int minimum, int count, eWidgetAlignment orientation,
                        const char* styleClass, bool notify)
{
    if (orientation != m_eOrientation)
    {
        m_eOrientation = orientation;
        setAlign();
    }
    setCanOver(true);
    setRange(minimum, count, notify);
    floatMode = 0;
    // The drawer asks for its frame through this hook, so the picture follows the value without a
    // separate update.
    m_aDrawer.setFrameIndexHook([this](std::int32_t& index) { recalcAnimationIndex(index); });
    setPaintFunction([](const Dragger& dragger, PaintContext& context)
                     { dragger.drawDraggerWithValue(dragger.m_aDrawer, context); });
    setInvalid(0);
    setText(text);
    styleDefault(styleClass);
    return *this;
}

float Dragger::toFloatValue(int value) const
{
    // With a minimum of 0 and a step of 0.25, index 3 gives 0.75. The last index may overshoot
    // when the step doesn't divide the range, hence the limit at the maximum.
    const float f = m_fFloatMinimum + static_cast<float>(value) * m_fFloatStep;
    if (f < m_fFloatMinimum)
        return m_fFloatMinimum;
    return f < m_fFloatMaximum ? f : m_fFloatMaximum;
}

void Dragger::setValue(int value, bool notify)
{
    // Removing an invalid text counts as a change even when the number stays the same: without
    // this flag the early return would leave the old text on screen.
    const bool hadInvalidText = !m_strInvalidValueText.empty();
    m_strInvalidValueText.clear();
    // Computed in 64 bits, as the sum may pass the int limit. With minimum 10 and count 5 the last
    // value is 14. The cast below is reached only when an int is greater than last, so last fits.
    const long long last = static_cast<long long>(m_nMinimum) + m_nCount - 1;
    if (value < m_nMinimum)
        value = m_nMinimum;
    else if (value > last)
        value = static_cast<int>(last);
    if (value == m_nValue && !hadInvalidText)
        return;
    // Stored before the signal, so a listener that asks for the value gets the new one.
    m_nValue = value;
    if (notify)
        m_aSignals.emit<eSignalValueChanged>(m_nValue, toFloatValue(m_nValue));
    setInvalid(0);
}

void Dragger::setRange(int minimum, int count, bool notify)
{
    // The range holds at least one value, the minimum, which also keeps divisions by m_nCount away
    // from zero.
    if (count < 1)
        count = 1;
    // setValue returns early when the number survives the new range, so the repaint for a changed
    // range has to be asked for here.
    if (minimum != m_nMinimum || count != m_nCount)
        setInvalid(0);
    m_nMinimum = minimum;
    m_nCount = count;
    // Setting the present value again pulls it into the new range: 20 becomes 9 with minimum 0 and
    // count 10.
    setValue(m_nValue, notify);
    floatMode = 0;
}

void Dragger::setRangeFloat(float a, float b, float step, bool notify)
{
    // The ends may come in either order; the smaller one becomes the minimum.
    m_fFloatMinimum = a < b ? a : b;
    m_fFloatMaximum = a < b ? b : a;
    m_fFloatStep = step;
    // In double and limited: a zero or tiny step must not overflow the count.
    const double steps = (static_cast<double>(m_fFloatMaximum) - m_fFloatMinimum) / step + 0.5;
    // The count includes both ends: 0 to 1 in steps of 0.25 gives 4.5, cut to 4, plus one makes 5
    // values, indices 0 to 4. A result already at INT_MAX isn't incremented, since that would
    // overflow.
    int count = draggerTruncate(steps);
    count = count < INT_MAX ? count + 1 : INT_MAX;
    if (count < 1)
        count = 1;
    if (m_nMinimum != 0 || m_nCount != count)
        setInvalid(0);
    m_nMinimum = 0;
    m_nCount = count;
    setValue(m_nValue, notify);
    floatMode = 1;
}

void Dragger::setPixelRange(int pixelRange, int fineFactor)
{
    m_nFineFactor = fineFactor;
    // The unit is a pixel divided by fineFactor: 200 pixels, factor 10 and 100 values give 20 per
    // step, which is 2 pixels normally and 20 with Shift. The count is read now, so call this
    // again after the range changes. The lower limit keeps the division in onMouse away from zero.
    const float perStep = static_cast<float>(fineFactor) * static_cast<float>(pixelRange) / m_nCount;
    m_fPixelsPerStep = perStep > 0.001f ? perStep : 0.001f;
}

void Dragger::setInvalidValue(const GP::CharSequence<char>& text)
{
    // Shown in place of the value until the next setValue clears it; the number itself stays as it
    // was.
    m_strInvalidValueText = text.toString();
    setInvalid(0);
}

void Dragger::setText(const std::string& text)
{
    m_strText = text;
    setInvalid(0);
}

std::string Dragger::getValueText() const
{
    // A malformed owner format shows the default one rather than failing the paint.
    try
    {
        if (floatMode != 0)
            return GP::format(valueFormat.empty() ? "%.2f" : valueFormat.c_str(), toFloatValue(m_nValue));
        return GP::format(valueFormat.empty() ? "%d" : valueFormat.c_str(), m_nValue);
    }
    catch (const boost::io::format_error&)
    {
        return floatMode != 0 ? GP::format("%.2f", toFloatValue(m_nValue)) : GP::format("%d", m_nValue);
    }
}

bool Dragger::setValueFromText(const std::string& text, bool notify)
{
    std::string number;
    if (!draggerTrimAscii(text, number) || number.empty())
        return false;
    const char* begin = number.c_str();
    char* end = nullptr;
    if (floatMode != 0)
    {
        // One decimal number: no white space inside, no hexadecimal, infinity or NaN.
        for (const char c : number)
            if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
                  c == 'e' || c == 'E'))
                return false;
        const double x = std::strtod(begin, &end);
        if (end != begin + number.size() || !std::isfinite(x))
            return false;
        // Adding 0.5 rounds to the nearest step: with minimum 0 and step 0.25, 0.6 gives 2.9, so
        // index 2, shown as 0.50. Results outside the range are limited by setValue.
        setValue(draggerTruncate((x - m_fFloatMinimum) / m_fFloatStep + 0.5), notify);
        return true;
    }
    // A sign is accepted in the first place only, so "1.5" or "1-2" is refused instead of being
    // read as 1.
    for (std::size_t i = 0; i < number.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(number[i])) &&
            !(i == 0 && (number[i] == '-' || number[i] == '+')))
            return false;
    // A lone sign passes the loop above, but then nothing is converted and end stays at begin,
    // which the next check refuses. Numbers too long for 64 bits come back as the nearest limit,
    // and draggerClamp takes them to the int range.
    const long long n = std::strtoll(begin, &end, 10);
    if (end != begin + number.size())
        return false;
    setValue(draggerClamp(n), notify);
    return true;
}

void Dragger::grabCursor()
{
    // Both press and drag events call this; the flag lets the cursor change and the start signal
    // happen once per drag.
    if (m_bDragging)
        return;
    if (Pane* pane = getPane())
        pane->setCursor(isHorizontal() ? eCursorResizeLeftRight : eCursorResizeUpDown);
    m_aSignals.emit<eSignalStartDrag>();
    // Read after the signal, so a value set by a listener at the start of the drag becomes the
    // anchor.
    s_iStart = m_nValue;
    m_bDragging = true;
}

void Dragger::endDrag()
{
    // Release, hiding and destruction all come here, so a call without a running drag must leave
    // the cursor alone.
    if (!m_bDragging)
        return;
    m_bDragging = false;
    if (Pane* pane = getPane())
        pane->resetCursor();
}

void Dragger::recalcAnimationIndex(std::int32_t& index) const
{
    // Spreads the values over the frames so that the first gets offset 0 and the last the final
    // frame: with 128 values from 0 and 64 frames, 64 gives 64 * 63 / 127 = 31 and 127 gives 63.
    // The product is taken in 64 bits. A count of 1 is left out, as it would divide by zero.
    if (m_nAnimationsForRange > 0 && m_nCount > 1)
        index += static_cast<std::int32_t>((static_cast<long long>(m_nValue) - m_nMinimum) *
                                           (m_nAnimationsForRange - 1) / (m_nCount - 1));
}

void Dragger::drawDraggerWithValue(const PanelDrawer& drawer, PaintContext& context) const
{
    drawer.drawPanelItem(*this, context);
    // An invalid text takes the place of the number. With a label the two share one rectangle,
    // label at the left and value at the right; without one the value is drawn alone.
    const std::string value = m_strInvalidValueText.empty() ? getValueText() : m_strInvalidValueText;
    if (m_strText.empty())
    {
        drawer.drawTextItem(*this, value, context, eRotationNone);
        return;
    }
    const Margin& margin = getMargin();
    const GP::Rect content{margin.left, margin.top, getSize().x - margin.right, getSize().y - margin.bottom};
    drawer.drawTextItemInRect(*this, m_strText, content, context, eAlignLeft, eRotationNone);
    drawer.drawTextItemInRect(*this, value, content, context, eAlignRight, eRotationNone);
}

int Dragger::axisPosition(const GP::Point& local) const
{
    // Screen coordinates keep the distance right even if the widget itself moves during the drag.
    const GP::Point screen = getTranslatedLocalToScreen(local);
    return isHorizontal() ? screen.x : screen.y;
}

void Dragger::onShow(bool shown)
{
    // A hidden widget may not see the release, so the drag ends here and the cursor is restored.
    if (!shown)
        endDrag();
}

void Dragger::onMouse(unsigned id, UIA::MouseEventData* data)
{
    switch (id)
    {
    case eMousePressed + 1:
        // The anchor is taken on every press. With grabOnDragOnly the grab waits for the first
        // drag event, so a plain click neither changes the cursor nor emits the start signal.
        s_iDrag = axisPosition(data->position);
        s_bShiftPressed = (data->modifiers & UIA::eModShift) != 0;
        if (!grabOnDragOnly)
            grabCursor();
        break;
    case eMouseDragged + 1:
    {
        grabCursor();
        const int position = axisPosition(data->position);
        const bool shift = (data->modifiers & UIA::eModShift) != 0;
        if (shift != s_bShiftPressed)
        {
            // Re-anchored: pressing or releasing Shift never makes the value jump.
            s_bShiftPressed = shift;
            s_iDrag = position;
            s_iStart = m_nValue;
            break;
        }
        // Positive distance means a larger value. In the two orientations named here the value
        // grows with the screen position; in the others it grows against it, so moving up from 300
        // to 280 gives 20.
        long long d = m_eOrientation == eAlignLeftToRight || m_eOrientation == eAlignTopToBottom
                          ? static_cast<long long>(position) - s_iDrag
                          : static_cast<long long>(s_iDrag) - position;
        // With fineFactor 10 and m_fPixelsPerStep 20, 6 pixels make 60 / 20 = 3 steps, but with
        // Shift 6 / 20 gives none yet. The distance is counted from the anchor and not from the
        // last event, so small movements add up.
        if (!shift)
            d *= m_nFineFactor;
        const long long steps = draggerTruncate(static_cast<float>(d) / m_fPixelsPerStep);
        const int value = draggerClamp(steps + s_iStart);
        // Skipping an equal value also keeps an invalid text on display until the drag has moved
        // by a whole step.
        if (value != m_nValue)
            setValue(value, true);
        break;
    }
    case eMouseReleased + 1:
        endDrag();
        m_aSignals.emit<eSignalReleased>(data);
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

void Dragger::onWheel(UIA::MouseWheelEventData* data)
{
    // In 64 bits, so that adding or subtracting near the int limits can't overflow before
    // draggerClamp.
    const long long delta = data->delta;
    const long long value = m_eOrientation == eAlignTopToBottom || m_eOrientation == eAlignRightToLeft
                                ? m_nValue + delta
                                : m_nValue - delta;
    setValue(draggerClamp(value), true);
}

bool Dragger::onKey(unsigned id, UIA::KeyEventData* data)
{
    if (id != UIA::eEventKeyDown)
        return false;
    // The key word carries modifiers as well as the code; they are masked off to compare keys, and
    // Shift is read from the full word further down.
    const std::uint32_t code = data->key & DETAIL::s_nControlKeyCodeMask;
    // Whatever the axis: a page is ten steps, Home and End the range's ends.
    switch (code)
    {
    case tKeys::eKeyPageUp:
    case tKeys::eKeyPageDown:
        setValue(draggerClamp(static_cast<long long>(m_nValue) +
                              (code == tKeys::eKeyPageUp ? s_nPageSteps : -s_nPageSteps)),
                 true);
        return true;
    case tKeys::eKeyHome:
        setValue(m_nMinimum, true);
        return true;
    case tKeys::eKeyEnd:
        setValue(draggerClamp(static_cast<long long>(m_nMinimum) + m_nCount - 1), true);
        return true;
    default:
        break;
    }
    long long step = 0;
    if (isHorizontal())
        step = code == tKeys::eKeyRight ? 1 : code == tKeys::eKeyLeft ? -1 : 0;
    else
        step = code == tKeys::eKeyUp ? 1 : code == tKeys::eKeyDown ? -1 : 0;
    // Keys along the other axis and unknown ones are reported as not taken, so that a caller can
    // use them.
    if (step == 0)
        return false;
    // Here Shift enlarges the step, by 10 for a factor of 10, whereas in a drag it makes the
    // movement finer.
    if ((data->key & UIA::eModShift) != 0)
        step *= m_nFineFactor;
    const long long value = m_nValue + step;
    setValue(draggerClamp(value), true);
    return true;
}

void Dragger::onStyleSheetChanged()
{
    m_nAnimationsForRange = getStyleProperty<int>("animations_for_range", m_nAnimationsForRange);
    Widget::onStyleSheetChanged();
}

} // namespace VX::TWL
