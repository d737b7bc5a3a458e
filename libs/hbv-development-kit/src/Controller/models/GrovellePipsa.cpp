/*
 * Answers LED lookups for one controller model from a constexpr table of LED runs and control
 * ranges. The two LEDs of a pad are not neighbours, so getNextCompoundLED maps those pairs itself
 * and leaves other compounds to the shared walk.
 */
#include "vx/hwl2/models/GrovellePipsa.h"

#include "TableSyntax.h"

namespace VX::HWL2::GrovellePipsa
{

namespace
{
using namespace DETAIL::TableSyntax;

// Each run holds one half of the pairs, so the position is fixed per run: 44 to 51 are position 0,
// 28 to 35 are position 1.
constexpr tLEDRun s_arrRuns[] = {compound(28, 35, 2, 1), compound(44, 51, 2, 0)};
constexpr tControlLEDs s_arrControls[] = {
    sw(0, 11),
    sw(1, 7),
    sw(2, 9),
    sw(3, 10),
    sw(4, 6),
    sw(5, 5),
    sw(6, 4),
    sw(7, 0),
    sw(12, 1),
    sw(13, 8),
    sw(14, 2),
    sw(15, 3),
    sws(16, 19, 43, -1),
    sws(20, 23, 36),
    sws(24, 27, 19, -1),
    sws(28, 31, 12),
    ctl(eControlTypePad, 0, 7, 51, -1),
    ctl(eControlTypePad, 8, 15, 27, -1),
};
/// Second LEDs of the pads' compounds, for the first LEDs 44 to 51.
constexpr std::uint8_t s_arrPadPartners[8] = {29, 31, 35, 34, 28, 30, 32, 33};
} // namespace

const tModelLEDTable s_aLEDTable = table(60, span(s_arrRuns), span(s_arrControls));

const ControllerUIConfig Controller::s_aConfig{60, 32, 0, 0, 0, 1, 16, 0};
constexpr HWL2::DETAIL::tClientRow s_aClientRow{Controller::s_aConfig, Controller::s_nProductId, 31};

VX_HWL2_LED_TABLE_FUNCTIONS(s_aLEDTable)

bool getLEDForButton(std::uint32_t button, std::uint32_t& led)
{
    return Interfaces::DETAIL::findButtonLED(s_aLEDTable, button, led, false);
}

// Pad 7 lights LED 51 - 7 = 44, and from there this steps to s_arrPadPartners[0] = 29.
bool getNextCompoundLED(LEDInfo& info)
{
    if (info.groupType != LEDInfo::eGroupCompound)
        return false;
    if (info.index >= 44 && info.index <= 51)
    {
        // The partner must be read before the reset below, which clears info.index.
        const std::uint32_t partner = s_arrPadPartners[info.index - 44];
        info = LEDInfo{};
        info.index = partner;
        info.groupType = LEDInfo::eGroupCompound;
        info.groupSize = 2;
        info.groupPosition = 1;
        return true;
    }
    return Interfaces::DETAIL::nextCompoundLED(s_aLEDTable.nLEDs, info);
}

} // namespace VX::HWL2::GrovellePipsa
