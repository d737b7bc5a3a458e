#pragma once

#include "vx/mapwright/DeckoraDeckFamilyHandBuiltUnitWidget.h"

namespace VX
{

/// The picture of one Deckora Trelkin P4 unit, built by hand: nested "SubPanel" bars under "MainPanel"
/// (menu, knobs, faders, two button rows, the 4 × 4 pads, the mutes), every control a button element
/// with an inner and an outer style class of its kind ("P4_knob", "P4_bar_knob", …). The hardware shift
/// button has no element: the shift switch stands in for it. It files no page entries: its labels are the
/// main window's (`updateAssignmentLabels`).
class DeckoraTrelkinP4Widget final : public DeckoraHandBuiltUnitWidget
{
public:
    explicit DeckoraTrelkinP4Widget(Model* model);
};

} // namespace VX
