/*
 * Ties a scroll bar to the widget it scrolls. apply() passes the content length and the visible
 * size to the bar, then shifts the widget's origin by the bar's value. wheel() and key() turn
 * input along the bar's own axis into a new value and return whether they used the event. A
 * changed value reaches the owner through the callback given to makeScrollbar().
 */
#include "vx/twl/ScrollableWidget.h"

#include "ControlKeys.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Slider.h"
#include "vx/twl/Vector.h"
#include "vx/twl/WheelStep.h"
#include "vx/uia/backend/Keys.h"

namespace VX::TWL::DETAIL
{

std::shared_ptr<Scrollbar> ScrollableWidgetImpl::makeScrollbar(Bar& scroller, std::function<void()> onValue)
{
    auto scrollbar = std::make_shared<Scrollbar>();
    scroller.insertChild(scrollbar, "scrollbar");
    // The value the signal carries is read back from the scroll bar when the alignment applies it.
    scrollbar->connect<Scrollbar::eSignalValue>([onValue = std::move(onValue)](int) { onValue(); });
    return scrollbar;
}

void ScrollableWidgetImpl::disconnect(Scrollbar& scrollbar)
{
    scrollbar.connect<Scrollbar::eSignalValue>(nullptr);
}

// Compares the content length alone; a change of the visible size does not show here.
bool ScrollableWidgetImpl::isRangeStale(const Scrollbar& scrollbar, int contentLength)
{
    return contentLength != scrollbar.getSlider()->getRange();
}

void ScrollableWidgetImpl::apply(Scrollbar& scrollbar, Widget& scrolled, int contentLength)
{
    const bool horizontal = scrollbar.isHorizontal();
    const GP::Point& size = scrolled.getSize();
    scrollbar.setRange(contentLength, horizontal ? size.x : size.y);
    // Read after setRange(), as a new range may move the value. A vertical bar at 40 puts the
    // origin's y at -40 and keeps its x.
    const int value = scrollbar.getValue();
    const GP::Point origin = scrolled.getOrigin();
    scrolled.setOrigin(horizontal ? GP::Point{-value, origin.y} : GP::Point{origin.x, -value});
}

bool ScrollableWidgetImpl::wheel(Scrollbar& scrollbar, const UIA::MouseWheelEventData& data)
{
    // Axis 0 is horizontal, 1 vertical. False leaves the event to someone else.
    if (data.axis != (scrollbar.isHorizontal() ? 0u : 1u))
        return false;
    scrollbar.scrollByWheel(WheelStep::notchesOf(data));
    return true;
}

bool ScrollableWidgetImpl::key(Scrollbar& scrollbar, unsigned id, const UIA::KeyEventData& data)
{
    using tKeys = UIA::DETAIL::Keys;
    if (id != UIA::eEventKeyDown)
        return false;
    // Bits outside the mask take no part in the comparison.
    const std::uint32_t code = data.key & s_nControlKeyCodeMask;
    const std::uint32_t back = scrollbar.isHorizontal() ? tKeys::eKeyLeft : tKeys::eKeyUp;
    const std::uint32_t forward = scrollbar.isHorizontal() ? tKeys::eKeyRight : tKeys::eKeyDown;
    if (code != back && code != forward)
        return false;
    scrollbar.addValue(code == forward ? 1 : -1);
    return true;
}

Widget& ScrollableWidgetImpl::scrolledOf(VectorBase& list)
{
    // The list must already have its widgets; there is no test for null.
    return *list.getWidgets();
}

} // namespace VX::TWL::DETAIL
