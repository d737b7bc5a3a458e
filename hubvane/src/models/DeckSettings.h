#pragma once

// Settings the four-deck models keep alike: the foot-switch wiring preference, and the lock for application
// that they do not have.
#include "vx/gp/Registry.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/ProtocolTypes.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace VX::HWL2::SERVER::DeckSettings
{

/// The detection properties of the deck models: the power from the DC input and a microphone plugged in.
constexpr std::uint32_t s_nDCInId = makeFourCC("DCIn");
constexpr std::uint32_t s_nMicrophoneId = makeFourCC("MIC ");
/// A foot switch plugged in, and which of its contacts counts (the models with a foot-switch socket).
constexpr std::uint32_t s_nFootSwitchId = makeFourCC("FS  ");
constexpr std::uint32_t s_nFootSwitchModeId = makeFourCC("FSMd");

/// "<model> FootSwitchMode": the stored mode, when there is one, goes to `mode`.
inline void loadFootSwitchMode(const std::string& model, std::atomic<std::uint32_t>& mode)
{
    unsigned stored = 0;
    if (GP::Registry::get((model + " FootSwitchMode").c_str(), 0u, stored, GP::Registry::eGetUserThenSystem))
        mode.store(stored);
}

inline void saveFootSwitchMode(const std::string& model, std::uint32_t mode)
{
    GP::Registry::set((model + " FootSwitchMode").c_str(), unsigned(mode), GP::Registry::eSetUser);
}

/// 'DgL' answers 0 at +20 and 'DsL' is accepted and ignored: the lock reads as off and cannot be set. False
/// for any other code.
inline bool answerWithoutLockForApp(Message& message)
{
    if (message.getCode() == eMsgGetMidiLockForApp)
    {
        message.writeU32(20, 0);
        message.setReply(20, 4);
        return true;
    }
    return message.getCode() == eMsgSetMidiLockForApp;
}

} // namespace VX::HWL2::SERVER::DeckSettings
