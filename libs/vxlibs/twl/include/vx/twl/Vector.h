#pragma once

#include "vx/twl/Bar.h"
#include "vx/twl/SignalList.h"
#include "vx/uia/DragDropData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace VX::UIA
{
struct DragDropReceiveEventData;
struct DragDropRequestEventData;
} // namespace VX::UIA

namespace VX::TWL
{

class Label;
class Scrollbar;

/// The scrolling list: a bar of row widgets ("widgets") beside a scroll bar ("scrollbar") whose slider holds
/// the number of data rows (range), how many fit (scope) and the first visible row (value). Row widgets are
/// made by `Vector<T>` only as far as they fit and are reused from one alignment to the next. The list
/// moves a cursor with the keys, scrolls with the wheel, and lets rows be dragged to another place in the
/// same list, with an insertion marker ("draglabel") and scrolling by itself near its ends.
class VectorBase : public Bar
{
public:
    /// In-process data of a row drag; only lists with the same format id (the list it came from) take it.
    class RowDraggingInsideFormat : public UIA::DragDropData
    {
    public:
        RowDraggingInsideFormat(std::uint32_t format, int draggedRow)
            : UIA::DragDropData(format), row(draggedRow)
        {
        }
        int row;
    };
    using tDropFunction = std::function<void(UIA::DragDropReceiveEventData*, int)>;

    VectorBase();
    ~VectorBase() override;

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// Rows left to right with the scroll bar below (horizontal) or top to bottom with it beside.
    VectorBase& style(bool horizontal, const char* styleClass);

    /// The scroll bar's value changed: a new alignment.
    void setOffset();
    /// Builds a row widget for every data row and scrolls by moving the widgets bar's origin.
    void setLoadAll(bool on);
    bool isLoadAll() const { return m_bLoadAll; }
    /// Brings a data row into view at the next alignment (first visible when above, last when below). A
    /// second call before that alignment replaces the pending row.
    void setScope(int row);
    int getScopeRow() const { return m_nScopeRow; }

    /// With focusable rows: a cursor request carried out by the next alignment; otherwise the scroll value.
    void setCursor(int row, bool extend, bool clamp, bool notify);
    void setCursorImpl(int row, bool extend, bool clamp, bool notify);
    void moveCursor(int delta, bool extend);
    /// The cursor from the focused row widget; -1 when none has the focus.
    void validateCurrentCursorPos();
    int getCursorRow() const { return m_nCursorRow; }

    // Row dragging inside the list.
    void activateRowDragBetweenRows(std::uint32_t effect, const tDropFunction& onDrop);
    void startRowDrag(std::uint32_t effect, int row);
    bool requestDragBetweenRows(UIA::DragDropRequestEventData* event, std::uint32_t effect);
    bool receiveDragBetweenRows(UIA::DragDropReceiveEventData* event, const RowDraggingInsideFormat& data,
                                const tDropFunction& onDrop);
    void showDragLabelBetweenRows(int index);
    void hideDragLabel();
    /// The visible row before which a point of the widgets bar's content lies; `getRowCount()` past the last.
    int getBeforeRow(const GP::Point& p) const;
    /// -1 outside the rows' area; the event's point is local to the list.
    int getBeforeRow(const UIA::DragDropRequestEventData* event) const;
    /// A data row; the event's point is in pane coordinates.
    int getBeforeRow(const UIA::DragDropReceiveEventData* event) const;

    const std::shared_ptr<Bar>& getWidgets() const { return m_pWidgets; }
    const std::shared_ptr<Scrollbar>& getScrollbar() const { return m_pScrollbar; }
    const std::shared_ptr<Label>& getDragLabel() const { return m_pDragLabel; }
    int getRowCount() const { return m_nRowCount; }
    /// The widget showing a data row as the last alignment loaded it, null when the row has none.
    Widget* rowWidgetOf(int row) const;
    bool areRowsFocusable() const { return m_bRowsFocusable; }
    int getAutoScroll() const { return m_nAutoScroll; }
    std::uint32_t getRowDragFormat() const { return m_nRowDragFormat; }

    void onWheel(UIA::MouseWheelEventData* data) override;
    bool onKey(unsigned id, UIA::KeyEventData* data) override;
    void onTimer() override;

    DETAIL::SignalList<void()> offsetChanged;
    DETAIL::SignalList<void()> selectAllRequested;
    DETAIL::SignalList<void(int row, bool extend)> cursorChanged;

protected:
    // What `Vector<T>` supplies: its callbacks, and row widgets of its type.
    virtual bool hasRowFunctions() const { return false; }
    virtual unsigned long countRows() const { return 0; }
    virtual std::shared_ptr<Widget> makeRow() const { return nullptr; }
    virtual void initRow(Widget&) {}
    virtual void loadRow(Widget&, unsigned long) {}
    /// The alignment of the rows: builds, reuses, loads and deactivates row widgets until the scroll value
    /// stays put, then lays them out.
    void alignRows();

private:
    struct tCursorRequest
    {
        bool pending = false;
        int row = 0;
        bool extend = false;
        bool clamp = false;
        bool notify = false;
    };

    bool isRowsHorizontal() const;
    int axisOf(const GP::Point& p) const { return isRowsHorizontal() ? p.x : p.y; }
    /// One pass of the alignment; the row count n > 0.
    void loadRowsPass(unsigned long n, bool hadFocus);
    /// The first visible data row's offset of row widget indexes.
    int firstRow() const;
    /// value + delta limited to 0 ... maxValue, committed with emission when it differs.
    void commitValue(long long value);
    /// The point of an event local to the list, in the widgets bar's content.
    GP::Point toRowsPoint(const GP::Point& listPoint) const;
    bool insideRows(const GP::Point& p) const;

    std::shared_ptr<Bar> m_pWidgets;
    std::shared_ptr<Scrollbar> m_pScrollbar;
    std::shared_ptr<Label> m_pDragLabel;
    int m_nScopeRow = -1;
    bool m_bLoadAll = false;
    bool m_bRowsFocusable = false;
    int m_nCursorRow = -1;
    int m_nRowCount = 0;
    int m_nAutoScroll = 0;
    tCursorRequest m_aCursorRequest;
    std::uint32_t m_nRowDragFormat = 0;
};

/// A list of row widgets of type T, filled through the owner's callbacks: how many data rows there are,
/// how to set up a newly made row widget, and how to load data row n into one.
template <class T>
class Vector : public VectorBase
{
public:
    static const std::string& getClassStatic()
    {
        static const std::string s_strName("Vector<" + T::getClassStatic() + ">");
        return s_strName;
    }
    const std::string& getClass() const override { return getClassStatic(); }

    void onAlign() override { alignRows(); }
    /// Only with all three callbacks set.
    bool onKey(unsigned id, UIA::KeyEventData* data) override
    {
        return hasRowFunctions() && VectorBase::onKey(id, data);
    }

    std::function<unsigned long()> countFunction;
    std::function<void(T&)> initFunction;
    std::function<void(T&, unsigned long)> loadFunction;

protected:
    bool hasRowFunctions() const override { return countFunction && initFunction && loadFunction; }
    unsigned long countRows() const override { return countFunction(); }
    std::shared_ptr<Widget> makeRow() const override { return std::make_shared<T>(); }
    void initRow(Widget& row) override { initFunction(static_cast<T&>(row)); }
    void loadRow(Widget& row, unsigned long index) override { loadFunction(static_cast<T&>(row), index); }
};

} // namespace VX::TWL
