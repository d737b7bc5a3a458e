#pragma once

#include "vx/mapwright/DeckoraDeckPreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinR5Controller.h"
#include "vx/mapwright/DeckoraTrelkinR5Model.h"

namespace VX
{

namespace DETAIL
{
inline constexpr tDeckPreferenceRow s_aR5PreferenceRow{"EQs & Filters", true};
} // namespace DETAIL

/// The R5's device page: calibration of its knobs (group 1: EQs and filters), faders and jog wheels, the LED
/// brightness, the footswitch contact and the start-up mode.
class DeckoraTrelkinR5ControllerPreferencePanel final
    : public DeckoraDeckPreferencePanel<DeckoraTrelkinR5InstanceModel, DeckoraTrelkinR5Controller,
                                        DETAIL::s_aR5PreferenceRow>
{
public:
    using DeckoraDeckPreferencePanel::DeckoraDeckPreferencePanel;
};

} // namespace VX
