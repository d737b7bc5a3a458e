// The sleep pictures' rows: rules and lettering bands land on their display rows, the rest stays white, and
// a lettering that runs off the display is refused.
#include "../src/models/SleepPicture.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace SleepPictureTests
{

namespace
{

namespace SP = VX::HWL2::SERVER::SleepPicture;

// Each band is a row count and the pattern repeated on those rows: this lettering is 2 + 1 + 3 = 6
// rows high, the next one 3.
constexpr SP::tBand s_arrWord[] = {{2, "BB.."}, {1, ".BB."}, {3, "B..B"}};
constexpr SP::tBand s_arrSecond[] = {{1, "...B"}, {2, "B..."}};

/// The rows that are not white, by row.
std::map<std::size_t, std::string> drawnRows(const SP::tRows& rows)
{
    // Keeps only rows with a black pixel, so a case lists just what it expects to be drawn, and a
    // stray row shows up as an extra entry.
    std::map<std::size_t, std::string> drawn;
    for (std::size_t row = 0; row < rows.size(); ++row)
    {
        if (std::string(rows[row]).find('B') != std::string::npos)
            drawn[row] = rows[row];
    }
    return drawn;
}

TEST(SleepPictureTest, RulesAndBandsLandOnTheirRows)
{
    struct tCase
    {
        const char* szName;
        SP::tRows aRows;
        std::map<std::size_t, std::string> aExpected;
    };
    // In the first case the rule goes to rows 1 and 62 and the lettering starts at row 10: its
    // bands take 10 to 11, 12, and 13 to 15.
    const tCase cases[] = {
        {"one lettering",
         SP::framed("BBBB", 1, 62, 10, s_arrWord),
         {{1, "BBBB"},
          {10, "BB.."},
          {11, "BB.."},
          {12, ".BB."},
          {13, "B..B"},
          {14, "B..B"},
          {15, "B..B"},
          {62, "BBBB"}}},
        {"two letterings",
         SP::framed("BB", 0, 63, 20, s_arrWord, 40, s_arrSecond),
         {{0, "BB"},
          {20, "BB.."},
          {21, "BB.."},
          {22, ".BB."},
          {23, "B..B"},
          {24, "B..B"},
          {25, "B..B"},
          {40, "...B"},
          {41, "B..."},
          {42, "B..."},
          {63, "BB"}}},
        {"a lettering down to the last row",
         SP::framed("B", 0, 1, 61, s_arrSecond),
         {{0, "B"}, {1, "B"}, {61, "...B"}, {62, "B..."}, {63, "B..."}}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(drawnRows(c.aRows), c.aExpected);
        for (const char* row : c.aRows)
            EXPECT_NE(row, nullptr) << "every row is drawn, white or not";
    }
}

TEST(SleepPictureTest, ALetteringPastTheLastRowIsRefused)
{
    // Three rows from 62 would need row 64, but 63 is the last; from 61, as in the case above,
    // they just fit.
    EXPECT_THROW(SP::framed("B", 0, 1, 62, s_arrSecond), std::out_of_range);
    // The first lettering fits, so the refusal comes from the second: six rows from 59 end at 64.
    EXPECT_THROW(SP::framed("B", 0, 1, 10, s_arrWord, 59, s_arrWord), std::out_of_range);
}

} // namespace

} // namespace SleepPictureTests
