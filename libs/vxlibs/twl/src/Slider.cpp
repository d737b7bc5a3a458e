/*
 * Keeps an integer position and shows it as a thumb on a track. Wheel, keys, paging and setValue()
 * clamp a new value and pass it to commit(), which stores it, emits valueChanged and has
 * recalcThumb() place the thumb. A drag runs the other way: the thumb's moved signal leads to
 * thumbChanged(), which works the value out from the thumb's place. Both directions end in
 * thumbPlaced, which BrightSlider uses to stretch a label over the track before the thumb.
 */
#include "vx/twl/Slider.h"

#include "ControlKeys.h"
#include "vx/twl/Grip.h"
#include "vx/twl/Label.h"
#include "vx/twl/Pane.h"
#include "vx/twl/PanelDrawer.h"
#include "vx/twl/Selector.h"
#include "vx/uia/EventData.h"
#include "vx/uia/backend/Keys.h"

#include <algorithm>
#include <cstdint>

namespace VX::TWL
{

namespace
{

/// The sliders' answer to the style attribute "isHorizontal".
AttibuteSelector::tValue sliderHorizontalAttribute(const Widget& widget)
{
    if (const auto* slider = dynamic_cast<const Slider*>(&widget))
        return slider->isHorizontal();
    // Not the same as false: a vertical slider has the attribute, a widget of another class does
    // not.
    return AttibuteSelector::tDoesntExist{};
}

} // namespace

Slider::Slider() : m_pThumb(std::make_shared<Grip>())
{
    // A static initialiser runs once, with the first slider built, so later sliders do not
    // register the test again.
    static const bool s_bRegistered = (registerHorizontalTest(&sliderHorizontalAttribute), true);
    (void)s_bRegistered;
    insertChild(m_pThumb, "thumb");
    m_pThumb->style(Grip::eVertical, nullptr);
    // recalcThumb() places the thumb, so the layout has to leave it alone.
    m_pThumb->setNoAlign(true);
    m_pThumb->setCanFocus(false);
    m_pThumb->moved.connect([this] { thumbChanged(); });
    // During a drag the thumb may stand between two values; on release it snaps to the exact place
    // of the value reached.
    m_pThumb->released.connect([this](const UIA::MouseEventData*) { recalcThumb(); });
    setChildsAlignedFunction(&Slider::setBestFit);
}

Slider::~Slider()
{
    // The thumb may be held elsewhere: it must not call back into a slider that is gone.
    m_pThumb->moved.reset();
    m_pThumb->released.reset();
}

const std::string& Slider::getClassStatic()
{
    static const std::string s_strName("Slider");
    return s_strName;
}

const std::string& Slider::getClass() const
{
    return getClassStatic();
}

// The orientation is stored before setRange(), because the thumb placement that follows from it
// reads m_bHorizontal.
Slider& Slider::style(bool horizontal, int range, int scope, const char* styleClass)
{
    setCanOver(true);
    const Grip::eOrientation orientation = horizontal ? Grip::eHorizontal : Grip::eVertical;
    if (horizontal != m_bHorizontal)
    {
        m_bHorizontal = horizontal;
        m_pThumb->setOrientation(orientation);
        recalcThumb();
        setInvalid(0);
    }
    setRange(range, scope, true);
    setPaintFunction([drawer = PanelDrawer()](const Slider& slider, PaintContext& context)
                     { drawer.drawPanelItem(slider, context); });
    setInvalid(0);
    styleDefault(styleClass);
    m_pThumb->style(orientation, nullptr);
    return *this;
}

// Divides by the last position, not by the count: with a range of 11, value 5 gives 5 / 10 = 0.5.
float Slider::getFraction(int value) const
{
    // A range of 0 or 1 has a single position (or none): its fraction is 0, not a division by 0 or -1.
    return m_nRange > 1 ? float(value) / float(m_nRange - 1) : 0.0f;
}

// Takes 64 bits so that callers can add or multiply without overflow and have the result cut to
// the range before it is narrowed to int.
int Slider::clampValue(long long value) const
{
    return int(std::clamp<long long>(value, 0, getMaxValue()));
}

// Expects a value that is already clamped. An unchanged value sends no signal, and m_nValue is
// stored before the signal so that a handler reading the slider sees the new value.
void Slider::commit(int value, bool emit)
{
    if (value == m_nValue)
        return;
    m_nValue = value;
    if (emit)
        valueChanged.emit(value, getFraction(value));
    setInvalid(0);
    recalcThumb();
}

void Slider::setRange(int range, int scope, bool emit)
{
    if (range == m_nRange && scope == m_nScope)
        return;
    m_nRange = std::max(0, range);
    m_nScope = scope <= 0 ? 1 : scope;
    commit(clampValue(m_nValue), emit);
    // A scope that covers the range leaves nothing to scroll: range 10 with scope 10 disables the
    // slider, range 11 enables it.
    setEnabled(m_nScope < m_nRange);
    setInvalid(0);
    // commit() returns early on an unchanged value, yet the thumb's length also depends on range
    // and scope, so it is placed again here.
    recalcThumb();
}

// Counts the positions from 0 to maximum with both ends: 1.0 in steps of 0.25 gives 4 + 1 = 5. The
// cast drops a fraction, so steps of 0.3 give 3 + 1 = 4.
void Slider::setRangeFloat(float maximum, float step, bool emit)
{
    if (step == 0.0f)
        step = 1.0f;
    setRange(int(maximum / step) + 1, 1, emit);
    recalcThumb();
}

void Slider::setValue(int value, bool emit)
{
    commit(clampValue(value), emit);
}

// The thumb's length is the scope's share of the track, and the value is spread over the track
// left free. Track 200, range 100, scope 20: the length is 40, and value 40 lies at 40 * 160 / 80
// = 80.
void Slider::recalcThumb()
{
    Grip& thumb = *m_pThumb;
    const GP::Rect area = thumb.getMoveArea();
    const int start = m_bHorizontal ? area.x1 : area.y1;
    const int len = (m_bHorizontal ? area.x2 : area.y2) - start;
    const int requested = m_nRange == 0 ? len : int(std::int64_t(m_nScope) * len / m_nRange);
    const Margin& margin = getMargin();
    if (m_bHorizontal)
        thumb.setSize(GP::Point{requested, getSize().y - margin.top - margin.bottom});
    else
        thumb.setSize(GP::Point{getSize().x - margin.left - margin.right, requested});
    // Read back from the thumb, so that the offset suits the size it really has, whatever was
    // requested.
    const int length = alongAxis(thumb.getSize());
    int offset = 0;
    if (length < len)
    {
        if (m_nScope < m_nRange)
            offset = int(std::int64_t(m_nValue) * (len - length) / (m_nRange - m_nScope));
        else
        {
            // Nothing to scroll and a thumb shorter than the track: it stays where it is.
            thumb.setPos(m_bHorizontal ? GP::Point{thumb.getPos().x, 0} : GP::Point{0, thumb.getPos().y});
            thumbPlaced.emit();
            return;
        }
    }
    thumb.setPos(m_bHorizontal ? GP::Point{start + offset, 0} : GP::Point{0, start + offset});
    thumbPlaced.emit();
}

// Reverses the sum in recalcThumb(): track 200, range 100, scope 20 and a thumb of 40 dragged to
// 81 give 81 * 80 / 160 = 40, rounded down. The thumb is not placed again here, which would pull
// it away from the pointer.
void Slider::thumbChanged()
{
    const GP::Rect area = m_pThumb->getMoveArea();
    const int start = m_bHorizontal ? area.x1 : area.y1;
    const int end = m_bHorizontal ? area.x2 : area.y2;
    const int free = end - start - alongAxis(m_pThumb->getSize());
    int value = 0;
    if (m_nScope < m_nRange && free > 0)
        value =
            clampValue(std::int64_t(alongAxis(m_pThumb->getPos()) - start) * (m_nRange - m_nScope) / free);
    if (value != m_nValue)
    {
        m_nValue = value;
        valueChanged.emit(value, getFraction(value));
        setInvalid(0);
    }
    // Sent even for an unchanged value, since the thumb can move some pixels within one value.
    thumbPlaced.emit();
}

void Slider::setBestFit()
{
    const Grip& thumb = *m_pThumb;
    setMinSize(GP::Point{getMinSize().x, std::max(getMinSize().y, thumb.getMinSize().y)});
    setMinSize(GP::Point{std::max(getMinSize().x, thumb.getMinSize().x), getMinSize().y});
    if (m_bHorizontal)
        setMaxSize(GP::Point{getMaxSize().x, std::max(getMaxSize().y, thumb.getMaxSize().y)});
    else
        setMaxSize(GP::Point{std::max(getMaxSize().x, thumb.getMaxSize().x), getMaxSize().y});
}

void Slider::onMouse(unsigned id, UIA::MouseEventData* data)
{
    // Kept for timerPage(), which also runs from the timer, where there is no event to ask.
    m_nPointer = alongAxis(data->position);
    switch (id)
    {
    case eMousePressed + 1:
        timerPage();
        break;
    case eMouseDoubleClick + 1:
        timerPage();
        doubleClicked.emit(data);
        break;
    case eMouseReleased + 1:
        // State 0 lets the next press start with the full delay again.
        setTimer(0);
        m_nPagingState = 0;
        released.emit(data);
        break;
    case eMouseClick + 2:
        rightClicked.emit(data);
        break;
    default:
        break;
    }
}

// Moves one scope towards the pointer and does nothing once the thumb lies under it, so a held
// button pages until the thumb arrives.
void Slider::timerPage()
{
    const int position = alongAxis(m_pThumb->getPos());
    const int length = alongAxis(m_pThumb->getSize());
    if (m_nPointer < position)
        commit(clampValue(std::int64_t(m_nValue) - m_nScope), true);
    else if (m_nPointer > position + length)
        commit(clampValue(std::int64_t(m_nValue) + m_nScope), true);
    else
        return;
    if (m_nPagingState == 0 && getPane() != nullptr)
    {
        setTimer(getPane()->getCommonTimeInterval(Pane::eIntervalRepeatDelay));
        m_nPagingState = 1;
    }
}

// State 1 waits out the first delay, state 2 repeats. The timer is set again even when the thumb
// has reached the pointer, so paging resumes if the pointer moves on; release ends it.
void Slider::onTimer()
{
    if (m_nPagingState == 1)
        m_nPagingState = 2;
    timerPage();
    if (m_nPagingState != 0 && getPane() != nullptr)
        setTimer(getPane()->getCommonTimeInterval(Pane::eIntervalRepeat));
}

void Slider::onWheel(UIA::MouseWheelEventData* data)
{
    if (m_bWheelToParent)
    {
        Widget::onWheel(data);
        return;
    }
    if (data->axis != (m_bHorizontal ? 0u : 1u))
        return;
    // With step 3 and delta -2, value 10 becomes 4.
    commit(clampValue(std::int64_t(m_nValue) + std::int64_t(m_nStep) * data->delta), true);
}

bool Slider::onKey(unsigned id, UIA::KeyEventData* data)
{
    using tKeys = UIA::DETAIL::Keys;
    if (id != UIA::eEventKeyDown || (data->key & DETAIL::s_nControlShortcutModifiers) != 0)
        return false;
    const std::int64_t step = std::max(1, m_nStep);
    // A tenth of the range, but at least one step: with step 5, range 200 gives 20 and range 30
    // gives 5.
    const std::int64_t page = std::max<std::int64_t>(step, m_nRange / 10);
    std::int64_t value = m_nValue;
    switch (data->key & DETAIL::s_nControlKeyCodeMask)
    {
    case tKeys::eKeyLeft:
        value -= step;
        break;
    case tKeys::eKeyRight:
        value += step;
        break;
    // Up lowers a vertical slider, whose 0 lies at the start of the track, but raises a horizontal
    // one.
    case tKeys::eKeyUp:
        value += m_bHorizontal ? step : -step;
        break;
    case tKeys::eKeyDown:
        value += m_bHorizontal ? -step : step;
        break;
    case tKeys::eKeyPageUp:
        value -= page;
        break;
    case tKeys::eKeyPageDown:
        value += page;
        break;
    case tKeys::eKeyHome:
        value = 0;
        break;
    case tKeys::eKeyEnd:
        value = getMaxValue();
        break;
    default:
        return false;
    }
    const int clamped = clampValue(value);
    if (clamped != m_nValue)
        commit(clamped, true);
    // A key pressed at the end of the range counts as handled too, although the value stays.
    return true;
}

void Slider::onStyleSheetChanged()
{
    Widget::onStyleSheetChanged();
    m_pThumb->reloadStyleSheetValues();
    // New style values may change margins and sizes, so the thumb is fitted after both widgets
    // have reloaded.
    recalcThumb();
}

// ---------------------------------------------------------------------------------------------------------
// BrightSlider

BrightSlider::BrightSlider() : m_pLabel(std::make_shared<Label>())
{
    insertChild(m_pLabel, "label");
    m_pLabel->style("", nullptr);
    // The cover is as long as the track before the thumb, down to nothing: no minimum length.
    m_pLabel->setMinSize(GP::Point{});
    m_pLabel->setPos(GP::Point{});
    m_pLabel->setEnabled(false);
    m_pLabel->setNoAlign(true);
    thumbPlaced.connect([this] { fill(); });
}

BrightSlider::~BrightSlider()
{
    // The handler calls fill(), which needs the label, so it is disconnected before the label is
    // released.
    thumbPlaced.reset();
    m_pLabel.reset();
}

// Covers the track up to the thumb: a thumb at x 80 and outer margins of 2 on both sides give a
// width of 76. Near the start the difference can fall below 0 and is held there.
void BrightSlider::fill()
{
    Label& label = *m_pLabel;
    const Margin& outer = label.getOuterMargin();
    const Margin& margin = getMargin();
    const GP::Point& thumb = getThumb()->getPos();
    label.setPos(GP::Point{outer.left, outer.top});
    if (isHorizontal())
        label.setSize(GP::Point{std::max(0, thumb.x - outer.right - outer.left),
                                getSize().y - margin.top - margin.bottom - outer.top - outer.bottom});
    else
        label.setSize(GP::Point{getSize().x - margin.left - margin.right - outer.left - outer.right,
                                std::max(0, thumb.y - outer.top - outer.bottom)});
}

} // namespace VX::TWL
