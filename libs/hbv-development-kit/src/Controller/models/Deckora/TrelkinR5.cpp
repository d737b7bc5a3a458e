/*
 * Describes the R5's 192 LED numbers, including gaps that carry no LED and two chains whose fifth
 * LED sits apart. One mixer row feeds the meters, the digits and the potentiometer groups, so the
 * order of its lists matters to all three. Lookups use the table, while getNextCompoundLED steps
 * through a group from the position already stored in info, with a special case for the split
 * chains.
 */
#include "vx/hwl2/models/Deckora/TrelkinR5.h"

#include "../TableSyntax.h"
#include "MixerLayouts.h"

namespace VX::HWL2::Deckora::TrelkinR5
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

// The invalid runs mark numbers inside the table's range that are not in use. LEDs 158 and 159 are
// position 4 of the chains that begin at 136 and 140.
constexpr tLEDRun s_arrRuns[] = {
    invalid(8, 9),        invalid(40, 43),          invalid(80, 80),    invalid(88, 88),
    invalid(96, 96),      invalid(104, 104),        invalid(128, 128),  invalid(134, 135),
    invalid(152, 152),    invalid(176, 179),        compound(16, 23),   compound(72, 79),
    digits(48, 63, 8, 2), digits(160, 175, 8, 2),   chain(81, 87, 7),   chain(89, 95, 7),
    chain(97, 103, 7),    chain(105, 111, 7),       chain(136, 139, 5), chain(158, 158, 5, 0, 4),
    chain(140, 143, 5),   chain(159, 159, 5, 0, 4),
};
// An offset of -1 means the switch names the upper LED of its pair: switch 0 has LED 23 and then
// 22. The potentiometer entry uses a step of 8, giving 81, 89, 97 and 105 for indices 0 to 3.
constexpr tControlLEDs s_arrControls[] = {
    sw(0, 23, -1),    sw(1, 24),
    sw(2, 21, -1),    sw(3, 27),
    sw(4, 19, -1),    sw(5, 26),
    sw(6, 17, -1),    sw(7, 25),
    sw(8, 36),        sw(9, 31),
    sw(10, 47),       sw(11, 30),
    sw(12, 46),       sw(13, 29),
    sw(14, 44),       sw(15, 28),
    sw(16, 33),       sw(17, 32),
    sw(24, 119),      sw(25, 118),
    sw(26, 127),      sw(27, 126),
    sw(28, 121),      sw(29, 113),
    sw(30, 112),      sw(31, 120),
    sw(32, 117),      sw(33, 116),
    sw(34, 125),      sw(35, 124),
    sw(40, 185),      sw(41, 184),
    sw(48, 188),      sw(49, 71),
    sw(50, 183),      sw(51, 70),
    sw(52, 182),      sw(53, 69),
    sw(54, 180),      sw(55, 68),
    sw(56, 79, -1),   sw(57, 64),
    sw(58, 77, -1),   sw(59, 67),
    sw(60, 75, -1),   sw(61, 66),
    sw(62, 73, -1),   sw(63, 65),
    sws(65, 69, 153), sws(72, 79, 151, -1),
    sws(89, 93, 129), ctl(eControlTypePoti, 0, 3, 81, 8),
};
// The first list and the first four entries of the fifth run in the same order: potentiometer 2
// goes with LED 97, 1 with 89, 3 with 105 and 0 with 81, as in the control table. Reordering one
// list alone would pair a fader with another channel's meter.
constexpr Deckora::DETAIL::tSixStepMixerRow s_aMixerRow{
    {97, 89, 105, 81},
    {48, 56, 168, 160},
    {39, 38, 37, 36, 23, 22, 21, 20},
    {31, 27, 35, 19, 30, 26, 34, 18, 29, 25, 33, 17, 28, 24, 32, 16},
    {2, 1, 3, 0, 10, 9},
    {6}};
constexpr auto s_arrMeters = Deckora::DETAIL::sixStepMeters(s_aMixerRow);
constexpr tLEDDisplays s_aDisplays{s_aMixerRow.arrDisplays, 4, 0};
constexpr auto s_arrGroups = Deckora::DETAIL::potiGroups(s_aMixerRow);
} // namespace

const tModelLEDTable s_aLEDTable = table(192, span(s_arrRuns), span(s_arrControls), span(s_arrMeters),
                                         s_aDisplays, 0, eOtherOrSelf, false, true);

const ControllerUIConfig Controller::s_aConfig{192, 96, 0, 0, 40, 12, 0, 0};
constexpr Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow{Controller::s_aConfig, Controller::s_nProductId,
                                                        span(s_arrGroups), 31};

VX_HWL2_BUTTON_LED_TABLE_FUNCTIONS(s_aLEDTable)

bool getNextCompoundLED(LEDInfo& info)
{
    // The group fields are read as they stand, so info must already describe the LED at its index.
    if (info.index > 191 || info.groupType == LEDInfo::eGroupNone)
        return false;
    // The two five-LED chains end on LEDs apart from their first four.
    if (info.index == 139 || info.index == 143)
    {
        // This has to come before the general step: LED 139 is at position 3 of 5, so adding one
        // would run on into 140, the start of the other chain.
        info.index = info.index == 139 ? 158 : 159;
        return getLEDInfo(info);
    }
    // Within a contiguous group only index and position change, for example 136 at position 0 to
    // 137 at position 1. The last position returns false.
    if (info.groupPosition + 1 >= info.groupSize)
        return false;
    info.index += 1;
    info.groupPosition += 1;
    return true;
}

} // namespace VX::HWL2::Deckora::TrelkinR5
