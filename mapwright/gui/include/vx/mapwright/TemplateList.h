#pragma once

#include "vx/mapwright/IEditingSelectable.h"
#include "vx/mapwright/ListBar.h"
#include "vx/twl/Vector.h"

#include <functional>

namespace VX
{

/// The list of the selected controller's templates. Up and Down select the previous or next template and
/// scroll it into view; with Shift or Command they move the editing cursor instead and scroll the cursor
/// into view. Home, End, Page Up and Page Down select the first, the last, or the template a page of
/// shown rows away. Other keys and the wheel are the list's own.
class IListSupport::tTemplateList : public IEditingSelectable<TWL::Vector<IListSupport::ListBar>>,
                                    public IWidgetCreator
{
public:
    using tModelSource = std::function<Model*()>;

    tTemplateList();
    ~tTemplateList() override;

    bool onKey(unsigned id, UIA::KeyEventData* data) override;
    void onWheel(UIA::MouseWheelEventData* data) override;

    /// The model whose templates the list shows (the selected controller's); the owner sets it. Without
    /// one, or when it answers null, Up and Down do nothing but are still taken.
    tModelSource modelSource;

protected:
    std::uint64_t getCurrentEditingItem() const override;

private:
    /// The rows the list shows whole: Page Up and Page Down move by them.
    std::uint64_t visibleRows() const;
};

} // namespace VX
