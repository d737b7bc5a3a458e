#pragma once

// The sleep pictures of the models with monochrome displays: the model's lettering between two rules on a
// white display. Rows of characters from the left, "B" a black pixel, any other character (or the missing
// rest of a short row) white; an empty row is white. The lettering is drawn in blocks of pixels, so each of
// its rows is kept once, with the number of display rows it fills.
#include <array>
#include <cstddef>

namespace VX::HWL2::SERVER::SleepPicture
{

constexpr std::size_t s_nRows = 64;
using tRows = std::array<const char*, s_nRows>;

/// Display rows that show the same row of pixels: `nRows` rows of `szRow`.
struct tBand
{
    std::size_t nRows;
    const char* szRow;
};

/// Fills the rows from `firstRow` on with `bands`, in order; a band beyond the last row throws (at compile
/// time a picture that does not fit does not build).
template <std::size_t N>
constexpr void fill(tRows& rows, std::size_t firstRow, const tBand (&bands)[N])
{
    std::size_t row = firstRow;
    for (const tBand& band : bands)
    {
        for (std::size_t k = 0; k < band.nRows; ++k)
            rows.at(row++) = band.szRow;
    }
}

/// Rows `topRule` and `bottomRule` show `rule`, the rows from `firstLetterRow` on the lettering; the others
/// stay white.
template <std::size_t N>
constexpr tRows framed(const char* rule, std::size_t topRule, std::size_t bottomRule,
                       std::size_t firstLetterRow, const tBand (&lettering)[N])
{
    tRows rows{};
    for (std::size_t row = 0; row < s_nRows; ++row)
        rows[row] = "";
    rows[topRule] = rule;
    rows[bottomRule] = rule;
    fill(rows, firstLetterRow, lettering);
    return rows;
}

/// As above with a second line of lettering from `secondLetterRow` on.
template <std::size_t N, std::size_t M>
constexpr tRows framed(const char* rule, std::size_t topRule, std::size_t bottomRule,
                       std::size_t firstLetterRow, const tBand (&lettering)[N], std::size_t secondLetterRow,
                       const tBand (&secondLettering)[M])
{
    tRows rows = framed(rule, topRule, bottomRule, firstLetterRow, lettering);
    fill(rows, secondLetterRow, secondLettering);
    return rows;
}

} // namespace VX::HWL2::SERVER::SleepPicture
