/*
 * Describes the R3 MK2's 69 LEDs, with two five-LED level chains and eight RGB triples. Switches
 * name the first LED of a triple, and getLEDForButton can also be asked for the other two
 * components. Potentiometers 7 and 8 share their LEDs with the level meters and also appear in the
 * vertical fader group.
 */
#include "vx/hwl2/models/Deckora/TrelkinR3MK2.h"

#include "../TableSyntax.h"

namespace VX::HWL2::Deckora::TrelkinR3MK2
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

constexpr tLEDRun s_arrRuns[] = {chain(0, 4, 5), chain(5, 9, 5), rgb(37, 60)};
// Switches 4 to 7 and 20 to 23 own the RGB triples, running downwards: 58, 55, 52, 49 and then 46,
// 43, 40, 37. Each is 37 plus a multiple of 3, as the RGB run requires.
constexpr tControlLEDs s_arrControls[] = {
    sws(0, 3, 68, -1),
    sw(4, 58),
    sw(5, 55),
    sw(6, 52),
    sw(7, 49),
    sw(12, 30),
    sw(13, 36),
    sw(14, 34),
    sw(15, 35),
    sws(16, 19, 64, -1),
    sw(20, 46),
    sw(21, 43),
    sw(22, 40),
    sw(23, 37),
    sw(24, 23),
    sw(25, 22),
    sw(26, 25),
    sw(27, 24),
    sw(28, 26),
    sw(29, 31),
    sw(30, 32),
    sw(31, 33),
    sw(34, 18),
    sw(35, 21),
    sw(36, 20),
    sw(37, 19),
    sws(40, 43, 17, -1),
    sw(44, 10),
    sw(45, 13),
    sw(46, 12),
    sw(47, 11),
    ctl(eControlTypePoti, 7, 7, 0),
    ctl(eControlTypePoti, 8, 8, 5),
};
// Four level LEDs and then the clip LED: 0 to 3 with 4, and 5 to 8 with 9.
constexpr tLevelMeter s_arrMeters[] = {steps(0, 4, 4, s_arrQuarters), steps(5, 4, 9, s_arrQuarters)};
constexpr std::uint8_t s_arrFX[] = {9, 10, 11, 12, 13, 14, 15, 16};
constexpr std::uint8_t s_arrEQs[] = {17, 20, 18, 21, 19, 22, 5, 4};
constexpr std::uint8_t s_arrVerticalFaders[] = {1, 7, 8, 2};
constexpr std::uint8_t s_arrCrossfader[] = {0};
// Indices 3 and 6 are in no group, although the config counts 23 potentiometers.
constexpr tSpan<std::uint8_t> s_arrGroups[] = {span(s_arrFX), span(s_arrEQs), span(s_arrVerticalFaders),
                                               span(s_arrCrossfader)};
} // namespace

const tModelLEDTable s_aLEDTable = table(69, span(s_arrRuns), span(s_arrControls), span(s_arrMeters), {}, 2);

const ControllerUIConfig Controller::s_aConfig{69, 53, 0, 0, 23, 7, 0, 0};
constexpr Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow{Controller::s_aConfig, Controller::s_nProductId,
                                                        span(s_arrGroups)};

VX_HWL2_LED_TABLE_FUNCTIONS(s_aLEDTable)

bool getLEDForButton(std::uint32_t button, std::uint32_t& led, std::uint32_t component)
{
    // Component 0 takes the plain button lookup, and 1 and 2 go to the RGB lookup. Anything higher
    // returns false before a lookup runs, leaving led unchanged.
    if (component == 0)
        return Interfaces::DETAIL::findButtonLED(s_aLEDTable, button, led, false);
    return component <= 2 && Interfaces::DETAIL::findRGBButtonLED(s_aLEDTable, button, component, led);
}

} // namespace VX::HWL2::Deckora::TrelkinR3MK2
