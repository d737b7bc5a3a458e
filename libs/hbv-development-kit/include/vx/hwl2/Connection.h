#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace VX::HWL2
{

class Message;
class MsgDeviceConnectBase;

/// A client's connection to the service, as the client controller and the subscriptions use it.
class Connection
{
public:
    /// Receives every message of the service, on the connection's notification thread.
    using tMessageHandler = std::function<bool(std::uint64_t connectionId, Message& message)>;
    /// Told when the connection is found dropped.
    using tDroppedCallback = std::function<void(std::uint64_t connectionId)>;

    virtual ~Connection() = default;

    virtual bool establish(MsgDeviceConnectBase& request, tMessageHandler messageHandler,
                           tDroppedCallback droppedCallback, bool bWithMidiPort) = 0;
    virtual bool isConnected() const = 0;
    virtual void drop() = 0;
    virtual bool sendMessage(Message& message) = 0;
    virtual std::uint32_t getLastConnectionError() const = 0;
    virtual std::string getLastConnectionErrorAsString() const = 0;
    virtual void onConnectionDropped(std::uint64_t connectionId) = 0;
    virtual void reset() = 0;
};

} // namespace VX::HWL2
