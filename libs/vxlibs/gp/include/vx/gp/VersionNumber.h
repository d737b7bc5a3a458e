#pragma once

#include <cstdint>
#include <string>

namespace vx::commons
{

/// A version of four numbers and a flag that its producer may set. Null when the four numbers add up to
/// 0 in 32 bits.
struct VersionNumber
{
    std::uint32_t m_nMajor = 0;
    std::uint32_t m_nMinor = 0;
    std::uint32_t m_nPatch = 0;
    std::uint32_t m_nBuild = 0;
    bool m_bFlag = false;
};

bool isNull(const VersionNumber& version);

/// A packed version: major = v / 10,000,000, minor = (v mod 10,000,000) / 100,000, patch = v mod 100,000.
VersionNumber toVersionNumberFromBoostVersion(int packed);

/// The first `count` numbers in decimal, separated by '.'; a count of 0 or 1 gives the major alone and
/// counts above 4 give all four.
std::string toString(const VersionNumber& version, unsigned count);

} // namespace vx::commons

namespace VX::GP
{
using VersionNumber = vx::commons::VersionNumber;
} // namespace VX::GP
