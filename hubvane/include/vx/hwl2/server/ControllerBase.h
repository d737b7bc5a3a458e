#pragma once

#include "vx/hwl2/server/ClientProperties.h"

#include <cstdint>
#include <string>

namespace VX::HWL2
{
class Message;
}

namespace VX::HWL2::SERVER
{

/// The service's controller of one device, as the client manager and the device manager see it: the
/// requests its clients send that the client manager does not answer itself, and the news of clients
/// that change or leave. The device's focus rules and its device I/O live in the model controllers that
/// implement this.
class ControllerBase
{
public:
    virtual ~ControllerBase() = default;

    /// The model's name, e.g. "Grovelle Controller MK2"; the stem of its clients' port names.
    virtual std::string getDeviceName() const = 0;
    /// Whether a device is attached right now.
    virtual bool isConnected() const = 0;
    /// Buffer size of its clients' request ports (0: the port's minimum).
    virtual unsigned getMaxRequestSize() const = 0;

    /// A request of the client `key`; the controller sets the reply slice of `message` when it answers.
    virtual bool onClientRequest(std::uint64_t key, Message& message) = 0;
    /// The client has gone: the controller lets go of the focus or transport role it held.
    virtual void onClientRemoved(std::uint64_t key) = 0;
    virtual void onClientPropertiesChanged(std::uint64_t key, const ClientProperties& properties) = 0;
};

} // namespace VX::HWL2::SERVER
