#pragma once

#include <cstdint>
#include <set>

namespace VX
{

/// The editing selection of a list widget `tList` (a `TWL::Vector`): the set of rows that the list's
/// editing commands (duplicate, copy, delete, paste) act on, beside the model's single current item, and
/// the editing cursor, the row that the last extension or toggle reached. Shift-presses extend from the
/// cursor as a range, Command-presses toggle one row, and Shift or Command with Up or Down move the cursor
/// and grow or shrink the selection around the current item.
template <class tList>
class IEditingSelectable : public tList
{
public:
    /// The cursor value "no cursor".
    static constexpr std::uint64_t kNoCursor = ~std::uint64_t(0);

    /// Range: every row between the cursor (the current item when there is no cursor) and `index` joins the
    /// selection, bounded by the list's rows, and `index` becomes the cursor. Toggle: a selected row leaves
    /// the selection (and the cursor when it was the cursor), another joins it and becomes the cursor. The
    /// caller re-aligns the list.
    void changeEditingSelection(unsigned long index, bool range)
    {
        if (!range)
        {
            if (editingSelection.erase(index) != 0)
            {
                if (editingCursor == index)
                    editingCursor = kNoCursor;
                return;
            }
            editingSelection.insert(index);
            editingCursor = index;
            return;
        }
        std::uint64_t anchor = editingCursor != kNoCursor ? editingCursor : getCurrentEditingItem();
        if (anchor == kNoCursor)
            anchor = index;
        std::uint64_t end = index;
        const std::uint64_t rows = rowCount();
        if (rows != kNoCursor)
        {
            // A row index outside the list (a stale cursor or current item) must not select rows that do
            // not exist.
            if (rows == 0)
                return;
            anchor = anchor < rows ? anchor : rows - 1;
            end = end < rows ? end : rows - 1;
        }
        const std::uint64_t low = anchor < end ? anchor : end;
        const std::uint64_t high = anchor < end ? end : anchor;
        for (std::uint64_t row = low; row <= high; ++row)
            editingSelection.insert(row);
        editingCursor = end;
    }

    /// One step of the keyboard extension from the cursor towards row 0 (`up`) or the last of `count` rows,
    /// around the `current` item: leaving the current item's side removes the cursor row, the cursor's new
    /// row joins. With no cursor the current item is the cursor. False when the cursor stays.
    bool stepEditingCursor(bool up, std::uint64_t current, std::uint64_t count)
    {
        if (editingCursor == kNoCursor)
            editingCursor = current;
        std::uint64_t cursor = editingCursor;
        if (up)
        {
            if (cursor > current)
                editingSelection.erase(cursor);
            if (cursor == 0)
                return false;
            --cursor;
        }
        else
        {
            if (cursor < current)
                editingSelection.erase(cursor);
            if (cursor + 1 >= count)
                return false;
            ++cursor;
        }
        editingSelection.insert(cursor);
        editingCursor = cursor;
        return true;
    }

    /// The rows that the editing commands act on.
    std::set<std::uint64_t> editingSelection;
    /// The anchor of the next Shift-extension and the end that the keys move; `kNoCursor` when none.
    std::uint64_t editingCursor = kNoCursor;

protected:
    /// The model's current item of the list; `kNoCursor` when there is none.
    virtual std::uint64_t getCurrentEditingItem() const { return kNoCursor; }

private:
    /// The list's data rows; `kNoCursor` while the list cannot count them.
    std::uint64_t rowCount() const { return this->hasRowFunctions() ? this->countRows() : kNoCursor; }
};

} // namespace VX
