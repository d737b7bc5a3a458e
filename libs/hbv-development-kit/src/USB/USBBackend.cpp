/*
 * Holds the process-wide backend under a mutex, creating the system one on first use.
 */
#include "vx/hwl2/USBBackend.h"

#include "USB/linux/SystemBackend.h"

#include <mutex>

namespace VX::HWL2::USB
{

namespace
{

std::mutex s_csBackend;
std::shared_ptr<IBackend> s_pBackend;

} // namespace

std::shared_ptr<IBackend> getBackend()
{
    std::lock_guard<std::mutex> lock(s_csBackend);
    if (!s_pBackend)
        s_pBackend = DETAIL::createSystemBackend();
    return s_pBackend;
}

std::shared_ptr<IBackend> setBackend(std::shared_ptr<IBackend> backend)
{
    std::lock_guard<std::mutex> lock(s_csBackend);
    // Earlier holders keep the old backend alive; setting null makes the next getBackend create a
    // system backend.
    std::shared_ptr<IBackend> previous = std::move(s_pBackend);
    s_pBackend = std::move(backend);
    return previous;
}

} // namespace VX::HWL2::USB
