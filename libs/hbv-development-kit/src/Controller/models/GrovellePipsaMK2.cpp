/*
 * Holds one controller model's LED runs, control ranges and UI config, and answers lookups by LED,
 * control or button from the joined table.
 */
#include "vx/hwl2/models/GrovellePipsaMK2.h"

#include "TableSyntax.h"

namespace VX::HWL2::GrovellePipsaMK2
{

namespace
{
using namespace DETAIL::TableSyntax;

constexpr tLEDRun s_arrRuns[] = {rgb(8, 10), rgb(30, 77)};
constexpr tControlLEDs s_arrControls[] = {
    sws(0, 7, 21, -1),  sws(12, 14, 13, -1), sw(15, 8),
    sws(16, 23, 7, -1), sws(24, 31, 29, -1), ctl(eControlTypePad, 0, 15, 30, 3),
};
} // namespace

// The final true makes getLEDForButton skip RGB switches, such as switch 15, whose LED 8 starts
// the RGB run 8 to 10.
const tModelLEDTable s_aLEDTable =
    table(78, span(s_arrRuns), span(s_arrControls), {}, {}, 3, eOtherOnlyCompound, true);

const ControllerUIConfig Controller::s_aConfig{78, 32, 0, 0, 0, 1, 16, 0};
constexpr HWL2::DETAIL::tClientRow s_aClientRow{Controller::s_aConfig, Controller::s_nProductId, 127};

VX_HWL2_LED_TABLE_FUNCTIONS(s_aLEDTable)

bool getLEDForButton(std::uint32_t button, std::uint32_t& led)
{
    return Interfaces::DETAIL::findButtonLED(s_aLEDTable, button, led, false);
}

} // namespace VX::HWL2::GrovellePipsaMK2
