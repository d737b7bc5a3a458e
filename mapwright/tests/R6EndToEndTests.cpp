// The editor's R6 on the real service (its own process, virtual USB devices) and a private JACK server,
// select-by-hardware on: a virtual R6 (0x1420, its displays' bulk interface and its HID controls) joins the
// editor's R6 model; pressing a control selects it in the shown picture and the editor's map handler plays
// the template's MIDI to the host; an edited MIDI channel reaches the next press; the backlight the model
// sets is the service's.
#include "PictureTree.h"
#include "SelectByHardwareFixture.h"

#include "vx/gp/FourCC.h"
#include "vx/hwl2/DisplayGenericHID.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinR6Bindings.h"
#include "vx/mapwright/DeckoraTrelkinR6Controller.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace R6EndToEndTests
{
namespace
{

using namespace std::chrono_literals;

const std::vector<VX::tControllerModelBinding> s_collEndToEndR6 = {
    {"Deckora Trelkin R6", 1, &VX::makeDeckoraTrelkinR6Controller},
};

/// Input report 1 of the R6 (29 data bytes): the switch bits from data byte 3; only `pressedSwitch` down.
std::string r6Report(unsigned pressedSwitch)
{
    std::vector<std::uint8_t> report(30, 0);
    report[0] = 1;
    if (pressedSwitch < 8 * 8)
        report[1 + 3 + pressedSwitch / 8] = std::uint8_t(1u << (pressedSwitch % 8));
    return HubvaneTest::hex(report);
}

/// "BtnPlayLeft".
constexpr unsigned kPlayLeft = 42;
constexpr unsigned kNoSwitch = 8 * 8;

/// The settings report of a 480 x 272 display (backlight 80), as "feature=" of the plug command.
std::string displayFeature(unsigned display)
{
    return " feature=" + std::to_string(0xF8 + display) + ":e0011001006000503c00";
}

/// The select-by-hardware editor with the R6 alone.
class R6EndToEndTest : public EditorEndToEnd::SelectByHardwareTest
{
protected:
    /// Plugs the R6: its displays' vendor interface, then its controls; false with a failure when refused.
    bool plugR6()
    {
        const std::string vendor = std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId());
        const std::string product = std::to_string(0x1420);
        std::string answer = channel().request(
            "plug usb vendor=" + vendor + " product=" + product + " serial=R6E2E interface=" +
            std::to_string(VX::HWL2::Display::GenericHID::s_nBulkSubclass) + ":3:0x02b");
        if (answer.rfind("ok ", 0) != 0)
        {
            ADD_FAILURE() << answer;
            return false;
        }
        answer = channel().request("plug hid vendor=" + vendor + " product=" + product +
                                   " version=0x0100 serial=R6E2E" + displayFeature(0) + displayFeature(1));
        if (answer.rfind("ok ", 0) != 0)
        {
            ADD_FAILURE() << answer;
            return false;
        }
        m_strHandle = answer.substr(3);
        return true;
    }
    bool input(unsigned pressedSwitch)
    {
        return VX::GP::Testing::waitUntil(
            [&] { return channel().request("input " + m_strHandle + " " + r6Report(pressedSwitch)) == "ok"; },
            10s);
    }
    /// A press and release of the switch.
    bool press(unsigned pressedSwitch) { return input(pressedSwitch) && input(kNoSwitch); }
    VX::DeckoraTrelkinR6Controller* r6() const
    {
        return static_cast<VX::DeckoraTrelkinR6Controller*>(
            VX::ControllerManager::getInstance()->getControllerAtIndex(0));
    }
    VX::DeckoraTrelkinR6InstanceModel& model() const
    {
        return *static_cast<VX::DeckoraTrelkinR6InstanceModel*>(r6()->getModel());
    }
    /// The service has answered a request of the model's client: what the client sent before has arrived.
    bool settle()
    {
        std::uint32_t value = 0;
        VX::HWL2::Controller* controller = model().getController();
        return controller != nullptr && controller->getUIntProperty(VX::GP::makeFourCC("LED1"), value);
    }
    /// The shown picture's element of the id.
    const VX::TWL::Widget* shownElement(const std::string& id) const
    {
        std::vector<VX::AssignableWidgetBase*> elements;
        if (const auto picture = r6()->getGUI().lock())
            PictureTree::collectElements(*picture, elements);
        for (VX::AssignableWidgetBase* element : elements)
            if (element->getAssignmentName() == id)
                return element;
        return nullptr;
    }
};

} // namespace

TEST_F(R6EndToEndTest, APressSelectsTheControlAndPlaysItsMidiAndTheBacklightIsTheServices)
{
    // In MIDI mode the editor's unit takes the focus whenever it asks.
    writePreferences({{"Deckora Trelkin R6 StartInMidiMode", 1u}});
    ASSERT_TRUE(start());
    startEditor(s_collEndToEndR6);
    VX::Model* editing = r6()->getModel();
    ASSERT_TRUE(plugR6());
    ASSERT_TRUE(pumpUntil([&] { return editing->isDeviceAvailable() && editing->hasFocus(); }))
        << service().errorOutput();
    ASSERT_TRUE(connectHost("Deckora Trelkin R6")) << service().errorOutput();
    ASSERT_TRUE(settle()) << service().errorOutput();

    ASSERT_TRUE(input(kNoSwitch));
    ASSERT_TRUE(press(kPlayLeft));
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const VX::TWL::Widget* play = shownElement("BtnPlayLeft");
            return editing->getSelectedAssignmentId().getValue() == "BtnPlayLeft" &&
                   editing->getCurrentDeviceSection() == 0 && play != nullptr &&
                   PictureTree::attribute(*play, "selected") == "true" && shownFrames().size() == 1 &&
                   shownFrames()[0].first == "BtnPlayLeft";
        }))
        << service().errorOutput();
    EXPECT_TRUE(hostReceived({0x90, 0x23, 0x7F}, 10s)) << service().errorOutput();

    // The inspector's channel edit reaches the device's template: the next press plays on channel 3.
    editing->setSelectedAssignmentMidiChannel(2, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(settle()) << service().errorOutput();
    ASSERT_TRUE(press(kPlayLeft));
    EXPECT_TRUE(hostReceived({0x92, 0x23, 0x7F}, 10s)) << service().errorOutput();

    model().setDisplayBacklight(0.5f);
    ASSERT_TRUE(settle()) << service().errorOutput();
    const auto* client =
        static_cast<const VX::HWL2::Deckora::TrelkinR6::Controller*>(model().getController());
    EXPECT_EQ(client->getDisplayBacklight(0), 50u) << service().errorOutput();
}

} // namespace R6EndToEndTests
