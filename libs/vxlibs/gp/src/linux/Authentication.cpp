/*
 * Hands out the right to write to the system preference folder, as an object naming that folder or
 * null when it cannot be written. The mutex stays locked from getAuthenticationInterface until
 * releaseAuthenticationInterface, so each get needs one release on the same thread, even after a
 * null result. Calling init, deInit or get again in between would block that thread on its own
 * lock.
 */
#include "vx/gp/Authentication.h"

#include "linux/PreferenceFolders.h"

#include <memory>
#include <mutex>
#include <unistd.h>

namespace VX::GP
{
namespace
{

std::mutex s_mtxRights;
bool s_bInitialized = false;
std::unique_ptr<Authentication::tAuthorization> s_pAuthorization;

bool isProcessElevated()
{
    return ::geteuid() == 0 && ::getuid() == 0;
}

} // namespace

bool Authentication::init()
{
    std::lock_guard<std::mutex> lock(s_mtxRights);
    if (s_bInitialized)
        return false;
    s_bInitialized = true;
    return true;
}

void Authentication::deInit()
{
    std::lock_guard<std::mutex> lock(s_mtxRights);
    s_pAuthorization.reset();
    s_bInitialized = false;
}

bool Authentication::isAuthenticationNeeded()
{
    return !isProcessElevated();
}

const Authentication::tAuthorization* Authentication::getAuthenticationInterface()
{
    s_mtxRights.lock();
    const std::string folder = DETAIL::PreferenceFolders::getSystemFolder();
    // The earlier grant is reused while the folder stays the same; otherwise the folder is made
    // and tested again.
    if (s_pAuthorization && s_pAuthorization->m_fnFolder == folder)
        return s_pAuthorization.get();
    s_pAuthorization.reset();
    if (DETAIL::PreferenceFolders::makeFolder(folder, false) && ::access(folder.c_str(), W_OK) == 0)
        s_pAuthorization = std::make_unique<tAuthorization>(tAuthorization{folder});
    return s_pAuthorization.get();
}

void Authentication::releaseAuthenticationInterface(const tAuthorization*)
{
    s_mtxRights.unlock();
}

} // namespace VX::GP
