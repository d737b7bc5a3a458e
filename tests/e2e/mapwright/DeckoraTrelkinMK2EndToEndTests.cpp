// The second-generation decks' editors on the real service (its own process, virtual USB devices) and a
// private JACK server, select-by-hardware on: a virtual R3 MK2's press selects the controller and the
// control in the editor and marks it on the unit's picture; the editor's map handler plays the template's
// MIDI to the host, and an edit of the MIDI number reaches the next press; a knob wizard stores the new ends
// in the unit's user data, a cancelled one nothing; the R5 MK2's footswitch menu sets the unit's contact and
// shows it again.
#include "SelectByHardwareFixture.h"
#include "vx/mapwright/testing/CalibrationWizardView.h"
#include "vx/mapwright/testing/PictureTree.h"

#include "vx/gp/FourCC.h"
#include "vx/hwl2/Controller.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Widget.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Controller.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/MenuBar.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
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

/// Input report 2 of the R3 MK2: the encoders in data bytes 0-3, then one little-endian word per
/// potentiometer; potentiometer 9 at `value`, the others at 0.
std::string r3MK2Poti9Report(std::uint16_t value)
{
    std::vector<std::uint8_t> report(51, 0);
    report[0] = 2;
    report[1 + 4 + 2 * 9] = std::uint8_t(value);
    report[1 + 4 + 2 * 9 + 1] = std::uint8_t(value >> 8);
    return HubvaneTest::hex(report);
}

/// The little-endian word at `offset` of a hex text; -1 when it is too short.
int wordOf(const std::string& hex, std::size_t offset)
{
    if (hex.size() < 2 * (offset + 2))
        return -1;
    return std::stoi(hex.substr(2 * offset, 2), nullptr, 16) |
           (std::stoi(hex.substr(2 * offset + 2, 2), nullptr, 16) << 8);
}

/// The "selected" attribute of the shown R3 MK2 picture's element of `name`; "<none>" without one.
std::string selectedOnPicture(const VX::ControllerWidget* shown, const std::string& name)
{
    const auto* picture = dynamic_cast<const VX::DeckoraTrelkinR3MK2Widget*>(shown);
    if (picture == nullptr)
        return "<no R3 MK2 picture>";
    for (const VX::AssignableWidgetBase* element : PictureTree::childElements(*picture->getMainPanel()))
        if (element->getAssignmentName() == name)
            return PictureTree::attribute(*element, "selected");
    return "<no element>";
}

constexpr unsigned kCueA = 17;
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

    bool m_bCueNext = false;

    bool input(unsigned pressedSwitch)
    {
        return channel().request("input " + m_strHandle + " " + r3MK2Report(pressedSwitch)) == "ok";
    }

    /// Moves potentiometer 9 to `value` and waits until the service took it: the unit's reports are
    /// handled in order, so a press after it that reaches the editor comes after it. The press alternates
    /// between "ButtonPlayA" and "ButtonCueA": a control touched again is not reported again.
    bool movePoti9(std::uint16_t value)
    {
        VX::Model* model = editor()->getModel();
        m_bCueNext = !m_bCueNext;
        const unsigned marker = m_bCueNext ? kCueA : kPlayA;
        const char* name = m_bCueNext ? "ButtonCueA" : "ButtonPlayA";
        return channel().request("input " + m_strHandle + " " + r3MK2Poti9Report(value)) == "ok" &&
               input(marker) && input(kNoSwitch) &&
               pumpUntil([&] { return model->getSelectedAssignmentId().getValue() == name; });
    }

    /// A request with an answer on the port of the unit's editor model: the service has handled every
    /// request the editor sent it before, the one-way calibration steps too.
    bool settle()
    {
        std::uint32_t value = 0;
        VX::HWL2::Controller* controller = editor()->getModel()->getController();
        return controller != nullptr && controller->getUIntProperty(VX::GP::makeFourCC("LED1"), value);
    }

    /// The hex texts of the user data reports 0xD0 the unit was given, in order.
    std::vector<std::string> userDataWrites()
    {
        std::istringstream words(channel().request("writes " + m_strHandle));
        std::vector<std::string> found;
        std::string word;
        const std::string prefix = "feature:d0:";
        while (words >> word)
            if (word.rfind(prefix, 0) == 0)
                found.push_back(word.substr(prefix.size()));
        return found;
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
    // The editor showed nothing, so it shows the arriving device.
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const VX::IController* shown = VX::ControllerManager::getInstance()->getSelectedController();
            return shown != nullptr && shown->getModel() == model;
        }));

    // The first report is taken as the state; "ButtonPlayA" pressed and let go.
    ASSERT_TRUE(settle()) << service().errorOutput();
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
    // The unit's picture shows the left side with the control marked.
    std::string marked;
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            marked = selectedOnPicture(m_pMain->getShownPicture().get(), "ButtonPlayA");
            return marked == "true";
        }))
        << marked;
    if (const auto shown = m_pMain->getShownPicture())
    {
        EXPECT_EQ(shown->getCurrentSection(), 0u);
        EXPECT_EQ(selectedOnPicture(shown.get(), "ButtonCueA"), "false");
    }
    EXPECT_TRUE(hostReceived({0xB0, 0x0A, 0x7F}, 10s)) << service().errorOutput();

    // The inspector's MIDI number edit reaches the unit's template: the next press plays it.
    model->setSelectedAssignmentMidiID(11, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(settle()) << service().errorOutput();
    ASSERT_TRUE(input(kPlayA));
    ASSERT_TRUE(input(kNoSwitch));
    EXPECT_TRUE(hostReceived({0xB0, 0x0B, 0x7F}, 10s)) << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

TEST_F(DeckoraMK2EndToEndTest, AnR3MK2EffectKnobsRunStoresTheNewEndsAndACancelledRunStoresNothing)
{
    writePreferences({{"Deckora Trelkin R3 MK2 StartInMidiMode", 1u}});
    ASSERT_TRUE(start());
    SelectByHardwareTest::startEditor(s_collEndToEndR3MK2);
    ASSERT_TRUE(plugUnit<VX::DeckoraTrelkinR3MK2MasterModel>(0x1320, "R3MK2Cal")) << service().errorOutput();
    ASSERT_TRUE(input(kNoSwitch));
    VX::UIA::Testing::ScopedHeadlessBackend backend;

    // Potentiometer 9 (the first effect knob) at 500 on the first page, 3600 on the second, 2048 on the
    // centre page.
    ASSERT_TRUE(movePoti9(500)) << service().errorOutput();
    ASSERT_EQ(channel().request("clear-writes " + m_strHandle), "ok");
    std::vector<std::string> pages;
    backend->setModalHook(
        [&](VX::UIA::Testing::HeadlessWindowImpl& window)
        {
            const CalibrationWizard::WizardView view(window);
            pages.push_back(view.message());
            // A page's step reaches the service before the knob turns, as the user's hand comes after it.
            EXPECT_TRUE(settle()) << service().errorOutput();
            EXPECT_TRUE(movePoti9(3600));
            view.press("NEXT");
            EXPECT_TRUE(settle()) << service().errorOutput();
            EXPECT_TRUE(movePoti9(2048));
            view.press("NEXT");
            view.press("NEXT");
            pages.push_back(view.message());
            view.press("FINISH");
        });
    editor()->recalibratePotiGroup(0);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1], "The calibration completed successfully.");
    // Each knob of the group ends its run with its own request, and each may store: only once the
    // service answered a request sent after all of them is the last write the final one.
    ASSERT_TRUE(settle()) << service().errorOutput();
    const std::vector<std::string> written = userDataWrites();
    ASSERT_FALSE(written.empty()) << service().errorOutput();
    EXPECT_EQ(wordOf(written.back(), 12), 500) << ::testing::PrintToString(written);
    EXPECT_EQ(wordOf(written.back(), 16), 3600) << ::testing::PrintToString(written);

    // Cancelled: the unit's values come back and nothing is stored.
    ASSERT_EQ(channel().request("clear-writes " + m_strHandle), "ok");
    backend->setModalHook([&](VX::UIA::Testing::HeadlessWindowImpl& window)
                          { CalibrationWizard::WizardView(window).press("CANCEL"); });
    editor()->recalibratePotiGroup(0);
    backend->setModalHook(nullptr);
    // A request answered after them: the client's requests are handled in order.
    std::uint32_t level = 0;
    EXPECT_TRUE(editor()->getModel()->getController()->getUIntProperty(VX::GP::makeFourCC("LED1"), level));
    EXPECT_EQ(userDataWrites(), std::vector<std::string>{});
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
    { return panel.propertyWidget<VX::TWL::ButtonMenu>(VX::GP::makeFourCC("FSMd")); };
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
