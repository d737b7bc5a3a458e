/*
 * Describes the R9's 309 LEDs as two V3 units followed by a mixer. The shared layout macros are
 * expanded twice with different shifts, so an edit to them changes both units here and the V3 as
 * well. The mixer's LEDs start at 236, right after the second unit, and are listed by hand.
 */
#include "vx/hwl2/models/Deckora/TrelkinR9.h"

#include "../TableSyntax.h"
#include "MixerLayouts.h"
#include "V3Layout.h"

namespace VX::HWL2::Deckora::TrelkinR9
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

// Each unit takes 118 LEDs, 0 to 117 and 118 to 235, so a larger shift or a longer unit would
// collide with the mixer's numbers.
constexpr tLEDRun s_arrRuns[] = {
    VX_TRELKIN_V3_RUNS(0),
    VX_TRELKIN_V3_RUNS(118),
    chain(236, 279, 11),
    compound(300, 307),
};
// The first macro argument shifts switches and the second shifts LEDs. The player macro's first
// entry is LED 6, so switch 24 gets LED 6 in the first unit and switch 88 gets 124 in the second.
// Switches 144 and 145 take the pairs starting at 300 and 302, with the second LED one further on.
constexpr tControlLEDs s_arrControls[] = {
    VX_TRELKIN_V3_DECK_SWITCHES(0, 0),
    VX_TRELKIN_V3_PLAYER_SWITCHES(24, 0),
    VX_TRELKIN_V3_DECK_SWITCHES(64, 118),
    VX_TRELKIN_V3_PLAYER_SWITCHES(88, 118),
    // Mixer.
    sws(128, 129, 290),
    sws(130, 131, 294),
    sws(144, 145, 300, 2, 1),
    sw(146, 298),
    sws(147, 151, 280),
    sws(155, 156, 292),
    sws(157, 158, 296),
    sw(168, 299),
    sws(169, 170, 304, 2, 1),
    sws(171, 175, 285),
    ctl(eControlTypePoti, 16, 16, 247),
    ctl(eControlTypePoti, 17, 17, 258),
    ctl(eControlTypePoti, 18, 18, 236),
    ctl(eControlTypePoti, 19, 19, 269),
    ctl(eControlTypeRing, 0, 0, 60),
    ctl(eControlTypeRing, 2, 2, 178),
    ctl(eControlTypeTouchStrip, 0, 0, 68),
    ctl(eControlTypeTouchStrip, 1, 1, 186),
};
constexpr auto s_arrMeters = Deckora::DETAIL::tenStepMixerMeters(236, 68, 186);
constexpr std::uint8_t s_arrEffectKnobs[] = {13, 14, 15, 16, 17, 18, 19, 20};
constexpr std::uint8_t s_arrEqualisers[] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,
                                            34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};
constexpr std::uint8_t s_arrShortFaders[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr std::uint8_t s_arrChannelFaders[] = {8, 9, 10, 11};
constexpr std::uint8_t s_arrCrossfader[] = {12};
// Taken together the groups list each index from 0 to 45 once, in line with the 46 in the config.
constexpr tSpan<std::uint8_t> s_arrGroups[] = {span(s_arrEffectKnobs), span(s_arrEqualisers),
                                               span(s_arrShortFaders), span(s_arrChannelFaders),
                                               span(s_arrCrossfader)};
} // namespace

const tModelLEDTable s_aLEDTable =
    table(309, span(s_arrRuns), span(s_arrControls), span(s_arrMeters), {}, 6, eOtherOnlyCompound, true);

const ControllerUIConfig Controller::s_aConfig{309, 176, 0, 8, 46, 5, 0, 2};
constexpr Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow{Controller::s_aConfig, Controller::s_nProductId,
                                                        span(s_arrGroups)};

VX_HWL2_SWITCH_LED_TABLE_FUNCTIONS(s_aLEDTable)

} // namespace VX::HWL2::Deckora::TrelkinR9
