/*
 * Describes the R5 MK2's 174 LEDs: four level chains of seven, eight RGB triples, four digits and
 * single switch LEDs. A single mixer row supplies the chain starts, digit starts and potentiometer
 * indices from which the meters, displays and groups are made. The control table repeats the link
 * between faders and chains, so it has to agree with that row.
 */
#include "vx/hwl2/models/Deckora/TrelkinR5MK2.h"

#include "../TableSyntax.h"
#include "MixerLayouts.h"

namespace VX::HWL2::Deckora::TrelkinR5MK2
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

constexpr tLEDRun s_arrRuns[] = {chain(0, 6, 7),   chain(8, 14, 7), chain(16, 22, 7),
                                 chain(24, 30, 7), rgb(52, 75),     digits(140, 171, 8, 2)};
// Switches 28 to 31 and 36 to 39 step back through the RGB triples, 73, 70, 67, 64 and then 61,
// 58, 55, 52. The plain -1 entries run down single LEDs, such as switches 72 to 79 on 121 to 114.
constexpr tControlLEDs s_arrControls[] = {
    sw(8, 50),
    sws(9, 11, 46),
    sws(12, 13, 134),
    sws(14, 15, 138),
    sws(16, 17, 111, -1),
    sws(18, 19, 94),
    sws(20, 23, 87, -1),
    sws(24, 27, 91, -1),
    sws(28, 31, 73, -3),
    sws(32, 35, 83, -1),
    sws(36, 39, 61, -3),
    sws(40, 41, 109, -1),
    sws(42, 43, 92),
    sws(44, 47, 79, -1),
    sws(48, 49, 112),
    sw(50, 51),
    sw(51, 49),
    sws(52, 53, 133, -1),
    sws(54, 55, 137, -1),
    sws(56, 63, 129, -1),
    sws(66, 67, 131, -1),
    sws(72, 79, 121, -1),
    ctl(eControlTypePoti, 24, 24, 8),
    ctl(eControlTypePoti, 25, 25, 16),
    ctl(eControlTypePoti, 26, 26, 0),
    ctl(eControlTypePoti, 27, 27, 24),
};
// Chain starts and fader indices match by position: 24 with LED 8, 25 with 16, 26 with 0 and 27
// with 24. The second list gives the first LED of each digit, 8 apart as in the digit run.
constexpr Deckora::DETAIL::tSixStepMixerRow s_aMixerRow{
    {8, 16, 0, 24},
    {140, 148, 156, 164},
    {28, 29, 30, 31, 32, 33, 34, 35},
    {8, 12, 16, 20, 9, 13, 17, 21, 10, 14, 18, 22, 11, 15, 19, 23},
    {24, 25, 26, 27, 1, 2},
    {0}};
constexpr auto s_arrMeters = Deckora::DETAIL::sixStepMeters(s_aMixerRow);
constexpr tLEDDisplays s_aDisplays{s_aMixerRow.arrDisplays, 4, 0};
constexpr auto s_arrGroups = Deckora::DETAIL::potiGroups(s_aMixerRow);
} // namespace

const tModelLEDTable s_aLEDTable =
    table(174, span(s_arrRuns), span(s_arrControls), span(s_arrMeters), s_aDisplays, 2, eOtherIgnored, true);

const ControllerUIConfig Controller::s_aConfig{174, 85, 0, 0, 36, 9, 0, 0};
constexpr Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow{Controller::s_aConfig, Controller::s_nProductId,
                                                        span(s_arrGroups)};

VX_HWL2_SWITCH_LED_TABLE_FUNCTIONS(s_aLEDTable)

} // namespace VX::HWL2::Deckora::TrelkinR5MK2
