#pragma once

#include "vx/twl/Bar.h"

#include <functional>
#include <memory>
#include <string>

namespace VX::TWL
{

class Scrollbar;
class VectorBase;

namespace DETAIL
{

/// What `ScrollableWidget<T>` does the same for every T.
class ScrollableWidgetImpl
{
public:
    /// A scroll bar inserted into the scroller as "scrollbar", its value changes going to `onValue`.
    static std::shared_ptr<Scrollbar> makeScrollbar(Bar& scroller, std::function<void()> onValue);
    /// Drops that connection: the scroll bar may be held elsewhere.
    static void disconnect(Scrollbar& scrollbar);
    /// The scroll bar's range is not the content's length: a new alignment applies it.
    static bool isRangeStale(const Scrollbar& scrollbar, int contentLength);
    /// The range from the content's length and the scrolled widget's visible length, then the scrolled
    /// widget's origin on the scroll axis from the scroll value.
    static void apply(Scrollbar& scrollbar, Widget& scrolled, int contentLength);
    /// A wheel on the scroll bar's axis moves it; false for the other axis.
    static bool wheel(Scrollbar& scrollbar, const UIA::MouseWheelEventData& data);
    /// The arrow keys of the scroll bar's axis move it by one step, whatever modifiers are held.
    static bool key(Scrollbar& scrollbar, unsigned id, const UIA::KeyEventData& data);

    /// The widget to scroll inside a hosted widget: a list's bar of row widgets, so that the rows move and
    /// the list's own scroll bar stays; any other widget itself.
    static Widget& scrolledOf(VectorBase& list);
    static Widget& scrolledOf(Widget& widget) { return widget; }
};

} // namespace DETAIL

/// A bar that hosts one widget of type T ("scrolledwidget") and a scroll bar after it ("scrollbar"), and
/// scrolls an inner widget of T along the scroll bar's axis by moving that widget's origin. It adds the
/// second scrolling direction to a widget that scrolls on its own already (a list scrolling by rows).
/// Nothing scrolls until `contentLength` tells the full length of the content in pixels.
template <class T>
class ScrollableWidget : public Bar
{
public:
    using tContentLengthFunction = std::function<int()>;
    using tScrolledWidgetFunction = std::function<Widget&(T*)>;

    explicit ScrollableWidget(std::shared_ptr<T> scrolled) : m_pScrolled(std::move(scrolled)) { init(); }
    ~ScrollableWidget() override
    {
        scrolledWidgetFunction = nullptr;
        contentLength = nullptr;
        DETAIL::ScrollableWidgetImpl::disconnect(*m_pScrollbar);
    }

    static const std::string& getClassStatic()
    {
        static const std::string s_strName("ScrollableWidget<" + T::getClassStatic() + ">");
        return s_strName;
    }
    const std::string& getClass() const override { return getClassStatic(); }

    static Widget& getScrolledWidgetDefault(T* scrolled)
    {
        return DETAIL::ScrollableWidgetImpl::scrolledOf(*scrolled);
    }

    /// The scroll value takes effect at the next alignment.
    void setOffset() { setAlign(); }
    /// A content length that is no longer the scroll bar's range asks for an alignment, which applies it.
    void checkSize()
    {
        if (contentLength && DETAIL::ScrollableWidgetImpl::isRangeStale(*m_pScrollbar, contentLength()))
            setAlign();
    }

    void onChildsAligned() override
    {
        if (contentLength && scrolledWidgetFunction)
        {
            const int total = contentLength();
            DETAIL::ScrollableWidgetImpl::apply(*m_pScrollbar, scrolledWidgetFunction(m_pScrolled.get()),
                                                total);
        }
        Bar::onChildsAligned();
    }
    void onWheel(UIA::MouseWheelEventData* data) override
    {
        if (!DETAIL::ScrollableWidgetImpl::wheel(*m_pScrollbar, *data))
            Bar::onWheel(data);
    }
    bool onKey(unsigned id, UIA::KeyEventData* data) override
    {
        return DETAIL::ScrollableWidgetImpl::key(*m_pScrollbar, id, *data);
    }

    const std::shared_ptr<T>& getScrolled() const { return m_pScrolled; }
    /// For styling: orientation, style class, autohide.
    const std::shared_ptr<Scrollbar>& getScrollbar() const { return m_pScrollbar; }

    /// The full length of the content along the scroll axis, in pixels; empty: no scrolling.
    tContentLengthFunction contentLength;
    /// The widget of T whose origin moves; `getScrolledWidgetDefault` unless replaced.
    tScrolledWidgetFunction scrolledWidgetFunction;

private:
    void init()
    {
        scrolledWidgetFunction = &ScrollableWidget::getScrolledWidgetDefault;
        insertChild(m_pScrolled, "scrolledwidget");
        m_pScrollbar = DETAIL::ScrollableWidgetImpl::makeScrollbar(*this, [this] { setOffset(); });
        setFlex(m_pScrolled);
        setChildsAlignedFunction([this](Bar&) { checkSize(); });
        setAlign();
    }

    std::shared_ptr<T> m_pScrolled;
    std::shared_ptr<Scrollbar> m_pScrollbar;
};

} // namespace VX::TWL
