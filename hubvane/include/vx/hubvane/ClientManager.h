#pragma once

#include "vx/hubvane/ClientProperties.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace VX::HWL2
{
class Message;
}

namespace VX::HWL2::SERVER
{

class Connection;
class ControllerBase;

/// What the controllers ask of the service's client list: find their clients, read and reorder them,
/// and send to them. Implemented by the IPC server.
class ClientManager
{
public:
    enum eMoveMode : std::uint32_t
    {
        eMoveToFront = 0,
        eMoveToBack = 1,
    };

    using tPredicate = std::function<bool(const ClientProperties&)>;

    virtual ~ClientManager() = default;

    /// Adds a built-in client of `controller` at the end of its list; it gets its own client id and key. An
    /// in-process connection (`InternalConnection`) gets the service's request path as its client's callback.
    virtual void connectControllerClient(std::shared_ptr<ControllerBase> controller,
                                         const ClientProperties& properties,
                                         std::shared_ptr<Connection> connection) = 0;
    virtual void removeControllerClient(const ControllerBase* controller, std::uint64_t key) = 0;
    /// The key of the first client of `controller` (in list order) that `predicate` accepts, else 0.
    /// The predicate runs under the list lock and must not call back into the client manager.
    virtual std::uint64_t findControllerClient(const ControllerBase* controller,
                                               const tPredicate& predicate) = 0;
    virtual bool getControllerClientProperties(const ControllerBase* controller, std::uint64_t key,
                                               ClientProperties& out) = 0;
    virtual void moveControllerClientTo(const ControllerBase* controller, std::uint64_t key,
                                        eMoveMode mode) = 0;
    /// Sends to the clients of `controller`: only to `onlyKey` when it is not 0, never to `exceptKey`.
    virtual void publishMessageForController(const ControllerBase* controller, Message& message,
                                             std::uint64_t onlyKey, std::uint64_t exceptKey) = 0;
    /// Sends an instance-list update to the clients of `controller` that watch it.
    virtual void onControllerInstancesChanged(const ControllerBase* controller) = 0;
    /// Drops every client of a controller that goes away, without telling the controller.
    virtual void onControllerRemoved(const ControllerBase* controller) = 0;
    /// Sends a device arrival or removal ('DN+', 'DN-') to the subscribers of its product.
    virtual void notifySubscribers(Message& message) = 0;
    virtual std::uint32_t getVersion() const = 0;
};

} // namespace VX::HWL2::SERVER
