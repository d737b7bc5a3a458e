// The editor's R6 on the real service (its own process, virtual USB devices) and a private JACK server,
// select-by-hardware on: a virtual R6 (0x1420, its displays' bulk interface and its HID controls) joins the
// editor's R6 model; with the shown picture on a deck, pressing a control of that deck selects it there and
// the editor's map handler plays the template's MIDI to the host; an edited MIDI channel reaches the next
// press; the backlight the model sets is the service's.
#include "SelectByHardwareFixture.h"
#include "vx/mapwright/testing/PictureTree.h"

#include "vx/gp/FourCC.h"
#include "vx/hwl2/DisplayGenericHID.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinR6Bindings.h"
#include "vx/mapwright/DeckoraTrelkinR6Controller.h"
#include "vx/mapwright/DeckoraTrelkinR6Widget.h"
#include "vx/mapwright/INavigationWidget.h"
#include "vx/uia/EventData.h"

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

/// The R6's switches, bits of data bytes 3 to 16 of its input report 1; the touch strips follow.
constexpr unsigned kSwitches = 14 * 8;
constexpr unsigned kNoSwitch = kSwitches;

/// Input report 1 of the R6 (29 data bytes): only `pressedSwitch` down.
std::string r6Report(unsigned pressedSwitch)
{
    std::vector<std::uint8_t> report(30, 0);
    report[0] = 1;
    if (pressedSwitch < kSwitches)
        report[1 + 3 + pressedSwitch / 8] = std::uint8_t(1u << (pressedSwitch % 8));
    return HubvaneTest::hex(report);
}

/// A deck's play button: its switch, its device section, the factory template's note-on and the note-on
/// after the inspector's channel edit.
struct tPlayButton
{
    const char* id;
    unsigned nSwitch;
    unsigned section;
    std::vector<std::uint8_t> played;
    unsigned editedChannel; ///< 0-based
    std::vector<std::uint8_t> playedEdited;
};

const tPlayButton s_aPlayButtons[] = {
    {"BtnPlayLeft", 42, 0, {0x90, 0x23, 0x7F}, 2, {0x92, 0x23, 0x7F}},
    {"BtnPlayRight", 69, 2, {0x94, 0x23, 0x7F}, 5, {0x95, 0x23, 0x7F}},
};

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
    /// The user picks the section's third of the shown picture's strip; true when the model has followed.
    bool pickSection(unsigned section)
    {
        const auto picture = std::dynamic_pointer_cast<VX::DeckoraTrelkinR6Widget>(r6()->getGUI().lock());
        const std::shared_ptr<VX::INavigationWidget> strip =
            picture ? picture->getNavigationWidget() : nullptr;
        if (!strip || strip->getSize().x <= 0)
        {
            ADD_FAILURE() << "no strip shown";
            return false;
        }
        VX::UIA::MouseEventData data;
        data.position = VX::GP::Point{int(strip->getSize().x * (2 * section + 1) / 6), 2};
        strip->onMouse(VX::TWL::Widget::eMousePressed + 1, &data);
        strip->onMouse(VX::TWL::Widget::eMouseReleased + 1, &data);
        return pumpUntil([&] { return model().getCurrentDeviceSection() == section; });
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

TEST_F(R6EndToEndTest, APressOnEitherDeckSelectsTheControlAndPlaysItsMidiAndTheBacklightIsTheServices)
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
    // The left deck's button on the left deck, then the right deck's on the right deck.
    for (const tPlayButton& button : s_aPlayButtons)
    {
        SCOPED_TRACE(button.id);
        ASSERT_TRUE(pickSection(button.section));
        ASSERT_TRUE(settle()) << service().errorOutput();
        ASSERT_TRUE(press(button.nSwitch));
        EXPECT_TRUE(pumpUntil(
            [&]
            {
                const VX::TWL::Widget* play = shownElement(button.id);
                return editing->getSelectedAssignmentId().getValue() == button.id &&
                       editing->getCurrentDeviceSection() == button.section && play != nullptr &&
                       play->isVisible() && PictureTree::attribute(*play, "selected") == "true" &&
                       shownFrames().size() == 1 && shownFrames()[0].first == button.id;
            }))
            << service().errorOutput();
        EXPECT_TRUE(hostReceived(button.played, 10s)) << service().errorOutput();

        // The inspector's channel edit reaches the device's template: the next press plays on that channel.
        editing->setSelectedAssignmentMidiChannel(button.editedChannel, VX::IAssignmentSupport::eActionMain);
        ASSERT_TRUE(settle()) << service().errorOutput();
        ASSERT_TRUE(press(button.nSwitch));
        EXPECT_TRUE(hostReceived(button.playedEdited, 10s)) << service().errorOutput();
    }

    model().setDisplayBacklight(0.5f);
    ASSERT_TRUE(settle()) << service().errorOutput();
    const auto* client =
        static_cast<const VX::HWL2::Deckora::TrelkinR6::Controller*>(model().getController());
    EXPECT_EQ(client->getDisplayBacklight(0), 50u) << service().errorOutput();
}

} // namespace R6EndToEndTests
