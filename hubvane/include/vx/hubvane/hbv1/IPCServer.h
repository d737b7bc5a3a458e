#pragma once

#include "vx/hubvane/IPCServer.h"

#include <memory>

namespace VX::HBV1
{

/// The service's IPC server; it reports the protocol version the service implements. The client threads
/// call `getVersion`: the server is made by `make`, whose deleter stops them while this class is still
/// whole.
class IPCServer : public HWL2::SERVER::IPCServer
{
public:
    static constexpr std::uint32_t s_nVersion = 0x00020100;

    using HWL2::SERVER::IPCServer::IPCServer;

    static std::shared_ptr<IPCServer> make(std::shared_ptr<HWL2::SERVER::DeviceManager> deviceManager)
    {
        return HWL2::SERVER::IPCServer::make<IPCServer>(std::move(deviceManager));
    }

    std::uint32_t getVersion() const override { return s_nVersion; }

protected:
    ~IPCServer() override = default;
};

} // namespace VX::HBV1
