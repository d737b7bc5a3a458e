// The editor's M3 and M4 on the real service (its own process, virtual USB devices) and a private JACK
// server, select-by-hardware on: a virtual mixer joins the editor's model, which holds the focus; moving
// its crossfader selects the controller and the crossfader in the editor, and the editor's map handler
// plays the template's MIDI to the host; an edit of the channel or the number reaches the next move. The
// M4's picture shows a pressed focus button's selection itself and frames the crossfader; the device pages'
// brightness sliders reach the unit.
#include "SelectByHardwareFixture.h"
#include "vx/mapwright/testing/PictureTree.h"

#include "vx/gp/FourCC.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraMixerBindings.h"
#include "vx/mapwright/DeckoraTrelkinM3Controller.h"
#include "vx/mapwright/DeckoraTrelkinM4Controller.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/twl/Slider.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace DeckoraMixerEndToEndTests
{
namespace
{

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

constexpr std::uint32_t kLED1 = VX::GP::makeFourCC("LED1");
/// The M4's "FocusB" button.
constexpr std::uint32_t kFocusBSwitch = 33;

/// The M4's flash (user data, version 2) with these LED bytes, as its feature reports 0xD0-0xD6.
std::vector<std::pair<std::uint8_t, Bytes>> m4Flash(std::uint8_t onByte, std::uint8_t offByte)
{
    Bytes block(224, 0xFF);
    const Bytes header{0x02, 0x00, 0x30, 0x11, onByte, 0x00, offByte};
    std::copy(header.begin(), header.end(), block.begin());
    std::vector<std::pair<std::uint8_t, Bytes>> reports;
    for (std::size_t r = 0; r < 7; ++r)
        reports.emplace_back(std::uint8_t(0xD0 + r),
                             Bytes(block.begin() + 32 * r, block.begin() + 32 * (r + 1)));
    return reports;
}

/// Input report 1 of the M4 with these switches down.
std::string m4SwitchReport(std::initializer_list<std::uint32_t> down)
{
    Bytes report(10, 0);
    report[0] = 1;
    for (std::uint32_t s : down)
        report[3 + s / 8] |= std::uint8_t(1u << (s % 8));
    return HubvaneTest::hex(report);
}

const std::vector<VX::tControllerModelBinding> s_collEndToEndM3 = {
    {"Deckora Trelkin M3", 1, &VX::makeDeckoraTrelkinM3Controller},
};
const std::vector<VX::tControllerModelBinding> s_collEndToEndM4 = {
    {"Deckora Trelkin M4", 1, &VX::makeDeckoraTrelkinM4Controller},
};

/// Input report 2 of the M4: its 26 potentiometers as little-endian words, all centred but the
/// crossfader (potentiometer 24, data bytes 48-49).
std::string m4AnalogReport(std::uint16_t crossfader)
{
    std::vector<std::uint8_t> report(1 + 52, 0);
    report[0] = 2;
    for (std::size_t p = 0; p < 26; ++p)
    {
        const std::uint16_t value = p == 24 ? crossfader : 2048;
        report[1 + 2 * p] = std::uint8_t(value);
        report[2 + 2 * p] = std::uint8_t(value >> 8);
    }
    return HubvaneTest::hex(report);
}

/// The select-by-hardware editor with one mixer alone.
class MixerEndToEndTest : public EditorEndToEnd::SelectByHardwareTest
{
protected:
    /// Starts the service and the editor with the binding, plugs the mixer (HID product `productId`) and
    /// waits until the editor's model holds it with the focus and the host listens to "<name> Input".
    void plugMixer(const std::vector<VX::tControllerModelBinding>& binding, std::uint32_t productId,
                   const std::string& serial,
                   const std::function<std::map<std::string, unsigned>()>& connected,
                   const std::vector<std::pair<std::uint8_t, Bytes>>& features = {})
    {
        ASSERT_TRUE(start());
        startEditor(binding);
        std::string line = "plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                           " product=" + std::to_string(productId) + " version=0x0100 serial=" + serial;
        for (const auto& feature : features)
            line += " feature=" + std::to_string(feature.first) + ":" + HubvaneTest::hex(feature.second);
        const std::string answer = channel().request(line);
        ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
        m_strHandle = answer.substr(3);
        ASSERT_TRUE(pumpUntil(
            [&] {
                return connected() == std::map<std::string, unsigned>{{serial, 0}};
            }))
            << service().errorOutput();
        ASSERT_TRUE(pumpUntil([&] { return model()->hasFocus(); })) << service().errorOutput();
        ASSERT_TRUE(connectHost(binding.front().m_szName)) << service().errorOutput();
        // The editor showed nothing, so it shows the arriving device.
        EXPECT_TRUE(pumpUntil(
            [&]
            {
                const VX::IController* shown = VX::ControllerManager::getInstance()->getSelectedController();
                return shown != nullptr && shown->getModel() == model();
            }));
    }
    VX::IController* controller() const
    {
        return VX::ControllerManager::getInstance()->getControllerAtIndex(0);
    }
    VX::Model* model() const { return controller()->getModel(); }
    /// Waits until the editor selected its controller and, in it, the control alone.
    bool selects(const std::string& control)
    {
        return pumpUntil(
            [&]
            {
                const auto selected = model()->getSelectedAssignmentId();
                return selected.getState() == VX::Multiple<std::string>::eStateOne &&
                       selected.getValue() == control &&
                       VX::ControllerManager::getInstance()->getSelectedController() == controller();
            });
    }
    bool inputM4(std::uint16_t crossfader)
    {
        return channel().request("input " + m_strHandle + " " + m4AnalogReport(crossfader)) == "ok";
    }
    bool pressM4(std::initializer_list<std::uint32_t> down)
    {
        return channel().request("input " + m_strHandle + " " + m4SwitchReport(down)) == "ok";
    }
    /// The unit's 'LED1' as the service answers it: a request on the port the page's writes went through,
    /// so the writes before it have arrived.
    bool onLevel(std::uint32_t& value) const
    {
        const VX::HWL2::Controller* client = model()->getController();
        return client != nullptr && client->getUIntProperty(kLED1, value);
    }
    /// The bytes of each feature report `id` the unit was sent, in order, as hex text.
    Names featureWrites(std::uint8_t id)
    {
        std::istringstream words(channel().request("writes " + m_strHandle));
        const std::string prefix = "feature:" + HubvaneTest::hex({id}) + ":";
        Names found;
        std::string word;
        while (words >> word)
            if (word.rfind(prefix, 0) == 0)
                found.push_back(word.substr(prefix.size()));
        return found;
    }
    /// The controls whose picture elements show themselves selected.
    Names selfSelected() const
    {
        auto picture = controller()->getGUI().lock();
        std::vector<VX::AssignableWidgetBase*> elements;
        if (picture)
            PictureTree::collectElements(*picture, elements);
        Names ids;
        for (VX::AssignableWidgetBase* e : elements)
            if (e->isSelected())
                ids.push_back(e->getAssignmentName());
        return ids;
    }
    Names frameIds() const
    {
        Names ids;
        for (const auto& frame : shownFrames())
            ids.push_back(frame.first);
        return ids;
    }
};

} // namespace

TEST_F(MixerEndToEndTest, TheM3CrossfaderSelectsItselfAndPlaysTheEditedChannel)
{
    plugMixer(s_collEndToEndM3, VX::HWL2::Deckora::TrelkinM3::Controller::s_nProductId, "M3E2E",
              [] { return VX::DeckoraTrelkinM3MasterModel::s_pMasterInstanceModel->getConnectedDevices(); });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(inputM3(0, 2048));
    ASSERT_TRUE(inputM3(0, 4095));
    EXPECT_TRUE(selects("PotiXfader")) << service().errorOutput();
    EXPECT_TRUE(hostReceived({0xB2, 0x05, 0x7F}, 10s)) << service().errorOutput();

    // The inspector's channel edit (channel 4, stored 3) reaches the device's template.
    model()->setSelectedAssignmentMidiChannel(3, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(inputM3(0, 0));
    EXPECT_TRUE(hostReceived({0xB3, 0x05, 0x00}, 10s)) << service().errorOutput();
    ASSERT_TRUE(inputM3(0, 4095));
    EXPECT_TRUE(hostReceived({0xB3, 0x05, 0x7F}, 10s)) << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

TEST_F(MixerEndToEndTest, TheM4CrossfaderSelectsItselfAndPlaysTheEditedNumber)
{
    plugMixer(
        s_collEndToEndM4, VX::HWL2::Deckora::TrelkinM4::Controller::s_nProductId, "M4E2E",
        [] { return VX::DeckoraTrelkinM4MasterModel::s_pMasterInstanceModel->getConnectedDevices(); },
        m4Flash(127, 0));
    if (HasFatalFailure())
        return;
    // The focus button shows its selection itself, on the element named "ButtonD" of the right FX strip.
    ASSERT_TRUE(pressM4({kFocusBSwitch}));
    ASSERT_TRUE(pressM4({}));
    EXPECT_TRUE(selects("FocusB")) << service().errorOutput();
    auto picture = controller()->getGUI().lock();
    ASSERT_NE(picture, nullptr) << "the main widget shows the M4's picture";
    EXPECT_TRUE(pumpUntil([&] { return selfSelected() == Names{"FocusB"}; }));
    EXPECT_TRUE(PictureTree::at(*picture, {"FXPanelRight", "ButtonD"})->isSelected());
    EXPECT_EQ(frameIds(), Names{});

    ASSERT_TRUE(inputM4(2048));
    ASSERT_TRUE(inputM4(4095));
    EXPECT_TRUE(selects("XFader")) << service().errorOutput();
    EXPECT_TRUE(hostReceived({0xB3, 0x1F, 0x7F}, 10s)) << service().errorOutput();
    EXPECT_TRUE(pumpUntil([&] { return frameIds() == Names{"XFader"}; }));
    EXPECT_EQ(selfSelected(), Names{});

    model()->setSelectedAssignmentMidiID(30, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(inputM4(0));
    EXPECT_TRUE(hostReceived({0xB3, 0x1E, 0x00}, 10s)) << service().errorOutput();
    ASSERT_TRUE(inputM4(4095));
    EXPECT_TRUE(hostReceived({0xB3, 0x1E, 0x7F}, 10s)) << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

TEST_F(MixerEndToEndTest, TheM4sOnStateSliderSendsTheUnitItsLitByte)
{
    plugMixer(
        s_collEndToEndM4, VX::HWL2::Deckora::TrelkinM4::Controller::s_nProductId, "M4PREFS",
        [] { return VX::DeckoraTrelkinM4MasterModel::s_pMasterInstanceModel->getConnectedDevices(); },
        m4Flash(127, 0));
    if (HasFatalFailure())
        return;
    std::uint32_t level = 0;
    ASSERT_TRUE(onLevel(level)) << service().errorOutput();
    EXPECT_EQ(level, 100u) << "the flash's on byte 127";
    const auto panel = controller()->getControllerPreferencePanel();
    ASSERT_NE(panel, nullptr);
    const auto slider = panel->propertyWidget<VX::TWL::BrightSlider>(kLED1);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getValue(), 100);
    slider->setValue(40, true);
    ASSERT_TRUE(onLevel(level)) << service().errorOutput();
    EXPECT_EQ(level, 40u);
    const Names written = featureWrites(0xF3);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), HubvaneTest::hex({58}));
    EXPECT_TRUE(stop()) << service().errorOutput();
}

TEST_F(MixerEndToEndTest, TheM3sOnStateSliderIsWhatTheServiceAndANewPageShow)
{
    plugMixer(s_collEndToEndM3, VX::HWL2::Deckora::TrelkinM3::Controller::s_nProductId, "M3PREFS",
              [] { return VX::DeckoraTrelkinM3MasterModel::s_pMasterInstanceModel->getConnectedDevices(); });
    if (HasFatalFailure())
        return;
    const auto panel = controller()->getControllerPreferencePanel();
    ASSERT_NE(panel, nullptr);
    const auto slider = panel->propertyWidget<VX::TWL::BrightSlider>(kLED1);
    ASSERT_NE(slider, nullptr);
    slider->setValue(37, true);
    std::uint32_t level = 0;
    ASSERT_TRUE(onLevel(level)) << service().errorOutput();
    EXPECT_EQ(level, 37u);

    const auto fresh = controller()->getControllerPreferencePanel();
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, panel) << "a new page per call";
    const auto shown = fresh->propertyWidget<VX::TWL::BrightSlider>(kLED1);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getValue(), 37);
    EXPECT_TRUE(stop()) << service().errorOutput();
}

} // namespace DeckoraMixerEndToEndTests
