#pragma once

#include "vx/mapwright/DeckoraDeckPreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinR3Controller.h"
#include "vx/mapwright/DeckoraTrelkinR5Controller.h"

namespace VX
{

namespace DETAIL
{
/// Knob group 1 of the R3 is its EQs and sample volume; the R5's is its EQs and filters, and it has a
/// footswitch contact.
inline constexpr tDeckPreferenceRow s_aR3PreferenceRow{"EQs & Sample Vol", false};
inline constexpr tDeckPreferenceRow s_aR5PreferenceRow{"EQs & Filters", true};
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
