#pragma once

#include "vx/mapwright/IListSupport.h"
#include "vx/twl/Bar.h"
#include "vx/twl/SignalList.h"

#include <memory>
#include <string>

namespace VX::TWL
{
class Button;
class TextEdit;
} // namespace VX::TWL

namespace VX
{

/// One row of the template list or of a page list: a number or letter ("LeftLabel", never reacting to
/// the mouse) and a name ("RightEdit") that a double click edits in place. Its signals carry the mouse:
/// a plain press selects, Shift extends as a range, Command toggles, a right press asks for the context
/// menu. Rows are reused for other items as the list scrolls: the code that fills a row resets each
/// signal before connecting its own.
class IListSupport::ListBar : public TWL::Bar, public IWidgetCreator
{
public:
    ListBar();
    ~ListBar() override;

    /// A committed new name.
    void emitNameChanged(const std::string& name);
    /// Renaming ended: the edit no longer takes the mouse.
    void endEdit();
    /// Name editing, as a double click starts it (and the editor's Rename command): the edit takes the
    /// mouse and the pane's keyboard input with all its text selected.
    void startEdit();

    void onMouse(unsigned id, UIA::MouseEventData* data) override;
    void onWheel(UIA::MouseWheelEventData* data) override;

    /// A left press without Shift or Command.
    TWL::DETAIL::SignalList<void()> selectSignal;
    TWL::DETAIL::SignalList<void(const std::string&)> nameChangedSignal;
    /// A left press with Shift (true: extend as a range) or with Command only (false: toggle the row).
    TWL::DETAIL::SignalList<void(bool)> extendSignal;
    /// A right press while the name is not being edited.
    TWL::DETAIL::SignalList<void()> contextMenuSignal;
    TWL::DETAIL::SignalList<void(UIA::MouseWheelEventData*)> wheelSignal;
    std::shared_ptr<TWL::Button> leftLabel;
    std::shared_ptr<TWL::TextEdit> rightEdit;
};

} // namespace VX
