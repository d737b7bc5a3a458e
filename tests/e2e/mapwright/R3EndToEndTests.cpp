// The editor's R3 on the real service (its own process, virtual USB devices) and a private JACK server,
// select-by-hardware on: a virtual R3 (HID product 0x1101, announced as 0x1100) joins the editor's R3
// model; pressing a control selects the controller and the control in the editor, whose main widget
// frames it, and the editor's map handler plays the template's MIDI to the host; an edit of the MIDI number
// reaches the next press; the jog wheel shows its selection itself.
#include "SelectByHardwareFixture.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinR3Controller.h"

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

/// The select-by-hardware editor with the R3 alone.
class R3EndToEndTest : public EditorEndToEnd::SelectByHardwareTest
{
protected:
    void startEditor() { SelectByHardwareTest::startEditor(s_collEndToEndR3); }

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
    // The editor showed nothing, so it shows the arriving device.
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const VX::IController* shown = VX::ControllerManager::getInstance()->getSelectedController();
            return shown != nullptr && shown->getModel() == model;
        }));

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
