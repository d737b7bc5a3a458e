#pragma once

namespace VX::GP::DETAIL
{

/// The process-wide recursive lock of every preferences access. It locks only while the store is
/// initialised (`Registry2::init` to `Registry2::deInit`).
class PreferenceLock
{
public:
    static void setActive(bool active);
    static bool isActive();
    /// Enters the lock when active; true when it did.
    static bool enterIfActive();
    static void leave();
};

} // namespace VX::GP::DETAIL
