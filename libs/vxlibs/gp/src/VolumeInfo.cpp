/*
 * Looks up a volume's space afresh on each call and gives it in units of 1024 bytes, rounded down.
 * A result of 0 can also mean that the look-up failed or does not apply to this kind.
 */
#include "vx/gp/VolumeInfo.h"

#include "linux/MountTableOSImpl.h"

namespace VX::GP
{

std::uint64_t VolumeInfo::getTotalSpace() const
{
    if (m_nKind == eKindHome)
        return 0;
    std::uint64_t total = 0;
    std::uint64_t available = 0;
    if (!DETAIL::MountTableOSImpl::getVolumeSpace(m_nRefNum, total, available))
        return 0;
    return total / 1024;
}

std::uint64_t VolumeInfo::getFreeSpace() const
{
    if (m_nKind == eKindOptical || m_nKind == eKindNetwork || m_nKind == eKindAudioCD || m_nKind == eKindHome)
        return 0;
    std::uint64_t total = 0;
    std::uint64_t available = 0;
    if (!DETAIL::MountTableOSImpl::getVolumeSpace(m_nRefNum, total, available))
        return 0;
    return available / 1024;
}

} // namespace VX::GP
