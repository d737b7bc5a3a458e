/*
 * Holds the naming, control declaration and selection rules of the Pipsa models as functions
 * without state. Models pass themselves in as IAssignmentSupport, so these rules need no concrete
 * model type.
 */
#include "vx/mapwright/GrovellePipsaModelCommon.h"

#include "vx/gp/Format.h"
#include "vx/hwl2/Assignment.h"
#include "vx/mapwright/GrovelleFamilyRules.h"

#include <string>
#include <utility>
#include <vector>

namespace VX::DETAIL
{

std::string PipsaModelRules::pageClassName(unsigned set)
{
    // The Pipsas name their pages as the rest of the Grovelle family does.
    return GrovelleFamilyRules::pageClassName(static_cast<IPagesSupport::eSetType>(set));
}

std::string PipsaModelRules::pageName(const std::string& className, unsigned set, unsigned position)
{
    // Group pages count in letters, the others from 1: position 2 gives "C" in the group set and
    // "3" elsewhere. The 64-bit sum keeps the largest position from wrapping to 0.
    if (set == IPagesSupport::eSetGroups)
        return GP::format("%1% %2%", className, std::string(1, static_cast<char>('A' + position)));
    return GP::format("%1% %2%", className, position + 1ull);
}

void PipsaModelRules::declareControls(IAssignmentSupport& model, std::vector<std::string> mainRange)
{
    model.insertSpecialAction("Dial", "Push", "");
    for (unsigned pad = 1; pad <= 16; ++pad)
        model.insertSpecialAction("Pad" + std::to_string(pad), "Pressure" + std::to_string(pad), "");

    std::vector<std::string> ranges[] = {
        {"F1", "F2", "F3"},
        std::move(mainRange),
        {"Browse", "Sampling", "Group", "Repeat"},
        {"Restart", "Prev", "Next", "Grid", "Play", "Rec", "Erase"},
        {"Scene", "Pattern", "Pad Mode", "Navigate", "Duplicate", "Select", "Solo", "Mute"},
        {},
    };
    // Index 5 is the empty last range above; a range inserted before it would shift this index.
    for (unsigned pad = 1; pad <= 16; ++pad)
        ranges[5].push_back("Pad" + std::to_string(pad));
    for (auto& range : ranges)
        model.addShiftRange(range);
}

void PipsaModelRules::leaveUpperPads(IAssignmentSupport& model)
{
    const std::size_t rows = model.getNumSelectedAssignments();
    for (std::size_t row = 0; row < rows; ++row)
    {
        const HWL2::Assignment* main = model.getSelectedAssignment(row, IAssignmentSupport::eActionMain);
        if (main == nullptr)
            continue;
        // A match replaces the selection, so the scan returns at once instead of going on with a
        // row count and a name taken from the old one.
        const std::string& name = main->getControlID();
        for (unsigned pad = 9; pad <= 16; ++pad)
        {
            if (name == "Pad" + std::to_string(pad))
            {
                model.setAssignmentSelectionTo("Pad1");
                return;
            }
        }
    }
}

} // namespace VX::DETAIL
