#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace VX::HWL2
{
class Message;
class MsgDeviceConnectBase;
class MsgConnectionEstablished;
} // namespace VX::HWL2

namespace VX::HWL2::SERVER
{

/// The service's end of one client's private channel, as the IPC server and the controllers use it.
class Connection
{
public:
    using tRequestHandler = std::function<bool(std::uint64_t messageId, Message& message)>;
    using tDroppedHandler = std::function<void(std::uint64_t)>;

    explicit Connection(std::string name) : m_strName(std::move(name)) {}
    virtual ~Connection() = default;

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// The port base name of the client; the stem of its port names and the name in traces.
    const std::string& getName() const { return m_strName; }

    virtual bool setup(MsgDeviceConnectBase& request, tRequestHandler requestHandler,
                       tRequestHandler midiHandler, unsigned maxRequestSize) = 0;
    virtual bool establish(MsgConnectionEstablished& request, tDroppedHandler droppedHandler) = 0;
    virtual bool isConnected() const = 0;
    virtual void reset() = 0;
    virtual bool sendMessage(Message& message) const = 0;
    virtual void onConnectionDropped(unsigned long long value) = 0;

private:
    const std::string m_strName;
};

} // namespace VX::HWL2::SERVER
