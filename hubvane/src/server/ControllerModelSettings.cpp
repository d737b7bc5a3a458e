// The preferences and the lock for application that the model controllers keep alike.
#include "vx/hwl2/server/ControllerBase.h"

#include "IPCServerReply.h"
#include "vx/gp/Registry.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"

namespace VX::HWL2::SERVER
{

void ControllerBase::loadModelPreferences(const std::string& prefix)
{
    // The levels first: a changed start-up mode saves the preferences, and would write the levels that
    // were current before these were read over the stored ones.
    unsigned int onLevel = 100;
    unsigned int offLevel = 0;
    GP::Registry::get((prefix + " LEDLevel On").c_str(), 100u, onLevel, GP::Registry::eGetUserThenSystem);
    GP::Registry::get((prefix + " LEDLevel Off").c_str(), 0u, offLevel, GP::Registry::eGetUserThenSystem);
    storeLEDLevels(onLevel, offLevel);
    unsigned int value = 0;
    if (GP::Registry::get((prefix + " StartInMidiMode").c_str(), 0u, value, GP::Registry::eGetUserThenSystem))
        setStartupMode(value != 0 ? eModeMidi : eModeApplication);
}

void ControllerBase::saveModelPreferences(const std::string& prefix) const
{
    GP::Registry::set((prefix + " StartInMidiMode").c_str(), getStartupMode() == eModeMidi ? 1u : 0u,
                      GP::Registry::eSetUser);
    GP::Registry::set((prefix + " LEDLevel On").c_str(), static_cast<unsigned int>(getLEDOnLevel()),
                      GP::Registry::eSetUser);
    GP::Registry::set((prefix + " LEDLevel Off").c_str(), static_cast<unsigned int>(getLEDOffLevel()),
                      GP::Registry::eSetUser);
}

void ControllerBase::loadLockForApp(const std::string& prefix, std::atomic<bool>& locked)
{
    unsigned int value = 0;
    if (GP::Registry::get((prefix + " LockForApp").c_str(), 0u, value, GP::Registry::eGetUserThenSystem))
        locked.store(value != 0);
}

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
        if (locked.exchange(value) != value)
            GP::Registry::set((prefix + " LockForApp").c_str(), value ? 1u : 0u, GP::Registry::eSetUser);
        return true;
    }
    default:
        return false;
    }
}

bool ControllerBase::isHeldByApplication() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxFocus);
    return m_nFocusKey.load() != 0 && m_nFocusType.load() != eClientRoleSleep;
}

} // namespace VX::HWL2::SERVER
