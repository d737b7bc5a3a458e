#pragma once

#include "vx/mapwright/IEditingSelectable.h"
#include "vx/mapwright/ListBar.h"
#include "vx/twl/Vector.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace VX
{

/// The list of the pages of one page set. It is always exactly as tall as all its rows, so it never
/// scrolls by itself (the page area scrolls as a whole). Up and Down select the previous or next page;
/// with Shift or Command they move the editing cursor. Home and End select the first and the last page,
/// Page Up and Page Down the page a list's height of rows away (so, all rows being shown, the first and the
/// last). The wheel goes to the owner's handling.
class IListSupport::tPageList : public IEditingSelectable<TWL::Vector<IListSupport::ListBar>>,
                                public IWidgetCreator
{
public:
    using tModelSource = std::function<Model*()>;

    explicit tPageList(unsigned int pageSet);
    ~tPageList() override;

    bool onKey(unsigned id, UIA::KeyEventData* data) override;
    void onWheel(UIA::MouseWheelEventData* data) override;
    void onMouse(unsigned id, UIA::MouseEventData* data) override;
    /// Takes the height of all rows (emitting `sizeChangedSignal` when it changes), then the list's own.
    void onChildsAligned() override;

    /// The list changed its own height.
    TWL::DETAIL::SignalList<void()> sizeChangedSignal;
    TWL::DETAIL::SignalList<void(UIA::MouseWheelEventData*)> wheelSignal;
    /// One name per row; the row count.
    std::vector<std::string> pageNames;
    /// The page set shown, 0 to 3.
    const std::uint32_t pageSet;
    /// The page set's current page.
    std::uint32_t selectedPage = 0;
    /// The model whose pages the list shows; see `tTemplateList::modelSource`.
    tModelSource modelSource;

protected:
    std::uint64_t getCurrentEditingItem() const override;
};

} // namespace VX
