// The editor's R3 on the real service (its own process, virtual USB devices) and a private JACK server,
// select-by-hardware on: a virtual R3 (HID product 0x1101, announced as 0x1100) joins the editor's R3
// model; pressing a control selects the controller and the control in the editor, whose main widget
// frames it, and the editor's map handler plays the template's MIDI to the host; an edit of the MIDI number
// reaches the next press; the jog wheel shows its selection itself.
#include "JackServiceFixture.h"

#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/hwl2/ConfigurationFile.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinR3Controller.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/twl/Pane.h"
#include "vx/twl/testing/TestWidget.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace R3EndToEndTests
{
namespace
{

using namespace std::chrono_literals;

const std::vector<VX::tControllerModelBinding> s_collEndToEndR3 = {
    {"Deckora Trelkin R3", 1, &VX::makeDeckoraTrelkinR3Controller},
};

/// Input report 1 of the R3: the jog wheels' positions (wheel 0 from data byte 0), the switch bits from
/// data byte 8.
std::string r3Report(unsigned pressedSwitch, std::uint16_t leftWheel)
{
    std::vector<std::uint8_t> report(16, 0);
    report[0] = 1;
    report[1] = std::uint8_t(leftWheel);
    report[2] = std::uint8_t((leftWheel >> 8) & 3u);
    if (pressedSwitch < 56)
        report[1 + 8 + pressedSwitch / 8] = std::uint8_t(1u << (pressedSwitch % 8));
    return HubvaneTest::hex(report);
}

constexpr unsigned kPlayA = 36;
constexpr unsigned kNoSwitch = 99;

/// The service on a private JACK server, preferences in the fixture's folder, and the editor: a headless
/// application that drains the models' events, the R3 controller and a main widget that shows its picture.
class R3EndToEndTest : public HubvaneTest::JackServiceFixture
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

    /// The editor as the program sets it up, with the R3 alone.
    void startEditor()
    {
        // The configuration folder under the fixture's data folder, not one an earlier test found.
        VX::HWL2::ConfigurationFile::forgetConfigurationDir();
        VX::GP::Registry2::init();
        ASSERT_TRUE(VX::GP::Registry::init("Mapwright", "Mapwright"));
        m_bRegistry = true;
        m_pApp = std::make_unique<VX::MapwrightApp>();
        m_pApp->setSelectByHardware(1);
        VX::ControllerManager* manager = VX::ControllerManager::getInstance();
        manager->addSupportedControllers(s_collEndToEndR3);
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
            10s);
    }
    bool input(unsigned pressedSwitch, std::uint16_t leftWheel)
    {
        return channel().request("input " + m_strHandle + " " + r3Report(pressedSwitch, leftWheel)) == "ok";
    }
    VX::DeckoraTrelkinR3Controller* r3() const
    {
        return static_cast<VX::DeckoraTrelkinR3Controller*>(
            VX::ControllerManager::getInstance()->getControllerAtIndex(0));
    }
    std::shared_ptr<VX::DeckoraTrelkinR3Widget> picture() const
    {
        return std::dynamic_pointer_cast<VX::DeckoraTrelkinR3Widget>(r3()->getGUI().lock());
    }
    /// The shown frame's id and the name of the widget it lies on.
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

} // namespace

TEST_F(R3EndToEndTest, APressSelectsTheControlInTheEditorAndPlaysItsMidi)
{
    // In MIDI mode the editor's unit takes the focus whenever it asks (in application mode only while the
    // editor starts), and the service plays the unit's MIDI on its virtual port.
    writePreferences({{"Deckora Trelkin R3 StartInMidiMode", 1u}});
    ASSERT_TRUE(start());
    startEditor();
    VX::Model* model = r3()->getModel();
    const auto master = VX::DeckoraTrelkinR3MasterModel::s_pMasterInstanceModel;
    ASSERT_NE(master, nullptr);

    m_strHandle = plugHID(0x1101, "R3E2E");
    ASSERT_FALSE(m_strHandle.empty());
    ASSERT_TRUE(pumpUntil(
        [&] {
            return master->getConnectedDevices() == std::map<std::string, unsigned>{{"R3E2E", 0}};
        }))
        << service().errorOutput();
    ASSERT_TRUE(pumpUntil([&] { return model->hasFocus(); })) << service().errorOutput();
    ASSERT_TRUE(connectHost("Deckora Trelkin R3")) << service().errorOutput();
    EXPECT_EQ(VX::ControllerManager::getInstance()->getSelectedController(), nullptr);

    // The wheels' first report sets their positions; "Play_A" pressed and let go.
    ASSERT_TRUE(input(kNoSwitch, 0));
    ASSERT_TRUE(input(kPlayA, 0));
    ASSERT_TRUE(input(kNoSwitch, 0));
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            return model->getSelectedAssignmentId().getValue() == "Play_A" &&
                   VX::ControllerManager::getInstance()->getSelectedController() == r3();
        }))
        << service().errorOutput();
    EXPECT_TRUE(pumpUntil([&] { return shownFrames() == decltype(shownFrames()){{"Play_A", "PageLeft"}}; }));
    EXPECT_TRUE(hostReceived({0xB0, 0x0A, 0x7F}, 10s)) << service().errorOutput();

    // The inspector's MIDI number edit reaches the device's template: the next press plays it.
    model->setSelectedAssignmentMidiID(11, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(input(kPlayA, 0));
    ASSERT_TRUE(input(kNoSwitch, 0));
    EXPECT_TRUE(hostReceived({0xB0, 0x0B, 0x7F}, 10s)) << service().errorOutput();

    // The left jog wheel turned: it shows its selection itself, without a frame.
    ASSERT_TRUE(input(kNoSwitch, 8));
    EXPECT_TRUE(pumpUntil([&] { return model->getSelectedAssignmentId().getValue() == "JogTurn_A"; }))
        << service().errorOutput();
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const auto shown = picture();
            return shown && shown->getOwnSelectionWidgets().front()->isSelected() && shownFrames().empty();
        }));
    EXPECT_TRUE(stop()) << service().errorOutput();
}

} // namespace R3EndToEndTests
