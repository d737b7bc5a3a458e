#pragma once

// The service on virtual USB devices in its own process (`hubvane_virtual`), driven through its control
// channel and talked to over the real message ports: the way the end-to-end tests of device models run the
// real service code.
#include "vx/gp/FourCC.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/PortClient.h"
#include "vx/hbv1/testing/ServiceProcess.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/testing/VirtualUSBControlChannel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>

namespace HubvaneTest
{

class VirtualServiceFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_strFolder.empty());
        ::mkdir((m_strFolder + "/home").c_str(), 0755);
    }

    /// Starts the service and connects to its channel (waiting at most 5 s for both).
    bool start()
    {
        m_pService = std::make_unique<ServiceProcess>(VX_HUBVANE_VIRTUAL_EXECUTABLE,
                                                      m_strFolder + "/stderr" + std::to_string(++m_nRuns));
        if (!m_pService->start())
            return false;
        m_pClient = std::make_unique<VX::HWL2::TESTING::VirtualUSBControlClient>();
        if (VX::GP::Testing::waitUntil(
                [&]
                {
                    return m_pClient->connect(m_strSocket) &&
                           askWord("VXHWMainHandler", eMsgGetServiceVersion, 16) == 0x00020100u;
                }))
            return true;
        ADD_FAILURE() << "the service did not come up; its output:\n" << m_pService->errorOutput();
        return false;
    }
    /// Ends the service with SIGTERM; true when it exited with 0.
    bool stop()
    {
        const bool result = m_pService->signal(SIGTERM) && m_pService->waitForExit(10) == 0;
        m_pClient.reset();
        return result;
    }

    /// Plugs a HID device of the maker with this product id and serial; its handle ("" when refused).
    std::string plugHID(std::uint32_t productId, const std::string& serial)
    {
        const std::string answer = m_pClient->request(
            "plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
            " product=" + std::to_string(productId) + " version=0x0100 serial=" + serial);
        return answer.rfind("ok ", 0) == 0 ? answer.substr(3) : std::string();
    }

    VX::HWL2::TESTING::VirtualUSBControlClient& channel() { return *m_pClient; }
    ServiceProcess& service() { return *m_pService; }

    VX::GP::Testing::TempFolder m_aTemp;
    const std::string m_strFolder = m_aTemp.path();
    const std::string m_strSocket = m_strFolder + "/usb.sock";
    VX::GP::Testing::ScopedEnv m_aPortPrefix{"VXHW_PORT_PREFIX",
                                             ("vxvirt" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv m_aHome{"HOME", (m_strFolder + "/home").c_str()};
    VX::GP::Testing::ScopedEnv m_aConfigHome{"XDG_CONFIG_HOME", (m_strFolder + "/config").c_str()};
    VX::GP::Testing::ScopedEnv m_aDataHome{"XDG_DATA_HOME", (m_strFolder + "/data").c_str()};
    VX::GP::Testing::ScopedEnv m_aSystemConfig{"VX_SYSTEM_CONFIG_DIR", (m_strFolder + "/system").c_str()};
    VX::GP::Testing::ScopedEnv m_aShared{"VX_SHARED_DIR", (m_strFolder + "/shared").c_str()};
    VX::GP::Testing::ScopedEnv m_aControl{"VX_VIRTUAL_USB_CONTROL", m_strSocket.c_str()};
    /// The fonts and pictures of the device screens.
    VX::GP::Testing::ScopedEnv m_aResources{"VX_RESOURCE_DIR", VX_HUBVANE_VIRTUAL_RESOURCES};
    std::unique_ptr<ServiceProcess> m_pService;
    std::unique_ptr<VX::HWL2::TESTING::VirtualUSBControlClient> m_pClient;
    int m_nRuns = 0;
};

} // namespace HubvaneTest
