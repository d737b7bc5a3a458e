#include "vx/hwl2/models/Deckora/TrelkinR5MK2.h"

#include "../TableSyntax.h"

namespace VX::HWL2::Deckora::TrelkinR5MK2
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

constexpr tLEDRun s_arrRuns[] = {chain(0, 6, 7),   chain(8, 14, 7), chain(16, 22, 7),
                                 chain(24, 30, 7), rgb(52, 75),     digits(140, 171, 8, 2)};
constexpr tControlLEDs s_arrControls[] = {
    sw(8, 50),
    sw(9, 46),
    sw(10, 47),
    sw(11, 48),
    sw(12, 134),
    sw(13, 135),
    sw(14, 138),
    sw(15, 139),
    sw(16, 111),
    sw(17, 110),
    sw(18, 94),
    sw(19, 95),
    sws(20, 23, 87, -1),
    sws(24, 27, 91, -1),
    sws(28, 31, 73, -3),
    sws(32, 35, 83, -1),
    sws(36, 39, 61, -3),
    sw(40, 109),
    sw(41, 108),
    sw(42, 92),
    sw(43, 93),
    sws(44, 47, 79, -1),
    sw(48, 112),
    sw(49, 113),
    sw(50, 51),
    sw(51, 49),
    sw(52, 133),
    sw(53, 132),
    sw(54, 137),
    sw(55, 136),
    sws(56, 63, 129, -1),
    sw(66, 131),
    sw(67, 130),
    sws(72, 79, 121, -1),
    ctl(eControlTypePoti, 24, 24, 8),
    ctl(eControlTypePoti, 25, 25, 16),
    ctl(eControlTypePoti, 26, 26, 0),
    ctl(eControlTypePoti, 27, 27, 24),
};
constexpr tLevelMeter s_arrMeters[] = {steps(8, 6, 14, s_arrSixSteps), steps(16, 6, 22, s_arrSixSteps),
                                       steps(0, 6, 6, s_arrSixSteps), steps(24, 6, 30, s_arrSixSteps)};
constexpr std::uint16_t s_arrDisplays[] = {140, 148, 156, 164};
constexpr tLEDDisplays s_aDisplays{s_arrDisplays, 4, 0};
constexpr std::uint8_t s_arrFX[] = {28, 29, 30, 31, 32, 33, 34, 35};
constexpr std::uint8_t s_arrEQs[] = {8, 12, 16, 20, 9, 13, 17, 21, 10, 14, 18, 22, 11, 15, 19, 23};
constexpr std::uint8_t s_arrVerticalFaders[] = {24, 25, 26, 27, 1, 2};
constexpr std::uint8_t s_arrCrossfader[] = {0};
constexpr tSpan<std::uint8_t> s_arrGroups[] = {span(s_arrFX), span(s_arrEQs), span(s_arrVerticalFaders),
                                               span(s_arrCrossfader)};
} // namespace

const tModelLEDTable s_aLEDTable =
    table(174, span(s_arrRuns), span(s_arrControls), span(s_arrMeters), s_aDisplays, 2, eOtherIgnored, true);

const ControllerUIConfig Controller::s_aConfig{174, 85, 0, 0, 36, 9, 0, 0};
constexpr Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow{Controller::s_aConfig, Controller::s_nProductId,
                                                        span(s_arrGroups)};

VX_HWL2_SWITCH_LED_TABLE_FUNCTIONS(s_aLEDTable)

} // namespace VX::HWL2::Deckora::TrelkinR5MK2
