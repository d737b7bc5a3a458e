#pragma once

// A model controller on the virtual USB bus, served by a real IPC server as its client manager, with
// in-process applications that ask for the controller.
#include "vx/hbv1/testing/FakeDeviceManager.h"
#include "vx/hbv1/testing/TestServerController.h"
#include "vx/hubvane/ControllerBase.h"
#include "vx/hubvane/InternalConnection.h"
#include "vx/hubvane/hbv1/IPCServer.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/testing/VirtualUSBBus.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace VirtualModelFixtureHelpers
{

/// The test thread's loop as its run loop, the virtual bus as the USB backend and, once `serve` ran, the
/// IPC server. Fixtures shut their controller down in their own `TearDown` after this one's.
class VirtualModelFixture : public testing::Test
{
protected:
    void TearDown() override
    {
        if (m_pServer)
            m_pServer->shutdown();
    }

    VX::HWL2::TESTING::VirtualUSBBus& bus() { return m_aBackend.getBus(); }
    const VX::HWL2::TESTING::VirtualUSBBus& bus() const { return m_aBackend.getBus(); }

    /// Runs every handler that is ready now.
    void drain()
    {
        m_aLoop.restart();
        m_aLoop.poll();
    }

    static VX::HWL2::TESTING::tVirtualDevice makerDevice(std::uint16_t productId, std::string serial)
    {
        VX::HWL2::TESTING::tVirtualDevice device;
        device.aInfo.nVendorId = VX::HWL2::USBDeviceDB::getMakerVendorId();
        device.aInfo.nProductId = productId;
        device.aInfo.strSerialNumber = std::move(serial);
        return device;
    }

    /// Initialises `controller` and makes a new IPC server its client manager.
    void serve(const std::shared_ptr<VX::HWL2::SERVER::ControllerBase>& controller)
    {
        m_pServer = VX::HBV1::IPCServer::make(std::make_shared<VX::HBV1::TESTING::FakeDeviceManager>());
        ASSERT_TRUE(controller->init());
        controller->setClientManager(m_pServer.get());
    }

    /// An in-process client of `controller` on the server; with `acquire` it asks for the controller
    /// ('CC'), which gives it the focus.
    std::shared_ptr<VX::HBV1::TESTING::RecordingClient>
    addClient(const std::shared_ptr<VX::HWL2::SERVER::ControllerBase>& controller, std::uint32_t role,
              const std::string& name, bool acquire)
    {
        auto client = std::make_shared<VX::HBV1::TESTING::RecordingClient>(role, name);
        m_pServer->connectControllerClient(
            controller, client->getProperties(),
            std::make_shared<VX::HWL2::SERVER::InternalConnection>(name, client, 0));
        if (acquire)
        {
            VX::HWL2::SimpleMessage<64> request(VX::HWL2::eMsgRequestController, 8);
            request.writeU32(16, VX::HWL2::eControllerRequestUser);
            EXPECT_TRUE(client->request(request));
        }
        return client;
    }

    boost::asio::io_context m_aLoop;
    VX::HWL2::RunLoop::tCurrentScope m_aScope{m_aLoop};
    VX::HWL2::TESTING::ScopedVirtualUSBBackend m_aBackend;
    std::shared_ptr<VX::HBV1::IPCServer> m_pServer;
};

} // namespace VirtualModelFixtureHelpers
