// The keyboard editor on the real service: an arriving L49 joins the instance model of its ID with the
// focus (the editor's MIDI-role client, so the keyboard stays in MIDI mode and plays its own zones), a
// turned knob selects itself in the editor, and a key-zone edit reaches the keys through the service.
#include "EditorEndToEndFixture.h"
#include "vx/gp/Message.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"
#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/SonavexTrelkinController.h"
#include "vx/mapwright/SonavexTrelkinControllerPreferencePanel.h"
#include "vx/mapwright/SonavexTrelkinModels.h"
#include "vx/mapwright/SonavexTrelkinWidget.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/uia/EventData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace SonavexTrelkinEndToEndTests
{
namespace
{

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using HubvaneTest::hex;

/// The keyboards' editor controller as a device editor declares one: the framework's controller over the
/// master and the instance model of its id, with a plain picture (the keyboard's own picture is not the
/// subject here).
class KeyboardController
    : public VX::IControllerWithMCSModelsAndWidget<VX::SonavexTrelkinMasterModel,
                                                   VX::SonavexTrelkinInstanceModel, VX::ControllerWidget>
{
public:
    using IControllerWithMCSModelsAndWidget::IControllerWithMCSModelsAndWidget;
    std::string getName() const override { return "Sonavex Trelkin L"; }
    std::shared_ptr<VX::PreferencePanel> getControllerPreferencePanel() const override { return {}; }
};

std::unique_ptr<VX::IController> makeKeyboardController(unsigned instanceId)
{
    return std::make_unique<KeyboardController>(instanceId);
}

const std::vector<VX::tControllerModelBinding> s_collKeyboardRow = {
    {"Sonavex Trelkin L", 4, &makeKeyboardController}};

/// The keyboard's flash block (report 0xD0): version 1, product 0x1350, device ID 0.
std::string keyboardFlash()
{
    Bytes block(32, 0xFF);
    const Bytes header{0x01, 0x00, 0x50, 0x13, 0x00, 127, 10};
    std::copy(header.begin(), header.end(), block.begin());
    return hex(block);
}

/// Input report 1 of the keyboard (37 data bytes): the switches held from data byte 0, the eight endless
/// knobs' counters as little-endian words from data byte 6 (each at 500, knob 3 at `knob3`), root key 48.
std::string keyboardInput(std::initializer_list<unsigned> switches, std::uint16_t knob3 = 500)
{
    Bytes report(38, 0);
    report[0] = 1;
    for (unsigned s : switches)
        report[1 + s / 8] |= std::uint8_t(1u << (s % 8));
    for (std::size_t knob = 0; knob < 8; ++knob)
    {
        const std::uint16_t counter = knob == 2 ? knob3 : 500;
        report[1 + 6 + 2 * knob] = std::uint8_t(counter);
        report[1 + 7 + 2 * knob] = std::uint8_t(counter >> 8);
    }
    report[37] = 48;
    return hex(report);
}

Bytes fromHex(const std::string& text)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(std::uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

class SonavexTrelkinEndToEndTest : public EditorEndToEnd::EditorEndToEndTest
{
protected:
    /// The reports of this id written to the keyboard, oldest first.
    std::vector<Bytes> reportsWritten(const std::string& id)
    {
        std::vector<Bytes> reports;
        std::istringstream words(channel().request("writes " + m_strHandle));
        std::string word;
        const std::string prefix = "output:" + id + ":";
        while (words >> word)
            if (word.rfind(prefix, 0) == 0)
                reports.push_back(fromHex(word.substr(prefix.size())));
        return reports;
    }
    bool input(std::initializer_list<unsigned> switches, std::uint16_t knob3 = 500)
    {
        return channel().request("input " + m_strHandle + " " + keyboardInput(switches, knob3)) == "ok";
    }
    /// Plugs a virtual L49 of the firmware version with the serial number; false when the service refuses.
    bool plugKeyboard(unsigned version, const std::string& serial)
    {
        const std::string answer = channel().request(
            "plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
            " product=" + std::to_string(VX::SonavexTrelkinModelBase::kProductID) +
            " version=" + std::to_string(version) + " serial=" + serial + " feature=0xD0:" + keyboardFlash());
        if (answer.rfind("ok ", 0) != 0)
            return false;
        m_strHandle = answer.substr(3);
        return true;
    }
    /// Whether the reports of this id written to the keyboard hold `expected` in this order.
    bool wroteInOrder(const std::string& id, const std::vector<Bytes>& expected)
    {
        const std::vector<Bytes> reports = reportsWritten(id);
        auto at = reports.begin();
        for (const Bytes& report : expected)
        {
            at = std::find(at, reports.end(), report);
            if (at == reports.end())
                return false;
            ++at;
        }
        return true;
    }
};

/// A button pressed with Return.
void press(VX::TWL::Button& button)
{
    button.keyAction = 1;
    VX::UIA::KeyDownEventData key;
    key.key = 5; // Return
    button.onKey(VX::UIA::eEventKeyDown, &key);
}

/// The "Recalibrate" button of the panel's section at `index` pressed with Return.
void pressRecalibrate(VX::PreferencePanel& panel, std::size_t index)
{
    const auto& row = panel.getChildren().at(index);
    ASSERT_EQ(row->getId().str(), "CalibrationRow");
    for (const auto& child : row->getChildren())
        if (auto button = std::dynamic_pointer_cast<VX::TWL::Button>(child))
            return press(*button);
    ADD_FAILURE() << "no button in the row";
}

/// The title of the message laid over the picture; empty without one.
std::string overlayTitle(const VX::TWL::Widget& picture)
{
    for (const auto& bar : picture.getChildren())
        if (bar->getId().str() == "ControllerWidgetOverlayBar")
            for (const auto& child : bar->getChildren())
                if (auto overlay = std::dynamic_pointer_cast<VX::IModalOverlay>(child))
                    return overlay->getTitleLabel()->getText();
    return std::string();
}

/// The value of the knob element's attribute `key` in the picture (the knobs are filed under page set 0).
std::string knobAttribute(VX::SonavexTrelkinWidget& picture, const std::string& knob, const char* key)
{
    const auto& elements = picture.getAssignablePageElementsForPageSet(0, 0);
    const auto found = elements.find(knob);
    if (found == elements.end())
        return "<none>";
    const std::string* value = found->second->getAttribute(key);
    return value != nullptr ? *value : std::string();
}

} // namespace

TEST_F(SonavexTrelkinEndToEndTest, AnL49JoinsInstanceZeroWithTheFocusAndASplitZoneReachesTheKeys)
{
    ASSERT_TRUE(start());
    makeControllers(s_collKeyboardRow);
    EXPECT_TRUE(m_pApp->getSelectByHardware());
    VX::IController* controller = VX::ControllerManager::getInstance()->getControllerAtIndex(0);
    ASSERT_NE(controller, nullptr);
    auto& model = dynamic_cast<VX::SonavexTrelkinModelBase&>(*controller->getModel());
    ASSERT_EQ(model.getModelInstanceID(), 0u);

    ASSERT_TRUE(plugKeyboard(60, "L49E2E")) << service().errorOutput();
    ASSERT_TRUE(handleEventsUntil([&] { return model.isDeviceAvailable() && model.hasFocus(); }))
        << "the keyboard reaches instance 0, which takes the focus\n"
        << service().errorOutput();
    // The service's own mapping client gives the focus up (A0 00 00); the editor connects in the MIDI role,
    // which serves MIDI mode: the keyboard is configured and back in MIDI mode (A0 D9 00).
    EXPECT_TRUE(handleEventsUntil(
        [&]
        {
            const auto modes = reportsWritten("a0");
            const auto left = std::find(modes.begin(), modes.end(), Bytes{0x00, 0x00});
            return left != modes.end() && modes.back() == Bytes({0xD9, 0x00});
        }))
        << "mode reports: " << channel().request("writes " + m_strHandle);
    EXPECT_EQ(model.getNumberOfKeys(), 49u);

    // The keyboard's first input is taken as its state.
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return input({}); }, 10s)) << service().errorOutput();

    // Endless knob 3 turned: the editor is told which control was touched and selects it.
    EXPECT_NE(model.getSelectedAssignmentId().getValue(), "EndlessKnob3");
    ASSERT_TRUE(input({}, 520));
    EXPECT_TRUE(handleEventsUntil(
        [&]
        {
            return model.getSelectedAssignmentId().getValue() == "EndlessKnob3" &&
                   VX::ControllerManager::getInstance()->getSelectedController() == controller;
        }))
        << "selected: " << model.getSelectedAssignmentId().getValue() << "\n"
        << service().errorOutput();

    // Zone 0..127 split at key 60; the upper zone plays on channel 4. The update thread passes the edit on
    // ('MY' 'MMap') once the edits have rested.
    model.splitKeyZone(60);
    EXPECT_EQ(model.getSelectedKeyZoneIndexes(), (std::set<std::size_t>{1}));
    EXPECT_TRUE(model.setSelectedKeyZoneChannel(4));
    EXPECT_TRUE(model.hasUnsyncedChanges());
    EXPECT_TRUE(handleEventsUntil([&] { return !model.hasUnsyncedChanges(); })) << "the edit is submitted";

    // Switches 5 and 16 together toggle the mode; with the editor's MIDI-role client holding the focus the
    // keyboard stays in MIDI mode, and its zones are those of the submitted template.
    ASSERT_TRUE(input({5, 16}, 520));
    ASSERT_TRUE(input({}, 520));
    Bytes zones;
    EXPECT_TRUE(handleEventsUntil(
        [&]
        {
            const auto reports = reportsWritten("a4");
            zones = reports.empty() ? Bytes() : reports.back();
            return zones.size() >= 16 && zones[0] == 59 && zones[8] == 127 && zones[8 + 2] == 4;
        }))
        << "the last zone report: " << hex(zones) << "\n"
        << service().errorOutput();
}

TEST_F(SonavexTrelkinEndToEndTest, TheKeyboardControllersSelectSubmitAndCalibrate)
{
    ASSERT_TRUE(start());
    makeControllers(programRow("Sonavex Trelkin L"));
    VX::ControllerManager* manager = VX::ControllerManager::getInstance();
    ASSERT_EQ(manager->getNumControllers(), 4u);
    EXPECT_EQ(manager->getControllerAtIndex(3)->getDisplayName(), "Sonavex Trelkin L - 4");
    auto& controller = dynamic_cast<VX::SonavexTrelkinController&>(*manager->getControllerAtIndex(0));
    VX::SonavexTrelkinInstanceModel& model = controller.getInstanceModel();
    openMainWindow();
    const auto picture = std::dynamic_pointer_cast<VX::SonavexTrelkinWidget>(controller.getGUI().lock());
    ASSERT_NE(picture, nullptr);

    // An L49 with firmware 68: its picture tells of the new firmware once it is laid out.
    ASSERT_TRUE(plugKeyboard(68, "L49E2F"));
    ASSERT_TRUE(handleEventsUntil([&] { return model.isDeviceAvailable() && model.hasFocus(); }))
        << service().errorOutput();
    EXPECT_EQ(model.getFirmwareVersion(), 68);
    // The notice lies over the whole main window, not over the picture alone.
    EXPECT_TRUE(handleEventsUntil(
        [&]
        {
            const auto& notice = m_pWindow->main().getErrorMessage();
            return notice && notice->getTitleLabel()->getText() == "New Features" &&
                   picture->isMessageOverlayShowing();
        }));
    EXPECT_EQ(overlayTitle(*picture), "") << "not over the picture";
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return input({}); }, 10s)) << service().errorOutput();

    // Endless knob 3 turned: the first keyboard's controller and the knob are selected.
    manager->selectController(1);
    ASSERT_TRUE(input({}, 530));
    EXPECT_TRUE(handleEventsUntil(
        [&]
        {
            const VX::IController* selected = manager->getSelectedController();
            return selected != nullptr && selected->getDisplayName() == "Sonavex Trelkin L - 1" &&
                   model.getSelectedAssignmentId().getValue() == "EndlessKnob3" &&
                   knobAttribute(*picture, "EndlessKnob3", "selected") == "true";
        }))
        << "selected: " << model.getSelectedAssignmentId().getValue() << ", knob 3 \"selected\" "
        << knobAttribute(*picture, "EndlessKnob3", "selected") << "\n"
        << service().errorOutput();

    // "Add" clicked: the update thread submits the new zone, and the keyboard plays zones 0..63 and
    // 64..127.
    press(*picture->getInsertKeyZoneButton());
    EXPECT_EQ(model.getMapHandler().getKeyZones().size(), 2u);
    EXPECT_TRUE(controller.isSubmitButtonEnabled());
    EXPECT_TRUE(handleEventsUntil([&] { return !controller.isSubmitButtonEnabled(); })) << "submitted";
    ASSERT_TRUE(input({5, 16}, 530));
    ASSERT_TRUE(input({}, 530));
    Bytes zones;
    EXPECT_TRUE(handleEventsUntil(
        [&]
        {
            const auto reports = reportsWritten("a4");
            zones = reports.empty() ? Bytes() : reports.back();
            return zones.size() >= 16 && zones[0] == 63 && zones[8] == 127;
        }))
        << "the last zone report: " << hex(zones) << "\n"
        << service().errorOutput();

    // The sustain input calibrated from the preferences: start, lower end, upper end for pedal 1.
    std::vector<std::string> asked;
    VX::GP::Message::s_showMessageFunctor = [&asked](const VX::GP::CharSequence<char>& text,
                                                     VX::GP::Message::eType, VX::GP::Message::eButton,
                                                     VX::GP::Message::eIcon, const char*)
    {
        asked.push_back(text.toString());
        return VX::GP::Message::eButtonOK;
    };
    const std::shared_ptr<VX::PreferencePanel> panel = controller.getControllerPreferencePanel();
    panel->onDeviceChange();
    pressRecalibrate(*panel, 9);
    VX::GP::Message::s_showMessageFunctor = nullptr;
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(handleEventsUntil(
        [&] {
            return wroteInOrder("f4", {Bytes{0x11, 0x01}, Bytes{0x13, 0x01}, Bytes{0x15, 0x01}});
        }))
        << channel().request("writes " + m_strHandle);
}

} // namespace SonavexTrelkinEndToEndTests
