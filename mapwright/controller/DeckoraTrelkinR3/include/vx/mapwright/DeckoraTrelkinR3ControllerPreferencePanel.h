#pragma once

#include "vx/mapwright/DeckoraDeckPreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinR3Controller.h"
#include "vx/mapwright/DeckoraTrelkinR3Model.h"

namespace VX
{

namespace DETAIL
{
inline constexpr tDeckPreferenceRow s_aR3PreferenceRow{"EQs & Sample Vol", false};
} // namespace DETAIL

/// The R3's device page: calibration of its knobs (group 1: EQs and sample volume), faders and jog wheels,
/// the LED brightness and the start-up mode.
class DeckoraTrelkinR3ControllerPreferencePanel final
    : public DeckoraDeckPreferencePanel<DeckoraTrelkinR3InstanceModel, DeckoraTrelkinR3Controller,
                                        DETAIL::s_aR3PreferenceRow>
{
public:
    using DeckoraDeckPreferencePanel::DeckoraDeckPreferencePanel;
};

} // namespace VX
