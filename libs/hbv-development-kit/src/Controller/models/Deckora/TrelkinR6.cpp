/*
 * Describes the R6's 281 LEDs as two identical decks and a mixer. The deck switches are listed
 * once and expanded by withTwoDecks, which joins them to the mixer's own entries, so the final
 * control table exists only after that step. The runs are not expanded this way: both decks'
 * ranges are written out and must stay 104 apart.
 */
#include "vx/hwl2/models/Deckora/TrelkinR6.h"

#include "../TableSyntax.h"
#include "MixerLayouts.h"

namespace VX::HWL2::Deckora::TrelkinR6
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

// The right deck's runs are the left deck's plus 104, for example 36 to 47 and 140 to 151. The
// chain from 227 to 270 holds four channels of 11 LEDs.
constexpr tLEDRun s_arrRuns[] = {
    rgb(0, 23),         compound(36, 47),   compound(50, 51),       chain(54, 103, 25, 2), rgb(104, 127),
    compound(140, 151), compound(154, 155), chain(158, 207, 25, 2), chain(227, 270, 11),   chain(273, 280, 4),
};
constexpr tControlLEDs s_arrMixerControls[] = {
    sw(8, 212),
    sws(9, 11, 210, -1),
    sw(12, 222),
    sw(13, 218),
    sw(14, 211),
    sw(15, 213),
    sw(16, 223),
    sw(17, 219),
    sw(58, 220),
    sw(59, 224),
    sw(60, 226),
    sw(61, 225),
    sw(62, 221),
    sws(72, 75, 214),
    ctl(eControlTypeTouchStrip, 0, 0, 54),
    ctl(eControlTypeTouchStrip, 1, 1, 158),
};
/// Both decks' switches by the left deck's LED; the right deck's LEDs lie 104 further.
constexpr tDeckSwitch s_arrDeckSwitches[] = {
    {0, 52, 99},      {3, 51, 101},  {6, 53, 97},     {9, 50, 108},    {12, 46, 100},    {15, 41, 98},
    {18, 47, 102},    {21, 40, 107}, {24, 18, 80},    {25, 21, 81},    {26, 19, 82},     {27, 20, 83},
    {28, 38, 76},     {29, 33, 77},  {30, 39, 78},    {31, 32, 79},    {32, 28, 109},    {33, 27, 106},
    {34, 29, 110},    {35, 26, 105}, {36, 24, 89, 1}, {38, 31, 90, 1}, {42, 54, 104, 1}, {44, 49, 111, 1},
    {46, 55, 103, 1}, {48, 48, 96},  {49, 44, 68},    {50, 43, 65, 1}, {52, 45, 66},     {53, 42, 69},
};
constexpr auto s_arrControls = withTwoDecks(s_arrMixerControls, s_arrDeckSwitches, 104);
// 227 starts the mixer chains; 54 and 158 start the touch strip chains of the two decks.
constexpr auto s_arrMeters = Deckora::DETAIL::tenStepMixerMeters(227, 54, 158);
constexpr std::uint8_t s_arrEffectKnobs[] = {29, 30, 31, 32, 33, 34, 35, 36};
constexpr std::uint8_t s_arrEqualisers[] = {5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                            17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
constexpr std::uint8_t s_arrMixerFaders[] = {0, 1, 2, 3};
constexpr std::uint8_t s_arrCrossfader[] = {4};
// The four groups cover indices 0 to 36 without a repeat.
constexpr tSpan<std::uint8_t> s_arrGroups[] = {span(s_arrEffectKnobs), span(s_arrEqualisers),
                                               span(s_arrMixerFaders), span(s_arrCrossfader)};
} // namespace

const tModelLEDTable s_aLEDTable =
    table(281, span(s_arrRuns), span(s_arrControls), span(s_arrMeters), {}, 7, eOtherOnlyCompound, true);

const ControllerUIConfig Controller::s_aConfig{281, 112, 0, 0, 39, 5, 0, 2};
constexpr Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow{Controller::s_aConfig, Controller::s_nProductId,
                                                        span(s_arrGroups)};

VX_HWL2_SWITCH_LED_TABLE_FUNCTIONS(s_aLEDTable)

} // namespace VX::HWL2::Deckora::TrelkinR6
