#include "PreferenceLock.h"

#include <atomic>
#include <mutex>

namespace VX::GP::DETAIL
{
namespace
{

std::recursive_mutex s_mtxPreferences;
std::atomic<bool> s_bActive{false};

} // namespace

void PreferenceLock::setActive(bool active)
{
    s_bActive.store(active);
}

bool PreferenceLock::isActive()
{
    return s_bActive.load();
}

bool PreferenceLock::enterIfActive()
{
    if (!s_bActive.load())
        return false;
    s_mtxPreferences.lock();
    return true;
}

void PreferenceLock::leave()
{
    // The lock object lives for the whole process, so a guard made before `deInit` still leaves it.
    s_mtxPreferences.unlock();
}

} // namespace VX::GP::DETAIL
