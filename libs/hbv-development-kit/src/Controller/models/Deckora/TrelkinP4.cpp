/*
 * Describes the P4's 80 LEDs: two digits, sixteen colour triples, four compound pairs and a few
 * single LEDs. Switch entries point at the first LED of each triple or pair, and the runs describe
 * the LEDs that follow. There are no level meters, so table() gets an empty list in that place.
 */
#include "vx/hwl2/models/Deckora/TrelkinP4.h"

#include "../TableSyntax.h"

namespace VX::HWL2::Deckora::TrelkinP4
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

// LEDs 24 to 71 form 16 triples whose kind is blue, red, green, so the entry is spelled out in
// full with that kind.
constexpr tLEDRun s_arrRuns[] = {
    digits(0, 15, 8, 2),
    {24, 71, LEDInfo::eColorTypeRGB, 0, 0, 0, s_nAny, tLEDRun::eKindBlueRedGreen},
    compound(72, 79),
};
// The step of -3 visits the triples backwards: switch 0 takes LED 45 and switch 7 takes 24, then
// switch 8 takes 69 and switch 15 takes 48. The final 1 for switches 28 to 31 is the distance to
// the second LED of the pair.
constexpr tControlLEDs s_arrControls[] = {
    sws(0, 7, 45, -3), sws(8, 15, 69, -3), sws(19, 23, 16), sws(25, 27, 21),
    sw(28, 72, 1),     sw(29, 74, 1),      sw(30, 76, 1),   sw(31, 78, 1),
};
// The digit at LEDs 8 to 15 comes first, ahead of the one at 0 to 7, so sorting this list would
// swap them.
constexpr std::uint16_t s_arrDisplays[] = {8, 0};
constexpr tLEDDisplays s_aDisplays{s_arrDisplays, 2, 0};
constexpr std::uint8_t s_arrKnobs[] = {0, 1, 2, 3};
constexpr std::uint8_t s_arrFaders[] = {4, 5, 6, 7};
constexpr tSpan<std::uint8_t> s_arrGroups[] = {span(s_arrKnobs), span(s_arrFaders)};
} // namespace

const tModelLEDTable s_aLEDTable = table(80, span(s_arrRuns), span(s_arrControls), {}, s_aDisplays);

const ControllerUIConfig Controller::s_aConfig{80, 32, 0, 0, 8, 1, 0, 0};
constexpr Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow{Controller::s_aConfig, Controller::s_nProductId,
                                                        span(s_arrGroups)};

VX_HWL2_BUTTON_LED_TABLE_FUNCTIONS(s_aLEDTable)

} // namespace VX::HWL2::Deckora::TrelkinP4
