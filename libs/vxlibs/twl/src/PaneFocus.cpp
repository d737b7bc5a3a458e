#include "ControlKeys.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Popup.h"
#include "vx/twl/Widget.h"
#include "vx/uia/EventData.h"

#include <algorithm>

namespace VX::TWL
{

namespace
{

constexpr std::uint32_t s_nKeyTab = 3;
/// With any of these held Tab is a shortcut, not a step through the tree.
constexpr std::uint32_t s_nTabShortcutModifiers = UIA::eModCommand | UIA::eModControl | UIA::eModAlt;

/// Shown: active in active parents, visible and not clipped away; inside a stop that holds stops (and may
/// scroll them out of sight) it is enough to have a size.
bool isShownForKeys(const Widget& widget, bool insideStop)
{
    constexpr std::uint64_t shown = Widget::eFlagActive | Widget::eFlagAncestorsActive | Widget::eFlagVisible;
    if ((widget.getFlags() & shown) != shown)
        return false;
    return insideStop ? widget.getSize().x > 0 && widget.getSize().y > 0 : !widget.getClipRect().isEmpty();
}

/// Whether a stop that holds stops of its own (and may scroll them out of sight) holds the widget.
bool isInsideStopHolder(const Widget& widget)
{
    for (std::shared_ptr<Widget> parent = widget.getParent(); parent; parent = parent->getParent())
        if (parent->canFocus() && parent->hasFocusStopsInside())
            return true;
    return false;
}

void collectFocusStops(const Widget& widget, std::vector<Widget*>& stops, bool insideStop)
{
    const auto visit = [&stops, insideStop](const std::shared_ptr<Widget>& child)
    {
        if (child->isOverlay() || !isShownForKeys(*child, insideStop))
            return;
        if (child->canFocus())
        {
            if (child->isEnabled())
                stops.push_back(child.get());
            if (child->hasFocusStopsInside())
                collectFocusStops(*child, stops, true);
            return;
        }
        collectFocusStops(*child, stops, insideStop);
    };
    const Widget::tChildren& children = widget.getChildren();
    if (widget.isReverseFocusOrder())
        std::for_each(children.rbegin(), children.rend(), visit);
    else
        std::for_each(children.begin(), children.end(), visit);
}

} // namespace

std::vector<Widget*> Pane::getFocusStops() const
{
    std::vector<Widget*> stops;
    if (m_pRoot)
        collectFocusStops(*m_pRoot, stops, false);
    return stops;
}

bool Pane::moveFocus(bool forward)
{
    // Tab leaves an open menu that has the keys: it closes, as Escape would close it.
    if (!m_vecOverlays.empty() && m_pFocus != nullptr)
    {
        const std::shared_ptr<Widget> top = m_vecOverlays.back();
        if (auto* popup = dynamic_cast<Popup*>(top.get()))
            if (m_pFocus == popup || m_pFocus->isChildOf(*popup))
                popup->hide();
    }
    const std::vector<Widget*> stops = getFocusStops();
    if (stops.empty())
        return false;
    // The innermost stop holding the focus: a stop's inner stops come after it.
    const auto holder =
        std::find_if(stops.rbegin(), stops.rend(),
                     [this](const Widget* stop)
                     { return m_pFocus != nullptr && (m_pFocus == stop || m_pFocus->isChildOf(*stop)); });
    const std::size_t count = stops.size();
    std::size_t next = forward ? 0 : count - 1;
    if (holder != stops.rend())
    {
        const auto at = std::size_t(stops.rend() - holder - 1);
        next = forward ? (at + 1) % count : (at + count - 1) % count;
    }
    Widget* const stop = stops[next];
    // Ending a text input runs the edit's own code: the stop stays alive through it.
    const std::shared_ptr<Widget> keep = stop->weak_from_this().lock();
    setInput(nullptr);
    setFocus(*stop);
    showFocusMark(true);
    // The stops that hold it show it, where they scroll it out of sight.
    for (std::shared_ptr<Widget> holder = stop->getParent(); holder; holder = holder->getParent())
        if (holder->hasFocusStopsInside() && holder->canFocus())
            holder->onFocusStopInside(*stop);
    return true;
}

void Pane::onWindowKeyFocus(bool lost)
{
    if (lost)
    {
        // A second loss (no focus since) keeps the widget of the first.
        if (m_pFocus != nullptr)
            m_pFocusToRestore = m_pFocus->weak_from_this();
        return;
    }
    const std::shared_ptr<Widget> widget = m_pFocusToRestore.lock();
    m_pFocusToRestore.reset();
    constexpr std::uint64_t enabled = Widget::eFlagEnabled | Widget::eFlagParentEnabled;
    if (m_pFocus != nullptr || !widget || widget->getPane() != this || !widget->canFocus() ||
        (widget->getFlags() & enabled) != enabled || !isShownForKeys(*widget, isInsideStopHolder(*widget)))
        return;
    setFocus(*widget);
}

void Pane::showFocusMark(bool on)
{
    if (m_bFocusMarkShown == on)
        return;
    m_bFocusMarkShown = on;
    if (m_pFocus != nullptr)
        m_pFocus->setInvalid(0);
}

bool Pane::onUnhandledKey(unsigned id, UIA::KeyEventData* data)
{
    if (id == UIA::eEventKeyDown && (data->key & DETAIL::s_nControlKeyCodeMask) == s_nKeyTab &&
        (data->key & s_nTabShortcutModifiers) == 0)
        return moveFocus((data->key & UIA::eModShift) == 0);
    // An open menu whose list lost the focus (the window lost it a moment, or a wheel or click elsewhere
    // took it) still answers its keys: Escape closes it.
    if (m_vecOverlays.empty())
        return false;
    const std::shared_ptr<Widget> top = m_vecOverlays.back();
    if (m_pFocus != nullptr && (m_pFocus == top.get() || m_pFocus->isChildOf(*top)))
        return false;
    return top->isEnabled() && top->onKey(id, data);
}

} // namespace VX::TWL
