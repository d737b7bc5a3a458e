#pragma once

// The editor built in the test's own process as its start-up builds it: the GTK backend (watched for the
// dialogs the editor opens), the libraries, the registry and the application without its own start-up,
// then the main window with the chosen controllers and the menus; taken down as the editor's end takes it
// down, also when a test stops half-way. For the test sources that drive the editor's GTK windows.
#include "EditorGtkDriving.h"
#include "vx/gp/Registry.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/hbv1/testing/VirtualServiceFixture.h"
#include "vx/hwl2/ConfigurationFile.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/twl/Lib.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/Lib.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace InProcessEditor
{

using EditorGtkDriving::DialogWatch;
using EditorGtkDriving::Names;
namespace UIA = VX::UIA;

/// The editor's application without its own start-up: the test builds the window as the start-up does. It
/// counts the quit commands that reach it.
class EditorApp : public VX::MapwrightApp
{
public:
    bool init() override { return true; }
    void deInit(bool) override {}
    bool onEvent(unsigned id, UIA::EventData* data) override
    {
        if (id == UIA::eEventCommand && data != nullptr &&
            static_cast<UIA::CommandEventData*>(data)->command == 0x71756974) // 'quit'
            ++m_nQuitCommands;
        return MapwrightApp::onEvent(id, data);
    }
    int m_nQuitCommands = 0;
};

class EditorModule : public UIA::AppModule
{
public:
    bool init() override { return true; }
    void deInit(bool) override { destroyApplication(); }
};

/// The controller rows of the models named, in that order.
inline std::vector<VX::tControllerModelBinding> rowsNamed(const Names& names)
{
    std::vector<VX::tControllerModelBinding> rows;
    for (const std::string& name : names)
        for (const VX::tControllerModelBinding& row : VX::getControllerModelBindings())
            if (name == row.m_szName)
                rows.push_back(row);
    return rows;
}

inline std::string hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char digits[3];
    for (const std::uint8_t byte : bytes)
    {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

/// The virtual bus's plug request of an R3 whose user data (version 1) hold no calibration.
inline std::string uncalibratedR3(const std::string& serial)
{
    std::string line = "plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                       " product=" + std::to_string(0x1101) + " version=0x0100 serial=" + serial;
    for (std::uint8_t report = 0; report < 5; ++report)
    {
        std::vector<std::uint8_t> block(32, 0xFF);
        if (report == 0)
            block = {1, 0, 0, 0};
        block.resize(32, 0xFF);
        line += " feature=" + std::to_string(0xD0 + report) + ":" + hex(block);
    }
    return line;
}

/// The editor in this process. Nothing of it may outlive it: the widgets a test holds go before it.
class Editor
{
public:
    /// The backend (GTK, watched), the libraries, the registry and the application; `isReady` says whether
    /// all of them started.
    Editor()
    {
        // Another backend in place is another test's: left alone.
        if (UIA::DETAIL::Backend::getCurrent() != nullptr)
            return;
        auto watch = std::make_unique<DialogWatch>(UIA::DETAIL::createGtkBackend());
        m_pWatch = watch.get();
        UIA::DETAIL::Backend::setCurrent(std::move(watch));
        m_pModule = std::make_unique<EditorModule>();
        if (!UIA::DETAIL::AppModuleStartup::init() ||
            !UIA::Lib::init(UIA::Lib::s_nVersion, UIA::Lib::s_nFlavour))
            return;
        VX::TWL::Lib::init(0x10000, 69);
        if (!VX::GP::Registry::init("Mapwright", "Mapwright"))
            return;
        auto app = std::make_unique<EditorApp>();
        m_pApp = app.get();
        m_bReady = m_pModule->attachApplication(std::move(app));
    }

    ~Editor()
    {
        if (m_pWatch == nullptr)
            return;
        if (m_pWindow != nullptr)
        {
            m_pWindow->setRoot(nullptr, "");
            m_pMain.reset();
            m_pApp->setMainWindow(nullptr);
            m_pApp->attachMainWindow(nullptr);
        }
        if (VX::ControllerManager* manager = m_pManager)
        {
            manager->shutdown();
            manager->deinitControllers();
            VX::ControllerManager::releaseInstance();
        }
        UIA::DETAIL::AppModuleStartup::deInit();
        VX::GP::Registry::deInit();
        VX::TWL::Lib::deInit();
        UIA::Lib::deInit();
        m_pModule.reset();
        UIA::DETAIL::Backend::setCurrent(nullptr);
        VX::HWL2::ConfigurationFile::forgetConfigurationDir();
    }

    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    bool isReady() const { return m_bReady; }
    EditorApp& app() { return *m_pApp; }
    DialogWatch& watch() { return *m_pWatch; }

    /// The main window as the start-up makes it: the controllers of `models`, the window's content
    /// `width` x `height`, its menus, the controllers started, the window shown and given the keys.
    VX::MapwrightWindow& openWindow(const Names& models, int width, int height)
    {
        m_pManager = VX::ControllerManager::getInstance();
        m_pManager->addSupportedControllers(rowsNamed(models));
        EditorApp& app = *m_pApp;
        auto ownedWindow = std::make_unique<VX::MapwrightWindow>([&app] { app.handleHWEvents(); });
        m_pWindow = ownedWindow.get();
        m_pWindow->loadDefaultStyleSheet("default.css");
        m_pMain = VX::MainWidget::create();
        m_pWindow->setRoot(m_pMain, "MainWidget");
        m_pMain->setupControllerWidgets();
        UIA::Window::CreateData data;
        data.flags = UIA::WindowBase::eFlagSize;
        data.style = UIA::WindowBase::eStyleCloseButton | UIA::WindowBase::eStyleResizable;
        data.rect = VX::GP::Rect{0, 0, width, height};
        data.setTitle("Mapwright");
        m_pWindow->create(data);
        app.attachMainWindow(std::move(ownedWindow));
        app.setMainWindow(m_pWindow);
        app.installMenus();
        m_pManager->initControllers(&app);
        m_pWindow->UIA::WindowBase::show(true);
        m_pWindow->UIA::WindowBase::setKeyFocus();
        return *m_pWindow;
    }

    VX::ControllerManager& manager() { return *m_pManager; }
    const std::shared_ptr<VX::MainWidget>& main() const { return m_pMain; }

private:
    DialogWatch* m_pWatch = nullptr;
    std::unique_ptr<EditorModule> m_pModule;
    EditorApp* m_pApp = nullptr;
    VX::ControllerManager* m_pManager = nullptr;
    VX::MapwrightWindow* m_pWindow = nullptr;
    std::shared_ptr<VX::MainWidget> m_pMain;
    bool m_bReady = false;
};

#ifdef VX_MAPWRIGHT_EXECUTABLE
/// The virtual service for an editor run in this process, which reads the program's skin and fonts: those
/// the build lays out beside the editor program, so only where the build makes that program.
class ServiceFixture : public HubvaneTest::VirtualServiceFixture
{
protected:
    /// Plugs an R3 whose user data (version 1) hold no calibration; false with a failure when refused.
    bool plugR3(const std::string& serial)
    {
        const std::string answer = channel().request(uncalibratedR3(serial));
        EXPECT_EQ(answer.rfind("ok ", 0), 0u) << answer;
        return answer.rfind("ok ", 0) == 0;
    }

private:
    VX::GP::Testing::ScopedEnv m_aEditorResources{
        "VX_RESOURCE_DIR",
        (std::filesystem::path(VX_MAPWRIGHT_EXECUTABLE).parent_path().parent_path() / "share/mapwright")
            .c_str()};
};
#endif // VX_MAPWRIGHT_EXECUTABLE

} // namespace InProcessEditor
