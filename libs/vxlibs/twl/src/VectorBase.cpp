/*
 * Shows rows through a pool of reused row widgets next to a scroll bar whose value is the first
 * row in view. Keys, the wheel and cursor or scroll requests do not load rows themselves: they
 * move the bar's value or leave a pending request and ask for an alignment. alignRows then repeats
 * loadRowsPass until the value settles, because a pass sets the bar's range and carries out the
 * pending cursor request, and either may move the value. Dragging a row uses the positions of the
 * loaded rows to place a marker, find the drop row and scroll on a timer.
 */
#include "vx/twl/Vector.h"

#include "ControlKeys.h"
#include "vx/gp/Format.h"
#include "vx/twl/DragDropFunctions.h"
#include "vx/twl/Label.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Slider.h"
#include "vx/uia/DragDropManager.h"
#include "vx/uia/EventData.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace VX::TWL
{

namespace
{

/// The keys the list handles (key codes of the UI layer).
enum eVectorKey : std::uint32_t
{
    eVectorKeyHome = 10,
    eVectorKeyEnd = 11,
    eVectorKeyPageUp = 12,
    eVectorKeyPageDown = 13,
    eVectorKeyUp = 14,
    eVectorKeyDown = 15,
    eVectorKeyA = 65,
};

/// How close to the far edge of the rows a drag over the last visible row scrolls down.
constexpr int s_nVectorAutoScrollEdge = 4;

} // namespace

VectorBase::VectorBase()
    : m_pWidgets(std::make_shared<Bar>()), m_pScrollbar(std::make_shared<Scrollbar>()),
      m_pDragLabel(std::make_shared<Label>())
{
    setAlignment(eAlignLeftToRight);
    setAlign();
    insertChild(m_pWidgets, "widgets"); // a bar lays its children out top to bottom from the start
    insertChild(m_pScrollbar, "scrollbar");
    // This signal is the way back from the bar to the rows: setOffset asks for an alignment, which
    // loads the rows that belong to the new value.
    m_pScrollbar->connect<Scrollbar::eSignalValue>([this](int) { setOffset(); });
    m_pScrollbar->setActive(false);
    insertChild(m_pDragLabel, "draglabel");
    // showDragLabelBetweenRows places the marker by hand, so the bar's layout must leave it alone.
    m_pDragLabel->setNoAlign(true);
    m_pDragLabel->setVisible(false);
    m_pDragLabel->setEnabled(false);
    m_pDragLabel->setSubmitAlign(false);
    setFlex(m_pWidgets);
    // A name per list: rows can only be dropped into the list they come from.
    m_nRowDragFormat = UIA::DragDropManager::registerFormat(
        GP::format("VectorBase.RowDraggingInsideFormat.%1%", static_cast<const void*>(this)).c_str());
}

VectorBase::~VectorBase()
{
    // The scroll bar may be held elsewhere: it must not call back into a list that is gone.
    m_pScrollbar->connect<Scrollbar::eSignalValue>(nullptr);
}

const std::string& VectorBase::getClassStatic()
{
    static const std::string s_strName("VectorBase");
    return s_strName;
}

const std::string& VectorBase::getClass() const
{
    return getClassStatic();
}

VectorBase& VectorBase::style(bool horizontal, const char* styleClass)
{
    // The list is laid out across the direction of its rows: rows running left to right are
    // stacked with the scroll bar top to bottom, and rows running top to bottom sit side by side
    // with it.
    Bar::style(horizontal ? eAlignTopToBottom : eAlignLeftToRight, styleClass);
    m_pScrollbar->style(horizontal, 128, 1, styleClass);
    m_pScrollbar->setAutohide(true);
    m_pScrollbar->refresh();
    m_pWidgets->style(horizontal ? eAlignLeftToRight : eAlignTopToBottom, styleClass);
    m_pDragLabel->style("", styleClass);
    // The marker is as thin as the spacing between rows, below a control's default minimum.
    m_pDragLabel->setMinSize(GP::Point{});
    setMinSize(m_pScrollbar->getSize());
    setCanFocus(true);
    setSize(getMinSize());
    return *this;
}

bool VectorBase::isRowsHorizontal() const
{
    return m_pWidgets->isHorizontal();
}

void VectorBase::setOffset()
{
    setAlign();
    offsetChanged.emit();
}

// With this on, each row gets a widget of its own and scrolling shifts the origin of the rows.
// With it off, loading starts at the bar's value and stops once the space is filled.
void VectorBase::setLoadAll(bool on)
{
    m_bLoadAll = on;
    setAlign();
}

// Only records the row if it is out of view; alignRows does the scrolling, when it knows how many
// rows fit. With value 10 and scope 5, rows 10 to 14 are in view and row 15 becomes the pending
// one.
void VectorBase::setScope(int row)
{
    const int value = m_pScrollbar->getValue();
    // The last request wins: a row already in view drops an earlier pending one.
    if (row < value || std::int64_t(row) >= std::int64_t(value) + m_pScrollbar->getScope())
        m_nScopeRow = row;
    else
        m_nScopeRow = -1;
    setAlign();
}

// The row that the first child widget shows; widget indexes and row numbers differ by this amount.
int VectorBase::firstRow() const
{
    return m_bLoadAll ? 0 : m_pScrollbar->getValue();
}

// Null for a row that is not loaded. The index is checked against m_nRowCount as well as the
// children, because widgets past that count are inactive leftovers that still hold an earlier row.
Widget* VectorBase::rowWidgetOf(int row) const
{
    const int index = row - firstRow();
    if (index < 0 || index >= m_nRowCount || std::size_t(index) >= m_pWidgets->getChildren().size())
        return nullptr;
    return m_pWidgets->getChildren()[std::size_t(index)].get();
}

// Loads the rows and settles the scroll value before the bar's own layout runs, since that layout
// needs the final set of active rows. Without row functions the list behaves as a plain bar.
void VectorBase::alignRows()
{
    m_bRowsFocusable = false;
    m_nRowCount = 0;
    if (!hasRowFunctions())
    {
        Bar::onAlign();
        return;
    }
    const unsigned long n = countRows();
    if (n == 0)
    {
        // The widgets are kept for later use and only switched off; m_nRowCount is already 0, so
        // rowWidgetOf finds none of them.
        for (const auto& child : m_pWidgets->getChildren())
            child->setActive(false);
        m_pScrollbar->setRange(0, 0);
        Bar::onAlign();
        return;
    }
    // Read once before the first pass, because the passes give the widgets other rows and may
    // switch off the one that has the focus.
    const bool hadFocus = isThisOrChildFocus();
    for (;;)
    {
        const int valueBefore = m_pScrollbar->getValue();
        loadRowsPass(n, hadFocus);
        if (m_nScopeRow < 0)
        {
            // If the pass itself moved the value, through the new range or the cursor request, the
            // rows just loaded start at the old value and must be loaded again.
            if (m_pScrollbar->getValue() == valueBefore)
                break;
            continue;
        }
        const int scope = m_nScopeRow;
        // Cleared before the value moves, so that the request is carried out once and the loop can
        // end.
        m_nScopeRow = -1;
        const int value = m_pScrollbar->getValue();
        const int fitting = m_pScrollbar->getScope();
        // Scrolls by the least that brings the row into view. With value 10 and 5 rows fitting,
        // row 7 gives value 7, and row 20 gives 20 - 5 + 1 = 16, which shows rows 16 to 20.
        if (scope < value)
            m_pScrollbar->setValue(scope, true);
        else if (std::int64_t(scope) >= std::int64_t(value) + fitting)
            m_pScrollbar->setValue(scope - fitting + 1, true);
        else
            break;
        // The bar did not accept a different value, so another pass would load the same rows and
        // the loop would not end.
        if (m_pScrollbar->getValue() == value)
            break;
    }
    Bar::onAlign();
    if (!m_bLoadAll || m_nRowCount == 0)
        return;
    // From here on for load-all mode only: the rows are all laid out, and scrolling means shifting
    // them so that the row at the bar's value starts at the edge. This needs the positions set by
    // the layout above.
    const auto& rows = m_pWidgets->getChildren();
    const int value = std::min(m_pScrollbar->getValue(), m_nRowCount - 1);
    int origin = -axisOf(rows[std::size_t(value)]->getPos());
    if (m_pScrollbar->isActive() && m_pScrollbar->getValue() == m_pScrollbar->getMaxValue())
    {
        // At the largest value the end of the last row matters more than the start of the first
        // one in view. If the last row would end at 130 in a view of 100, the origin moves back by
        // another 30.
        const Widget& last = *rows[std::size_t(m_nRowCount - 1)];
        const GP::Rect& clip = m_pWidgets->getClipRect();
        const int visibleEnd = isRowsHorizontal() ? clip.getWidth() : clip.getHeight();
        const int lastEnd = axisOf(last.getPos()) + axisOf(last.getSize()) + origin;
        if (lastEnd > visibleEnd)
            origin -= lastEnd - visibleEnd;
    }
    m_pWidgets->setOrigin(isRowsHorizontal() ? GP::Point{origin, 0} : GP::Point{0, origin});
}

// Fills the pool from the first row on, counts how many rows fit and gives the bar its range, then
// carries out a pending cursor request. That order matters: the cursor is clamped to the new range
// and scrolled with the new scope.
void VectorBase::loadRowsPass(unsigned long n, bool hadFocus)
{
    m_nRowCount = 0;
    m_bRowsFocusable = false;
    // Taken before the loop adds widgets; the clean-up after the loop only has to switch off old
    // ones that this pass did not reach.
    const std::size_t existing = m_pWidgets->getChildren().size();
    const bool horizontal = isRowsHorizontal();
    auto axisMargins = [horizontal](const Margin& m)
    { return horizontal ? m.left + m.right : m.top + m.bottom; };
    const int available = axisOf(getSize()) - axisMargins(getMargin()) -
                          axisMargins(m_pWidgets->getOuterMargin()) - axisMargins(m_pWidgets->getMargin());
    const int spacing = m_pWidgets->getSpacing();
    const int value = m_pScrollbar->getValue();
    const unsigned long first = m_bLoadAll ? 0 : static_cast<unsigned long>(value);
    int used = 0;
    int fitting = 0;
    int longest = 0;
    // The row that crosses the far edge is loaded too, so that a partly visible row is drawn; it
    // is taken out of the count of fitting rows below.
    for (unsigned long row = first; row < n && (m_bLoadAll || used < available); ++row)
    {
        const std::size_t index = std::size_t(m_nRowCount);
        std::shared_ptr<Widget> widget;
        if (index < existing)
            widget = m_pWidgets->getChildren()[index];
        else
        {
            widget = makeRow();
            m_pWidgets->insertChild(widget, GP::format("generic_%1%_%2%", widget->getClass(), index));
            widget->reloadStyleSheetValues();
            initRow(*widget);
        }
        // A reused widget may have been switched off by an earlier pass, so both states are reset
        // before loadRow fills it.
        widget->setEnabled(true);
        widget->setActive(true);
        loadRow(*widget, row);
        ++m_nRowCount;
        if (widget->canFocus())
            m_bRowsFocusable = true;
        // After scrolling, another widget may show the cursor row, so the focus follows the row
        // and not the widget.
        if (hadFocus && std::int64_t(row) == m_nCursorRow)
            widget->setFocus();
        // In load-all mode rows before the value and past the visible space are loaded as well,
        // but must not count towards the scope.
        if (std::int64_t(row) >= value && used < available)
        {
            const int outer = axisOf(widget->getSize()) + axisMargins(widget->getOuterMargin());
            used += outer + spacing;
            ++fitting;
            longest = std::max(longest, outer);
        }
    }
    for (std::size_t i = std::size_t(m_nRowCount); i < existing; ++i)
        m_pWidgets->getChildren()[i]->setActive(false);
    // The last row needs no spacing after it, hence the added spacing. With 100 pixels, rows of 20
    // and spacing 2, five rows use 110, the rest is -8 and 4 rows fit. With only three rows, 66
    // are used, the rest is 36, and 36 / 22 adds one more: again 4.
    const int rest = available + spacing - used;
    if (rest < 0)
    {
        if (fitting > 0)
            --fitting;
    }
    else if (longest > 0)
        fitting += rest / (longest + spacing);
    // The wheel's rule is one of pixels: a row is its length and the spacing after it.
    if (longest > 0)
        m_pScrollbar->setWheelUnitLength(longest + spacing);
    // The bar counts in int, so a larger row count is capped at the largest int.
    m_pScrollbar->setRange(int(std::min<unsigned long>(n, 0x7FFFFFFF)), fitting);
    if (m_aCursorRequest.pending)
    {
        // The request is copied and cleared first, so that a new one made by a cursorChanged
        // handler is not wiped out.
        const tCursorRequest request = m_aCursorRequest;
        m_aCursorRequest.pending = false;
        setCursorImpl(request.row, request.extend, request.clamp, request.notify);
        // The cursor is the focused row: a cursor already in view takes the focus now, one scrolled into
        // view takes it in the pass that follows.
        if (hadFocus && m_pScrollbar->getValue() == value)
            if (Widget* widget = rowWidgetOf(m_nCursorRow))
                if (widget->canFocus())
                    widget->setFocus();
    }
}

// Takes the cursor from the loaded row that has the focus, since the focus can move without the
// cursor methods. It becomes -1 when no loaded row has it, also when the old cursor row is
// scrolled out of view.
void VectorBase::validateCurrentCursorPos()
{
    m_nCursorRow = -1;
    const auto& rows = m_pWidgets->getChildren();
    for (int i = 0; i < m_nRowCount && std::size_t(i) < rows.size(); ++i)
        if (rows[std::size_t(i)]->isFocus())
        {
            m_nCursorRow = i + firstRow();
            return;
        }
}

// With focusable rows the move waits for loadRowsPass, which knows the current range; a later call
// before that replaces the earlier one. Without them there is no cursor, and the row becomes the
// scroll value instead.
void VectorBase::setCursor(int row, bool extend, bool clamp, bool notify)
{
    if (!m_bRowsFocusable)
    {
        commitValue(row);
        return;
    }
    m_aCursorRequest = tCursorRequest{true, row, extend, clamp, notify};
    setAlign();
}

void VectorBase::setCursorImpl(int row, bool extend, bool clamp, bool notify)
{
    // With a range of 20, row 25 becomes 19 and row -3 becomes 0.
    if (clamp)
        row = std::min(std::max(row, 0), m_pScrollbar->getSlider()->getRange() - 1);
    m_nCursorRow = row;
    m_pScrollbar->toScope(row);
    if (notify)
        cursorChanged.emit(m_nCursorRow, extend);
}

// Moves from the focused row, or scrolls by delta if no row can take the focus. With no focused
// row, a forward move starts at the first row and a backward move at the last.
void VectorBase::moveCursor(int delta, bool extend)
{
    if (!m_bRowsFocusable)
    {
        commitValue(std::int64_t(m_pScrollbar->getValue()) + delta);
        return;
    }
    validateCurrentCursorPos();
    const int range = m_pScrollbar->getSlider()->getRange();
    int target = 0;
    if (m_nCursorRow < 0)
        target = delta > 0 ? 0 : range - 1;
    else
        target = m_nCursorRow + delta;
    const int direction = delta > 0 ? 1 : -1;
    // Steps over loaded rows that cannot take the focus. A row that is not loaded ends the search,
    // as it has no widget to ask; so do the ends of the list, where setCursor clamps the target.
    while (target >= 1 && target <= range - 1)
    {
        const Widget* widget = rowWidgetOf(target);
        if (widget == nullptr || widget->canFocus())
            break;
        target += direction;
    }
    setCursor(target, extend, true, true);
}

// Takes a 64-bit value so that callers can add a step to the current value without int overflow
// before it is clamped. An unchanged value is not set again.
void VectorBase::commitValue(long long value)
{
    const int next = int(std::clamp<long long>(value, 0, m_pScrollbar->getMaxValue()));
    if (next != m_pScrollbar->getValue())
        m_pScrollbar->setValue(next, true);
}

bool VectorBase::onKey(unsigned id, UIA::KeyEventData* data)
{
    if (id != UIA::eEventKeyDown)
        return false;
    const bool extend = (data->key & UIA::eModShift) != 0;
    const bool horizontalBar = m_pScrollbar->isHorizontal();
    // The mask removes the modifier bits, so Shift with an arrow key still matches its case and
    // only sets extend.
    switch (data->key & DETAIL::s_nControlKeyCodeMask)
    {
    case eVectorKeyHome:
        if (m_bRowsFocusable)
        {
            m_aCursorRequest = tCursorRequest{true, 0, extend, true, true};
            setAlign();
        }
        else
            commitValue(0);
        return true;
    case eVectorKeyEnd:
        setCursor(m_pScrollbar->getSlider()->getRange() - 1, extend, true, true);
        return true;
    case eVectorKeyPageUp:
    case eVectorKeyPageDown:
    {
        // Paging and the up and down keys work along a vertical bar only; with a horizontal one
        // they are reported as not handled.
        if (horizontalBar)
            return false;
        const int scope = m_pScrollbar->getScope();
        moveCursor((data->key & DETAIL::s_nControlKeyCodeMask) == eVectorKeyPageUp ? -scope : scope, extend);
        return true;
    }
    case eVectorKeyUp:
    case eVectorKeyDown:
        if (horizontalBar)
            return false;
        moveCursor((data->key & DETAIL::s_nControlKeyCodeMask) == eVectorKeyUp ? -1 : 1, extend);
        return true;
    case eVectorKeyA:
        if ((data->key & UIA::eModCommand) == 0)
            return false;
        selectAllRequested.emit();
        return true;
    default:
        return false;
    }
}

// Handles only the wheel axis that matches the bar, 0 for horizontal and 1 for vertical. The unit
// length set in loadRowsPass lets the bar turn the movement into rows.
void VectorBase::onWheel(UIA::MouseWheelEventData* data)
{
    if (data->axis != (m_pScrollbar->isHorizontal() ? 0u : 1u))
        return;
    // The rows scroll by the wheel's rule in pixels, turned into rows by the rows' length.
    commitValue(m_pScrollbar->getWheelTarget(WheelStep::notchesOf(*data)));
    m_pScrollbar->refresh();
    setAlign();
}

// Registers three callbacks for this list's own format: one that checks a position and shows the
// marker, one that passes the drop on, and one that removes the marker. The drop function is
// captured by value because it is called long after this method returns.
void VectorBase::activateRowDragBetweenRows(std::uint32_t effect, const tDropFunction& onDrop)
{
    assert(onDrop && "a row drop needs a drop function");
    addInternalHandler(std::make_shared<DETAIL::tInternalFunction<RowDraggingInsideFormat>>(
        m_nRowDragFormat,
        [this, effect](UIA::DragDropRequestEventData* event, RowDraggingInsideFormat&)
        { return requestDragBetweenRows(event, effect); },
        [this, onDrop](UIA::DragDropReceiveEventData* event, RowDraggingInsideFormat& data)
        { return receiveDragBetweenRows(event, data, onDrop); },
        [this] { hideDragLabel(); }));
}

void VectorBase::startRowDrag(std::uint32_t effect, int row)
{
    const RowDraggingInsideFormat data(m_nRowDragFormat, row);
    UIA::DragDropManager::DoDrag(data, effect, getPane() != nullptr ? getPane()->getWindow() : nullptr,
                                 nullptr);
}

// Converts to the space in which the row widgets have their positions. With a left margin of 5,
// the rows at 10 and their own margin of 3, x = 50 becomes 32.
GP::Point VectorBase::toRowsPoint(const GP::Point& listPoint) const
{
    const Margin& own = getMargin();
    const Margin& rows = m_pWidgets->getMargin();
    const GP::Point& pos = m_pWidgets->getPos();
    return GP::Point{listPoint.x - own.left - pos.x - rows.left, listPoint.y - own.top - pos.y - rows.top};
}

bool VectorBase::insideRows(const GP::Point& p) const
{
    const Margin& m = m_pWidgets->getMargin();
    const GP::Point& size = m_pWidgets->getSize();
    return p.x >= 0 && p.y >= 0 && p.x < size.x - m.left - m.right && p.y < size.y - m.top - m.bottom;
}

// Called while a row is dragged over the list. It refuses points outside the rows, and otherwise
// shows the marker and decides whether the list should scroll. The index it works with counts
// loaded widgets, not rows of the whole list.
bool VectorBase::requestDragBetweenRows(UIA::DragDropRequestEventData* event, std::uint32_t effect)
{
    const GP::Point p = toRowsPoint(event->position);
    const int before = insideRows(p) ? getBeforeRow(p) : -1;
    if (before < 0)
    {
        hideDragLabel();
        return false;
    }
    showDragLabelBetweenRows(before);
    const int previous = m_nAutoScroll;
    m_nAutoScroll = 0;
    const int value = m_pScrollbar->getValue();
    // Scrolls back at the first gap if there are rows before it, and forward behind the last
    // loaded row, unless the bar is already at its largest value.
    if (before == 0 && value > 0)
        m_nAutoScroll = -1;
    else if (value >= m_pScrollbar->getMaxValue())
        m_nAutoScroll = 0;
    else if (before == m_nRowCount)
        m_nAutoScroll = 1;
    else if (before == m_nRowCount - 1)
    {
        // Over the second half of the space before the last row's middle the gap is still in front
        // of that row, so closeness to the edge decides: with 100 pixels, positions 97 to 99
        // scroll and 96 does not.
        const Margin& m = m_pWidgets->getMargin();
        const int farEdge =
            axisOf(m_pWidgets->getSize()) - (isRowsHorizontal() ? m.left + m.right : m.top + m.bottom);
        if (farEdge - axisOf(p) < s_nVectorAutoScrollEdge)
            m_nAutoScroll = 1;
    }
    // The timer starts only when the direction changes; starting it on each drag event would keep
    // pushing the first step back.
    if (m_nAutoScroll != 0 && m_nAutoScroll != previous && getPane() != nullptr)
        setTimer(getPane()->getCommonTimeInterval(Pane::eIntervalCursorStep));
    return setDropEffect(event, effect);
}

// Each tick sets the next one before it scrolls by one step. Once the direction is 0 the tick
// returns early and the repetition ends.
void VectorBase::onTimer()
{
    if (m_nAutoScroll == 0)
        return;
    if (getPane() != nullptr)
        setTimer(getPane()->getCommonTimeInterval(Pane::eIntervalRepeat));
    commitValue(std::int64_t(m_pScrollbar->getValue()) +
                std::int64_t(m_pScrollbar->getSlider()->getStep()) * m_nAutoScroll);
    m_pScrollbar->refresh();
}

bool VectorBase::receiveDragBetweenRows(UIA::DragDropReceiveEventData* event,
                                        const RowDraggingInsideFormat& data, const tDropFunction& onDrop)
{
    onDrop(event, data.row);
    return true;
}

void VectorBase::hideDragLabel()
{
    // Both the timer and the direction are reset, so the list stops scrolling and the next drag
    // starts with a fresh delay.
    setTimer(0);
    m_nAutoScroll = 0;
    m_pDragLabel->setVisible(false);
}

// The middle of each row decides: for a row at 22 with length 20, position 31 is before it and 32
// is after it. Past the last middle the result is m_nRowCount, the gap behind the last loaded row.
int VectorBase::getBeforeRow(const GP::Point& p) const
{
    if (m_nRowCount < 1)
        return 0;
    const auto& rows = m_pWidgets->getChildren();
    for (int i = 0; i < m_nRowCount && std::size_t(i) < rows.size(); ++i)
    {
        const Widget& row = *rows[std::size_t(i)];
        if (axisOf(p) < axisOf(row.getPos()) + axisOf(row.getSize()) / 2)
            return i;
    }
    return m_nRowCount;
}

int VectorBase::getBeforeRow(const UIA::DragDropRequestEventData* event) const
{
    const GP::Point p = toRowsPoint(event->position);
    return insideRows(p) ? getBeforeRow(p) : -1;
}

int VectorBase::getBeforeRow(const UIA::DragDropReceiveEventData* event) const
{
    // A drop event's position is first made relative to the list by subtracting its place in the
    // pane; the request event's position is used without this step.
    const GP::Point& pane = getPanePos();
    return getBeforeRow(toRowsPoint(GP::Point{event->position.x - pane.x, event->position.y - pane.y})) +
           m_pScrollbar->getValue();
}

// Accepts m_nRowCount as an index too, for the gap behind the last loaded row, where the marker is
// placed from the end of that row.
void VectorBase::showDragLabelBetweenRows(int index)
{
    if (index < 0 || index > m_nRowCount)
        return;
    const bool horizontal = isRowsHorizontal();
    const Margin& m = m_pWidgets->getMargin();
    GP::Point base{m_pWidgets->getPos().x + m.left, m_pWidgets->getPos().y + m.top};
    (horizontal ? base.x : base.y) -= 2;
    const auto& rows = m_pWidgets->getChildren();
    int along = 0;
    if (index < m_nRowCount)
        along = axisOf(rows[std::size_t(index)]->getPos());
    else if (m_nRowCount > 0)
    {
        const Widget& last = *rows[std::size_t(m_nRowCount - 1)];
        along = axisOf(last.getPos()) + axisOf(last.getSize());
    }
    // The marker starts 2 pixels before the position found above and is 4 longer than the spacing:
    // with spacing 2 and a row at 44 it covers 42 up to 48.
    const int length = m_pWidgets->getSpacing() + 4;
    const GP::Point& size = m_pWidgets->getSize();
    if (horizontal)
    {
        m_pDragLabel->setPos(GP::Point{base.x + along, base.y});
        m_pDragLabel->setSize(GP::Point{length, size.y - m.top - m.bottom});
    }
    else
    {
        m_pDragLabel->setPos(GP::Point{base.x, base.y + along});
        m_pDragLabel->setSize(GP::Point{size.x - m.left - m.right, length});
    }
    m_pDragLabel->setAttribute("between_rows", "true");
    m_pDragLabel->setVisible(true);
}

} // namespace VX::TWL
