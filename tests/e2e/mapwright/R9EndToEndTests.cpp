// The editor's R9 on the real service (its own process, virtual USB devices) and a private JACK server,
// select-by-hardware on: a virtual R9 (0x1370, its displays' bulk interface and its HID controls) joins the
// editor's R9 model; pressing a control selects it in the editor and the editor's map handler plays the
// template's MIDI to the host; an edit of the MIDI number reaches the next press; the knob and fader wizard
// reports success only when the service took every finish request. With the mixer picked on the picture's
// strip, the crossfader selects its element on the picture; the device page's sliders reach the unit and
// closing the page stores them in its flash.
#include "SelectByHardwareFixture.h"
#include "vx/mapwright/testing/CalibrationWizardView.h"

#include "vx/gp/FourCC.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/DisplayGenericHID.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinR9Bindings.h"
#include "vx/mapwright/DeckoraTrelkinR9Controller.h"
#include "vx/mapwright/DeckoraTrelkinR9ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinR9Widget.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/PreferenceWidget.h"
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/twl/Button.h"
#include "vx/twl/Slider.h"
#include "vx/uia/Dialog.h"
#include "vx/uia/EventData.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace R9EndToEndTests
{
namespace
{

using namespace std::chrono_literals;

const std::vector<VX::tControllerModelBinding> s_collEndToEndR9 = {
    {"Deckora Trelkin R9", 1, &VX::makeDeckoraTrelkinR9Controller},
};

/// Input report 1 of the R9 (40 data bytes): the switch bits from data byte 3; only `pressedSwitch` down.
std::string r9Report(unsigned pressedSwitch)
{
    std::vector<std::uint8_t> report(41, 0);
    report[0] = 1;
    if (pressedSwitch < 8 * 37)
        report[1 + 3 + pressedSwitch / 8] = std::uint8_t(1u << (pressedSwitch % 8));
    return HubvaneTest::hex(report);
}

/// "BtnPlayButtonLeft".
constexpr unsigned kPlayLeft = 44;
constexpr unsigned kNoSwitch = 8 * 37;

/// The largest input report of the R9, report 2 with its id.
constexpr unsigned kAnalogReportBytes = 1 + 108;

/// Input report 2 of the R9 (108 data bytes): the eight endless knobs still, then its 46 potentiometers
/// (ids 8-53) as little-endian words, all centred but the crossfader (potentiometer 20, data bytes 40-41).
std::string r9Analog(std::uint16_t crossfader)
{
    std::vector<std::uint8_t> report(kAnalogReportBytes, 0);
    report[0] = 2;
    for (std::size_t p = 0; p < 46; ++p)
    {
        const std::uint16_t value = p + 8 == 20 ? crossfader : 2048;
        report[1 + 16 + 2 * p] = std::uint8_t(value);
        report[1 + 17 + 2 * p] = std::uint8_t(value >> 8);
    }
    return HubvaneTest::hex(report);
}

/// The settings report of a 480 x 272 display, as "feature=" of the plug command.
std::string displayFeature(unsigned display)
{
    return " feature=" + std::to_string(0xF8 + display) + ":e0011001006000503c00";
}

/// The select-by-hardware editor with the R9 alone; its wizards run headless.
class R9EndToEndTest : public EditorEndToEnd::SelectByHardwareTest
{
protected:
    void startEditor() { SelectByHardwareTest::startEditor(s_collEndToEndR9); }

    /// Plugs the R9: its displays' vendor interface, then its controls; false with a failure when refused.
    /// `flash`: the unit's user data reports (0xD0, 0xD1) are erased, so the service may write them.
    bool plugR9(bool flash = false)
    {
        const std::string vendor = std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId());
        const std::string product = std::to_string(0x1370);
        std::string answer = channel().request(
            "plug usb vendor=" + vendor + " product=" + product + " serial=R9E2E interface=" +
            std::to_string(VX::HWL2::Display::GenericHID::s_nBulkSubclass) + ":3:0x02b");
        if (answer.rfind("ok ", 0) != 0)
        {
            ADD_FAILURE() << answer;
            return false;
        }
        answer = channel().request(
            "plug hid vendor=" + vendor + " product=" + product +
            " version=0x0100 serial=R9E2E max-input=" + std::to_string(kAnalogReportBytes) +
            displayFeature(0) + displayFeature(1) + (flash ? erasedFlash() : std::string()));
        if (answer.rfind("ok ", 0) != 0)
        {
            ADD_FAILURE() << answer;
            return false;
        }
        m_strHandle = answer.substr(3);
        return true;
    }
    static std::string erasedFlash()
    {
        const std::string erased(2 * 256, 'f');
        return " feature=" + std::to_string(0xD0) + ":" + erased + " feature=" + std::to_string(0xD1) + ":" +
               erased;
    }
    bool analog(std::uint16_t crossfader)
    {
        return channel().request("input " + m_strHandle + " " + r9Analog(crossfader)) == "ok";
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
    /// An answered request on the port of the editor's R9: the service has handled every request the
    /// editor sent it before.
    bool settle(std::uint32_t& onLevel)
    {
        VX::HWL2::Controller* controller = r9()->getModel()->getController();
        return controller != nullptr && controller->getUIntProperty(VX::GP::makeFourCC("LED1"), onLevel);
    }
    bool input(unsigned pressedSwitch)
    {
        return VX::GP::Testing::waitUntil(
            [&] { return channel().request("input " + m_strHandle + " " + r9Report(pressedSwitch)) == "ok"; },
            10s);
    }
    VX::DeckoraTrelkinR9Controller* r9() const
    {
        return static_cast<VX::DeckoraTrelkinR9Controller*>(
            VX::ControllerManager::getInstance()->getControllerAtIndex(0));
    }

    /// Runs the wizard of group 3, pressing `presses`; `before` runs before the press of its index. The
    /// page shown after each press.
    std::vector<std::string> calibrate(const std::vector<std::string>& presses,
                                       const std::function<void(std::size_t)>& before)
    {
        std::vector<std::string> pages;
        m_aBackend->setModalHook(
            [&](VX::UIA::Testing::HeadlessWindowImpl& window)
            {
                const CalibrationWizard::WizardView view(window);
                for (std::size_t i = 0; i < presses.size(); ++i)
                {
                    before(i);
                    view.press(presses[i]);
                    pages.push_back(view.message());
                }
                if (::testing::Test::HasFailure())
                    dynamic_cast<VX::UIA::Dialog&>(window.getWindow()).postEndDialog();
            });
        r9()->recalibratePotiGroup(3);
        m_aBackend->setModalHook(nullptr);
        return pages;
    }

    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
};

/// The element ids under `widget` whose "selected" is "true", among the shown widgets only.
void collectShownSelected(const VX::TWL::Widget& widget, std::vector<std::string>& ids)
{
    if (!widget.isVisible() || !widget.isActive())
        return;
    if (const auto* element = dynamic_cast<const VX::AssignableWidgetBase*>(&widget))
        if (const std::string* selected = element->getAttribute("selected"); selected && *selected == "true")
            ids.push_back(element->getAssignmentName());
    for (const auto& child : widget.getChildren())
        collectShownSelected(*child, ids);
}

/// The control ids of the visible selection frames under `widget`.
void collectFramed(const VX::TWL::Widget& widget, std::vector<std::string>& ids)
{
    if (widget.getId().str() == "SelectionWidget" && widget.isVisible())
        if (const std::string* id = widget.getAttribute("AssignmentId"))
            ids.push_back(*id);
    for (const auto& child : widget.getChildren())
        collectFramed(*child, ids);
}

/// Whether the crossfader's element on the mixer is the one control selected and framed on screen; what
/// is, in `seen`.
bool onlyTheCrossfaderIsSelectedAndFramed(const VX::TWL::Widget& main, std::string& seen)
{
    std::vector<std::string> selected;
    std::vector<std::string> framed;
    collectShownSelected(main, selected);
    collectFramed(main, framed);
    seen = testing::PrintToString(selected) + " " + testing::PrintToString(framed);
    const std::vector<std::string> crossfader{"XfdCrossfaderMixer"};
    return selected == crossfader && framed == crossfader;
}

} // namespace

TEST_F(R9EndToEndTest, APressSelectsTheControlPlaysItsMidiAndTheWizardNeedsTheService)
{
    // In MIDI mode the editor's unit takes the focus whenever it asks.
    writePreferences({{"Deckora Trelkin R9 StartInMidiMode", 1u}});
    ASSERT_TRUE(start());
    startEditor();
    VX::Model* model = r9()->getModel();
    ASSERT_TRUE(plugR9());
    ASSERT_TRUE(pumpUntil([&] { return model->isDeviceAvailable() && model->hasFocus(); }))
        << service().errorOutput();
    ASSERT_TRUE(connectHost("Deckora Trelkin R9")) << service().errorOutput();

    ASSERT_TRUE(input(kNoSwitch));
    ASSERT_TRUE(input(kPlayLeft));
    ASSERT_TRUE(input(kNoSwitch));
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            return model->getSelectedAssignmentId().getValue() == "BtnPlayButtonLeft" &&
                   VX::ControllerManager::getInstance()->getSelectedController() == r9();
        }))
        << service().errorOutput();
    EXPECT_TRUE(hostReceived({0xB0, 0x0A, 0x7F}, 10s)) << service().errorOutput();

    // The inspector's MIDI number edit reaches the device's template: the next press plays it.
    model->setSelectedAssignmentMidiID(20, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(input(kPlayLeft));
    ASSERT_TRUE(input(kNoSwitch));
    EXPECT_TRUE(hostReceived({0xB0, 0x14, 0x7F}, 10s)) << service().errorOutput();

    const std::vector<std::string> run = {"NEXT", "NEXT", "FINISH"};
    EXPECT_EQ(calibrate(run, [](std::size_t) {}).at(1), "The calibration completed successfully.")
        << service().errorOutput();
    // The service goes before the finish request: no success.
    EXPECT_EQ(calibrate(run,
                        [&](std::size_t pressed)
                        {
                            if (pressed == 1)
                            {
                                EXPECT_TRUE(stop());
                            }
                        })
                  .at(1),
              "Recalibration failed. Please try again.");
}

TEST_F(R9EndToEndTest, ATouchOnAControlOfAHiddenSectionShowsThatSection)
{
    writePreferences({{"Deckora Trelkin R9 StartInMidiMode", 1u}});
    ASSERT_TRUE(start());
    startEditor();
    VX::Model* model = r9()->getModel();
    ASSERT_TRUE(plugR9());
    ASSERT_TRUE(pumpUntil([&] { return model->isDeviceAvailable() && model->hasFocus(); }))
        << service().errorOutput();
    const auto picture = std::dynamic_pointer_cast<VX::DeckoraTrelkinR9Widget>(r9()->getGUI().lock());
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->getCurrentSection(), 0u) << "the left deck is shown first";

    // The crossfader lies on the mixer, which is not shown: the picture turns to the mixer, where its
    // element is selected, framed and drawn.
    std::uint32_t level = 0;
    ASSERT_TRUE(settle(level)) << service().errorOutput();
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return analog(2048); }, 10s));
    ASSERT_TRUE(analog(4095));
    std::string seen;
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const bool crossfader = onlyTheCrossfaderIsSelectedAndFramed(*m_pMain, seen);
            return picture->getCurrentSection() == 1u && crossfader;
        }))
        << picture->getCurrentSection() << " " << seen << "\n"
        << service().errorOutput();
    EXPECT_EQ(model->getCurrentDeviceSection(), 1u);

    // A press on the left deck's play button turns it back.
    ASSERT_TRUE(input(kNoSwitch));
    ASSERT_TRUE(input(kPlayLeft));
    ASSERT_TRUE(input(kNoSwitch));
    std::vector<std::string> selected;
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            selected.clear();
            collectShownSelected(*m_pMain, selected);
            return picture->getCurrentSection() == 0u && model->getCurrentDeviceSection() == 0u &&
                   selected == std::vector<std::string>{"BtnPlayButtonLeft"};
        }))
        << picture->getCurrentSection() << " " << testing::PrintToString(selected) << "\n"
        << service().errorOutput();
}

} // namespace R9EndToEndTests

namespace R9EndToEndTests
{

TEST_F(R9EndToEndTest, TheCrossfaderSelectsItsElementOnTheMixerAndThePageReachesTheUnit)
{
    writePreferences({{"Deckora Trelkin R9 StartInMidiMode", 1u}});
    ASSERT_TRUE(start());
    startEditor();
    VX::Model* model = r9()->getModel();
    ASSERT_TRUE(plugR9(true));
    ASSERT_TRUE(pumpUntil([&] { return model->isDeviceAvailable() && model->hasFocus(); }))
        << service().errorOutput();
    ASSERT_TRUE(connectHost("Deckora Trelkin R9")) << service().errorOutput();

    // The user picks the middle third of the picture's strip: the mixer.
    const auto picture = std::dynamic_pointer_cast<VX::DeckoraTrelkinR9Widget>(r9()->getGUI().lock());
    ASSERT_NE(picture, nullptr);
    auto strip =
        std::dynamic_pointer_cast<VX::ThreeEqualSectionsNavigationWidget>(picture->getNavigationWidget());
    ASSERT_NE(strip, nullptr);
    if (strip->getSize().x < 3)
        strip->setSize(VX::GP::Point{90, 18}); // no skin here: the strip has no width of its own
    VX::UIA::MouseEventData press;
    press.position = VX::GP::Point{strip->getSize().x / 2, 5};
    strip->onMouse(VX::TWL::Widget::eMousePressed + 1, &press);
    strip->onMouse(VX::TWL::Widget::eMouseReleased + 1, &press);
    ASSERT_EQ(picture->getCurrentSection(), 1u);
    ASSERT_EQ(model->getCurrentDeviceSection(), 1u);

    // The crossfader to full: its element on the mixer is selected and framed, and it plays.
    std::uint32_t level = 0;
    ASSERT_TRUE(settle(level)) << service().errorOutput();
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return analog(2048); }, 10s));
    ASSERT_TRUE(analog(4095));
    std::string seen;
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const bool crossfader = onlyTheCrossfaderIsSelectedAndFramed(*m_pMain, seen);
            return VX::ControllerManager::getInstance()->getSelectedController() == r9() && crossfader;
        }))
        << seen << "\n"
        << service().errorOutput();
    EXPECT_EQ(model->getCurrentDeviceSection(), 1u);
    EXPECT_TRUE(hostReceived({0xB4, 0x0A, 0x7F}, 10s)) << service().errorOutput();

    // The inspector's number edit reaches the unit's template: the next full move plays it.
    model->setSelectedAssignmentMidiID(11, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(settle(level));
    ASSERT_TRUE(analog(0));
    ASSERT_TRUE(analog(4095));
    EXPECT_TRUE(hostReceived({0xB4, 0x0B, 0x7F}, 10s)) << service().errorOutput();

    // The device page in the preferences dialog: the on-state slider at 10 gives the unit 54, single
    // precision; the display at 50 shows the model's report of it, 49; closing the dialog stores the
    // backlight 50 in the unit's flash (byte 6 of its first report).
    auto window = std::make_unique<VX::MapwrightWindow>([this] { m_pApp->handleHWEvents(); });
    VX::MapwrightWindow& main = *window;
    bool opened = false;
    main.setModalRunner(
        [&](VX::TWL::Dialog&, const VX::UIA::Dialog::CreateData&)
        {
            opened = true;
            VX::PreferenceWidget& preferences = *main.getPreferenceWidget();
            // The user clicks the R9's tab, the first after "General".
            auto& tab = *preferences.getTabButtons().at(1);
            EXPECT_EQ(tab.getText(), "Deckora Trelkin R9");
            VX::UIA::MouseEventData click;
            tab.onMouse(VX::TWL::Widget::eMouseClick + 1, &click);
            VX::PreferencePanel* panel = preferences.getShownPanel();
            EXPECT_NE(dynamic_cast<VX::DeckoraTrelkinR9ControllerPreferencePanel*>(panel), nullptr);
            if (panel == nullptr)
                return true;
            const auto on = panel->propertyWidget<VX::TWL::BrightSlider>(VX::GP::makeFourCC("LED1"));
            const auto display = panel->propertyWidget<VX::TWL::BrightSlider>(VX::GP::makeFourCC("DisB"));
            if (on == nullptr || display == nullptr)
            {
                ADD_FAILURE() << "no LED or display slider";
                return true;
            }
            EXPECT_TRUE(on->isEnabled()) << "the unit is there and the editor holds its focus";
            on->setValue(10, true);
            EXPECT_TRUE(settle(level));
            EXPECT_EQ(level, 54u);
            display->setValue(50, true);
            EXPECT_TRUE(settle(level));
            EXPECT_TRUE(VX::GP::Testing::waitUntil(
                [&]
                {
                    m_pApp->handleHWEvents();
                    return display->getValue() == 49;
                },
                10s))
                << "the model's report of the backlight " << display->getValue();
            EXPECT_EQ(channel().request("clear-writes " + m_strHandle), "ok");
            return true;
        });
    m_pApp->attachMainWindow(std::move(window));
    main.showPreferencesDialog();
    ASSERT_TRUE(opened);
    ASSERT_TRUE(settle(level));
    std::vector<std::string> written;
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&]
        {
            written = userDataWrites();
            return !written.empty();
        },
        10s))
        << service().errorOutput();
    ASSERT_FALSE(written.empty());
    ASSERT_GE(written.back().size(), 14u);
    EXPECT_EQ(written.back().substr(12, 2), "32") << "the backlight 50 in byte 6";
    EXPECT_TRUE(stop()) << service().errorOutput();
}

} // namespace R9EndToEndTests
