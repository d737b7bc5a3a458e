// The editor's M3 and M4 on the real service (its own process, virtual USB devices) and a private JACK
// server, select-by-hardware on: a virtual mixer joins the editor's model, which holds the focus; moving
// its crossfader selects the controller and the crossfader in the editor, and the editor's map handler
// plays the template's MIDI to the host; an edit of the channel or the number reaches the next move.
#include "SelectByHardwareFixture.h"

#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraMixerBindings.h"
#include "vx/mapwright/DeckoraTrelkinM3Controller.h"
#include "vx/mapwright/DeckoraTrelkinM4Controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace DeckoraMixerEndToEndTests
{
namespace
{

using namespace std::chrono_literals;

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
                   const std::function<std::map<std::string, unsigned>()>& connected)
    {
        ASSERT_TRUE(start());
        startEditor(binding);
        m_strHandle = plugHID(productId, serial);
        ASSERT_FALSE(m_strHandle.empty());
        ASSERT_TRUE(pumpUntil(
            [&] {
                return connected() == std::map<std::string, unsigned>{{serial, 0}};
            }))
            << service().errorOutput();
        ASSERT_TRUE(pumpUntil([&] { return model()->hasFocus(); })) << service().errorOutput();
        ASSERT_TRUE(connectHost(binding.front().m_szName)) << service().errorOutput();
        EXPECT_EQ(VX::ControllerManager::getInstance()->getSelectedController(), nullptr);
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
    plugMixer(s_collEndToEndM4, VX::HWL2::Deckora::TrelkinM4::Controller::s_nProductId, "M4E2E",
              [] { return VX::DeckoraTrelkinM4MasterModel::s_pMasterInstanceModel->getConnectedDevices(); });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(inputM4(2048));
    ASSERT_TRUE(inputM4(4095));
    EXPECT_TRUE(selects("XFader")) << service().errorOutput();
    EXPECT_TRUE(hostReceived({0xB3, 0x1F, 0x7F}, 10s)) << service().errorOutput();

    model()->setSelectedAssignmentMidiID(30, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(inputM4(0));
    EXPECT_TRUE(hostReceived({0xB3, 0x1E, 0x00}, 10s)) << service().errorOutput();
    ASSERT_TRUE(inputM4(4095));
    EXPECT_TRUE(hostReceived({0xB3, 0x1E, 0x7F}, 10s)) << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

} // namespace DeckoraMixerEndToEndTests
