/*
 * Swaps the owned descriptor; resetting to the same number must not close it.
 */
#include "vx/gp/UniqueFd.h"

#include <unistd.h>

namespace VX::GP
{

void UniqueFd::reset(int fd)
{
    if (m_hFd >= 0 && m_hFd != fd)
        ::close(m_hFd);
    m_hFd = fd;
}

} // namespace VX::GP
