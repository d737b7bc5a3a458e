#include "vx/hwl2/models/Deckora/TrelkinR6.h"

#include "../TableSyntax.h"

namespace VX::HWL2::Deckora::TrelkinR6
{

namespace
{
using namespace HWL2::DETAIL::TableSyntax;

constexpr tLEDRun s_arrRuns[] = {
    rgb(0, 23),         compound(36, 47),   compound(50, 51),       chain(54, 103, 25, 2), rgb(104, 127),
    compound(140, 151), compound(154, 155), chain(158, 207, 25, 2), chain(227, 270, 11),   chain(273, 280, 4),
};
constexpr tControlLEDs s_arrControls[] = {
    sw(8, 212),
    sws(9, 11, 210, -1),
    sw(12, 222),
    sw(13, 218),
    sw(14, 211),
    sw(15, 213),
    sw(16, 223),
    sw(17, 219),
    sw(18, 24),
    sw(19, 26),
    sw(20, 27),
    sw(21, 25),
    sw(24, 36, 1),
    sw(26, 35),
    sw(27, 33),
    sw(28, 32),
    sw(29, 34),
    sw(31, 38, 1),
    sw(32, 31),
    sw(33, 29),
    sw(38, 28),
    sw(39, 30),
    sw(40, 21),
    sw(41, 15),
    sw(42, 53),
    sw(43, 50, 1),
    sw(44, 49),
    sw(45, 52),
    sw(46, 12),
    sw(47, 18),
    sw(48, 48),
    sw(49, 44, 1),
    sw(50, 9),
    sw(51, 3),
    sw(52, 0),
    sw(53, 6),
    sw(54, 42, 1),
    sw(55, 46, 1),
    sw(58, 220),
    sw(59, 224),
    sw(60, 226),
    sw(61, 225),
    sw(62, 221),
    sw(65, 154, 1),
    sw(66, 156),
    sw(68, 153),
    sw(69, 157),
    sws(72, 75, 214),
    sws(76, 79, 132),
    sws(80, 83, 128),
    sw(89, 140, 1),
    sw(90, 142, 1),
    sw(96, 152),
    sw(97, 110),
    sw(98, 119),
    sw(99, 104),
    sw(100, 116),
    sw(101, 107),
    sw(102, 122),
    sw(103, 150, 1),
    sw(104, 146, 1),
    sw(105, 139),
    sw(106, 137),
    sw(107, 125),
    sw(108, 113),
    sw(109, 136),
    sw(110, 138),
    sw(111, 148, 1),
    ctl(eControlTypeTouchStrip, 0, 0, 54),
    ctl(eControlTypeTouchStrip, 1, 1, 158),
};
constexpr tLevelMeter s_arrMeters[] = {
    steps(238, 10, 248, s_arrTenths),
    steps(249, 10, 259, s_arrTenths),
    steps(227, 10, 237, s_arrTenths),
    steps(260, 10, 270, s_arrTenths),
    bar(54, 25),
    bar(79, 25),
    bar(158, 25),
    bar(183, 25),
};
constexpr std::uint8_t s_arrEffectKnobs[] = {29, 30, 31, 32, 33, 34, 35, 36};
constexpr std::uint8_t s_arrEqualisers[] = {5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                            17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
constexpr std::uint8_t s_arrMixerFaders[] = {0, 1, 2, 3};
constexpr std::uint8_t s_arrCrossfader[] = {4};
constexpr tSpan<std::uint8_t> s_arrGroups[] = {span(s_arrEffectKnobs), span(s_arrEqualisers),
                                               span(s_arrMixerFaders), span(s_arrCrossfader)};
} // namespace

const tModelLEDTable s_aLEDTable =
    table(281, span(s_arrRuns), span(s_arrControls), span(s_arrMeters), {}, 7, eOtherOnlyCompound, true);

const ControllerUIConfig Controller::s_aConfig{281, 112, 0, 0, 39, 5, 0, 2};
constexpr Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow{Controller::s_aConfig, Controller::s_nProductId,
                                                        span(s_arrGroups)};

VX_HWL2_SWITCH_LED_TABLE_FUNCTIONS(s_aLEDTable)

} // namespace VX::HWL2::Deckora::TrelkinR6
