#pragma once

#include "vx/hubvane/ClientProperties.h"

#include <functional>

namespace VX::HWL2
{
class Message;
}

namespace VX::HWL2::SERVER
{

/// A client that lives inside the service (the mapping, sleep-mode and instance-selection clients). It
/// competes for the device focus by the rules of every client; the client manager reaches it through an
/// in-process connection, and it sends its requests into the same request path as a remote client,
/// through the server callback that the client manager installs.
class InternalClient
{
public:
    /// Sends a request to the controller; the reply is written into the same record. False when the
    /// request was not handled or no callback is installed.
    using tServerCallback = std::function<bool(Message&)>;

    InternalClient(std::uint32_t clientId, std::uint32_t clientType, std::uint32_t midiPortMask,
                   std::string name);
    virtual ~InternalClient() = default;

    InternalClient(const InternalClient&) = delete;
    InternalClient& operator=(const InternalClient&) = delete;

    /// A message of the controller (focus, device state, events, property echoes).
    virtual void onMessage(Message& message) = 0;

    const ClientProperties& getProperties() const { return m_aProperties; }
    /// Installed once by the client manager, before the first message is delivered.
    void setServerCallback(tServerCallback callback) { m_fnServerCallback = std::move(callback); }
    bool hasServerCallback() const { return static_cast<bool>(m_fnServerCallback); }

protected:
    bool sendRequest(Message& request) const;

private:
    ClientProperties m_aProperties;
    tServerCallback m_fnServerCallback;
};

} // namespace VX::HWL2::SERVER
