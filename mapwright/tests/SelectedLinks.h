#pragma once

#include "vx/hwl2/Assignment.h"
#include "vx/mapwright/Model.h"

#include <gtest/gtest.h>

#include <string>

namespace VX::TESTING
{

/// Selects `control` on the model and checks what the selection links: the main assignment is the
/// control's own, the special and extra actions are those of the named controls ("" for none).
inline void expectSelectedLinks(VX::Model& model, const std::string& control, const std::string& special,
                                const std::string& extra)
{
    model.setAssignmentSelectionTo(control);
    const VX::HWL2::Assignment* main =
        model.getCurrentSelectedAssignment(VX::IAssignmentSupport::eActionMain);
    ASSERT_NE(main, nullptr) << "the template has the control";
    EXPECT_EQ(main->getControlID(), control);
    const std::pair<VX::IAssignmentSupport::eActionType, const std::string*> links[] = {
        {VX::IAssignmentSupport::eActionSpecial, &special}, {VX::IAssignmentSupport::eActionExtra, &extra}};
    for (const auto& [action, linked] : links)
    {
        const bool all = action == VX::IAssignmentSupport::eActionSpecial
                             ? model.haveAllSelectedAssignmentsSpecialAction()
                             : model.haveAllSelectedAssignmentsExtraAction();
        EXPECT_EQ(all, !linked->empty()) << "action " << action;
        if (linked->empty())
            continue;
        const VX::HWL2::Assignment* assignment = model.getCurrentSelectedAssignment(action);
        ASSERT_NE(assignment, nullptr) << "action " << action;
        EXPECT_EQ(assignment->getControlID(), *linked);
    }
}

} // namespace VX::TESTING
