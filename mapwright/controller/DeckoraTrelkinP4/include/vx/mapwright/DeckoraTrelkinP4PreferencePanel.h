#pragma once

#include "vx/mapwright/DeckoraTrelkinP4Controller.h"
#include "vx/mapwright/DeckoraTrelkinP4Model.h"
#include "vx/mapwright/DeckoraUnitPreferencePanel.h"

namespace VX
{

namespace DETAIL
{
inline constexpr tUnitPreferenceRow s_aP4PreferenceRow{"Knobs", true, false};
} // namespace DETAIL

/// The P4 unit's device page: knob and fader calibration, the LED brightness, the unit number and the
/// start-up mode.
class DeckoraTrelkinP4PreferencePanel final
    : public DeckoraUnitPreferencePanel<DeckoraTrelkinP4InstanceModel, DeckoraTrelkinP4Controller,
                                        DETAIL::s_aP4PreferenceRow>
{
public:
    using DeckoraUnitPreferencePanel::DeckoraUnitPreferencePanel;
};

} // namespace VX
