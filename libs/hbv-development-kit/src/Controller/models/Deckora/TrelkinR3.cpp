/*
 * Describes the R3's 61 LEDs, where several groups are not contiguous. Each five-LED chain has its
 * last LED elsewhere, and the two halves of a compound pair lie four numbers apart. The runs
 * record those positions for lookups, and getNextCompoundLED repeats them as explicit ranges, so a
 * change to one must be carried over to the other.
 */
#include "vx/hwl2/models/Deckora/TrelkinR3.h"

#include "../TableSyntax.h"

namespace VX::HWL2::Deckora::TrelkinR3
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

// LED 0 is position 4 of the chain starting at 20, and LED 36 is position 4 of the chain starting
// at 16. The compound runs split pairs into first and second members: 8 pairs with 12, and 40 with
// 44.
constexpr tLEDRun s_arrRuns[] = {
    chain(20, 23, 5),      chain(0, 0, 5, 0, 4),   chain(16, 19, 5),       chain(36, 36, 5, 0, 4),
    compound(8, 11, 2, 0), compound(12, 15, 2, 1), compound(40, 43, 2, 0), compound(44, 47, 2, 1),
};
// In the sws entries for 24 to 27 and 32 to 35 the closing 4 is the distance to the second LED, so
// switch 24 has LEDs 40 and 44.
constexpr tControlLEDs s_arrControls[] = {
    sws(0, 3, 24),
    sw(4, 5),
    sw(5, 4),
    sw(6, 1),
    sw(7, 31),
    sw(8, 59),
    sw(9, 60),
    sw(10, 57),
    sw(11, 58),
    sws(12, 15, 53),
    sw(16, 51),
    sw(17, 52),
    sw(18, 29),
    sw(19, 30),
    sw(20, 37),
    sw(21, 32),
    sw(22, 33),
    sw(23, 28),
    sws(24, 27, 40, 1, 4),
    sw(28, 34),
    sw(29, 38),
    sw(30, 35),
    sw(31, 39),
    sws(32, 35, 8, 1, 4),
    sw(36, 2),
    sw(37, 6),
    sw(38, 3),
    sw(39, 7),
    ctl(eControlTypePoti, 19, 19, 20),
    ctl(eControlTypePoti, 20, 20, 16),
};
// The clip LEDs are the detached chain ends, 0 and 36.
constexpr tLevelMeter s_arrMeters[] = {steps(20, 4, 0, s_arrQuarters), steps(16, 4, 36, s_arrQuarters)};
constexpr std::uint8_t s_arrFX[] = {3, 2, 1, 0, 11, 10, 9, 8};
constexpr std::uint8_t s_arrEQs[] = {6, 14, 16, 15, 17, 18, 7};
constexpr std::uint8_t s_arrVerticalFaders[] = {19, 20};
constexpr std::uint8_t s_arrCrossfader[] = {21};
constexpr tSpan<std::uint8_t> s_arrGroups[] = {span(s_arrFX), span(s_arrEQs), span(s_arrVerticalFaders),
                                               span(s_arrCrossfader)};
} // namespace

const tModelLEDTable s_aLEDTable = table(61, span(s_arrRuns), span(s_arrControls), span(s_arrMeters));

const ControllerUIConfig Controller::s_aConfig{61, 50, 0, 0, 23, 7, 0, 0};
constexpr Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow{Controller::s_aConfig, Controller::s_nProductId,
                                                        span(s_arrGroups), 31};

VX_HWL2_BUTTON_LED_TABLE_FUNCTIONS(s_aLEDTable)

bool getNextCompoundLED(LEDInfo& info)
{
    // LED 0 is a valid successor, reached from 23, so the end of a group is reported by the last
    // else branch and not by a zero in next. Second members such as 12 and the chain ends 0 and 36
    // fall through to it.
    const std::uint32_t led = info.index;
    std::uint32_t next = 0;
    if ((led >= 8 && led <= 11) || (led >= 40 && led <= 43))
        next = led + 4;
    else if ((led >= 16 && led <= 18) || (led >= 20 && led <= 22))
        next = led + 1;
    else if (led == 19)
        next = 36;
    else if (led == 23)
        next = 0;
    else
        return false;
    // Successors can lie far from the current LED, so info is looked up afresh for the new index.
    info.index = next;
    return getLEDInfo(info);
}

} // namespace VX::HWL2::Deckora::TrelkinR3
