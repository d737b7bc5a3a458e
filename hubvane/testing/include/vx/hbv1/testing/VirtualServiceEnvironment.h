#pragma once

// The virtual service on virtual USB devices (`hubvane_virtual`) in a private folder: its home,
// configuration, runtime and port files there, the environment that points it there while this object
// lives, and its control channel. What the end-to-end tests and the benchmarks that run the real service
// share; the program's path and resources are the build tree's (VX_HUBVANE_VIRTUAL_EXECUTABLE,
// VX_HUBVANE_VIRTUAL_RESOURCES).
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hbv1/testing/PortClient.h"
#include "vx/hbv1/testing/ServiceProcess.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/testing/VirtualUSBControlChannel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace HubvaneTest
{

class VirtualServiceEnvironment
{
public:
    /// `portPrefix` names the service's message ports apart from another service of the same user.
    explicit VirtualServiceEnvironment(const std::string& portPrefix = "vxvirt")
        : m_strPortPrefix(portPrefix + std::to_string(::getpid()))
    {
        ::mkdir((m_strFolder + "/home").c_str(), 0755);
        // The ports are socket files in a folder of this run, so that their appearing can be waited on.
        ::mkdir((m_strFolder + "/run").c_str(), 0700);
        ::mkdir(m_strPortFolder.c_str(), 0700);
    }

    /// Starts the service, connects to its channel and waits until the main port listens and answers (the
    /// channel listens before the service loads its devices, the main port after). Empty when it does,
    /// else what went wrong with the service's output.
    std::string startService()
    {
        // Sockets that a killed run left behind would look like this run's.
        ::unlink(m_strSocket.c_str());
        ::unlink(mainPort().c_str());
        m_pService = std::make_unique<ServiceProcess>(m_strExecutable,
                                                      m_strFolder + "/stderr" + std::to_string(++m_nRuns));
        if (!m_pService->start())
            return "the service could not be run";
        m_pClient = std::make_unique<VX::HWL2::TESTING::VirtualUSBControlClient>();
        if (m_pService->waitForSocket(m_strSocket) && m_pClient->connect(m_strSocket) &&
            m_pService->waitForSocket(mainPort()) && answersServiceVersion())
            return {};
        return "the service did not come up; its output:\n" + m_pService->errorOutput();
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
    /// The socket file of the service's main port.
    std::string mainPort() const { return m_strPortFolder + "/VXHWMainHandler"; }
    ServiceProcess& service() { return *m_pService; }

    VX::GP::Testing::TempFolder m_aTemp;
    const std::string m_strFolder = m_aTemp.path();
    const std::string m_strSocket = m_strFolder + "/usb.sock";
    const std::string m_strPortPrefix;
    const std::string m_strPortFolder = m_strFolder + "/run/" + m_strPortPrefix;
    VX::GP::Testing::ScopedEnv m_aPortPrefix{"VXHW_PORT_PREFIX", m_strPortPrefix.c_str()};
    VX::GP::Testing::ScopedEnv m_aRuntime{"XDG_RUNTIME_DIR", (m_strFolder + "/run").c_str()};
    VX::GP::Testing::ScopedEnv m_aHome{"HOME", (m_strFolder + "/home").c_str()};
    VX::GP::Testing::ScopedEnv m_aConfigHome{"XDG_CONFIG_HOME", (m_strFolder + "/config").c_str()};
    VX::GP::Testing::ScopedEnv m_aDataHome{"XDG_DATA_HOME", (m_strFolder + "/data").c_str()};
    VX::GP::Testing::ScopedEnv m_aSystemConfig{"VX_SYSTEM_CONFIG_DIR", (m_strFolder + "/system").c_str()};
    VX::GP::Testing::ScopedEnv m_aShared{"VX_SHARED_DIR", (m_strFolder + "/shared").c_str()};
    VX::GP::Testing::ScopedEnv m_aControl{"VX_VIRTUAL_USB_CONTROL", m_strSocket.c_str()};
    /// The fonts and pictures of the device screens.
    VX::GP::Testing::ScopedEnv m_aResources{"VX_RESOURCE_DIR", VX_HUBVANE_VIRTUAL_RESOURCES};
    /// The service program `startService` runs: the virtual service of the build tree unless a test names
    /// a copy.
    std::string m_strExecutable = VX_HUBVANE_VIRTUAL_EXECUTABLE;
    std::unique_ptr<ServiceProcess> m_pService;
    std::unique_ptr<VX::HWL2::TESTING::VirtualUSBControlClient> m_pClient;
    int m_nRuns = 0;
};

} // namespace HubvaneTest
