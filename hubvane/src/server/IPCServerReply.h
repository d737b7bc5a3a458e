#pragma once

// What the request handlers of the IPC server share: their trace groups and the one-word answer.
#include "vx/hwl2/Message.h"

#include <cstdint>

namespace VX::HWL2::SERVER::DETAIL
{

constexpr const char* s_szClientGroup = "HWL.Server.Client";
constexpr const char* s_szDebugGroup = "+HWL.Server.Debug";

/// Answers a request with one 32-bit word at `offset` of its record.
inline void answerWord(Message& message, std::uint32_t offset, std::uint32_t value)
{
    message.writeU32(offset, value);
    message.setReply(offset, 4);
}

} // namespace VX::HWL2::SERVER::DETAIL
