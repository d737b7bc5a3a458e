// The MK1's sleep pictures: the product's name across each display, framed by two rules.
#include "GrovelleSleepModeClient.h"

namespace VX::HWL2::SERVER
{

namespace
{

// clang-format off
/// The left display's rules on rows 12 and 51, its lettering on rows 18 to 45.
constexpr char s_szLeftRule[] = "..............................BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";
// The number before each string is the count of display rows that repeat it. Strokes are four
// characters wide and four rows high, so a pixel of the lettering comes out square. Seven bands of
// 4 make 28 rows, which from row 18 reach 45 and leave five free rows to the rule on either side
// (13 to 17 and 46 to 50). A taller band or a further one would have to move the lower rule.
constexpr SleepPicture::tBand s_arrLeftLettering[] = {
    {4, "..................................BBBBBBBBBBBB.........BBBBBBBBBBBBBBBB.............BBBBBBBBBBBB.........BBBB............BBBB.....BBBBBBBBBBBBBBBBBBBB.....BBBB.....................BBBB.....................BBBBBBBBBBBBBBBBBBBB"},
    {4, "..............................BBBB............BBBB.....BBBB............BBBB.....BBBB............BBBB.....BBBB............BBBB.....BBBB.....................BBBB.....................BBBB.....................BBBB"},
    {4, "..............................BBBB.....................BBBB............BBBB.....BBBB............BBBB.....BBBB............BBBB.....BBBB.....................BBBB.....................BBBB.....................BBBB"},
    {4, "..............................BBBB....BBBBBBBBBBBB.....BBBBBBBBBBBBBBBB.........BBBB............BBBB.....BBBB............BBBB.....BBBBBBBBBBBBBBBB.........BBBB.....................BBBB.....................BBBBBBBBBBBBBBBB"},
    {4, "..............................BBBB............BBBB.....BBBB....BBBB.............BBBB............BBBB.....BBBB............BBBB.....BBBB.....................BBBB.....................BBBB.....................BBBB"},
    {4, "..............................BBBB............BBBB.....BBBB........BBBB.........BBBB............BBBB.........BBBB....BBBB.........BBBB.....................BBBB.....................BBBB.....................BBBB"},
    {4, "..................................BBBBBBBBBBBBBBBB.....BBBB............BBBB.........BBBBBBBBBBBB.................BBBB.............BBBBBBBBBBBBBBBBBBBB.....BBBBBBBBBBBBBBBBBBBB.....BBBBBBBBBBBBBBBBBBBB.....BBBBBBBBBBBBBBBBBBBB"},
};

/// The right display's rules on rows 15 and 47, its lettering on rows 21 to 41.
constexpr char s_szRightRule[] = "..................................BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";
// The same scheme at a scale of three: seven bands of 3 make 21 rows, 21 to 41, with rows 16 to 20
// and 42 to 46 free before the rules. The strings stop after their last stroke, so their lengths
// differ; whatever reads a row has to go by its own end, not by a fixed width.
constexpr SleepPicture::tBand s_arrRightLettering[] = {
    {3, ".....................................BBBBBBBBB..........BBBBBBBBB.......BBB.........BBB....BBBBBBBBBBBBBBB....BBBBBBBBBBBB..........BBBBBBBBB.......BBB................BBB................BBBBBBBBBBBBBBB....BBBBBBBBBBBB"},
    {3, "..................................BBB.........BBB....BBB.........BBB....BBBBBB......BBB..........BBB..........BBB.........BBB....BBB.........BBB....BBB................BBB................BBB................BBB.........BBB"},
    {3, "..................................BBB................BBB.........BBB....BBB...BBB...BBB..........BBB..........BBB.........BBB....BBB.........BBB....BBB................BBB................BBB................BBB.........BBB"},
    {3, "..................................BBB................BBB.........BBB....BBB......BBBBBB..........BBB..........BBBBBBBBBBBB.......BBB.........BBB....BBB................BBB................BBBBBBBBBBBB.......BBBBBBBBBBBB"},
    {3, "..................................BBB................BBB.........BBB....BBB.........BBB..........BBB..........BBB...BBB..........BBB.........BBB....BBB................BBB................BBB................BBB...BBB"},
    {3, "..................................BBB.........BBB....BBB.........BBB....BBB.........BBB..........BBB..........BBB......BBB.......BBB.........BBB....BBB................BBB................BBB................BBB......BBB"},
    {3, ".....................................BBBBBBBBB..........BBBBBBBBB.......BBB.........BBB..........BBB..........BBB.........BBB.......BBBBBBBBB.......BBBBBBBBBBBBBBB....BBBBBBBBBBBBBBB....BBBBBBBBBBBBBBB....BBB.........BBB"},
};
// clang-format on

} // namespace

// The arguments are the rule, the two rows it goes on, the first row of the lettering and the
// bands. They depend on each other, so a new band height means a new lower rule row as well. The
// result holds pointers to row strings, and the rule and the bands have static storage, so their
// text outlives any drawing.
const SleepPicture::tRows GrovelleController::SleepModeClient::DISPLAY_LEFT =
    SleepPicture::framed(s_szLeftRule, 12, 51, 18, s_arrLeftLettering);
// Both pictures are built once and are constant afterwards; enterSleepMode takes data() of each
// and draws the 'B' characters onto a white picture.
const SleepPicture::tRows GrovelleController::SleepModeClient::DISPLAY_RIGHT =
    SleepPicture::framed(s_szRightRule, 15, 47, 21, s_arrRightLettering);

} // namespace VX::HWL2::SERVER
