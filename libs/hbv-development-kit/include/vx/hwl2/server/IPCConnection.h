#pragma once

#include "vx/hwl2/server/Connection.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace VX::HWL2
{
class MessageSendPort;
class MessageReceivePort;
} // namespace VX::HWL2

namespace VX::HWL2::SERVER
{

/// A client application's channel over message ports: the request port "<name>Request" on which the
/// client sends, for MIDI clients a second one "<name>RequestMidi", and once the client has confirmed
/// the connection a send port to its notification port, through which events and answers go out.
class IPCConnection : public Connection
{
public:
    explicit IPCConnection(std::string name) : Connection(std::move(name)) {}
    ~IPCConnection() override;

    /// Creates the receive ports, starts their threads and answers the connect request with the port
    /// names. False (and no answer written) when the connection is already connected or a port cannot be
    /// created.
    bool setup(MsgDeviceConnectBase& request, tRequestHandler requestHandler, tRequestHandler midiHandler,
               unsigned maxRequestSize) override;
    /// Opens the send port to the notification port the client named; answers 'true' or 0 at +16.
    bool establish(MsgConnectionEstablished& request, tDroppedHandler droppedHandler) override;
    bool isConnected() const override { return m_bConnected.load(); }
    void reset() override;
    bool sendMessage(Message& message) const override;
    void onConnectionDropped(unsigned long long value) override;

    std::string getRequestPortName() const { return getName() + "Request"; }
    std::string getNotificationPortName() const { return getName() + "Notification"; }

private:
    std::shared_ptr<MessageSendPort> m_pSendPort;
    std::shared_ptr<MessageReceivePort> m_pRequestPort;
    std::shared_ptr<MessageReceivePort> m_pMidiPort;
    tDroppedHandler m_fnDropped;
    std::atomic<bool> m_bConnected{false};
    /// Guards the port pointers and the handler; never held during a send or a join.
    mutable std::mutex m_mtxPorts;
};

} // namespace VX::HWL2::SERVER
