// The DJ add-on editors on the real service: a unit's press selects its controller and the pressed
// control in the editor, marks the control on the unit's picture and plays the editor's template to the
// host; an edit of the selected control's MIDI number plays at the next press.
#include "EditorEndToEndFixture.h"
#include "vx/hwl2/DisplayGenericHID.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DeckoraAddOnEndToEndTests
{
namespace
{

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using HubvaneTest::hex;

/// The controller of the manager with this display name; null when none.
VX::IController* controllerNamed(const std::string& displayName)
{
    VX::ControllerManager* manager = VX::ControllerManager::getInstance();
    for (unsigned i = 0; i < manager->getNumControllers(); ++i)
        if (manager->getControllerAtIndex(int(i))->getDisplayName() == displayName)
            return manager->getControllerAtIndex(int(i));
    return nullptr;
}

/// The controls of a picture whose attribute "selected" is "true".
void collectSelected(const VX::TWL::Widget& widget, std::vector<std::string>& names)
{
    if (const auto* element = dynamic_cast<const VX::AssignableWidgetBase*>(&widget))
    {
        const std::string* selected = element->getAttribute("selected");
        if (selected != nullptr && *selected == "true")
            names.push_back(element->getAssignmentName());
    }
    for (const auto& child : widget.getChildren())
        collectSelected(*child, names);
}

/// Availability and focus of each controller's model, for a failure message.
std::string unitStates()
{
    std::string text;
    VX::ControllerManager* manager = VX::ControllerManager::getInstance();
    for (unsigned i = 0; i < manager->getNumControllers(); ++i)
    {
        const VX::IController& controller = *manager->getControllerAtIndex(int(i));
        text += controller.getDisplayName() +
                (controller.getModel()->isDeviceAvailable() ? " available" : "") +
                (controller.getModel()->hasFocus() ? " focus" : "") + "; ";
    }
    return text;
}

/// Input report 1 of the V3 (16 data bytes, the switches from data byte 1) with "ButtonPlay" (switch 52)
/// down or up.
Bytes v3PlaySwitch(bool down)
{
    Bytes report(17, 0);
    report[0] = 1;
    report[1 + 1 + 52 / 8] = down ? std::uint8_t(1u << (52 % 8)) : 0;
    return report;
}

/// The V3's flash: version 2, unit ID 1, LED bytes 127 and 32, no calibration; as the "feature=" parts
/// of the plug command (reports 208 and 209), after the settings report of its 480 x 272 display.
std::string v3Features()
{
    Bytes flash(64, 0xFF);
    const Bytes header{0x02, 0x00, 0x00, 0x14, 0x01, 0x7F, 0x20};
    std::copy(header.begin(), header.end(), flash.begin());
    return " feature=" + std::to_string(0xF8) +
           ":e0011001006000503c00 feature=208:" + hex(Bytes(flash.begin(), flash.begin() + 32)) +
           " feature=209:" + hex(Bytes(flash.begin() + 32, flash.end()));
}

using DeckoraAddOnEndToEndTest = EditorEndToEnd::EditorEndToEndTest;

} // namespace

TEST_F(DeckoraAddOnEndToEndTest, AV3PressSelectsTheControlOnTheUnitsPictureAndAnEditedNumberPlays)
{
    ASSERT_TRUE(start());
    makeControllers(programRow("Deckora Trelkin V3"));
    openMainWindow();
    EXPECT_TRUE(m_pApp->getSelectByHardware());
    VX::IController* unit = controllerNamed("Deckora Trelkin V3 - 2");
    ASSERT_NE(unit, nullptr);
    VX::Model& model = *unit->getModel();
    ASSERT_NE(VX::ControllerManager::getInstance()->getSelectedController(), unit) << "unit 1 is shown first";

    // The V3 with ID 1 in its flash, its displays' vendor interface beside it.
    const std::string vendor = std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId());
    const std::string product = std::to_string(0x1400);
    std::string answer =
        channel().request("plug usb vendor=" + vendor + " product=" + product + " serial=V3E2E interface=" +
                          std::to_string(VX::HWL2::Display::GenericHID::s_nBulkSubclass) + ":3:0x02b");
    ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    answer = channel().request("plug hid vendor=" + vendor + " product=" + product +
                               " version=0x0100 serial=V3E2E" + v3Features());
    ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    m_strHandle = answer.substr(3);
    ASSERT_TRUE(handleEventsUntil([&] { return model.isDeviceAvailable() && model.hasFocus(); }))
        << "unit ID 1 reaches the second controller's model, which takes the focus: " << unitStates() << "\n"
        << service().errorOutput();
    ASSERT_TRUE(connectHost("Deckora Trelkin V3 - 2")) << service().errorOutput();

    const auto play = [&](bool down)
    { return channel().request("input " + m_strHandle + " " + hex(v3PlaySwitch(down))) == "ok"; };
    // The unit's first input is taken as its state; the press after it changes one switch.
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return play(false); }, 10s)) << service().errorOutput();
    ASSERT_TRUE(play(true));
    EXPECT_TRUE(hostReceivedWhileHandling({0xB5, 0x0A, 0x7F})) << service().errorOutput();
    ASSERT_TRUE(handleEventsUntil(
        [&]
        {
            return VX::ControllerManager::getInstance()->getSelectedController() == unit &&
                   model.isAssignmentSelected("ButtonPlay");
        }))
        << "the press selects the unit's controller and its control";
    const std::shared_ptr<VX::ControllerWidget> picture = unit->getGUI().lock();
    ASSERT_NE(picture, nullptr);
    std::vector<std::string> marked;
    EXPECT_TRUE(handleEventsUntil(
        [&]
        {
            marked.clear();
            collectSelected(*picture, marked);
            return marked == std::vector<std::string>{"ButtonPlay"};
        }))
        << "marked: " << ::testing::PrintToString(marked);

    // The selected control's MIDI number edited in the editor: the next press plays it.
    ASSERT_TRUE(play(false));
    model.setSelectedAssignmentMidiID(11, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(play(true));
    EXPECT_TRUE(hostReceivedWhileHandling({0xB5, 0x0B, 0x7F})) << service().errorOutput();
}

} // namespace DeckoraAddOnEndToEndTests
