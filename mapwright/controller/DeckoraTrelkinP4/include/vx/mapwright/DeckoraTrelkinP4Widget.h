#pragma once

#include "vx/mapwright/DeckoraHandBuiltPicture.h"

#include <memory>

namespace VX
{

/// The picture of one Deckora Trelkin P4 unit, built by hand: nested "SubPanel" bars under "MainPanel"
/// (menu, knobs, faders, two button rows, the 4 × 4 pads, the mutes), every control a button element
/// with an inner and an outer style class of its kind ("P4_knob", "P4_bar_knob", …). The hardware shift
/// button has no element: the shift switch stands in for it.
class DeckoraTrelkinP4Widget : public DeckoraHandBuiltWidget
{
public:
    explicit DeckoraTrelkinP4Widget(Model* model);
    ~DeckoraTrelkinP4Widget() override;

    /// Whatever the set: shows the shift state. The labels are the main window's
    /// (`updateAssignmentLabels`, just before).
    void updatePageEntries(unsigned pageSet) override;

private:
    void createUpperPanel();
    void createLowerPanel();

    std::shared_ptr<TWL::Bar> m_pMainPanel;
};

} // namespace VX
