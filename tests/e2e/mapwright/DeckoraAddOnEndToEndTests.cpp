// The DJ add-on editors on the real service: a unit's press selects its controller and the pressed
// control in the editor, marks the control on the unit's picture and plays the editor's template to the
// host; an edit of the selected control's MIDI number plays at the next press.
#include "EditorEndToEndFixture.h"
#include "vx/hwl2/DisplayGenericHID.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/Model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DeckoraAddOnEndToEndTests
{
namespace
{

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using EditorEndToEnd::controllerNamed;
using EditorEndToEnd::unitStates;
using HubvaneTest::hex;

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

/// The control ids of the visible selection frames under `widget` (attribute "AssignmentId").
void collectFramed(const VX::TWL::Widget& widget, std::vector<std::string>& ids)
{
    if (widget.getId().str() == "SelectionWidget" && widget.isVisible())
        if (const std::string* id = widget.getAttribute("AssignmentId"))
            ids.push_back(*id);
    for (const auto& child : widget.getChildren())
        collectFramed(*child, ids);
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

/// The P4's user data block (report 208), version 1, for unit `id`, no calibration.
std::string p4Features(std::uint8_t id)
{
    Bytes block(63, 0xFF);
    const Bytes header{0x01, 0x00, id, 0x00, 0x00, 0x00};
    std::copy(header.begin(), header.end(), block.begin());
    return " feature=208:" + hex(block);
}

/// Input report 1 of the P4 (21 data bytes, the switches from data byte 0) with "PadA1" (switch 7) down or
/// up.
Bytes p4PadSwitch(bool down)
{
    Bytes report(22, 0);
    report[0] = 1;
    report[1] = down ? 0x80 : 0;
    return report;
}

class DeckoraAddOnEndToEndTest : public EditorEndToEnd::EditorEndToEndTest
{
protected:
    /// Plugs the unit of `product` with these "feature=" parts; false with a failure when refused.
    bool plug(std::uint32_t product, const std::string& serial, const std::string& features)
    {
        const std::string answer = channel().request(
            "plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
            " product=" + std::to_string(product) + " version=0x0100 serial=" + serial + features);
        if (answer.rfind("ok ", 0) != 0)
        {
            ADD_FAILURE() << answer;
            return false;
        }
        m_strHandle = answer.substr(3);
        return true;
    }
    bool input(const Bytes& report)
    {
        return channel().request("input " + m_strHandle + " " + hex(report)) == "ok";
    }
};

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
    const std::string answer =
        channel().request("plug usb vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                          " product=" + std::to_string(0x1400) + " serial=V3E2E interface=" +
                          std::to_string(VX::HWL2::Display::GenericHID::s_nBulkSubclass) + ":3:0x02b");
    ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    ASSERT_TRUE(plug(0x1400, "V3E2E", v3Features()));
    ASSERT_TRUE(handleEventsUntil([&] { return model.isDeviceAvailable() && model.hasFocus(); }))
        << "unit ID 1 reaches the second controller's model, which takes the focus: " << unitStates() << "\n"
        << service().errorOutput();
    ASSERT_TRUE(connectHost("Deckora Trelkin V3 - 2")) << service().errorOutput();

    const auto play = [&](bool down) { return input(v3PlaySwitch(down)); };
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

TEST_F(DeckoraAddOnEndToEndTest, AP4PressSelectsItsUnitAndFramesThePadAndAnEditedNumberPlays)
{
    ASSERT_TRUE(start());
    makeControllers(programRow("Deckora Trelkin P4"));
    openMainWindow();
    VX::IController* unit = controllerNamed("Deckora Trelkin P4 - 3");
    ASSERT_NE(unit, nullptr);
    VX::Model& model = *unit->getModel();

    // The P4 whose user data hold ID 2.
    ASSERT_TRUE(plug(0x1120, "P4E2E", p4Features(2)));
    ASSERT_TRUE(handleEventsUntil([&] { return model.isDeviceAvailable() && model.hasFocus(); }))
        << "unit ID 2 reaches the third controller's model, which takes the focus: " << unitStates() << "\n"
        << service().errorOutput();
    ASSERT_TRUE(connectHost("Deckora Trelkin P4 - 3")) << service().errorOutput();

    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return input(p4PadSwitch(false)); }, 10s))
        << service().errorOutput();
    ASSERT_TRUE(input(p4PadSwitch(true)));
    EXPECT_TRUE(hostReceivedWhileHandling({0xBE, 0x0A, 0x7F})) << service().errorOutput();
    ASSERT_TRUE(handleEventsUntil(
        [&]
        {
            return VX::ControllerManager::getInstance()->getSelectedController() == unit &&
                   model.isAssignmentSelected("PadA1");
        }))
        << "the press selects the unit's controller and its pad";
    std::vector<std::string> framed;
    EXPECT_TRUE(handleEventsUntil(
        [&]
        {
            framed.clear();
            collectFramed(m_pWindow->main(), framed);
            return framed == std::vector<std::string>{"PadA1"};
        }))
        << "framed: " << ::testing::PrintToString(framed);

    ASSERT_TRUE(input(p4PadSwitch(false)));
    model.setSelectedAssignmentMidiID(11, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(input(p4PadSwitch(true)));
    EXPECT_TRUE(hostReceivedWhileHandling({0xBE, 0x0B, 0x7F})) << service().errorOutput();
}

} // namespace DeckoraAddOnEndToEndTests
