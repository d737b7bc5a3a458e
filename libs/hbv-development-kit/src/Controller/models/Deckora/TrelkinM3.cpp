/*
 * Lays out the M3's 21 LEDs: two level chains of seven, two compound pairs and three single LEDs.
 * The chains appear three times, as runs, as meters and as the LEDs of potentiometers 11 and 12,
 * and the three places have to agree. The potentiometer groups do not enter the LED table; they go
 * to the deck row.
 */
#include "vx/hwl2/models/Deckora/TrelkinM3.h"

#include "../TableSyntax.h"

namespace VX::HWL2::Deckora::TrelkinM3
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

constexpr tLEDRun s_arrRuns[] = {chain(0, 6, 7), chain(7, 13, 7), compound(16, 17), compound(19, 20)};
constexpr tControlLEDs s_arrControls[] = {
    sw(0, 15),
    sw(1, 18),
    sw(2, 16),
    sw(3, 19),
    sw(4, 14),
    ctl(eControlTypePoti, 11, 11, 0),
    ctl(eControlTypePoti, 12, 12, 7),
};
// Six LEDs show the level and the seventh is the clip LED: 0 to 5 with 6, then 7 to 12 with 13.
constexpr tLevelMeter s_arrMeters[] = {steps(0, 6, 6, s_arrSixSteps), steps(7, 6, 13, s_arrSixSteps)};
constexpr std::uint8_t s_arrKnobs[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr std::uint8_t s_arrFaders[] = {11, 12};
constexpr std::uint8_t s_arrCrossfader[] = {13};
constexpr tSpan<std::uint8_t> s_arrGroups[] = {span(s_arrKnobs), span(s_arrFaders), span(s_arrCrossfader)};
} // namespace

const tModelLEDTable s_aLEDTable = table(21, span(s_arrRuns), span(s_arrControls), span(s_arrMeters));

// The 14 is one more than the highest potentiometer index in the groups, 13.
const ControllerUIConfig Controller::s_aConfig{21, 5, 0, 0, 14, 0, 0, 0};
constexpr Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow{Controller::s_aConfig, Controller::s_nProductId,
                                                        span(s_arrGroups)};

VX_HWL2_LED_TABLE_FUNCTIONS(s_aLEDTable)

} // namespace VX::HWL2::Deckora::TrelkinM3
