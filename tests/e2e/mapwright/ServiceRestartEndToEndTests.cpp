// The editor while the service goes and comes back: the service on virtual devices in its own process, the
// editor as the program sets it up (its service watch run by the device monitor, the status lines in the
// main window). The service is killed; the editor says so and starts the service again; the R5 MK2 still
// plugged (the new service finds it again) is connected again.
#include "SelectByHardwareFixture.h"
#include "StartedServices.h"

#include "vx/gp/testing/ScopedEnv.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/testing/VirtualUSBControlChannel.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Model.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/StatusLine.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ServiceRestartEndToEndTests
{
namespace
{

using namespace std::chrono_literals;
using VX::GP::Testing::waitUntil;

const std::vector<VX::tControllerModelBinding> s_collR5MK2 = {
    {"Deckora Trelkin R5 MK2", 1, &VX::makeDeckoraTrelkinR5MK2Controller},
};

constexpr const char* s_szSerial = "RESTARTR5MK2";

class ServiceRestartTest : public EditorEndToEnd::SelectByHardwareTest
{
protected:
    void TearDown() override
    {
        // The window goes while the toolkit still runs; the service the editor started is not this
        // process's child.
        if (m_pApp)
            m_pApp->attachMainWindow(nullptr);
        m_pShellMain.reset();
        SelectByHardwareTest::TearDown();
        EditorEndToEnd::endServicesStartedByTheEditor(m_strPortPrefix, m_pService ? m_pService->pid() : -1);
    }

    /// The R5 MK2's controller as the program's start-up makes it, the device monitor running the
    /// application's service watch, and the main window (no native window) showing the controller.
    void startEditorWithServiceWatch()
    {
        VX::HWL2::ConfigurationFile::forgetConfigurationDir();
        VX::GP::Registry2::init();
        ASSERT_TRUE(VX::GP::Registry::init("Mapwright", "Mapwright"));
        m_bRegistry = true;
        m_pApp = std::make_unique<VX::MapwrightApp>();
        VX::ControllerManager* manager = VX::ControllerManager::getInstance();
        manager->addSupportedControllers(s_collR5MK2);
        manager->initControllers(m_pApp.get());
        auto window = std::make_unique<VX::MapwrightWindow>([this] { m_pApp->handleHWEvents(); });
        window->VX::TWL::Pane::setSize(VX::GP::Point{1000, 700});
        m_pShellMain = VX::MainWidget::create();
        window->setRoot(m_pShellMain, "MainWidget");
        m_pApp->attachMainWindow(std::move(window));
        manager->selectController(0);
        manager->startDeviceMonitor(m_pApp->watchService());
    }

    /// The status lines as the main window shows them, after the application handled its events.
    std::string status()
    {
        m_pApp->handleHWEvents();
        return m_pShellMain->getStatusLine()->getText();
    }
    bool statusSays(const std::string& text) { return status().find(text) != std::string::npos; }
    /// Drains the application's events until the status lines say `text`, at most `limit`.
    bool waitForStatus(const std::string& text, std::chrono::milliseconds limit)
    {
        return waitUntil([&] { return statusSays(text); }, limit);
    }

    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", VX_HUBVANE_VIRTUAL_EXECUTABLE};
    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
    std::shared_ptr<VX::MainWidget> m_pShellMain;
};

} // namespace

TEST_F(ServiceRestartTest, TheWindowSaysTheServiceWentAndTheDeviceStillPluggedIsConnectedAgainAfterItsReturn)
{
    ASSERT_TRUE(start());
    startEditorWithServiceWatch();
    const std::string connected = "Shown: Deckora Trelkin R5 MK2, connected.";
    const std::string notConnected = "Shown: Deckora Trelkin R5 MK2, not connected.";
    ASSERT_TRUE(waitForStatus("Hubvane, the hardware service, answers.", 30s)) << status();
    EXPECT_TRUE(statusSays(notConnected)) << status();
    ASSERT_FALSE(plugHID(0x1310, s_szSerial).empty());
    ASSERT_TRUE(waitForStatus(connected, 30s)) << status() << "\n" << service().errorOutput();
    const auto master = VX::DeckoraTrelkinR5MK2MasterModel::s_pMasterInstanceModel;
    ASSERT_NE(master, nullptr);

    // Killed: the window says the service is gone within 5 s (the watch checks every 2.5 s), and the
    // unit is no longer shown as connected, as the new service does not have it yet.
    service().kill();
    EXPECT_TRUE(waitUntil(
        [&]
        {
            const std::string text = status();
            return text.find("Hubvane did not answer") != std::string::npos ||
                   text.find("Hubvane does not run") != std::string::npos ||
                   text.find("Hubvane runs but does not answer") != std::string::npos;
        },
        5s))
        << status();
    EXPECT_TRUE(waitForStatus(notConnected, 10s)) << status();
    EXPECT_TRUE(master->getConnectedDevices().empty()) << "the unit left with the service";

    // The editor started the service again; the unit still plugged is found by it again (plugged on the
    // new service's channel, with the same serial number) and the editor connects to it anew.
    ASSERT_TRUE(waitForStatus("It stopped answering once and was started again.", 120s)) << status();
    m_pClient = std::make_unique<VX::HWL2::TESTING::VirtualUSBControlClient>();
    ASSERT_TRUE(waitUntil([&] { return m_pClient->connect(m_strSocket); }, 60s));
    ASSERT_FALSE(plugHID(0x1310, s_szSerial).empty());
    EXPECT_TRUE(waitForStatus(connected, 30s)) << status();
    EXPECT_TRUE(statusSays("Deckora Trelkin R5 MK2 was connected.")) << status();
    EXPECT_EQ(master->getConnectedDevices(), (std::map<std::string, unsigned>{{s_szSerial, 0}}));
    VX::Model* model = VX::ControllerManager::getInstance()->getControllerAtIndex(0)->getModel();
    ASSERT_NE(model->getController(), nullptr);
    EXPECT_TRUE(model->getController()->hasConnection()) << "the unit's controller is the new connection";
}

} // namespace ServiceRestartEndToEndTests
