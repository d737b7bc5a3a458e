#pragma once

// The sleep pictures of the models with monochrome displays: the model's lettering between two rules on a
// white display. Rows of characters from the left, "B" a black pixel, any other character (or the missing
// rest of a short row) white; an empty row is white.
#include <array>
#include <cstddef>

namespace VX::HWL2::SERVER::SleepPicture
{

constexpr std::size_t s_nRows = 64;
using tRows = std::array<const char*, s_nRows>;

/// Rows `topRule` and `bottomRule` show `rule`, the rows from `firstLetterRow` on the lettering; the others
/// stay white.
template <std::size_t N>
constexpr tRows framed(const char* rule, std::size_t topRule, std::size_t bottomRule,
                       std::size_t firstLetterRow, const char* const (&lettering)[N])
{
    static_assert(N <= s_nRows, "the lettering is taller than the display");
    tRows rows{};
    for (std::size_t row = 0; row < s_nRows; ++row)
        rows[row] = "";
    rows[topRule] = rule;
    rows[bottomRule] = rule;
    for (std::size_t row = 0; row < N; ++row)
        rows[firstLetterRow + row] = lettering[row];
    return rows;
}

/// As above with a second line of lettering from `secondLetterRow` on.
template <std::size_t N, std::size_t M>
constexpr tRows framed(const char* rule, std::size_t topRule, std::size_t bottomRule,
                       std::size_t firstLetterRow, const char* const (&lettering)[N],
                       std::size_t secondLetterRow, const char* const (&secondLettering)[M])
{
    tRows rows = framed(rule, topRule, bottomRule, firstLetterRow, lettering);
    for (std::size_t row = 0; row < M; ++row)
        rows[secondLetterRow + row] = secondLettering[row];
    return rows;
}

} // namespace VX::HWL2::SERVER::SleepPicture
