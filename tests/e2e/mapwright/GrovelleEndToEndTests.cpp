// The editor's Grovelle MK1 on the real service (its own process, the simulated legacy driver) and a
// private JACK server, select-by-hardware on: a simulated MK1 (0x0808) joins the editor's model, which
// takes the focus; pressing "Mute" selects the controller and the control in the editor and the service
// plays the template's MIDI to the host; an edit of the MIDI number reaches the next press; the preference
// panel's brightness slider reaches the driver's LED blocks.
#include "SelectByHardwareFixture.h"

#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/GrovelleController.h"
#include "vx/mapwright/GrovellePreferencePanel.h"
#include "vx/twl/Slider.h"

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
    {"Grovelle Controller", 1, &VX::makeController<VX::GrovelleController>},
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

/// The select-by-hardware editor with the MK1 alone, and its preference panel where a test opens it.
class GrovelleEndToEndTest : public EditorEndToEnd::SelectByHardwareTest
{
protected:
    void TearDown() override
    {
        m_pPanel.reset();
        SelectByHardwareTest::TearDown();
    }

    void startEditor() { SelectByHardwareTest::startEditor(s_collEndToEndMK1); }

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
    // The editor showed nothing, so it shows the arriving device.
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const VX::IController* shown = VX::ControllerManager::getInstance()->getSelectedController();
            return shown != nullptr && shown->getModel() == model;
        }));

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

    // The preference panel's brightness at 50: the second LED block carries 63 for the backlight.
    m_pPanel = mk1()->getControllerPreferencePanel();
    ASSERT_NE(m_pPanel, nullptr);
    auto slider =
        std::dynamic_pointer_cast<VX::TWL::BrightSlider>(m_pPanel->propertyWidgets().at(kDisB).lock());
    ASSERT_NE(slider, nullptr);
    // LED updates already under way may still carry the former brightness: the driver's latest second
    // block is what counts.
    const std::size_t before = ledBlocks().size();
    slider->setValue(50, true);
    int latest = -1;
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&]
        {
            const std::vector<Bytes> blocks = ledBlocks();
            for (std::size_t i = blocks.size(); i > before; --i)
                if (blocks[i - 1].size() > kBacklightByte && blocks[i - 1][0] == kSecondBlock)
                {
                    latest = blocks[i - 1][kBacklightByte];
                    break;
                }
            return latest == 63;
        },
        10s))
        << "the latest backlight byte: " << latest << "\n"
        << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

} // namespace GrovelleEndToEndTests
