/*
 * Holds what the service's built-in clients have in common: a property record filled at
 * construction, with the MIDI port mask cut to the permitted bits, and a callback through which
 * their requests reach the server.
 */
#include "vx/hubvane/InternalClient.h"

namespace VX::HWL2::SERVER
{

namespace
{
/// The application code of the service's own clients.
constexpr std::uint32_t s_nServiceApplicationCode = makeFourCC("Srvc");
} // namespace

InternalClient::InternalClient(std::uint32_t clientId, std::uint32_t clientType, std::uint32_t midiPortMask,
                               std::string name)
    : m_aProperties{s_nServiceApplicationCode,
                    clientId,
                    clientType,
                    0,
                    midiPortMask & ClientProperties::s_nMidiPortMask,
                    std::move(name)}
{
}

// False means either that no callback is set or that the callback refused. The request goes by
// reference, so an answer can be written into the same message.
bool InternalClient::sendRequest(Message& request) const
{
    return m_fnServerCallback && m_fnServerCallback(request);
}

} // namespace VX::HWL2::SERVER
