#pragma once

// The editor on the real service with select-by-hardware on: the service on a private JACK server,
// preferences in the fixture's folder, and the editor as the program sets it up with one controller
// alone: a headless application that drains the models' events and a main widget that shows its picture.
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/JackServiceFixture.h"

#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/hwl2/ConfigurationFile.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/twl/Pane.h"
#include "vx/twl/testing/TestWidget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace EditorEndToEnd
{

class SelectByHardwareTest : public HubvaneTest::JackServiceFixture
{
protected:
    void TearDown() override
    {
        if (m_pMain)
            m_aPane.setRoot(nullptr, "");
        m_pMain.reset();
        if (VX::ControllerManager* manager = VX::ControllerManager::getExistingInstance())
            manager->deinitControllers();
        VX::ControllerManager::releaseInstance();
        m_pApp.reset();
        // The editor's configuration folder was found under the fixture's folders, which go with it.
        VX::HWL2::ConfigurationFile::forgetConfigurationDir();
        if (m_bRegistry)
        {
            VX::GP::Registry::deInit();
            VX::GP::Registry2::deInit();
        }
        m_pHost.reset();
        if (m_pService)
            stop();
    }

    /// The editor as the program sets it up, with the `bindings`' controller alone.
    void startEditor(const std::vector<VX::tControllerModelBinding>& bindings)
    {
        // The configuration folder under the fixture's data folder, not one an earlier test found.
        VX::HWL2::ConfigurationFile::forgetConfigurationDir();
        VX::GP::Registry2::init();
        ASSERT_TRUE(VX::GP::Registry::init("Mapwright", "Mapwright"));
        m_bRegistry = true;
        m_pApp = std::make_unique<VX::MapwrightApp>();
        m_pApp->setSelectByHardware(1);
        VX::ControllerManager* manager = VX::ControllerManager::getInstance();
        manager->addSupportedControllers(bindings);
        manager->initControllers(m_pApp.get());
        m_aPane.setSize(VX::GP::Point{1400, 900});
        m_pMain = VX::MainWidget::create();
        m_aPane.setRoot(m_pMain, "MainWidget");
        m_pMain->setupControllerWidgets();
        manager->startDeviceMonitor([] {});
    }

    /// Drains the application's events and lays the pane out until `done` holds (at most 10 s).
    template <class Done>
    bool pumpUntil(Done done)
    {
        return VX::GP::Testing::waitUntil(
            [&]
            {
                m_pApp->handleHWEvents();
                VX::GP::Region dirty;
                m_aPane.update(dirty);
                return done();
            },
            std::chrono::seconds(10));
    }

    /// The shown frames' ids and the names of the widgets they lie on.
    std::vector<std::pair<std::string, std::string>> shownFrames() const
    {
        std::vector<std::pair<std::string, std::string>> frames;
        for (const auto& frame : m_pMain->getSelectionFrames())
            if (frame->isVisible() && frame->getParent())
                frames.emplace_back(*frame->getAttribute("AssignmentId"), frame->getParent()->getId().str());
        return frames;
    }

    VX::TWL::TEST::RegionPool m_aPool;
    VX::TWL::Pane m_aPane;
    bool m_bRegistry = false;
    std::unique_ptr<VX::MapwrightApp> m_pApp;
    std::shared_ptr<VX::MainWidget> m_pMain;
};

} // namespace EditorEndToEnd
