#pragma once

#include "vx/mapwright/IAssignmentSupport.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/Multiple.h"

#include <memory>
#include <string>

namespace VX::TWL
{
class Bar;
class DraggerableValueEdit;
class Widget;
} // namespace VX::TWL

namespace VX
{

class OneValueEdit;

/// Turns a number edit of 16384 values into a 14-bit pitch-bend edit: it shows -8192 to 8191 (the stored
/// value less 8192) without decimals, and a drag over 16384 pixels sweeps the range (ten times finer with
/// the fine-drag modifier). For the inspector's edits only.
void setupDraggerPB(const std::shared_ptr<TWL::DraggerableValueEdit>& edit);

namespace DETAIL
{

/// The increment edit "Step" over `count` values from `first`: shows the selection's increment in the
/// action and writes it; a 0 is refused and the stored increment shown again. Not inserted.
std::shared_ptr<OneValueEdit> makeStepEdit(Model& model, IAssignmentSupport::eActionType action, int first,
                                           int count);

/// A value of the selected rows' assignments in one action slot of the current device section, in selection
/// order: one value, several, or none when no row holds an assignment there.
template <class T, class Fn>
Multiple<T> selectionValue(const Model& model, IAssignmentSupport::eActionType action, Fn read)
{
    Multiple<T> result;
    const IAssignmentSupport::tSectionSelection* selection =
        model.getSectionSelection(model.getCurrentDeviceSection());
    if (selection == nullptr || action >= IAssignmentSupport::kActionCount)
        return result;
    for (const IAssignmentSupport::tSelectionRow& row : selection->m_vecRows)
    {
        const HWL2::Assignment& a = row.m_aActions[action];
        if (a.getType() != HWL2::IAssignment::eUnknown)
            result.add(static_cast<T>(read(a)));
    }
    return result;
}

/// A row of full breadth appended to the container as `rowName`, its first child a title `labelName` in
/// the title column.
std::shared_ptr<TWL::Bar> addTitledRow(TWL::Widget& container, const char* rowName, const char* labelName,
                                       const std::string& title);

/// The display column's colour "Color Value" ("ButtonColorMenu"), shown and written through the model.
void addDisplayColumnColorEdit(Model& model, TWL::Bar& panel);

/// The direction edit (when the model asks for it), then the bipolar edit when `bipolarAllowed`, the model
/// asks for it and no vertical or mixed direction is shown, then the display column's colour when the model
/// asks for it.
void addKnobDisplayEdits(Model& model, TWL::Bar& panel, IAssignmentSupport::eActionType action,
                         bool bipolarAllowed);

/// A selection value as the number edits take it.
template <class T>
Multiple<int> toIntMultiple(const Multiple<T>& value)
{
    return Multiple<int>(static_cast<int>(value.getValue()), Multiple<int>::eState(value.getState()));
}

} // namespace DETAIL

} // namespace VX
