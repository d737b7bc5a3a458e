/*
 * Maps the K2 MK2's switches, digits and two level chains onto 141 LEDs. The runs say how
 * neighbouring LEDs group together, while the control, meter and display lists refer to the same
 * numbers, so a renumbering has to touch all of them. Lookups go through the shared table, but the
 * two stepping functions at the end work out the interleaved level LEDs by arithmetic alone.
 */
#include "vx/hwl2/models/Deckora/TrelkinK2MK2.h"

#include "../TableSyntax.h"

namespace VX::HWL2::Deckora::TrelkinK2MK2
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

// The last run covers 42 LEDs, two parts of 21 that alternate: 99, 101 up to 139 and 100, 102 up
// to 140.
constexpr tLEDRun s_arrRuns[] = {
    rgb(19, 42),
    digits(51, 98, 8, 3),
    {99, 140, LEDInfo::eColorTypeLevel, LEDInfo::eGroupChain, 21, 2, s_nAny, tLEDRun::eKindInterleaved}};
// Switches 20 to 23 and 28 to 31 name the first LED of an RGB triple, so their numbers differ from
// 19 by multiples of 3, such as 40 = 19 + 21.
constexpr tControlLEDs s_arrControls[] = {
    sws(0, 7, 7, -1), sws(9, 13, 18, -1), sw(14, 9),
    sw(15, 8),        sw(16, 50),         sw(17, 49),
    sw(18, 46),       sw(19, 45),         sw(20, 40),
    sw(21, 37),       sw(22, 28),         sw(23, 25),
    sw(24, 48),       sw(25, 47),         sw(26, 44),
    sw(27, 43),       sw(28, 34),         sw(29, 31),
    sw(30, 22),       sw(31, 19),         ctl(eControlTypeTouchStrip, 0, 0, 99),
};
constexpr tLevelMeter s_arrMeters[] = {bar(99, 21, s_nNoClip, 2), bar(100, 21, s_nNoClip, 2)};
constexpr std::uint16_t s_arrDisplays[] = {51, 59, 67, 75, 83, 91};
constexpr tLEDDisplays s_aDisplays{s_arrDisplays, 6, 0};
} // namespace

const tModelLEDTable s_aLEDTable = table(141, span(s_arrRuns), span(s_arrControls), span(s_arrMeters),
                                         s_aDisplays, 1, eOtherOnlyCompound, true);

const ControllerUIConfig Controller::s_aConfig{141, 37, 0, 0, 8, 3, 0, 1};
constexpr Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow{Controller::s_aConfig, Controller::s_nProductId, {}};

VX_HWL2_LED_TABLE_FUNCTIONS(s_aLEDTable)

bool getLEDForButton(std::uint32_t button, std::uint32_t& led)
{
    return Interfaces::DETAIL::findButtonLED(s_aLEDTable, button, led, false);
}

// LEDs 139 and 140 end their parts, hence the upper limit of 138. Only the index moves on; the
// other fields of info keep their values.
bool getNextCompoundLED(LEDInfo& info)
{
    // The chain's two parts interleave: the next LED of a part is two numbers on.
    if (info.index < 99 || info.index > 138)
        return false;
    info.index += 2;
    return true;
}

// Steps across from the first part to its neighbour in the second, for example 99 to 100 or 139 to
// 140. Even numbers already belong to the second part and have no successor.
bool getNextLEDInPart(LEDInfo& info)
{
    if (info.index < 99 || info.index > 139 || info.index % 2 == 0)
        return false;
    info.index += 1;
    return true;
}

} // namespace VX::HWL2::Deckora::TrelkinK2MK2
