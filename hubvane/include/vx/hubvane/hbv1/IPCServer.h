#pragma once

#include "vx/hubvane/IPCServer.h"

namespace VX::HBV1
{

/// The service's IPC server; it reports the protocol version the service implements.
class IPCServer : public HWL2::SERVER::IPCServer
{
public:
    static constexpr std::uint32_t s_nVersion = 0x00020100;

    using HWL2::SERVER::IPCServer::IPCServer;
    /// The client threads call `getVersion`: they are stopped while this class is still whole.
    ~IPCServer() override { shutdown(); }

    std::uint32_t getVersion() const override { return s_nVersion; }
};

} // namespace VX::HBV1
