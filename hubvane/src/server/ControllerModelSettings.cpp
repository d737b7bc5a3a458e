// The preferences and the lock for application that the model controllers keep alike.
#include "vx/hubvane/ControllerBase.h"

#include "IPCServerReply.h"
#include "vx/gp/Registry.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"

namespace VX::HWL2::SERVER
{

namespace
{

/// `prefix` + `name`, else `olderPrefix` + `name` when that prefix is given.
bool getModelKey(const std::string& prefix, const std::string& olderPrefix, const char* name,
                 unsigned int fallback, unsigned int& value)
{
    if (GP::Registry::get((prefix + name).c_str(), fallback, value, GP::Registry::eGetUserThenSystem))
        return true;
    // An empty older prefix stands for none, and the lookup then fails without a second try.
    return !olderPrefix.empty() &&
           GP::Registry::get((olderPrefix + name).c_str(), fallback, value, GP::Registry::eGetUserThenSystem);
}

} // namespace

// Levels that are not stored become 100 and 0, whereas a missing start-up mode leaves the current
// one untouched.
void ControllerBase::loadModelPreferences(const std::string& prefix, const std::string& olderPrefix)
{
    // The levels first: a changed start-up mode saves the preferences, and would write the levels that
    // were current before these were read over the stored ones.
    unsigned int onLevel = 100;
    unsigned int offLevel = 0;
    // Assigned again after a failed lookup, so the default holds whatever the call left in the
    // variable.
    if (!getModelKey(prefix, olderPrefix, " LEDLevel On", 100u, onLevel))
        onLevel = 100;
    if (!getModelKey(prefix, olderPrefix, " LEDLevel Off", 0u, offLevel))
        offLevel = 0;
    storeLEDLevels(onLevel, offLevel);
    unsigned int value = 0;
    if (getModelKey(prefix, olderPrefix, " StartInMidiMode", 0u, value))
        setStartupMode(value != 0 ? eModeMidi : eModeApplication);
}

// Writes under `prefix` only, so values that were found under an older prefix move to the new one
// with the next save. A start-up mode other than MIDI is stored as 0 and loads again as
// application mode.
void ControllerBase::saveModelPreferences(const std::string& prefix) const
{
    GP::Registry::set((prefix + " StartInMidiMode").c_str(), getStartupMode() == eModeMidi ? 1u : 0u,
                      GP::Registry::eSetUser);
    GP::Registry::set((prefix + " LEDLevel On").c_str(), static_cast<unsigned int>(getLEDOnLevel()),
                      GP::Registry::eSetUser);
    GP::Registry::set((prefix + " LEDLevel Off").c_str(), static_cast<unsigned int>(getLEDOffLevel()),
                      GP::Registry::eSetUser);
}

// Without a stored value `locked` keeps what the caller put there.
void ControllerBase::loadLockForApp(const std::string& prefix, std::atomic<bool>& locked,
                                    const std::string& olderPrefix)
{
    unsigned int value = 0;
    if (getModelKey(prefix, olderPrefix, " LockForApp", 0u, value))
        locked.store(value != 0);
}

// False means that the code is neither of the two lock requests, and the caller can go on to other
// handlers.
bool ControllerBase::onLockForAppMessage(const std::string& prefix, std::atomic<bool>& locked,
                                         Message& message)
{
    switch (message.getCode())
    {
    case eMsgGetMidiLockForApp:
        DETAIL::answerWord(message, 20, locked.load() ? s_nResultTrue : 0);
        return true;
    case eMsgSetMidiLockForApp:
    {
        const bool value = message.readU32(20) == s_nResultTrue;
        // The exchange returns the old value, so the registry is written only when the lock really
        // changes.
        if (locked.exchange(value) != value)
            GP::Registry::set((prefix + " LockForApp").c_str(), value ? 1u : 0u, GP::Registry::eSetUser);
        return true;
    }
    default:
        return false;
    }
}

// Each holder except the sleep client counts, mapping and instance clients included. The lock
// keeps key and type from being read across a change of focus.
bool ControllerBase::isHeldByApplication() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxFocus);
    return m_nFocusKey.load() != 0 && m_nFocusType.load() != eClientRoleSleep;
}

// Tests the cheap conditions first; the focus lock is taken only if the lock is set and the device
// is in application mode.
bool ControllerBase::lockKeepsDevice(const std::atomic<bool>& locked) const
{
    return locked.load() && getDeviceMode() == eModeApplication && isHeldByApplication();
}

} // namespace VX::HWL2::SERVER
