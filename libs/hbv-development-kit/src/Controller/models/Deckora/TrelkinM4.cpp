/*
 * Builds the M4's table of 134 LEDs from runs, switches, four level meters and six digits. Switch
 * entries name the first LED of a pair or triple, and the runs supply the grouping for the rest.
 * The potentiometer groups are kept apart from the table and reach only the deck row.
 */
#include "vx/hwl2/models/Deckora/TrelkinM4.h"

#include "../TableSyntax.h"

namespace VX::HWL2::Deckora::TrelkinM4
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

// The digit run holds 42 LEDs, six digits of seven. The chains start 8 apart but are 7 long, so
// LEDs 102, 110 and 118 between them belong to no run.
constexpr tLEDRun s_arrRuns[] = {
    compound(17, 18),  compound(25, 26),   rgb(28, 51),        digits(52, 93, 7, 3),
    chain(95, 101, 7), chain(103, 109, 7), chain(111, 117, 7), chain(119, 125, 7),
};
// The two sws entries with step 3 walk the RGB run triple by triple: switches 26 to 29 take 28,
// 31, 34 and 37, and switches 35 to 38 take 40, 43, 46 and 49. Another step would land inside a
// triple.
constexpr tControlLEDs s_arrControls[] = {
    sw(0, 130),         sw(1, 131),         sw(2, 2),    sw(3, 4),   sw(4, 3),   sw(8, 16),
    sw(9, 24),          sw(10, 128),        sw(11, 129), sw(12, 17), sw(13, 25), sw(14, 19),
    sw(15, 27),         sw(16, 127),        sw(17, 12),  sw(18, 14), sw(19, 15), sw(24, 8),
    sw(25, 6),          sws(26, 29, 28, 3), sw(30, 13),  sw(32, 5),  sw(33, 7),  sw(34, 9),
    sws(35, 38, 40, 3), sw(39, 21),         sw(40, 20),  sw(41, 22), sw(42, 23),
};
constexpr tLevelMeter s_arrMeters[] = {steps(95, 6, 101, s_arrSixSteps), steps(103, 6, 109, s_arrSixSteps),
                                       steps(111, 6, 117, s_arrSixSteps), steps(119, 6, 125, s_arrSixSteps)};
// First LED of each digit, 7 apart to match the digit run from 52 to 93.
constexpr std::uint16_t s_arrDisplays[] = {52, 59, 66, 73, 80, 87};
constexpr tLEDDisplays s_aDisplays{s_arrDisplays, 6, 1};
/// The potentiometer index table of the device's data: knobs 0 to 21, then 25.
constexpr std::uint8_t s_arrAllKnobs[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                          12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 25};
constexpr std::uint8_t s_arrVerticalFaders[] = {22, 23};
constexpr std::uint8_t s_arrCrossfader[] = {24};
// Together the groups hold each index from 0 to 25 once, which agrees with the 26 in the config.
constexpr tSpan<std::uint8_t> s_arrGroups[] = {span(s_arrAllKnobs), span(s_arrVerticalFaders),
                                               span(s_arrCrossfader)};
} // namespace

const tModelLEDTable s_aLEDTable =
    table(134, span(s_arrRuns), span(s_arrControls), span(s_arrMeters), s_aDisplays);

const ControllerUIConfig Controller::s_aConfig{134, 48, 0, 0, 26, 3, 0, 0};
constexpr Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow{Controller::s_aConfig, Controller::s_nProductId,
                                                        span(s_arrGroups)};

VX_HWL2_LED_TABLE_FUNCTIONS(s_aLEDTable)

} // namespace VX::HWL2::Deckora::TrelkinM4
