// The groove boxes' sleep pictures: the product names in block letters between two rules, on rows 1 and 62.
#include "GrooveBoxSleepModeClients.h"

namespace VX::HWL2::SERVER::GrooveBoxSleepImages
{

namespace
{

// Rows count from 0 at the top. Rows 2 to 61 stay free between the two rules, and the lettering of
// each picture has to fit into these 60 rows.
constexpr std::size_t s_nTopRule = 1;
// Shared by all four pictures, so moving it changes the space below the lettering on both display
// widths.
constexpr std::size_t s_nBottomRule = 62;

// clang-format off
/// Across the MK2's 256-pixel displays and the Pipsas' 128-pixel one.
constexpr char s_szMK2Rule[] = "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";
// One B stands for one pixel of the line, so a picture has to use the rule made for its own
// display's width. The same string serves as the top and the bottom rule.
constexpr char s_szPipsaRule[] = "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";

/// Rows 18 to 45.
constexpr SleepPicture::tBand s_arrMK2LeftLettering[] = {
    {4, "......................................BBBBBBBBBBBB........BBBBBBBBBBBBBBBB............BBBBBBBBBBBB........BBBB............BBBB....BBBBBBBBBBBBBBBBBBBB....BBBB....................BBBB....................BBBBBBBBBBBBBBBBBBBB"},
    {4, "..................................BBBB............BBBB....BBBB............BBBB....BBBB............BBBB....BBBB............BBBB....BBBB....................BBBB....................BBBB....................BBBB"},
    {4, "..................................BBBB....................BBBB............BBBB....BBBB............BBBB....BBBB............BBBB....BBBB....................BBBB....................BBBB....................BBBB"},
    {4, "..................................BBBB....BBBBBBBBBBBB....BBBBBBBBBBBBBBBB........BBBB............BBBB....BBBB............BBBB....BBBBBBBBBBBBBBBB........BBBB....................BBBB....................BBBBBBBBBBBBBBBB"},
    {4, "..................................BBBB............BBBB....BBBB....BBBB............BBBB............BBBB....BBBB............BBBB....BBBB....................BBBB....................BBBB....................BBBB"},
    {4, "..................................BBBB............BBBB....BBBB........BBBB........BBBB............BBBB........BBBB....BBBB........BBBB....................BBBB....................BBBB....................BBBB"},
    {4, "......................................BBBBBBBBBBBBBBBB....BBBB............BBBB........BBBBBBBBBBBB................BBBB............BBBBBBBBBBBBBBBBBBBB....BBBBBBBBBBBBBBBBBBBB....BBBBBBBBBBBBBBBBBBBB....BBBBBBBBBBBBBBBBBBBB"},
};

/// Rows 11 to 24 and 31 to 51.
constexpr SleepPicture::tBand s_arrMK2RightLettering[] = {
    {2, ".......................................................................BBBBBB......BBBBBB....BB......BB..BBBBBBBBBB..BBBBBBBB......BBBBBB....BB..........BB..........BBBBBBBBBB..BBBBBBBB"},
    {2, ".....................................................................BB......BB..BB......BB..BBBB....BB......BB......BB......BB..BB......BB..BB..........BB..........BB..........BB......BB"},
    {2, ".....................................................................BB..........BB......BB..BB..BB..BB......BB......BB......BB..BB......BB..BB..........BB..........BB..........BB......BB"},
    {2, ".....................................................................BB..........BB......BB..BB....BBBB......BB......BBBBBBBB....BB......BB..BB..........BB..........BBBBBBBB....BBBBBBBB"},
    {2, ".....................................................................BB..........BB......BB..BB......BB......BB......BB..BB......BB......BB..BB..........BB..........BB..........BB..BB"},
    {2, ".....................................................................BB......BB..BB......BB..BB......BB......BB......BB....BB....BB......BB..BB..........BB..........BB..........BB....BB"},
    {2, ".......................................................................BBBBBB......BBBBBB....BB......BB......BB......BB......BB....BBBBBB....BBBBBBBBBB..BBBBBBBBBB..BBBBBBBBBB..BB......BB"},
};
// A band is a number of rows and the pixel line repeated on them. These seven bands of 3 give 21
// rows, from 31 to 51. The letters are built from cells 3 pixels wide, so the 3 rows keep the
// cells square; the line above them uses cells of 2 by 2. When changing a letter, widen or narrow
// it by whole cells and keep the leading dots equal in all seven bands, since they set the left
// margin.
constexpr SleepPicture::tBand s_arrMK2RightSecondLettering[] = {
    {3, "......................................................................................................BBB.........BBB...BBB.........BBB......BBBBBBBBB"},
    {3, "......................................................................................................BBBBBB...BBBBBB...BBB......BBB......BBB.........BBB"},
    {3, "......................................................................................................BBB...BBB...BBB...BBB...BBB.....................BBB"},
    {3, "......................................................................................................BBB...BBB...BBB...BBBBBB.....................BBB"},
    {3, "......................................................................................................BBB.........BBB...BBB...BBB...............BBB"},
    {3, "......................................................................................................BBB.........BBB...BBB......BBB.........BBB"},
    {3, "......................................................................................................BBB.........BBB...BBB.........BBB...BBBBBBBBBBBBBBB"},
};

/// Rows 18 to 45.
constexpr SleepPicture::tBand s_arrPipsaLettering[] = {
    {4, "......BBBBBBBBBBBBBBBB............BBBBBBBBBBBB........BBBBBBBBBBBBBBBB............BBBBBBBBBBBBBBBB........BBBBBBBBBBBB"},
    {8, "......BBBB............BBBB............BBBB............BBBB............BBBB....BBBB....................BBBB............BBBB"},
    {4, "......BBBBBBBBBBBBBBBB................BBBB............BBBBBBBBBBBBBBBB............BBBBBBBBBBBB........BBBBBBBBBBBBBBBBBBBB"},
    {8, "......BBBB............................BBBB............BBBB....................................BBBB....BBBB............BBBB"},
    {4, "......BBBB........................BBBBBBBBBBBB........BBBB....................BBBBBBBBBBBBBBBB........BBBB............BBBB"},
};

/// Rows 11 to 31 and 38 to 51.
constexpr SleepPicture::tBand s_arrPipsaMK2Lettering[] = {
    {3, "....................BBBBBBBBBBBB.........BBBBBBBBB......BBBBBBBBBBBB.........BBBBBBBBBBBB......BBBBBBBBB"},
    {6, "....................BBB.........BBB.........BBB.........BBB.........BBB...BBB...............BBB.........BBB"},
    {3, "....................BBBBBBBBBBBB............BBB.........BBBBBBBBBBBB.........BBBBBBBBB......BBBBBBBBBBBBBBB"},
    {6, "....................BBB.....................BBB.........BBB...........................BBB...BBB.........BBB"},
    {3, "....................BBB..................BBBBBBBBB......BBB...............BBBBBBBBBBBB......BBB.........BBB"},
};
// Seven bands of 2 rows give 14 rows, from 38 to 51, with cells of 2 by 2 pixels. The larger line
// above it has cells of 3 by 3 and merges equal neighbours: its bands of 3, 6, 3, 6 and 3 rows
// stand for seven cell rows, 21 pixel rows in all. Strings end at their last B instead of running
// on to the display's edge, so they differ in length.
constexpr SleepPicture::tBand s_arrPipsaMK2SecondLettering[] = {
    {2, "...............................................BB......BB..BB......BB....BBBBBB"},
    {2, "...............................................BBBB..BBBB..BB....BB....BB......BB"},
    {2, "...............................................BB..BB..BB..BB..BB..............BB"},
    {2, "...............................................BB..BB..BB..BBBB..............BB"},
    {2, "...............................................BB......BB..BB..BB..........BB"},
    {2, "...............................................BB......BB..BB....BB......BB"},
    {2, "...............................................BB......BB..BB......BB..BBBBBBBBBB"},
};
// clang-format on

} // namespace

// The lettering starts on row 18, and its seven bands of 4 rows end on row 45. That leaves 16 free
// rows on either side: 2 to 17 below the top rule and 46 to 61 above the bottom one. The extern
// declaration in the included header gives this const object external linkage; without it the
// sleep clients could not link to it.
const SleepPicture::tRows s_arrMK2Left =
    SleepPicture::framed(s_szMK2Rule, s_nTopRule, s_nBottomRule, 18, s_arrMK2LeftLettering);
// Two blocks, each given as a start row and its bands. The first covers 7 times 2 rows from 11, so
// 11 to 24; the second 7 times 3 rows from 31, so 31 to 51. Six rows stay free between them. A
// band added to the first block eats into this gap, and the second start row does not move by
// itself.
const SleepPicture::tRows s_arrMK2Right = SleepPicture::framed(
    s_szMK2Rule, s_nTopRule, s_nBottomRule, 11, s_arrMK2RightLettering, 31, s_arrMK2RightSecondLettering);
// The bands of 4, 8, 4, 8 and 4 rows add up to 28, so this lettering fills rows 18 to 45 just as
// the left MK2 picture does. An 8 stands for two equal cell rows of 4.
const SleepPicture::tRows s_arrPipsa =
    SleepPicture::framed(s_szPipsaRule, s_nTopRule, s_nBottomRule, 18, s_arrPipsaLettering);
// The larger line comes first here: 21 rows from 11 end on row 31, and 14 rows from 38 end on row
// 51. The gap is again six rows, 32 to 37, and the second block ends on the same row as in the
// right MK2 picture.
const SleepPicture::tRows s_arrPipsaMK2 = SleepPicture::framed(
    s_szPipsaRule, s_nTopRule, s_nBottomRule, 11, s_arrPipsaMK2Lettering, 38, s_arrPipsaMK2SecondLettering);

} // namespace VX::HWL2::SERVER::GrooveBoxSleepImages
