// The groove boxes' sleep pictures: the product names in block letters between two rules, on rows 1 and 62.
#include "GrooveBoxSleepModeClients.h"

namespace VX::HWL2::SERVER::GrooveBoxSleepImages
{

namespace
{

constexpr std::size_t s_nTopRule = 1;
constexpr std::size_t s_nBottomRule = 62;

// clang-format off
/// Across the MK2's 256-pixel displays and the Pipsas' 128-pixel one.
constexpr char s_szMK2Rule[] = "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";
constexpr char s_szPipsaRule[] = "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";

/// Rows 18 to 45.
constexpr const char* s_arrMK2LeftLettering[] = {
    "......................................BBBBBBBBBBBB........BBBBBBBBBBBBBBBB............BBBBBBBBBBBB........BBBB............BBBB....BBBBBBBBBBBBBBBBBBBB....BBBB....................BBBB....................BBBBBBBBBBBBBBBBBBBB",
    "......................................BBBBBBBBBBBB........BBBBBBBBBBBBBBBB............BBBBBBBBBBBB........BBBB............BBBB....BBBBBBBBBBBBBBBBBBBB....BBBB....................BBBB....................BBBBBBBBBBBBBBBBBBBB",
    "......................................BBBBBBBBBBBB........BBBBBBBBBBBBBBBB............BBBBBBBBBBBB........BBBB............BBBB....BBBBBBBBBBBBBBBBBBBB....BBBB....................BBBB....................BBBBBBBBBBBBBBBBBBBB",
    "......................................BBBBBBBBBBBB........BBBBBBBBBBBBBBBB............BBBBBBBBBBBB........BBBB............BBBB....BBBBBBBBBBBBBBBBBBBB....BBBB....................BBBB....................BBBBBBBBBBBBBBBBBBBB",
    "..................................BBBB............BBBB....BBBB............BBBB....BBBB............BBBB....BBBB............BBBB....BBBB....................BBBB....................BBBB....................BBBB",
    "..................................BBBB............BBBB....BBBB............BBBB....BBBB............BBBB....BBBB............BBBB....BBBB....................BBBB....................BBBB....................BBBB",
    "..................................BBBB............BBBB....BBBB............BBBB....BBBB............BBBB....BBBB............BBBB....BBBB....................BBBB....................BBBB....................BBBB",
    "..................................BBBB............BBBB....BBBB............BBBB....BBBB............BBBB....BBBB............BBBB....BBBB....................BBBB....................BBBB....................BBBB",
    "..................................BBBB....................BBBB............BBBB....BBBB............BBBB....BBBB............BBBB....BBBB....................BBBB....................BBBB....................BBBB",
    "..................................BBBB....................BBBB............BBBB....BBBB............BBBB....BBBB............BBBB....BBBB....................BBBB....................BBBB....................BBBB",
    "..................................BBBB....................BBBB............BBBB....BBBB............BBBB....BBBB............BBBB....BBBB....................BBBB....................BBBB....................BBBB",
    "..................................BBBB....................BBBB............BBBB....BBBB............BBBB....BBBB............BBBB....BBBB....................BBBB....................BBBB....................BBBB",
    "..................................BBBB....BBBBBBBBBBBB....BBBBBBBBBBBBBBBB........BBBB............BBBB....BBBB............BBBB....BBBBBBBBBBBBBBBB........BBBB....................BBBB....................BBBBBBBBBBBBBBBB",
    "..................................BBBB....BBBBBBBBBBBB....BBBBBBBBBBBBBBBB........BBBB............BBBB....BBBB............BBBB....BBBBBBBBBBBBBBBB........BBBB....................BBBB....................BBBBBBBBBBBBBBBB",
    "..................................BBBB....BBBBBBBBBBBB....BBBBBBBBBBBBBBBB........BBBB............BBBB....BBBB............BBBB....BBBBBBBBBBBBBBBB........BBBB....................BBBB....................BBBBBBBBBBBBBBBB",
    "..................................BBBB....BBBBBBBBBBBB....BBBBBBBBBBBBBBBB........BBBB............BBBB....BBBB............BBBB....BBBBBBBBBBBBBBBB........BBBB....................BBBB....................BBBBBBBBBBBBBBBB",
    "..................................BBBB............BBBB....BBBB....BBBB............BBBB............BBBB....BBBB............BBBB....BBBB....................BBBB....................BBBB....................BBBB",
    "..................................BBBB............BBBB....BBBB....BBBB............BBBB............BBBB....BBBB............BBBB....BBBB....................BBBB....................BBBB....................BBBB",
    "..................................BBBB............BBBB....BBBB....BBBB............BBBB............BBBB....BBBB............BBBB....BBBB....................BBBB....................BBBB....................BBBB",
    "..................................BBBB............BBBB....BBBB....BBBB............BBBB............BBBB....BBBB............BBBB....BBBB....................BBBB....................BBBB....................BBBB",
    "..................................BBBB............BBBB....BBBB........BBBB........BBBB............BBBB........BBBB....BBBB........BBBB....................BBBB....................BBBB....................BBBB",
    "..................................BBBB............BBBB....BBBB........BBBB........BBBB............BBBB........BBBB....BBBB........BBBB....................BBBB....................BBBB....................BBBB",
    "..................................BBBB............BBBB....BBBB........BBBB........BBBB............BBBB........BBBB....BBBB........BBBB....................BBBB....................BBBB....................BBBB",
    "..................................BBBB............BBBB....BBBB........BBBB........BBBB............BBBB........BBBB....BBBB........BBBB....................BBBB....................BBBB....................BBBB",
    "......................................BBBBBBBBBBBBBBBB....BBBB............BBBB........BBBBBBBBBBBB................BBBB............BBBBBBBBBBBBBBBBBBBB....BBBBBBBBBBBBBBBBBBBB....BBBBBBBBBBBBBBBBBBBB....BBBBBBBBBBBBBBBBBBBB",
    "......................................BBBBBBBBBBBBBBBB....BBBB............BBBB........BBBBBBBBBBBB................BBBB............BBBBBBBBBBBBBBBBBBBB....BBBBBBBBBBBBBBBBBBBB....BBBBBBBBBBBBBBBBBBBB....BBBBBBBBBBBBBBBBBBBB",
    "......................................BBBBBBBBBBBBBBBB....BBBB............BBBB........BBBBBBBBBBBB................BBBB............BBBBBBBBBBBBBBBBBBBB....BBBBBBBBBBBBBBBBBBBB....BBBBBBBBBBBBBBBBBBBB....BBBBBBBBBBBBBBBBBBBB",
    "......................................BBBBBBBBBBBBBBBB....BBBB............BBBB........BBBBBBBBBBBB................BBBB............BBBBBBBBBBBBBBBBBBBB....BBBBBBBBBBBBBBBBBBBB....BBBBBBBBBBBBBBBBBBBB....BBBBBBBBBBBBBBBBBBBB",
};

/// Rows 11 to 24 and 31 to 51.
constexpr const char* s_arrMK2RightLettering[] = {
    ".......................................................................BBBBBB......BBBBBB....BB......BB..BBBBBBBBBB..BBBBBBBB......BBBBBB....BB..........BB..........BBBBBBBBBB..BBBBBBBB",
    ".......................................................................BBBBBB......BBBBBB....BB......BB..BBBBBBBBBB..BBBBBBBB......BBBBBB....BB..........BB..........BBBBBBBBBB..BBBBBBBB",
    ".....................................................................BB......BB..BB......BB..BBBB....BB......BB......BB......BB..BB......BB..BB..........BB..........BB..........BB......BB",
    ".....................................................................BB......BB..BB......BB..BBBB....BB......BB......BB......BB..BB......BB..BB..........BB..........BB..........BB......BB",
    ".....................................................................BB..........BB......BB..BB..BB..BB......BB......BB......BB..BB......BB..BB..........BB..........BB..........BB......BB",
    ".....................................................................BB..........BB......BB..BB..BB..BB......BB......BB......BB..BB......BB..BB..........BB..........BB..........BB......BB",
    ".....................................................................BB..........BB......BB..BB....BBBB......BB......BBBBBBBB....BB......BB..BB..........BB..........BBBBBBBB....BBBBBBBB",
    ".....................................................................BB..........BB......BB..BB....BBBB......BB......BBBBBBBB....BB......BB..BB..........BB..........BBBBBBBB....BBBBBBBB",
    ".....................................................................BB..........BB......BB..BB......BB......BB......BB..BB......BB......BB..BB..........BB..........BB..........BB..BB",
    ".....................................................................BB..........BB......BB..BB......BB......BB......BB..BB......BB......BB..BB..........BB..........BB..........BB..BB",
    ".....................................................................BB......BB..BB......BB..BB......BB......BB......BB....BB....BB......BB..BB..........BB..........BB..........BB....BB",
    ".....................................................................BB......BB..BB......BB..BB......BB......BB......BB....BB....BB......BB..BB..........BB..........BB..........BB....BB",
    ".......................................................................BBBBBB......BBBBBB....BB......BB......BB......BB......BB....BBBBBB....BBBBBBBBBB..BBBBBBBBBB..BBBBBBBBBB..BB......BB",
    ".......................................................................BBBBBB......BBBBBB....BB......BB......BB......BB......BB....BBBBBB....BBBBBBBBBB..BBBBBBBBBB..BBBBBBBBBB..BB......BB",
};
constexpr const char* s_arrMK2RightSecondLettering[] = {
    "......................................................................................................BBB.........BBB...BBB.........BBB......BBBBBBBBB",
    "......................................................................................................BBB.........BBB...BBB.........BBB......BBBBBBBBB",
    "......................................................................................................BBB.........BBB...BBB.........BBB......BBBBBBBBB",
    "......................................................................................................BBBBBB...BBBBBB...BBB......BBB......BBB.........BBB",
    "......................................................................................................BBBBBB...BBBBBB...BBB......BBB......BBB.........BBB",
    "......................................................................................................BBBBBB...BBBBBB...BBB......BBB......BBB.........BBB",
    "......................................................................................................BBB...BBB...BBB...BBB...BBB.....................BBB",
    "......................................................................................................BBB...BBB...BBB...BBB...BBB.....................BBB",
    "......................................................................................................BBB...BBB...BBB...BBB...BBB.....................BBB",
    "......................................................................................................BBB...BBB...BBB...BBBBBB.....................BBB",
    "......................................................................................................BBB...BBB...BBB...BBBBBB.....................BBB",
    "......................................................................................................BBB...BBB...BBB...BBBBBB.....................BBB",
    "......................................................................................................BBB.........BBB...BBB...BBB...............BBB",
    "......................................................................................................BBB.........BBB...BBB...BBB...............BBB",
    "......................................................................................................BBB.........BBB...BBB...BBB...............BBB",
    "......................................................................................................BBB.........BBB...BBB......BBB.........BBB",
    "......................................................................................................BBB.........BBB...BBB......BBB.........BBB",
    "......................................................................................................BBB.........BBB...BBB......BBB.........BBB",
    "......................................................................................................BBB.........BBB...BBB.........BBB...BBBBBBBBBBBBBBB",
    "......................................................................................................BBB.........BBB...BBB.........BBB...BBBBBBBBBBBBBBB",
    "......................................................................................................BBB.........BBB...BBB.........BBB...BBBBBBBBBBBBBBB",
};

/// Rows 18 to 45.
constexpr const char* s_arrPipsaLettering[] = {
    "......BBBBBBBBBBBBBBBB............BBBBBBBBBBBB........BBBBBBBBBBBBBBBB............BBBBBBBBBBBBBBBB........BBBBBBBBBBBB",
    "......BBBBBBBBBBBBBBBB............BBBBBBBBBBBB........BBBBBBBBBBBBBBBB............BBBBBBBBBBBBBBBB........BBBBBBBBBBBB",
    "......BBBBBBBBBBBBBBBB............BBBBBBBBBBBB........BBBBBBBBBBBBBBBB............BBBBBBBBBBBBBBBB........BBBBBBBBBBBB",
    "......BBBBBBBBBBBBBBBB............BBBBBBBBBBBB........BBBBBBBBBBBBBBBB............BBBBBBBBBBBBBBBB........BBBBBBBBBBBB",
    "......BBBB............BBBB............BBBB............BBBB............BBBB....BBBB....................BBBB............BBBB",
    "......BBBB............BBBB............BBBB............BBBB............BBBB....BBBB....................BBBB............BBBB",
    "......BBBB............BBBB............BBBB............BBBB............BBBB....BBBB....................BBBB............BBBB",
    "......BBBB............BBBB............BBBB............BBBB............BBBB....BBBB....................BBBB............BBBB",
    "......BBBB............BBBB............BBBB............BBBB............BBBB....BBBB....................BBBB............BBBB",
    "......BBBB............BBBB............BBBB............BBBB............BBBB....BBBB....................BBBB............BBBB",
    "......BBBB............BBBB............BBBB............BBBB............BBBB....BBBB....................BBBB............BBBB",
    "......BBBB............BBBB............BBBB............BBBB............BBBB....BBBB....................BBBB............BBBB",
    "......BBBBBBBBBBBBBBBB................BBBB............BBBBBBBBBBBBBBBB............BBBBBBBBBBBB........BBBBBBBBBBBBBBBBBBBB",
    "......BBBBBBBBBBBBBBBB................BBBB............BBBBBBBBBBBBBBBB............BBBBBBBBBBBB........BBBBBBBBBBBBBBBBBBBB",
    "......BBBBBBBBBBBBBBBB................BBBB............BBBBBBBBBBBBBBBB............BBBBBBBBBBBB........BBBBBBBBBBBBBBBBBBBB",
    "......BBBBBBBBBBBBBBBB................BBBB............BBBBBBBBBBBBBBBB............BBBBBBBBBBBB........BBBBBBBBBBBBBBBBBBBB",
    "......BBBB............................BBBB............BBBB....................................BBBB....BBBB............BBBB",
    "......BBBB............................BBBB............BBBB....................................BBBB....BBBB............BBBB",
    "......BBBB............................BBBB............BBBB....................................BBBB....BBBB............BBBB",
    "......BBBB............................BBBB............BBBB....................................BBBB....BBBB............BBBB",
    "......BBBB............................BBBB............BBBB....................................BBBB....BBBB............BBBB",
    "......BBBB............................BBBB............BBBB....................................BBBB....BBBB............BBBB",
    "......BBBB............................BBBB............BBBB....................................BBBB....BBBB............BBBB",
    "......BBBB............................BBBB............BBBB....................................BBBB....BBBB............BBBB",
    "......BBBB........................BBBBBBBBBBBB........BBBB....................BBBBBBBBBBBBBBBB........BBBB............BBBB",
    "......BBBB........................BBBBBBBBBBBB........BBBB....................BBBBBBBBBBBBBBBB........BBBB............BBBB",
    "......BBBB........................BBBBBBBBBBBB........BBBB....................BBBBBBBBBBBBBBBB........BBBB............BBBB",
    "......BBBB........................BBBBBBBBBBBB........BBBB....................BBBBBBBBBBBBBBBB........BBBB............BBBB",
};

/// Rows 11 to 31 and 38 to 51.
constexpr const char* s_arrPipsaMK2Lettering[] = {
    "....................BBBBBBBBBBBB.........BBBBBBBBB......BBBBBBBBBBBB.........BBBBBBBBBBBB......BBBBBBBBB",
    "....................BBBBBBBBBBBB.........BBBBBBBBB......BBBBBBBBBBBB.........BBBBBBBBBBBB......BBBBBBBBB",
    "....................BBBBBBBBBBBB.........BBBBBBBBB......BBBBBBBBBBBB.........BBBBBBBBBBBB......BBBBBBBBB",
    "....................BBB.........BBB.........BBB.........BBB.........BBB...BBB...............BBB.........BBB",
    "....................BBB.........BBB.........BBB.........BBB.........BBB...BBB...............BBB.........BBB",
    "....................BBB.........BBB.........BBB.........BBB.........BBB...BBB...............BBB.........BBB",
    "....................BBB.........BBB.........BBB.........BBB.........BBB...BBB...............BBB.........BBB",
    "....................BBB.........BBB.........BBB.........BBB.........BBB...BBB...............BBB.........BBB",
    "....................BBB.........BBB.........BBB.........BBB.........BBB...BBB...............BBB.........BBB",
    "....................BBBBBBBBBBBB............BBB.........BBBBBBBBBBBB.........BBBBBBBBB......BBBBBBBBBBBBBBB",
    "....................BBBBBBBBBBBB............BBB.........BBBBBBBBBBBB.........BBBBBBBBB......BBBBBBBBBBBBBBB",
    "....................BBBBBBBBBBBB............BBB.........BBBBBBBBBBBB.........BBBBBBBBB......BBBBBBBBBBBBBBB",
    "....................BBB.....................BBB.........BBB...........................BBB...BBB.........BBB",
    "....................BBB.....................BBB.........BBB...........................BBB...BBB.........BBB",
    "....................BBB.....................BBB.........BBB...........................BBB...BBB.........BBB",
    "....................BBB.....................BBB.........BBB...........................BBB...BBB.........BBB",
    "....................BBB.....................BBB.........BBB...........................BBB...BBB.........BBB",
    "....................BBB.....................BBB.........BBB...........................BBB...BBB.........BBB",
    "....................BBB..................BBBBBBBBB......BBB...............BBBBBBBBBBBB......BBB.........BBB",
    "....................BBB..................BBBBBBBBB......BBB...............BBBBBBBBBBBB......BBB.........BBB",
    "....................BBB..................BBBBBBBBB......BBB...............BBBBBBBBBBBB......BBB.........BBB",
};
constexpr const char* s_arrPipsaMK2SecondLettering[] = {
    "...............................................BB......BB..BB......BB....BBBBBB",
    "...............................................BB......BB..BB......BB....BBBBBB",
    "...............................................BBBB..BBBB..BB....BB....BB......BB",
    "...............................................BBBB..BBBB..BB....BB....BB......BB",
    "...............................................BB..BB..BB..BB..BB..............BB",
    "...............................................BB..BB..BB..BB..BB..............BB",
    "...............................................BB..BB..BB..BBBB..............BB",
    "...............................................BB..BB..BB..BBBB..............BB",
    "...............................................BB......BB..BB..BB..........BB",
    "...............................................BB......BB..BB..BB..........BB",
    "...............................................BB......BB..BB....BB......BB",
    "...............................................BB......BB..BB....BB......BB",
    "...............................................BB......BB..BB......BB..BBBBBBBBBB",
    "...............................................BB......BB..BB......BB..BBBBBBBBBB",
};
// clang-format on

} // namespace

const SleepPicture::tRows s_arrMK2Left =
    SleepPicture::framed(s_szMK2Rule, s_nTopRule, s_nBottomRule, 18, s_arrMK2LeftLettering);
const SleepPicture::tRows s_arrMK2Right = SleepPicture::framed(
    s_szMK2Rule, s_nTopRule, s_nBottomRule, 11, s_arrMK2RightLettering, 31, s_arrMK2RightSecondLettering);
const SleepPicture::tRows s_arrPipsa =
    SleepPicture::framed(s_szPipsaRule, s_nTopRule, s_nBottomRule, 18, s_arrPipsaLettering);
const SleepPicture::tRows s_arrPipsaMK2 = SleepPicture::framed(
    s_szPipsaRule, s_nTopRule, s_nBottomRule, 11, s_arrPipsaMK2Lettering, 38, s_arrPipsaMK2SecondLettering);

} // namespace VX::HWL2::SERVER::GrooveBoxSleepImages
