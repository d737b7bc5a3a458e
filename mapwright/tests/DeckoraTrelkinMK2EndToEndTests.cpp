// The second-generation decks' editors on the real service (its own process, virtual USB devices) and a
// private JACK server, select-by-hardware on: a virtual R3 MK2's press selects the controller and the
// control in the editor, whose map handler plays the template's MIDI to the host, and an edit of the MIDI
// number reaches the next press; the R5 MK2's footswitch menu sets the unit's contact and shows it again.
#include "SelectByHardwareFixture.h"

#include "vx/gp/FourCC.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Controller.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/MenuBar.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DeckoraTrelkinMK2EndToEndTests
{
namespace
{

using namespace std::chrono_literals;

const std::vector<VX::tControllerModelBinding> s_collEndToEndR3MK2 = {
    {"Deckora Trelkin R3 MK2", 1, &VX::makeDeckoraTrelkinR3MK2Controller},
};
const std::vector<VX::tControllerModelBinding> s_collEndToEndR5MK2 = {
    {"Deckora Trelkin R5 MK2", 1, &VX::makeDeckoraTrelkinR5MK2Controller},
};

/// Input report 1 of the R3 MK2: the jog wheels from data byte 0 (at rest), the switch bits from data byte 8.
std::string r3MK2Report(unsigned pressedSwitch)
{
    std::vector<std::uint8_t> report(17, 0);
    report[0] = 1;
    if (pressedSwitch < 56)
        report[1 + 8 + pressedSwitch / 8] = std::uint8_t(1u << (pressedSwitch % 8));
    return HubvaneTest::hex(report);
}

constexpr unsigned kPlayA = 16;
constexpr unsigned kNoSwitch = 99;

class DeckoraMK2EndToEndTest : public EditorEndToEnd::SelectByHardwareTest
{
protected:
    VX::IController* editor() const { return VX::ControllerManager::getInstance()->getControllerAtIndex(0); }

    /// Plugs the unit and waits until the editor's model holds it with the focus.
    template <class Master>
    bool plugUnit(std::uint32_t product, const std::string& serial)
    {
        m_strHandle = plugHID(product, serial);
        if (m_strHandle.empty())
            return false;
        const auto master = Master::s_pMasterInstanceModel;
        return master != nullptr &&
               pumpUntil(
                   [&] {
                       return master->getConnectedDevices() == std::map<std::string, unsigned>{{serial, 0}};
                   }) &&
               pumpUntil([&] { return editor()->getModel()->hasFocus(); });
    }

    bool input(unsigned pressedSwitch)
    {
        return channel().request("input " + m_strHandle + " " + r3MK2Report(pressedSwitch)) == "ok";
    }
};

} // namespace

TEST_F(DeckoraMK2EndToEndTest, AnR3MK2PressSelectsTheControlInTheEditorAndPlaysItsMidi)
{
    // In MIDI mode the editor's unit takes the focus whenever it asks.
    writePreferences({{"Deckora Trelkin R3 MK2 StartInMidiMode", 1u}});
    ASSERT_TRUE(start());
    SelectByHardwareTest::startEditor(s_collEndToEndR3MK2);
    ASSERT_TRUE(plugUnit<VX::DeckoraTrelkinR3MK2MasterModel>(0x1320, "R3MK2E2E")) << service().errorOutput();
    VX::Model* model = editor()->getModel();
    ASSERT_TRUE(connectHost("Deckora Trelkin R3 MK2")) << service().errorOutput();
    EXPECT_EQ(VX::ControllerManager::getInstance()->getSelectedController(), nullptr);

    // The first report is taken as the state; "ButtonPlayA" pressed and let go.
    ASSERT_TRUE(input(kNoSwitch));
    ASSERT_TRUE(input(kPlayA));
    ASSERT_TRUE(input(kNoSwitch));
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            return model->getSelectedAssignmentId().getValue() == "ButtonPlayA" &&
                   model->getMap()->getCurrentDeviceSection() == 0 &&
                   VX::ControllerManager::getInstance()->getSelectedController() == editor();
        }))
        << service().errorOutput();
    EXPECT_TRUE(hostReceived({0xB0, 0x0A, 0x7F}, 10s)) << service().errorOutput();

    // The inspector's MIDI number edit reaches the unit's template: the next press plays it.
    model->setSelectedAssignmentMidiID(11, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(input(kPlayA));
    ASSERT_TRUE(input(kNoSwitch));
    EXPECT_TRUE(hostReceived({0xB0, 0x0B, 0x7F}, 10s)) << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

TEST_F(DeckoraMK2EndToEndTest, TheR5MK2FootswitchMenuSetsTheUnitsContact)
{
    writePreferences({{"Deckora Trelkin R5 MK2 StartInMidiMode", 1u}});
    ASSERT_TRUE(start());
    SelectByHardwareTest::startEditor(s_collEndToEndR5MK2);
    ASSERT_TRUE(plugUnit<VX::DeckoraTrelkinR5MK2MasterModel>(0x1310, "R5MK2E2E")) << service().errorOutput();
    VX::Model* model = editor()->getModel();

    const auto menuOf = [](const VX::PreferencePanel& panel)
    {
        const auto found = panel.propertyWidgets().find(VX::GP::makeFourCC("FSMd"));
        return found == panel.propertyWidgets().end()
                   ? nullptr
                   : std::dynamic_pointer_cast<VX::TWL::ButtonMenu>(found->second.lock());
    };
    auto panel = editor()->getControllerPreferencePanel();
    auto menu = menuOf(*panel);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isEnabled()) << "the unit is there and in focus";
    ASSERT_EQ(menu->getText(), "Tip");
    for (const auto& item : menu->getMenuBar()->getItems())
        if (item.text == "Ring")
            item.action();

    std::uint32_t contact = 0;
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&] {
            return model->getController()->getUIntProperty(VX::GP::makeFourCC("FSMd"), contact) &&
                   contact == 1;
        }))
        << contact << "\n"
        << service().errorOutput();
    auto again = editor()->getControllerPreferencePanel();
    ASSERT_NE(menuOf(*again), nullptr);
    EXPECT_EQ(menuOf(*again)->getText(), "Ring");
    EXPECT_TRUE(stop()) << service().errorOutput();
}

} // namespace DeckoraTrelkinMK2EndToEndTests
