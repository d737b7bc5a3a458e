/*
 * Describes the Halvar's 213 LEDs, where pads and some switches have two-part lights: an RGB
 * triple and one further LED in a separate range. The table records which part an LED belongs to,
 * but the jump from triple to second LED is computed in getNextLEDInPart. Its ranges repeat the
 * compound runs, so both must be changed together.
 */
#include "vx/hwl2/models/GrovelleHalvar.h"

#include "TableSyntax.h"

namespace VX::HWL2::GrovelleHalvar
{

namespace
{
using namespace DETAIL::TableSyntax;

constexpr std::uint8_t s_nRGB = LEDInfo::eColorTypeRGB;
// First and second members come in matching blocks: the 24 LEDs from 0 make 8 triples, and the 8
// LEDs from 24 are their partners. The same pattern repeats at 62 and 106.
constexpr tLEDRun s_arrRuns[] = {
    compound(0, 23, 2, 0, s_nRGB),
    compound(24, 31, 2, 1),
    compound(62, 85, 2, 0, s_nRGB),
    compound(86, 93, 2, 1),
    compound(106, 129, 2, 0, s_nRGB),
    compound(130, 137, 2, 1),
    chain(158, 189, 16),
    invalid(190, 190),
    ring(198, 212, 15),
};
// Switches 0 to 3 take the odd LEDs 41, 43, 45 and 47, and switches 4 to 7 the even ones 46, 44,
// 42 and 40. Pads step by 3 from triple to triple, so pad 0 is at 74 and pad 3 at 83.
constexpr tControlLEDs s_arrControls[] = {
    sws(0, 3, 41, 2),
    sws(4, 7, 46, -2),
    sws(8, 11, 138),
    sw(12, 49),
    sw(13, 48),
    sw(16, 106),
    sw(17, 118),
    sw(18, 121),
    sw(19, 109),
    sw(20, 112),
    sw(21, 124),
    sw(22, 127),
    sw(23, 115),
    sw(24, 144),
    sw(25, 148),
    sw(26, 149),
    sw(27, 145),
    sw(28, 142),
    sw(29, 146),
    sw(30, 147),
    sw(31, 143),
    sws(32, 35, 153, -1),
    sws(36, 39, 157, -1),
    sw(40, 95),
    sw(41, 99),
    sw(42, 98),
    sw(43, 94),
    sw(44, 97),
    sw(45, 101),
    sw(46, 100),
    sw(47, 96),
    sws(52, 55, 105, -1),
    sw(64, 32),
    sw(65, 35),
    sw(66, 37),
    sw(67, 39),
    sw(68, 38),
    sw(69, 36),
    sw(70, 34),
    sw(71, 33),
    sws(72, 75, 54),
    sws(76, 79, 61, -1),
    ctl(eControlTypeRing, 0, 0, 198),
    ctl(eControlTypePad, 0, 3, 74, 3),
    ctl(eControlTypePad, 4, 7, 62, 3),
    ctl(eControlTypePad, 8, 11, 12, 3),
    ctl(eControlTypePad, 12, 15, 0, 3),
};
// Each bar is 15 LEDs plus a clip LED, filling one 16-LED chain: 158 to 172 with 173, and 174 to
// 188 with 189.
constexpr tLevelMeter s_arrMeters[] = {bar(158, 15, 173), bar(174, 15, 189)};
} // namespace

const tModelLEDTable s_aLEDTable = table(213, span(s_arrRuns), span(s_arrControls), span(s_arrMeters), {}, 4);

const ControllerUIConfig Controller::s_aConfig{213, 96, 0, 9, 0, 1, 16, 0};

VX_HWL2_LED_TABLE_FUNCTIONS(s_aLEDTable)

bool getNextLEDInPart(LEDInfo& info)
{
    // RGB first members and the second members they belong to, range by range.
    static constexpr std::uint32_t s_arrRanges[3][2] = {{0, 24}, {62, 86}, {106, 130}};
    for (const auto& range : s_arrRanges)
    {
        if (info.index >= range[0] && info.index < range[0] + 24)
        {
            // Dividing by 3 sends all LEDs of one triple to the same partner: 3, 4 and 5 lead to
            // 25, and 127 leads to 130 + 21 / 3 = 137.
            info.index = range[1] + (info.index - range[0]) / 3;
            return getLEDInfo(info);
        }
    }
    // LEDs outside the three RGB ranges use the shared stepping, which is given the table's LED
    // count.
    return Interfaces::DETAIL::nextLEDInPart(s_aLEDTable.nLEDs, info);
}

Controller::Controller() : BulkDisplayClient(s_aConfig, s_nProductId)
{
    setMaxLEDLevel(127);
}

} // namespace VX::HWL2::GrovelleHalvar
