/*
 * Small helpers without state that work on the four numbers of a version: major, minor, patch and
 * build.
 */
#include "vx/gp/VersionNumber.h"

namespace vx::commons
{

bool isNull(const VersionNumber& version)
{
    const std::uint32_t sum = version.m_nMajor + version.m_nMinor + version.m_nPatch + version.m_nBuild;
    return sum == 0;
}

VersionNumber toVersionNumberFromBoostVersion(int packed)
{
    VersionNumber version;
    version.m_nMajor = static_cast<std::uint32_t>(packed / 10000000);
    version.m_nMinor = static_cast<std::uint32_t>((packed % 10000000) / 100000);
    version.m_nPatch = static_cast<std::uint32_t>(packed % 100000);
    return version;
}

std::string toString(const VersionNumber& version, unsigned count)
{
    std::string text = std::to_string(version.m_nMajor);
    if (count > 1)
        text += "." + std::to_string(version.m_nMinor);
    if (count > 2)
        text += "." + std::to_string(version.m_nPatch);
    if (count > 3)
        text += "." + std::to_string(version.m_nBuild);
    return text;
}

} // namespace vx::commons
