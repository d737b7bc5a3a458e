// The Grovelle Halvar editor on the real service, select-by-hardware on: a press selects the controller
// and the pressed control and plays the editor's template on the unit's virtual port, an edited MIDI
// number plays at the next press; with the preferences on the Halvar's page a knob cap's touch lights the
// "Knobs" row, and the row's setting is what the unit answers afterwards.
#include "EditorEndToEndFixture.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/PreferenceWidget.h"
#include "vx/mapwright/SliderWithLabel.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/Slider.h"
#include "vx/uia/EventData.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace GrovelleHalvarEndToEndTests
{
namespace
{

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using EditorEndToEnd::controllerNamed;
using EditorEndToEnd::unitStates;
using HubvaneTest::hex;

constexpr std::uint16_t kHalvarProduct = 0x1300;
constexpr unsigned kMute = 36;
/// The touch contact of the first knob's cap.
constexpr unsigned kCap1 = 88;
constexpr std::uint32_t kETSn = VX::GP::makeFourCC("ETSn");

/// Input report 1 of the Halvar (32 data bytes) with the switches held, counted from data byte 0.
Bytes halvarReport(std::initializer_list<unsigned> switches)
{
    Bytes report(33, 0);
    report[0] = 1;
    for (unsigned s : switches)
        report[1 + s / 8] |= std::uint8_t(1u << (s % 8));
    return report;
}

class GrovelleHalvarEndToEndTest : public EditorEndToEnd::EditorEndToEndTest
{
protected:
    void SetUp() override
    {
        EditorEndToEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The editor's preferences, open as the program's start-up opens them (in the fixture's folders):
        // the picture's firmware notice reads them.
        VX::GP::Registry2::init();
        ASSERT_TRUE(VX::GP::Registry::init("Mapwright", "Mapwright"));
        m_bRegistry = true;
    }
    void TearDown() override
    {
        // The editor's window goes while the toolkit still runs.
        if (m_pApp)
            m_pApp->attachMainWindow(nullptr);
        EditorEndToEndTest::TearDown();
        if (m_bRegistry)
        {
            VX::GP::Registry::deInit();
            VX::GP::Registry2::deInit();
        }
    }

    /// The editor with the Halvar's controller, its picture shown and a virtual Halvar present and in
    /// focus; null with a failure otherwise.
    VX::IController* startWithHalvar()
    {
        if (!start())
            return nullptr;
        makeControllers(programRow("Grovelle Halvar"));
        openMainWindow();
        VX::IController* halvar = controllerNamed("Grovelle Halvar");
        if (halvar == nullptr)
        {
            ADD_FAILURE() << "no controller Grovelle Halvar";
            return nullptr;
        }
        const std::string answer = channel().request(
            "plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
            " product=" + std::to_string(kHalvarProduct) + " version=0x0100 serial=HALVARE2E");
        if (answer.rfind("ok ", 0) != 0)
        {
            ADD_FAILURE() << answer;
            return nullptr;
        }
        m_strHandle = answer.substr(3);
        VX::Model& model = *halvar->getModel();
        if (!handleEventsUntil([&] { return model.isDeviceAvailable() && model.hasFocus(); }))
        {
            ADD_FAILURE() << unitStates() << "\n" << service().errorOutput();
            return nullptr;
        }
        // The unit's first input is taken as its state.
        if (!VX::GP::Testing::waitUntil([&] { return input({}); }, 10s))
        {
            ADD_FAILURE() << "the unit takes no input\n" << service().errorOutput();
            return nullptr;
        }
        return halvar;
    }
    bool input(std::initializer_list<unsigned> switches)
    {
        return channel().request("input " + m_strHandle + " " + hex(halvarReport(switches))) == "ok";
    }
    /// The press selects the controller and the control in the editor.
    bool selects(VX::IController* controller, const char* control)
    {
        return handleEventsUntil(
            [&]
            {
                return VX::ControllerManager::getInstance()->getSelectedController() == controller &&
                       controller->getModel()->isAssignmentSelected(control);
            });
    }

    /// The editor's main window on the application; `whileOpen` runs while its preferences dialog is open.
    void openPreferences(const std::function<void(VX::PreferenceWidget&)>& whileOpen)
    {
        auto window = std::make_unique<VX::MapwrightWindow>([this] { m_pApp->handleHWEvents(); });
        VX::MapwrightWindow& main = *window;
        main.setModalRunner(
            [&](VX::TWL::Dialog&, const VX::UIA::Dialog::CreateData&)
            {
                whileOpen(*main.getPreferenceWidget());
                return true;
            });
        m_pApp->attachMainWindow(std::move(window));
        main.showPreferencesDialog();
    }

    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
    bool m_bRegistry = false;
};

} // namespace

TEST_F(GrovelleHalvarEndToEndTest, MuteSelectsItsControlAndPlaysTheEditedNumber)
{
    VX::IController* halvar = startWithHalvar();
    ASSERT_NE(halvar, nullptr);
    EXPECT_TRUE(m_pApp->getSelectByHardware());
    VX::Model& model = *halvar->getModel();
    ASSERT_TRUE(connectHost("Grovelle Halvar Virtual")) << service().errorOutput();

    ASSERT_TRUE(input({kMute}));
    EXPECT_TRUE(hostReceivedWhileHandling({0xB0, 0x7A, 0x7F})) << service().errorOutput();
    EXPECT_TRUE(selects(halvar, "ButtonMute")) << "the press selects the unit's controller and its control";
    EXPECT_EQ(halvar->getDisplayName(), "Grovelle Halvar");

    ASSERT_TRUE(input({}));
    model.setSelectedAssignmentMidiID(20, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(input({kMute}));
    EXPECT_TRUE(hostReceivedWhileHandling({0xB0, 0x14, 0x7F})) << service().errorOutput();
}

TEST_F(GrovelleHalvarEndToEndTest, OnItsPreferencesPageACapTouchLightsTheKnobsRowWhoseSettingTheUnitAnswers)
{
    VX::IController* halvar = startWithHalvar();
    ASSERT_NE(halvar, nullptr);
    VX::Model& model = *halvar->getModel();

    bool opened = false;
    openPreferences(
        [&](VX::PreferenceWidget& preferences)
        {
            opened = true;
            // The user clicks the Halvar's tab, the first after "General".
            auto& tab = *preferences.getTabButtons().at(1);
            ASSERT_EQ(tab.getText(), "Grovelle Halvar");
            VX::UIA::MouseEventData click;
            tab.onMouse(VX::TWL::Widget::eMouseClick + 1, &click);
            VX::PreferencePanel* panel = preferences.getShownPanel();
            ASSERT_NE(panel, nullptr);
            const auto knobs = panel->propertyWidget<VX::SliderWithLabel>(kETSn);
            ASSERT_NE(knobs, nullptr);
            ASSERT_TRUE(knobs->isEnabled()) << "the unit is present and in focus";
            const auto active = [&]
            {
                const std::string* value = knobs->getValueLabel()->getAttribute("ShowActive");
                return value ? *value : "<none>";
            };

            ASSERT_TRUE(input({kCap1}));
            EXPECT_TRUE(handleEventsUntil([&] { return active() == "true"; })) << active();
            ASSERT_TRUE(input({}));
            EXPECT_TRUE(handleEventsUntil([&] { return active() == "false"; })) << active();

            // "Knobs" moved to 5 and left there: the unit answers 5 once the row has reported it.
            std::uint32_t level = 0;
            ASSERT_TRUE(model.getController()->getUIntProperty(kETSn, level)) << service().errorOutput();
            ASSERT_NE(level, 5u) << "the unit starts elsewhere";
            knobs->getSlider()->setValue(5, true);
            EXPECT_TRUE(VX::GP::Testing::waitUntil(
                [&]
                {
                    knobs->onTimer();
                    return model.getController()->getUIntProperty(kETSn, level) && level == 5;
                },
                10s))
                << level;
        });
    EXPECT_TRUE(opened);
}

} // namespace GrovelleHalvarEndToEndTests
