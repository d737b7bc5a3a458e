#pragma once

#include "vx/mapwright/DeckoraHandBuiltPicture.h"

namespace VX
{

/// The base of the hand-built add-on unit pictures (K2, P4), whose constructors lay out their own panels and
/// elements. Whatever the set, the page entries show the model's labels (a picture that files no page
/// entries leaves its labels to the main window's `updateAssignmentLabels`) and the shift switch shows its
/// state.
class DeckoraHandBuiltUnitWidget : public DeckoraHandBuiltWidget
{
public:
    using DeckoraHandBuiltWidget::DeckoraHandBuiltWidget;
    /// Lets go of the page entries before the elements go.
    ~DeckoraHandBuiltUnitWidget() override;

    void updatePageEntries(unsigned pageSet) override;
};

} // namespace VX
