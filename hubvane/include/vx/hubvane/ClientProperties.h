#pragma once

#include "vx/hwl2/ProtocolTypes.h"

#include <cstdint>
#include <string>

namespace VX::HWL2::SERVER
{

/// What the service knows of one client, copied by value to the controllers.
struct ClientProperties
{
    /// Flag bits: the MIDI port mask ('Mu', bits 0 and 1) and the wish for instance-list updates ('cu').
    static constexpr std::uint32_t s_nMidiPortMask = 0x3;
    static constexpr std::uint32_t s_nInstanceUpdates = 0x4;

    /// Four-character code of the client application ('VxMM').
    std::uint32_t m_nApplicationCode = 0;
    /// Unique per process run; 1 for the first client.
    std::uint32_t m_nClientId = 0;
    /// The role of the connect request ('prmy', 'Midi') or a built-in client's type.
    std::uint32_t m_nClientType = eClientRolePrimary;
    /// 0 or 1, set by the client ('IsT').
    std::uint32_t m_nKindFlag = 0;
    std::uint32_t m_nFlags = 0;
    /// UTF-8.
    std::string m_strName;
};

} // namespace VX::HWL2::SERVER
