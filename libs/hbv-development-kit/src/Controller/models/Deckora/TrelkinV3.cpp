/*
 * Describes the V3's 122 LEDs by expanding the shared layout macros without a LED shift and adding
 * four switch LEDs of its own. Changes to those macros also reach the R9, so anything meant for
 * the V3 alone belongs here.
 */
#include "vx/hwl2/models/Deckora/TrelkinV3.h"

#include "../TableSyntax.h"
#include "V3Layout.h"

namespace VX::HWL2::Deckora::TrelkinV3
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

constexpr tLEDRun s_arrRuns[] = {VX_TRELKIN_V3_RUNS(0)};
// Switches 24 to 27 sit on LEDs 118 to 121, past the end of the shared layout. The player switches
// therefore begin at 32.
constexpr tControlLEDs s_arrControls[] = {
    VX_TRELKIN_V3_DECK_SWITCHES(0, 0),     sws(24, 27, 118),
    VX_TRELKIN_V3_PLAYER_SWITCHES(32, 0),  ctl(eControlTypeRing, 0, 0, 60),
    ctl(eControlTypeTouchStrip, 0, 0, 68),
};
// The touch strip's 50 LEDs make two bars of 25, 68 to 92 and 93 to 117.
constexpr tLevelMeter s_arrMeters[] = {bar(68, 25), bar(93, 25)};
constexpr std::uint8_t s_arrEffectKnobs[] = {4, 5, 6, 7};
constexpr std::uint8_t s_arrFaders[] = {0, 1, 2, 3};
constexpr tSpan<std::uint8_t> s_arrGroups[] = {span(s_arrEffectKnobs), span(s_arrFaders)};
} // namespace

const tModelLEDTable s_aLEDTable =
    table(122, span(s_arrRuns), span(s_arrControls), span(s_arrMeters), {}, 6, eOtherOnlyCompound, true);

const ControllerUIConfig Controller::s_aConfig{122, 72, 0, 4, 8, 2, 0, 1};
constexpr Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow{Controller::s_aConfig, Controller::s_nProductId,
                                                        span(s_arrGroups)};

VX_HWL2_SWITCH_LED_TABLE_FUNCTIONS(s_aLEDTable)

} // namespace VX::HWL2::Deckora::TrelkinV3
