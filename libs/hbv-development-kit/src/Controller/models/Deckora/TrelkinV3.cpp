#include "vx/hwl2/models/Deckora/TrelkinV3.h"

#include "../TableSyntax.h"
#include "V3Layout.h"

namespace VX::HWL2::Deckora::TrelkinV3
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

constexpr tLEDRun s_arrRuns[] = {VX_TRELKIN_V3_RUNS(0)};
constexpr tControlLEDs s_arrControls[] = {
    sw(0, 31),
    sw(4, 30),
    sw(5, 29),
    sw(6, 24),
    sw(7, 25),
    sws(8, 10, 28, -1),
    sws(11, 14, 33),
    sw(16, 39),
    sws(17, 20, 43, -1),
    sw(21, 38),
    sw(22, 32),
    sw(23, 37),
    sws(24, 27, 118),
    sw(32, 6),
    sw(33, 9),
    sw(40, 3),
    sw(41, 21),
    sw(42, 53, 1),
    sw(43, 0),
    sw(44, 52),
    sw(45, 12),
    sw(46, 15),
    sw(47, 18),
    sw(48, 50, 1),
    sw(49, 48, 1),
    sw(50, 46, 1),
    sw(51, 44, 1),
    sw(52, 59),
    sw(53, 58),
    sw(54, 56, 1),
    sw(55, 55),
    ctl(eControlTypeRing, 0, 0, 60),
    ctl(eControlTypeTouchStrip, 0, 0, 68),
};
constexpr tLevelMeter s_arrMeters[] = {bar(68, 25), bar(93, 25)};
constexpr std::uint8_t s_arrEffectKnobs[] = {4, 5, 6, 7};
constexpr std::uint8_t s_arrFaders[] = {0, 1, 2, 3};
constexpr tSpan<std::uint8_t> s_arrGroups[] = {span(s_arrEffectKnobs), span(s_arrFaders)};
} // namespace

const tModelLEDTable s_aLEDTable{122,
                                 span(s_arrRuns),
                                 span(s_arrControls),
                                 span(s_arrMeters),
                                 tLEDDisplays{},
                                 6,
                                 Interfaces::DETAIL::eOtherOnlyCompound,
                                 true,
                                 false};

const ControllerUIConfig Controller::s_aConfig{122, 72, 0, 4, 8, 2, 0, 1};
constexpr Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow{Controller::s_aConfig, Controller::s_nProductId,
                                                        span(s_arrGroups)};

VX_HWL2_SWITCH_LED_TABLE_FUNCTIONS(s_aLEDTable)

} // namespace VX::HWL2::Deckora::TrelkinV3
