/*
 * Holds one constant description for each of the three display models and returns it by reference.
 * The small tables at the top list dark LEDs, touch switches and multi-LED switches; a model
 * stores a pointer to each with a length from std::size, so rows can be added without touching a
 * count. The rest of a model is a positional aggregate whose values must stay in the order of the
 * tDisplayModel fields, since many neighbours share a type and a swap would still compile.
 */
#include "DisplayModel.h"

#include "vx/gp/FourCC.h"
#include "vx/hwl2/maps/Deckora/DJScreenThread.h"
#include "vx/hwl2/maps/Deckora/DisplayStatics.h"
#include "vx/hwl2/maps/Deckora/TrelkinR6Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR9Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinV3Map.h"
#include "vx/hwl2/models/Deckora/TrelkinR6.h"
#include "vx/hwl2/models/Deckora/TrelkinR9.h"
#include "vx/hwl2/models/Deckora/TrelkinV3.h"

#include <iterator>

namespace VX::HWL2::Deckora::DETAIL
{

namespace
{

using GP::makeFourCC;
constexpr eMultiLED kPair = eMultiLED::eDeckPair;
constexpr eMultiLED kSync = eMultiLED::eSync;
constexpr eMultiLED kLoop = eMultiLED::eLoopRing;
constexpr std::uint8_t kArrowsDark = 0;
// Used by the one model that also sets bStepsSettings; the other two pass kArrowsDark.
constexpr std::uint8_t kArrowsLit = 228;

// --- Trelkin V3: one deck unit, one display ---

constexpr unsigned s_arrV3DarkLEDs[] = {30, 31, 33, 34, 35};
// Each row is a switch and an index into the model's aTouchGroups: switch 64 belongs to group 3,
// the fourth device property of the V3 model.
constexpr tTouchSwitch s_arrV3Touches[] = {{56, 0}, {61, 0}, {57, 1}, {58, 1}, {59, 1}, {60, 1}, {62, 2},
                                           {63, 2}, {68, 2}, {69, 2}, {64, 3}, {65, 3}, {66, 3}, {67, 3}};
// Rows hold switch, section, first LED, second LED and kind. The ring of switch 36 covers LEDs 64
// to 67 for the first deck and 60 to 63 for the second.
constexpr tMultiLEDSwitch s_arrV3MultiLEDs[] = {{48, 0, 51, 50, kPair}, {49, 0, 49, 48, kPair},
                                                {50, 0, 47, 46, kPair}, {51, 0, 45, 44, kPair},
                                                {54, 0, 57, 56, kSync}, {36, 0, 64, 60, kLoop}};

// --- Trelkin R6: two deck units and a mixer, two displays ---

constexpr unsigned s_arrR6DarkLEDs[] = {29, 30, 32, 33, 34, 133, 134, 136, 137, 138};
constexpr tTouchSwitch s_arrR6Touches[] = {{84, 0}, {85, 0}, {86, 0}, {87, 0}, {0, 1}, {1, 1},
                                           {2, 1},  {3, 1},  {4, 1},  {5, 1},  {6, 1}, {7, 1}};
// Here the first LED has the lower number, unlike in the V3 and R9 tables, so the column order
// cannot be copied between models.
constexpr tMultiLEDSwitch s_arrR6MultiLEDs[] = {{24, 0, 36, 37, kPair},    {49, 0, 44, 45, kPair},
                                                {54, 0, 42, 43, kPair},    {55, 0, 46, 47, kPair},
                                                {89, 2, 140, 141, kPair},  {103, 2, 150, 151, kPair},
                                                {104, 2, 146, 147, kPair}, {111, 2, 148, 149, kPair}};

// --- Trelkin R9: two deck units and a mixer, two displays ---

constexpr unsigned s_arrR9DarkLEDs[] = {30, 31, 33, 34, 35, 148, 149, 151, 152, 153};
// The second half repeats the first with 64 added to each switch, in the same groups: 48 and 112
// are both in group 0, which has a left and a right property code.
constexpr tTouchSwitch s_arrR9Touches[] = {
    {48, 0},  {53, 0},  {49, 1},  {50, 1},  {51, 1},  {52, 1},  {54, 2},  {55, 2},  {60, 2},  {61, 2},
    {56, 3},  {57, 3},  {58, 3},  {59, 3},  {112, 0}, {117, 0}, {113, 1}, {114, 1}, {115, 1}, {116, 1},
    {118, 2}, {119, 2}, {124, 2}, {125, 2}, {120, 3}, {121, 3}, {122, 3}, {123, 3}};
// The rows for section 2 are those for section 0 with 64 added to the switch and 118 to both LEDs:
// 40, 51, 50 becomes 104, 169, 168.
constexpr tMultiLEDSwitch s_arrR9MultiLEDs[] = {
    {40, 0, 51, 50, kPair},    {41, 0, 49, 48, kPair},    {42, 0, 47, 46, kPair},
    {43, 0, 45, 44, kPair},    {46, 0, 57, 56, kSync},    {28, 0, 64, 60, kLoop},
    {104, 2, 169, 168, kPair}, {105, 2, 167, 166, kPair}, {106, 2, 165, 164, kPair},
    {107, 2, 163, 162, kPair}, {110, 2, 175, 174, kSync}, {92, 2, 182, 178, kLoop}};

} // namespace

// The function-local static is initialised once even when several threads make the first call. It
// stores references and pointers to the model's statics, not copies, so users of the model share
// one font mutex, library and instance count.
const tDisplayModel& getTrelkinV3Model()
{
    // A single deck section fills just the first row of the two-row arrays, and aggregate
    // initialisation zeroes the rest. The unmapped LED range 1 to 0 is empty because last < first.
    // With nKnobs 4 and nFirstFaderPoti 4, potis 0 to 3 are knobs and 4 to 7 faders.
    static const tDisplayModel s_aModel = {
        "DeckoraTrelkinV3",
        [](unsigned char unit) -> ControllerMap* { return new TrelkinV3::Map(unit); },
        true,
        true,
        "-HWL.Mapping.Updates.V3",
        {TrelkinV3::s_mutexFT, TrelkinV3::s_libFreeType, TrelkinV3::s_uInstanceCount,
         TrelkinV3::s_stringCropper},
        TrelkinV3::s_arrSensitivityModes,
        &TrelkinV3::getLEDForButton,
        &TrelkinV3::getRGBLEDForButton,
        1,
        {{0, 55}},
        {{0, 42}},
        1,
        {{0, 55, {54, 0}, {53, 0}, 1}},
        {{5, 14, 22, 29, 36, 32}},
        6,
        s_arrV3DarkLEDs,
        std::size(s_arrV3DarkLEDs),
        kArrowsDark,
        false,
        false,
        s_arrV3Touches,
        std::size(s_arrV3Touches),
        72,
        s_arrV3MultiLEDs,
        std::size(s_arrV3MultiLEDs),
        false,
        false,
        eHostColour::eHighBits,
        1,
        true,
        {},
        0,
        1,
        0,
        1,
        4,
        {{makeFourCC("NT0t"), 0}, {makeFourCC("ET0t"), 0}, {makeFourCC("PT0t"), 0}, {makeFourCC("FT0t"), 0}},
        8,
        {7, 10, 9, 8, 20, 19, 18, 17},
        {43, 40, 32, 33, 45, 46, 47, 41},
        0,
        4,
        4,
        3,
        1,
        false,
        false,
    };
    return s_aModel;
}

const tDisplayModel& getTrelkinR6Model()
{
    // The deck sections are 0 and 2, so row 1 of the two-row arrays stands for section 2, not
    // section 1. Cells 8 to 15 belong to the second display, which makes switch 80 its first
    // button cell. This model has encoders in place of knobs, hence nEncoders 4 and nKnobs 0. The
    // meter rows pair a poti with its LED chain, such as 227 with 2.
    static const tDisplayModel s_aModel = {
        "DeckoraTrelkinR6",
        [](unsigned char unit) -> ControllerMap* { return new TrelkinR6::Map(unit); },
        false,
        true,
        "-HWL.Mapping.Updates.R6",
        {TrelkinR6::s_mutexFT, TrelkinR6::s_libFreeType, TrelkinR6::s_uInstanceCount,
         TrelkinR6::s_stringCropper},
        TrelkinR6::s_arrSensitivityModes,
        &TrelkinR6::getLEDForButton,
        &TrelkinR6::getRGBLEDForButton,
        3,
        {{0, 44}, {2, 68}},
        {{0, 31}, {2, 90}},
        2,
        {{0, 49, {38, 40}, {39, 41}, 2}, {2, 153, {142, 144}, {143, 145}, 2}},
        {{38, 26, 32, 28, 35, 31}, {76, 105, 79, 132, 139, 135}},
        54,
        s_arrR6DarkLEDs,
        std::size(s_arrR6DarkLEDs),
        kArrowsLit,
        true,
        true,
        s_arrR6Touches,
        std::size(s_arrR6Touches),
        112,
        s_arrR6MultiLEDs,
        std::size(s_arrR6MultiLEDs),
        true,
        true,
        eHostColour::eLowBits,
        2,
        true,
        {{227, 2}, {238, 3}, {249, 4}, {260, 5}},
        4,
        1,
        0,
        2,
        2,
        {{makeFourCC("NT0l"), makeFourCC("NT0r")}, {makeFourCC("PT0l"), makeFourCC("PT0r")}},
        16,
        {18, 21, 19, 20, 54, 49, 55, 48, 80, 81, 82, 83, 104, 111, 103, 96},
        {52, 51, 53, 50, 46, 41, 47, 40, 99, 101, 97, 108, 100, 98, 102, 107},
        4,
        0,
        0,
        25,
        0,
        true,
        true,
    };
    return s_aModel;
}

const tDisplayModel& getTrelkinR9Model()
{
    // The only model whose page sets are not fixed and whose unmapped range is not empty: LEDs 298
    // to 307, ten in all, are set dark. Potis 0 to 7 are knobs and 8 to 15 faders, four of each
    // per display. One LED per deck is in use, so the trailing 0 in pairs such as {54, 0} is
    // filler and not LED 0.
    static const tDisplayModel s_aModel = {
        "DeckoraTrelkinR9",
        [](unsigned char unit) -> ControllerMap* { return new TrelkinR9::Map(unit); },
        false,
        false,
        "-HWL.Mapping.Updates.R9",
        {TrelkinR9::s_mutexFT, TrelkinR9::s_libFreeType, TrelkinR9::s_uInstanceCount,
         TrelkinR9::s_stringCropper},
        TrelkinR9::s_arrSensitivityModes,
        &TrelkinR9::getLEDForButton,
        &TrelkinR9::getRGBLEDForButton,
        3,
        {{0, 47}, {2, 111}},
        {{0, 34}, {2, 98}},
        2,
        {{0, 55, {54, 0}, {53, 0}, 1}, {2, 173, {172, 0}, {171, 0}, 1}},
        {{5, 14, 22, 29, 36, 32}, {69, 78, 86, 147, 154, 150}},
        6,
        s_arrR9DarkLEDs,
        std::size(s_arrR9DarkLEDs),
        kArrowsDark,
        false,
        true,
        s_arrR9Touches,
        std::size(s_arrR9Touches),
        176,
        s_arrR9MultiLEDs,
        std::size(s_arrR9MultiLEDs),
        false,
        false,
        eHostColour::eLowBits,
        2,
        false,
        {},
        0,
        298,
        307,
        2,
        4,
        {{makeFourCC("NT0l"), makeFourCC("NT0r")},
         {makeFourCC("ET0l"), makeFourCC("ET0r")},
         {makeFourCC("PT0l"), makeFourCC("PT0r")},
         {makeFourCC("FT0l"), makeFourCC("FT0r")}},
        16,
        {7, 10, 9, 8, 20, 19, 18, 17, 71, 74, 73, 72, 84, 83, 82, 81},
        {35, 32, 24, 25, 37, 38, 39, 33, 99, 96, 88, 89, 101, 102, 103, 97},
        0,
        8,
        8,
        3,
        1,
        false,
        false,
    };
    return s_aModel;
}

} // namespace VX::HWL2::Deckora::DETAIL
