#include "vx/hwl2/models/Deckora/TrelkinR9.h"

#include "../TableSyntax.h"
#include "V3Layout.h"

namespace VX::HWL2::Deckora::TrelkinR9
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

constexpr tLEDRun s_arrRuns[] = {
    VX_TRELKIN_V3_RUNS(0),
    VX_TRELKIN_V3_RUNS(118),
    chain(236, 279, 11),
    compound(300, 307),
};
constexpr tControlLEDs s_arrControls[] = {
    // First unit.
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
    sw(24, 6),
    sw(25, 9),
    sw(32, 3),
    sw(33, 21),
    sw(34, 53, 1),
    sw(35, 0),
    sw(36, 52),
    sw(37, 12),
    sw(38, 15),
    sw(39, 18),
    sw(40, 50, 1),
    sw(41, 48, 1),
    sw(42, 46, 1),
    sw(43, 44, 1),
    sw(44, 59),
    sw(45, 58),
    sw(46, 56, 1),
    sw(47, 55),
    // Second unit.
    sw(64, 149),
    sw(68, 148),
    sw(69, 147),
    sw(70, 142),
    sw(71, 143),
    sws(72, 74, 146, -1),
    sws(75, 78, 151),
    sw(80, 157),
    sws(81, 84, 161, -1),
    sw(85, 156),
    sw(86, 150),
    sw(87, 155),
    sw(88, 124),
    sw(89, 127),
    sw(96, 121),
    sw(97, 139),
    sw(98, 171, 1),
    sw(99, 118),
    sw(100, 170),
    sw(101, 130),
    sw(102, 133),
    sw(103, 136),
    sw(104, 168, 1),
    sw(105, 166, 1),
    sw(106, 164, 1),
    sw(107, 162, 1),
    sw(108, 177),
    sw(109, 176),
    sw(110, 174, 1),
    sw(111, 173),
    // Mixer.
    sw(128, 290),
    sw(129, 291),
    sw(130, 294),
    sw(131, 295),
    sw(144, 300, 1),
    sw(145, 302, 1),
    sw(146, 298),
    sws(147, 151, 280),
    sw(155, 292),
    sw(156, 293),
    sw(157, 296),
    sw(158, 297),
    sw(168, 299),
    sw(169, 304, 1),
    sw(170, 306, 1),
    sws(171, 175, 285),
    ctl(eControlTypePoti, 16, 16, 247),
    ctl(eControlTypePoti, 17, 17, 258),
    ctl(eControlTypePoti, 18, 18, 236),
    ctl(eControlTypePoti, 19, 19, 269),
    ctl(eControlTypeRing, 0, 0, 60),
    ctl(eControlTypeRing, 2, 2, 178),
    ctl(eControlTypeTouchStrip, 0, 0, 68),
    ctl(eControlTypeTouchStrip, 1, 1, 186),
};
constexpr tLevelMeter s_arrMeters[] = {
    steps(247, 10, 257, s_arrTenths),
    steps(258, 10, 268, s_arrTenths),
    steps(236, 10, 246, s_arrTenths),
    steps(269, 10, 279, s_arrTenths),
    bar(68, 25),
    bar(93, 25),
    bar(186, 25),
    bar(211, 25),
};
constexpr std::uint8_t s_arrEffectKnobs[] = {13, 14, 15, 16, 17, 18, 19, 20};
constexpr std::uint8_t s_arrEqualisers[] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,
                                            34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};
constexpr std::uint8_t s_arrShortFaders[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr std::uint8_t s_arrChannelFaders[] = {8, 9, 10, 11};
constexpr std::uint8_t s_arrCrossfader[] = {12};
constexpr tSpan<std::uint8_t> s_arrGroups[] = {span(s_arrEffectKnobs), span(s_arrEqualisers),
                                               span(s_arrShortFaders), span(s_arrChannelFaders),
                                               span(s_arrCrossfader)};
} // namespace

const tModelLEDTable s_aLEDTable{309,
                                 span(s_arrRuns),
                                 span(s_arrControls),
                                 span(s_arrMeters),
                                 tLEDDisplays{},
                                 6,
                                 Interfaces::DETAIL::eOtherOnlyCompound,
                                 true,
                                 false};

const ControllerUIConfig Controller::s_aConfig{309, 176, 0, 8, 46, 5, 0, 2};
constexpr Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow{Controller::s_aConfig, Controller::s_nProductId,
                                                        span(s_arrGroups)};

VX_HWL2_SWITCH_LED_TABLE_FUNCTIONS(s_aLEDTable)

} // namespace VX::HWL2::Deckora::TrelkinR9
