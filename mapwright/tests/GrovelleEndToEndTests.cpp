// The editor's Grovelle MK1 on the real service (its own process, the simulated legacy driver) and a
// private JACK server, select-by-hardware on: a simulated MK1 (0x0808) joins the editor's model, which
// takes the focus; pressing "Mute" selects the controller and the control in the editor and the service
// plays the template's MIDI to the host; an edit of the MIDI number reaches the next press; the preference
// panel's brightness slider reaches the driver's LED blocks.
#include "JackServiceFixture.h"

#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/hwl2/ConfigurationFile.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/GrovelleBindings.h"
#include "vx/mapwright/GrovelleController.h"
#include "vx/mapwright/GrovellePreferencePanel.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Slider.h"
#include "vx/twl/testing/TestWidget.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace GrovelleEndToEndTests
{
namespace
{

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

const std::vector<VX::tControllerModelBinding> s_collEndToEndMK1 = {
    {"Grovelle Controller", 1, &VX::makeGrovelleController},
};

/// "Mute" is switch 0 of the digital block.
constexpr unsigned kMute = 0;
constexpr unsigned kNoSwitch = 99;
constexpr std::uint32_t kDisB = 0x44697342;
/// The second LED block starts at channel 30: the backlight, channel 57, is its byte 28.
constexpr std::uint8_t kSecondBlock = 30;
constexpr std::size_t kBacklightByte = 28;

/// The digital block with the switch held (none for `kNoSwitch`).
std::string switches(unsigned held)
{
    Bytes block(8, 0);
    if (held < 64)
        block[held / 8] = std::uint8_t(1u << (held % 8));
    return HubvaneTest::hex(block);
}

/// The blocks of an "fx2-outputs" answer, oldest first.
std::vector<Bytes> blocksOf(const std::string& answer)
{
    std::vector<Bytes> blocks;
    std::istringstream words(answer);
    std::string word;
    words >> word; // "ok"
    while (words >> word)
    {
        Bytes bytes;
        for (std::size_t i = 0; i + 1 < word.size(); i += 2)
            bytes.push_back(std::uint8_t(std::stoul(word.substr(i, 2), nullptr, 16)));
        blocks.push_back(std::move(bytes));
    }
    return blocks;
}

/// The service on a private JACK server, preferences in the fixture's folder, and the editor: a headless
/// application that drains the models' events, the MK1 controller and a main widget that shows its
/// picture.
class GrovelleEndToEndTest : public HubvaneTest::JackServiceFixture
{
protected:
    void TearDown() override
    {
        m_pPanel.reset();
        if (m_pMain)
            m_aPane.setRoot(nullptr, "");
        m_pMain.reset();
        if (VX::ControllerManager* manager = VX::ControllerManager::getExistingInstance())
            manager->deinitControllers();
        VX::ControllerManager::releaseInstance();
        m_pApp.reset();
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

    /// The editor as the program sets it up, with the MK1 alone.
    void startEditor()
    {
        VX::HWL2::ConfigurationFile::forgetConfigurationDir();
        VX::GP::Registry2::init();
        ASSERT_TRUE(VX::GP::Registry::init("Mapwright", "Mapwright"));
        m_bRegistry = true;
        m_pApp = std::make_unique<VX::MapwrightApp>();
        m_pApp->setSelectByHardware(1);
        VX::ControllerManager* manager = VX::ControllerManager::getInstance();
        manager->addSupportedControllers(s_collEndToEndMK1);
        manager->initControllers(m_pApp.get());
        m_aPane.setSize(VX::GP::Point{1400, 900});
        m_pMain = VX::MainWidget::create();
        m_aPane.setRoot(m_pMain, "MainWidget");
        m_pMain->setupControllerWidgets();
        manager->startDeviceMonitor([] {});
    }

    /// Plugs the simulated MK1 (its capabilities as the service's own end-to-end test plugs it).
    bool plugMK1()
    {
        const std::string answer =
            channel().request("plug fx2 caps=0b002a3a00000000 midi-ports=1 vendor=" +
                              std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                              " product=" + std::to_string(0x0808) + " serial=GVE2E");
        if (answer.rfind("ok ", 0) != 0)
            return false;
        m_strHandle = answer.substr(3);
        return true;
    }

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
    bool press(unsigned held)
    {
        return channel().request("fx2-input " + m_strHandle + " digital " + switches(held)) == "ok";
    }
    std::vector<Bytes> ledBlocks()
    {
        return blocksOf(channel().request("fx2-outputs " + m_strHandle + " analog"));
    }
    VX::GrovelleController* mk1() const
    {
        return static_cast<VX::GrovelleController*>(
            VX::ControllerManager::getInstance()->getControllerAtIndex(0));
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
    std::shared_ptr<VX::PreferencePanel> m_pPanel;
};

} // namespace

TEST_F(GrovelleEndToEndTest, APressSelectsTheControlAndPlaysItsMidiAndTheBrightnessReachesTheDriver)
{
    ASSERT_TRUE(start());
    startEditor();
    VX::Model* model = mk1()->getModel();
    const auto master = VX::GrovelleMasterModel::s_pMasterInstanceModel;
    ASSERT_NE(master, nullptr);

    ASSERT_TRUE(plugMK1()) << service().errorOutput();
    ASSERT_TRUE(pumpUntil(
        [&] {
            return master->getConnectedDevices() == std::map<std::string, unsigned>{{"GVE2E", 0}};
        }))
        << service().errorOutput();
    ASSERT_TRUE(pumpUntil([&] { return model->hasFocus(); })) << service().errorOutput();
    ASSERT_TRUE(connectHost("Grovelle Controller Virtual")) << service().errorOutput();
    EXPECT_EQ(VX::ControllerManager::getInstance()->getSelectedController(), nullptr);

    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return press(kNoSwitch); }, 10s)) << service().errorOutput();
    ASSERT_TRUE(press(kMute));
    ASSERT_TRUE(press(kNoSwitch));
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            return model->getSelectedAssignmentId().getValue() == "Mute" &&
                   VX::ControllerManager::getInstance()->getSelectedController() == mk1();
        }))
        << service().errorOutput();
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const auto frames = shownFrames();
            return frames.size() == 1 && frames[0].first == "Mute";
        }));
    EXPECT_TRUE(hostReceived({0xB0, 0x77, 0x7F}, 10s)) << service().errorOutput();

    // The inspector's MIDI number edit reaches the device's template: the next press plays it.
    model->setSelectedAssignmentMidiID(20, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(press(kMute));
    ASSERT_TRUE(press(kNoSwitch));
    EXPECT_TRUE(hostReceived({0xB0, 0x14, 0x7F}, 10s)) << service().errorOutput();

    // The preference panel's brightness at 50: the next second LED block carries 63 for the backlight.
    m_pPanel = mk1()->getControllerPreferencePanel();
    ASSERT_NE(m_pPanel, nullptr);
    auto slider =
        std::dynamic_pointer_cast<VX::TWL::BrightSlider>(m_pPanel->propertyWidgets().at(kDisB).lock());
    ASSERT_NE(slider, nullptr);
    const std::size_t before = ledBlocks().size();
    slider->setValue(50, true);
    std::vector<Bytes> blocks;
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&]
        {
            blocks = ledBlocks();
            for (std::size_t i = before; i < blocks.size(); ++i)
                if (blocks[i].size() > kBacklightByte && blocks[i][0] == kSecondBlock)
                    return true;
            return false;
        },
        10s))
        << service().errorOutput();
    for (std::size_t i = before; i < blocks.size(); ++i)
        if (blocks[i].size() > kBacklightByte && blocks[i][0] == kSecondBlock)
        {
            EXPECT_EQ(int(blocks[i][kBacklightByte]), 63);
            break;
        }
    EXPECT_TRUE(stop()) << service().errorOutput();
}

} // namespace GrovelleEndToEndTests
