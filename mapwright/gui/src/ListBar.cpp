#include "vx/mapwright/ListBar.h"

#include "vx/twl/Button.h"
#include "vx/twl/Pane.h"
#include "vx/twl/TextEdit.h"
#include "vx/twl/Vector.h"
#include "vx/uia/EventData.h"

namespace VX
{

namespace
{

constexpr const char* s_strRowMouseInput = "mouseInput";
constexpr const char* s_strRowEditingActive = "editingActive";
constexpr std::uint32_t s_nRowModifiers = UIA::eModShift | UIA::eModCommand | UIA::eModControl | UIA::eModAlt;

} // namespace

IListSupport::ListBar::ListBar()
{
    style(TWL::eAlignLeftToRight, nullptr);
    auto label = std::make_shared<TWL::Button>();
    insertChild(label, "LeftLabel");
    label->style("", nullptr);
    label->setEnabled(false);
    leftLabel = label;
    auto edit = std::make_shared<TWL::TextEdit>();
    insertChild(edit, "RightEdit");
    edit->style("testName", nullptr, false);
    edit->connect<TWL::TextEdit::eSignalCommitted>([this](const std::string& name)
                                                   { emitNameChanged(name); });
    edit->connect<TWL::TextEdit::eSignalEnded>([this] { endEdit(); });
    edit->setEnabled(false);
    rightEdit = edit;
    setAttribute(s_strRowMouseInput, "true");
    setAttribute(s_strRowEditingActive, "false");
    // A press selects the row first; the row arms the drag itself after that.
    setDropSourceEnabled(false);
    setCanFocus(true);
    setFlex(rightEdit);
}

IListSupport::ListBar::~ListBar()
{
    // The edit may be held elsewhere (the pane's input): it must not call back into a row that is gone.
    rightEdit->connect<TWL::TextEdit::eSignalCommitted>(nullptr);
    rightEdit->connect<TWL::TextEdit::eSignalEnded>(nullptr);
}

void IListSupport::ListBar::emitNameChanged(const std::string& name)
{
    nameChangedSignal.emit(name);
}

void IListSupport::ListBar::endEdit()
{
    rightEdit->setEnabled(false);
    setAttribute(s_strRowMouseInput, "true");
}

void IListSupport::ListBar::startEdit()
{
    setAttribute(s_strRowMouseInput, "false");
    rightEdit->setEnabled(true);
    if (TWL::Pane* pane = getPane())
        pane->setInput(rightEdit.get());
    rightEdit->selectAll();
}

void IListSupport::ListBar::onMouse(unsigned id, UIA::MouseEventData* data)
{
    const bool shift = (data->modifiers & UIA::eModShift) != 0;
    const bool command = (data->modifiers & UIA::eModCommand) != 0;
    bool press = true;
    switch (id)
    {
    case eMousePressed + 1:
        if (shift)
            extendSignal.emit(true);
        else if (command)
            extendSignal.emit(false);
        else
        {
            selectSignal.emit();
            dragMightStart(data->position);
        }
        break;
    case eMousePressed + 2:
        if (!rightEdit->isEnabled())
            contextMenuSignal.emit();
        break;
    case eMousePressed + 4:
        break;
    case eMouseDoubleClick + 1:
        press = false;
        if ((data->modifiers & s_nRowModifiers) == 0)
            startEdit();
        break;
    default:
        press = false;
        break;
    }
    if (!press)
        return;
    // Keys go to the list, which moves the selection; the grandparent is the list (the rows' bar between).
    // The focus alone moves: a right press during renaming leaves the edit its input.
    TWL::Pane* pane = getPane();
    auto rows = getParent();
    auto list = rows ? std::dynamic_pointer_cast<TWL::VectorBase>(rows->getParent()) : nullptr;
    if (pane == nullptr || !list)
        return;
    if (!list->isFocus())
        pane->setFocus(*list);
    // No row holds the focus now, so the list has no row cursor either: otherwise its next alignment
    // would hand the focus back to that row and end a renaming.
    list->validateCurrentCursorPos();
}

void IListSupport::ListBar::onWheel(UIA::MouseWheelEventData* data)
{
    if (!wheelSignal.empty())
        wheelSignal.emit(data);
}

} // namespace VX
