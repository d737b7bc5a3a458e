#pragma once

#include "vx/mapwright/DeckoraTrelkinK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinK2Model.h"
#include "vx/mapwright/DeckoraUnitPreferencePanel.h"

namespace VX
{

namespace DETAIL
{
inline constexpr tUnitPreferenceRow s_aK2PreferenceRow{"Effect Knobs", false, true};
} // namespace DETAIL

/// The K2 unit's device page: effect-knob calibration, the LED brightness, the unit number and the start-up
/// mode; it follows the focus its model keeps, not its client controller's flag.
class DeckoraTrelkinK2PreferencePanel final
    : public DeckoraUnitPreferencePanel<DeckoraTrelkinK2InstanceModel, DeckoraTrelkinK2Controller,
                                        DETAIL::s_aK2PreferenceRow>
{
public:
    using DeckoraUnitPreferencePanel::DeckoraUnitPreferencePanel;
};

} // namespace VX
