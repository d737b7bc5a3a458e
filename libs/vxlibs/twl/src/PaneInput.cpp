/*
 * Turns window events into calls on widgets and keeps track of which widget is hovered, entered,
 * pressed, focused or taking input. A mouse event looks for its target in the overlays from the
 * top down and then in the root, but while a widget is pressed, drags and releases go to that one.
 * Keys climb from the input widget, then from the focus widget, and end in onUnhandledKey(). These
 * widgets are kept as bare pointers, so onWidgetRemoved() has to run for a widget that leaves, and
 * a reference is held around calls that may destroy it.
 */
#include "vx/twl/HelpManager.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Widget.h"
#include "vx/uia/CursorManager.h"
#include "vx/uia/DragDropManager.h"
#include "vx/uia/EventData.h"
#include "vx/uia/TextInputBase.h"
#include "vx/uia/Window.h"

#include <tuple>

namespace VX::TWL
{

namespace
{

/// Actions of a button event.
constexpr std::uint32_t s_nActionUp = 2;
constexpr std::uint32_t s_nActionDoubleClick = 3;

constexpr unsigned s_nWindowDeactivated = 1000007;
constexpr unsigned s_nWindowBecameKey = 1000008;
constexpr unsigned s_nWindowLostFocus = 1000009;

/// Keeps a widget alive while the pane calls into it; a widget not owned by a shared pointer is simply used.
std::shared_ptr<Widget> holdWidget(Widget* widget)
{
    // Also empty for a widget no shared pointer owns, so an empty result does not prove that the
    // pointer was null; onMouseButtonReleasedEvent() has a fallback for that case.
    return widget != nullptr ? widget->weak_from_this().lock() : std::shared_ptr<Widget>();
}

// For a widget at (40, 10) in the pane, the pane point (50, 30) becomes (10, 20).
GP::Point localPoint(const GP::Point& panePoint, const Widget& widget)
{
    return GP::Point{panePoint.x - widget.getPanePos().x, panePoint.y - widget.getPanePos().y};
}

} // namespace

// The id range alone decides the type the data is cast to, so an id must come with the event data
// of its range.
bool Pane::onEvent(unsigned id, UIA::EventData* data)
{
    if (id >= 1000 && id <= 1099)
        return onMouse(id, static_cast<UIA::MouseEventData*>(data));
    if (id >= 1100 && id <= 1199)
        return onKey(id, static_cast<UIA::KeyEventData*>(data));
    if (id >= 1300 && id <= 1399)
        return onDragDrop(id, data);
    if (id == s_nWindowDeactivated)
    {
        // The hover look goes without a leave event; m_pEntered stays, and checkMouseLeaveEnter()
        // sends the event once the pointer is found elsewhere.
        if (m_pHover != nullptr)
        {
            if (m_pHover->getFlags() & Widget::eFlagCanOver)
                m_pHover->setInvalid(0);
            m_pHover = nullptr;
        }
        dropCapture();
        return true;
    }
    if (id == s_nWindowLostFocus)
    {
        // Has to run before the focus is cleared, because it remembers m_pFocus for the time the
        // window becomes key again.
        onWindowKeyFocus(true);
        if (m_pFocus != nullptr)
        {
            m_pFocus->setInvalid(0);
            m_pFocus = nullptr;
        }
        return true;
    }
    if (id == s_nWindowBecameKey)
        onWindowKeyFocus(false);
    return false;
}

std::pair<bool, std::shared_ptr<Widget>>
Pane::filterMouseEventAndLocateTarget(unsigned id, UIA::MouseEventData* data) const
{
    // A copy, since the filters of the widgets may change the list during the walk.
    const std::vector<std::shared_ptr<Widget>> overlays = m_vecOverlays;
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
    {
        // An overlay's answer counts only if it names a target; otherwise the next layer is asked.
        auto result = (*it)->filterMouseEventAndLocateTarget(id, data);
        if (result.second)
            return result;
    }
    if (!m_pRoot)
        return {false, {}};
    const std::shared_ptr<Widget> root = m_pRoot;
    return root->filterMouseEventAndLocateTarget(id, data);
}

std::pair<bool, std::shared_ptr<Widget>>
Pane::filterDragDropRequestEventAndLocateTarget(unsigned id, UIA::DragDropRequestEventData* data) const
{
    const std::vector<std::shared_ptr<Widget>> overlays = m_vecOverlays;
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
    {
        auto result = (*it)->filterDragDropRequestEventAndLocateTarget(id, data);
        if (result.second)
            return result;
    }
    if (!m_pRoot)
        return {false, {}};
    const std::shared_ptr<Widget> root = m_pRoot;
    return root->filterDragDropRequestEventAndLocateTarget(id, data);
}

bool Pane::onDragDrop(unsigned id, UIA::EventData* data)
{
    if (id != UIA::eEventDragRequest)
        return false;
    auto* request = static_cast<UIA::DragDropRequestEventData*>(data);
    m_ptLastPointer = request->position;
    const auto [filtered, target] = filterDragDropRequestEventAndLocateTarget(id, request);
    if (filtered)
        return true;
    const GP::Point panePoint = request->position;
    // The request climbs from the target to the root until a widget accepts it. One request object
    // serves all of them, so its position is made local for each and put back afterwards.
    for (auto candidate = target; candidate; candidate = candidate->getParent())
    {
        request->position = localPoint(panePoint, *candidate);
        const bool accepted = candidate->onEvent(UIA::eEventDragRequest, request);
        request->position = panePoint;
        if (accepted)
            return true;
    }
    return false;
}

// If buttons 1 and 3 are held this gives 1, which the caller adds to eMouseDragged; -1 means that
// none is held.
int Pane::lowestHeldButton() const
{
    for (unsigned code = 0; code < m_aHeldButtons.size(); ++code)
        if (m_aHeldButtons[code])
            return int(code);
    return -1;
}

// Returns true whenever there is a root, even if no widget took the event.
bool Pane::onMouse(unsigned id, UIA::MouseEventData* data)
{
    if (!m_pRoot)
        return false;
    m_ptLastPointer = data->position;
    bool filtered = false;
    std::shared_ptr<Widget> target;
    if (id != UIA::eEventMouseLeave)
        std::tie(filtered, target) = filterMouseEventAndLocateTarget(id, data);
    const GP::Point local = target ? localPoint(m_ptLastPointer, *target) : GP::Point{};

    bool leave = id == UIA::eEventMouseLeave;
    // The hook and the filter have a say only while nothing is pressed, so a running press still
    // gets its drags and its release.
    if (!leave && m_pPressed == nullptr)
    {
        if (m_fnMouseHook)
        {
            // A copy, because the hook may replace or clear m_fnMouseHook while it runs.
            const tMouseHook hook = m_fnMouseHook;
            // The hook is asked even if the event was filtered. Either answer makes the pane act
            // as if the pointer had left the window.
            leave = hook(target.get(), id, data) || filtered;
        }
        else
            leave = filtered;
    }
    if (!leave)
    {
        switch (id)
        {
        case UIA::eEventMouseButton:
        {
            auto* button = static_cast<UIA::MouseButtonEventData*>(data);
            if (button->state == s_nActionUp)
                onMouseButtonReleasedEvent(target, button);
            else
                onMouseButtonPressedEvent(button, target, local);
            break;
        }
        case UIA::eEventMouseDrag:
        {
            const int code = lowestHeldButton();
            if (m_pPressed == nullptr)
            {
                // A button can still be held without a pressed widget, as dropCapture() leaves the
                // held buttons alone. The drag then goes to the widget under the pointer.
                if (code < 0 || !target)
                    break;
                hoverUpdate(target.get());
                if (auto hover = holdWidget(m_pHover))
                {
                    UIA::MouseEventData drag;
                    drag.position = localPoint(m_ptLastPointer, *hover);
                    drag.modifiers = data->modifiers;
                    hover->sendMouseEvent(Widget::eMouseDragged + unsigned(code), &drag);
                }
                break;
            }
            if (target.get() != m_pPressed)
                m_pPressed->setInvalid(0);
            // Other widgets can take the hover during a press only if the pressed widget has this
            // flag.
            if (target && (m_pPressed->getFlags() & Widget::eFlagHoverWhileCaptured) &&
                target.get() != m_pPressed)
                hoverUpdate(target.get());
            // After rerouteMousePressedEventTo() a widget can be pressed with no held button on
            // record; no drag is sent then.
            if (code < 0)
                break;
            if (auto pressed = holdWidget(m_pPressed))
            {
                UIA::MouseEventData drag;
                drag.position = localPoint(m_ptLastPointer, *pressed);
                drag.modifiers = data->modifiers;
                pressed->sendMouseEvent(Widget::eMouseDragged + unsigned(code), &drag);
            }
            break;
        }
        case UIA::eEventMouseMove:
        {
            checkMouseLeaveEnter(target, m_ptLastPointer, data->modifiers);
            if (auto hover = holdWidget(m_pHover))
            {
                if (m_fnHoverObserver)
                    m_fnHoverObserver(hover.get());
                if (m_pHelpManager != nullptr)
                    m_pHelpManager->onContextHelp(hover.get(), m_ptLastPointer);
                UIA::MouseEventData move;
                move.position = local;
                move.modifiers = data->modifiers;
                hover->onMouse(Widget::eMouseMoved, &move);
            }
            break;
        }
        case UIA::eEventMouseWheel:
            if (target && m_pPressed == nullptr)
            {
                const auto* raw = static_cast<const UIA::MouseWheelEventData*>(data);
                UIA::MouseWheelEventData wheel;
                wheel.position = local;
                wheel.modifiers = data->modifiers;
                // The sign is turned and the value scaled to whole wheel units: a raw delta of
                // minus two units arrives as 2.
                wheel.delta = -raw->delta / UIA::MouseWheelEventData::getDeltaUnit();
                wheel.exactDelta = -raw->exactDelta / UIA::MouseWheelEventData::getDeltaUnit();
                wheel.axis = raw->axis;
                target->onWheel(&wheel);
            }
            break;
        case UIA::eEventMouseEnter:
            if (m_fnHoverObserver)
                m_fnHoverObserver(nullptr);
            // Changes only the hover; the widget gets its enter event with the next move, through
            // checkMouseLeaveEnter().
            hoverUpdate(target.get());
            break;
        default:
            break;
        }
    }
    if (leave)
        leaveWindow(data->modifiers);
    return true;
}

void Pane::leaveWindow(std::uint32_t modifiers)
{
    if (m_fnHoverObserver)
        m_fnHoverObserver(nullptr);
    if (m_pHelpManager != nullptr)
        m_pHelpManager->hide();
    // An empty target clears the hover and sends the leave event to the widget entered last.
    checkMouseLeaveEnter({}, m_ptLastPointer, modifiers);
    m_bDoubleClickSeen = false;
}

// Changes the look only and sends no events. The old widget is redrawn if it has a hover look, the
// new one only if it is enabled as well; null clears the hover.
void Pane::hoverUpdate(Widget* widget)
{
    if (widget == m_pHover)
        return;
    if (m_pHover != nullptr && (m_pHover->getFlags() & Widget::eFlagCanOver))
        m_pHover->setInvalid(0);
    m_pHover = widget;
    constexpr std::uint64_t overLook =
        Widget::eFlagCanOver | Widget::eFlagEnabled | Widget::eFlagParentEnabled;
    if (widget != nullptr && (widget->getFlags() & overLook) == overLook)
        widget->setInvalid(0);
}

// Lets the enter and leave events catch up with the hover, which other methods change without
// sending any. m_pEntered is the widget that was last told of the pointer.
void Pane::checkMouseLeaveEnter(const std::shared_ptr<Widget>& widget, const GP::Point& point,
                                std::uint32_t modifiers)
{
    hoverUpdate(widget.get());
    if (m_pHover == m_pEntered)
        return;
    if (auto entered = holdWidget(m_pEntered))
    {
        UIA::MouseEventData leave;
        leave.position = localPoint(point, *entered);
        leave.modifiers = modifiers;
        entered->sendMouseEvent(Widget::eMouseLeft, &leave);
    }
    // Read again from m_pHover, as the leave handler may have moved the hover or removed the
    // widget.
    m_pEntered = m_pHover;
    if (auto entered = holdWidget(m_pEntered))
    {
        UIA::MouseEventData enter;
        enter.position = localPoint(point, *entered);
        enter.modifiers = modifiers;
        entered->onMouse(Widget::eMouseEntered, &enter);
    }
}

void Pane::onMouseButtonPressedEvent(UIA::MouseButtonEventData* data, const std::shared_ptr<Widget>& target,
                                     GP::Point)
{
    constexpr std::uint64_t enabled = Widget::eFlagEnabled | Widget::eFlagParentEnabled;
    showFocusMark(false);
    // A press on nothing, on a disabled widget or with a button code out of range ends here, but
    // it has already hidden the focus mark.
    if (!target || (target->getFlags() & enabled) != enabled || data->button == 0 ||
        data->button >= m_aHeldButtons.size())
        return;
    // The first button picks the widget for the whole press. With button 1 held on one widget,
    // pressing button 2 over another still reports to the first.
    if (m_pPressed == nullptr)
    {
        setFocus(*target);
        setInput(target.get());
        target->setInvalid(0);
        m_pPressed = target.get();
        // Buttons left over from a press whose capture was dropped must not count for this one.
        clearHeldButtons();
    }
    m_aHeldButtons[data->button] = true;
    hoverUpdate(target.get());
    auto pressed = holdWidget(m_pPressed);
    if (!pressed)
        return;
    UIA::MouseButtonEventData event;
    event.position = localPoint(m_ptLastPointer, *pressed);
    event.modifiers = data->modifiers;
    event.button = data->button;
    event.state = data->state;
    pressed->sendMouseEvent(Widget::eMousePressed + data->button, &event);
    m_bDoubleClickSeen = false;
    // The press handler may have dropped the capture or passed it to another widget; the double
    // click is sent only if this widget still has it.
    if (data->state == s_nActionDoubleClick && m_pPressed == pressed.get())
    {
        pressed->sendMouseEvent(Widget::eMouseDoubleClick + data->button, &event);
        // Keeps the release that follows from sending a click as well.
        m_bDoubleClickSeen = true;
    }
}

void Pane::onMouseButtonReleasedEvent(const std::shared_ptr<Widget>& target, UIA::MouseButtonEventData* data)
{
    // A pressed widget gets the release wherever the pointer is; the target counts only if nothing
    // is pressed.
    auto receiver = m_pPressed != nullptr ? holdWidget(m_pPressed) : target;
    if (!receiver && m_pPressed != nullptr)
    {
        // A pressed widget that is not shared-owned: still the receiver.
        receiver = std::shared_ptr<Widget>(m_pPressed, [](Widget*) {});
    }
    if (!receiver)
    {
        m_bDoubleClickSeen = false;
        clearHeldButtons();
        return;
    }
    hoverUpdate(target.get());
    // One release ends all held buttons: with 1 and 2 held, letting go of either sends a release
    // for 1 and then for 2.
    for (unsigned code = 0; code < m_aHeldButtons.size(); ++code)
    {
        if (!m_aHeldButtons[code])
            continue;
        UIA::MouseButtonEventData event;
        event.position = localPoint(m_ptLastPointer, *receiver);
        event.modifiers = data->modifiers;
        event.button = code;
        event.state = s_nActionUp;
        receiver->sendMouseEvent(Widget::eMouseReleased + code, &event);
        // A click needs the pointer to be over the pressed widget still. This is tested after the
        // release handler, which may have changed both pointers; comparing with the receiver keeps
        // two null pointers from passing as a match.
        if (m_pHover == m_pPressed && !m_bDoubleClickSeen && m_pHover == receiver.get())
            receiver->sendMouseEvent(Widget::eMouseClick + code, &event);
    }
    m_bDoubleClickSeen = false;
    // Comes after the loop, because the click test needs m_pPressed.
    dropCapture();
    clearHeldButtons();
}

// Ends the press without a release event and leaves m_aHeldButtons as it is.
void Pane::dropCapture()
{
    if (m_pPressed == nullptr)
        return;
    m_pPressed->setInvalid(0);
    m_pPressed = nullptr;
}

// Makes the given widget the pressed one, with focus and input, in place of the current one. The
// hook is asked first and can swallow the event; the id reaches both hook and widget unchanged,
// without the button code being added.
void Pane::rerouteMousePressedEventTo(Widget* widget, unsigned id, UIA::MouseButtonEventData* data)
{
    if (m_fnMouseHook)
    {
        const tMouseHook hook = m_fnMouseHook;
        if (hook(widget, id, data))
            return;
    }
    if (widget == nullptr)
        return;
    auto hold = holdWidget(widget);
    setFocus(*widget);
    setInput(widget);
    if (m_pHover != nullptr)
    {
        if (m_pHover->getFlags() & Widget::eFlagCanOver)
            m_pHover->setInvalid(0);
        m_pHover = nullptr;
    }
    if (m_pPressed != widget)
    {
        if (m_pPressed != nullptr)
            m_pPressed->setInvalid(0);
        widget->setInvalid(0);
        m_pPressed = widget;
    }
    UIA::MouseButtonEventData event;
    event.position = localPoint(m_ptLastPointer, *widget);
    event.modifiers = data->modifiers;
    event.button = data->button;
    event.state = data->state;
    widget->sendMouseEvent(id, &event);
}

bool Pane::onKey(unsigned id, UIA::KeyEventData* data)
{
    // Climbs from the start widget to the root. A widget lacking one of the flags is passed over,
    // but its parents are still asked.
    auto offer = [&](Widget* start, std::uint64_t mask)
    {
        for (auto widget = holdWidget(start); widget; widget = widget->getParent())
            if ((widget->getFlags() & mask) == mask && widget->onKey(id, data))
                return true;
        return false;
    };
    constexpr std::uint64_t enabled = Widget::eFlagEnabled | Widget::eFlagParentEnabled;
    // A key press brings up the focus mark, and a mouse press hides it.
    if (id == UIA::eEventKeyDown)
        showFocusMark(true);
    // The input chain comes before the focus chain. A widget that lies on both and refuses the key
    // may be asked twice.
    if (offer(m_pInput, Widget::eFlagCanInput | enabled))
        return true;
    if (m_bFocusChainKeys && offer(m_pFocus, Widget::eFlagCanFocus | enabled))
        return true;
    return onUnhandledKey(id, data);
}

// Goes to the widget or its nearest ancestor that can take the focus; if there is none, the focus
// stays where it was. The window is asked for the key focus even if the focus widget did not
// change.
void Pane::setFocus(const Widget& widget)
{
    auto candidate = std::const_pointer_cast<Widget>(widget.weak_from_this().lock());
    Widget* current = const_cast<Widget*>(&widget);
    while (!current->canFocus())
    {
        auto parent = current->getParent();
        if (!parent)
            break;
        candidate = parent;
        current = parent.get();
    }
    if (current->canFocus() && current != m_pFocus)
    {
        if (m_pFocus != nullptr)
            m_pFocus->setInvalid(0);
        // Only one step back is remembered, for resetInput().
        m_pPreviousFocus = m_pFocus;
        m_pFocus = current;
        current->setInvalid(0);
    }
    if (m_pFocus != nullptr)
        if (UIA::WindowBase* window = getWindow())
            window->setKeyFocus();
}

// Ends the input of the old widget and starts it at the given widget or its nearest ancestor that
// takes input. Null just ends it.
void Pane::setInput(Widget* widget)
{
    if (widget == m_pInput)
        return;
    // Also keeps the widget found by the climb alive while onInput() of the old one runs.
    std::shared_ptr<Widget> candidate = holdWidget(widget);
    Widget* current = widget;
    while (current != nullptr && !(current->getFlags() & Widget::eFlagCanInput))
    {
        candidate = current->getParent();
        if (!candidate)
            break;
        current = candidate.get();
    }
    if (current == m_pInput)
        return;
    constexpr std::uint64_t inputMask =
        Widget::eFlagCanInput | Widget::eFlagEnabled | Widget::eFlagParentEnabled;
    // The climb stops at the first widget that takes input. If that one is disabled the input
    // ends, and no further parent is tried.
    Widget* next = current != nullptr && (current->getFlags() & inputMask) == inputMask ? current : nullptr;
    if (auto old = holdWidget(m_pInput))
    {
        // Cleared before onInput(), so the old widget finds that it is no longer the input widget.
        m_pInput = nullptr;
        old->setInvalid(0);
        old->onInput();
    }
    m_pInput = next;
    if (auto input = holdWidget(next))
    {
        setFocus(*input);
        input->setInvalid(0);
        input->onInput();
    }
}

void Pane::resetInput()
{
    setInput(nullptr);
    if (m_pPreviousFocus != nullptr)
        setFocus(*m_pPreviousFocus);
    // setFocus() has just stored the widget being left as the previous one: going back from B to A
    // leaves B here, and a second reset would jump to B again.
    m_pPreviousFocus = nullptr;
}

// Takes the widget off the window only if it is the current text input client. The test for null
// matters, as the cast gives null for a widget that is no text input, and that would match a
// window without a client.
void Pane::dropTextInputClient(Widget* widget)
{
    if (UIA::WindowBase* window = getWindow())
        if (UIA::TextInputBase* client = window->getTextInputClient();
            client != nullptr && client == dynamic_cast<UIA::TextInputBase*>(widget))
            window->setTextInputClient(nullptr);
}

// Unlike setInput(nullptr), this does not call onInput() on the widget that loses the input.
void Pane::clearFocus()
{
    dropTextInputClient(m_pInput);
    m_pInput = nullptr;
    if (m_pFocus != nullptr)
        m_pFocus->setInvalid(0);
    m_pFocus = nullptr;
}

void Pane::textInputStart(UIA::TextInputBase* client)
{
    if (UIA::WindowBase* window = getWindow())
        window->setTextInputClient(client);
}

void Pane::textInputEnd()
{
    if (UIA::WindowBase* window = getWindow())
        window->setTextInputClient(nullptr);
}

void Pane::textInputResetMarkedRange()
{
    if (UIA::WindowBase* window = getWindow())
        window->textInputResetMarkedRange();
}

// Until these functions are set, the cursor calls do nothing.
void Pane::setupCursor(const std::function<void(void*)>& set, const std::function<void()>& reset)
{
    m_fnSetCursor = set;
    m_fnResetCursor = reset;
}

void Pane::setCursor(void* cursor)
{
    if (m_fnSetCursor)
        m_fnSetCursor(cursor);
}

void Pane::setCursor(eStdCursor cursor)
{
    if (m_fnSetCursor)
        m_fnSetCursor(UIA::CursorManager::getStdCursor(cursor));
}

void Pane::resetCursor()
{
    if (m_fnResetCursor)
        m_fnResetCursor();
}

// There is one hook at a time, and a new one replaces it. The owner serves to drop the hook when
// that widget is removed.
void Pane::setMouseHook(Widget* owner, const tMouseHook& hook)
{
    m_pMouseHookOwner = owner;
    m_fnMouseHook = hook;
}

// Clears every pointer the pane keeps to the widget, so that no later event reaches it. It gets no
// leave event and no release.
void Pane::onWidgetRemoved(Widget* widget)
{
    if (m_pEntered == widget)
        m_pEntered = nullptr;
    if (m_pRoot.get() == widget)
        m_pRoot.reset();
    if (m_pHover == widget)
        m_pHover = nullptr;
    if (m_pPressed == widget)
        dropCapture();
    // The previous focus must not point at a widget that is gone either: resetInput would focus it.
    if (m_pPreviousFocus == widget)
        m_pPreviousFocus = nullptr;
    if (m_pFocus == widget)
    {
        // Cleared before setFocus(), which would otherwise store the removed widget as the
        // previous focus.
        m_pFocus = nullptr;
        if (auto parent = widget->getParent())
            setFocus(*parent);
        if (m_pPreviousFocus == widget)
            m_pPreviousFocus = nullptr;
    }
    if (m_pInput == widget)
        m_pInput = nullptr;
    dropTextInputClient(widget);
    removeOverlayWidget(widget);
    auto timer = m_mapWidgetTimers.find(widget);
    // Set to 0 instead of erased, since this may run inside onTimer() while executeTimers() walks
    // the map; a later round drops the entry without touching the widget.
    if (timer != m_mapWidgetTimers.end())
        timer->second = 0;
    if (m_pMouseHookOwner == widget)
    {
        m_fnMouseHook = nullptr;
        m_pMouseHookOwner = nullptr;
    }
}

void Pane::onWidgetDestroyed(Widget* widget)
{
    onWidgetRemoved(widget);
}

} // namespace VX::TWL
