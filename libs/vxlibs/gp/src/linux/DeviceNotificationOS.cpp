#include "linux/MountWatcherOSImpl.h"
#include "vx/gp/DeviceNotification.h"

#include <memory>

namespace VX::GP
{
namespace
{

/// The watcher stands for the workspace observer of other platforms: it exists from `init` to `deInit`.
std::unique_ptr<DETAIL::MountWatcherOSImpl> s_pWatcher;

} // namespace

bool DeviceNotification::initOS()
{
    auto watcher = std::make_unique<DETAIL::MountWatcherOSImpl>();
    if (!watcher->start())
        return false;
    s_pWatcher = std::move(watcher);
    return true;
}

void DeviceNotification::deInitOS()
{
    if (s_pWatcher)
        s_pWatcher->stop();
    s_pWatcher.reset();
}

} // namespace VX::GP
