/*
 * Describes the K2's 31 LEDs as one constant table tying switch numbers to LED numbers, which
 * getLEDForButton and the macro-generated functions then search.
 */
#include "vx/hwl2/models/Deckora/TrelkinK2.h"

#include "../TableSyntax.h"

namespace VX::HWL2::Deckora::TrelkinK2
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

constexpr tLEDRun s_arrRuns[] = {compound(29, 30)};
// The last sws argument is the LED step, so switches 28 to 35 take LEDs 7 down to 0. Switch 39
// names only LED 29, the first of the compound pair 29 and 30.
constexpr tControlLEDs s_arrControls[] = {
    sw(0, 23),  sw(1, 21),  sw(2, 19),          sw(3, 16),  sw(8, 25),  sw(9, 24),  sw(12, 15), sw(13, 12),
    sw(14, 10), sw(15, 8),  sw(16, 9),          sw(17, 11), sw(18, 13), sw(19, 14), sw(20, 17), sw(21, 18),
    sw(22, 20), sw(23, 22), sws(28, 35, 7, -1), sw(36, 28), sw(37, 27), sw(38, 26), sw(39, 29),
};
} // namespace

const tModelLEDTable s_aLEDTable = table(31, span(s_arrRuns), span(s_arrControls));

// The leading 31 repeats the LED count given to table(), so the two must change together.
const ControllerUIConfig Controller::s_aConfig{31, 40, 0, 0, 8, 4, 0, 0};
constexpr Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow{Controller::s_aConfig, Controller::s_nProductId, {}};

VX_HWL2_LED_TABLE_FUNCTIONS(s_aLEDTable)

bool getLEDForButton(std::uint32_t button, std::uint32_t& led)
{
    return Interfaces::DETAIL::findButtonLED(s_aLEDTable, button, led, false);
}

} // namespace VX::HWL2::Deckora::TrelkinK2
