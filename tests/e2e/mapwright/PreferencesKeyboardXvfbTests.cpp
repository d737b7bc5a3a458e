// The preferences by keyboard alone, in the default 1000x700 window on a screen of 1000x700, without a
// window manager and under openbox, with an R3 plugged on the virtual bus: the keys go through the X server
// to whichever window holds the X focus (no window is focused by the test). Ctrl+comma opens the
// preferences, which take the focus; Tab and Shift+Tab walk the page list, every switch, slider, button and
// OK of the general page and of the R3's page, each framed in the skin's focus colour; Space steps a switch
// and shows a page, the arrows move a slider, Space on a Recalibrate button opens its wizard, which takes
// the focus, walks its buttons by Tab and gives the focus back when Escape closes it; OK by Space closes
// the preferences and the main window's focus widget has the keys again. Screenshots of each step go into
// the test artefacts ("preferences-keyboard"). Built where the build makes the editor program.
#include "EditorGtkDriving.h"
#include "InProcessEditor.h"
#include "vx/hwl2/ConfigurationFile.h"
#include "vx/mapwright/ControllerChooser.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerSubscriptionMonitor.h"
#include "vx/mapwright/ICalibrationDialog.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/PreferenceWidget.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Slider.h"
#include "vx/twl/Stack.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/Window.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#ifdef VX_MAPWRIGHT_EXECUTABLE

namespace PreferencesKeyboardXvfbTests
{
namespace
{

using namespace std::chrono_literals;
using namespace EditorGtkDriving;
using VX::UIA::Testing::eWindowManager;
using VX::UIA::Testing::findVisibleWindow;
using VX::UIA::Testing::getInputFocus;
using VX::UIA::Testing::holdsInputFocus;

/// The skin's focus mark ($focus of default.css).
constexpr std::uint32_t s_nFocusColour = 0xFFF2B84Bu;

ScreenWatch s_aScreen("preferences-keyboard");

/// A key through the X server to the window that holds the X focus, as a person types it.
bool type(const std::string& key)
{
    return runProgram({"xdotool", "key", "--clearmodifiers", key}) == 0;
}

std::string describe(const VX::TWL::Widget* widget)
{
    return widget == nullptr ? "none" : widget->getClass() + "#" + widget->getId().str();
}

/// Whether the screen shows the widget of the window's pane framed in the focus colour: its top left
/// corner and the middle of its bottom edge.
bool showsFocusMark(const UIA::WindowBase& window, const VX::TWL::Widget& widget)
{
    const tScreenShot shot = captureScreen();
    const auto pixel = [&](VX::GP::Point point)
    {
        window.toScreen(point);
        if (point.x < 0 || point.y < 0 || point.x >= shot.m_nWidth || point.y >= shot.m_nHeight)
            return 0u;
        return shot.m_vecPixels[std::size_t(point.y) * std::size_t(shot.m_nWidth) + std::size_t(point.x)];
    };
    const VX::GP::Point pos = widget.getPanePos();
    const VX::GP::Point size = widget.getSize();
    return pixel(pos) == s_nFocusColour &&
           pixel(VX::GP::Point{pos.x + size.x / 2, pos.y + size.y - 1}) == s_nFocusColour;
}

/// Turns the loop until `condition` has held for half a second on end (at most 20 s).
bool holdsSteadily(const std::function<bool()>& condition)
{
    auto since = std::chrono::steady_clock::now();
    bool held = false;
    return pumpUntil(
        [&]
        {
            const bool now = condition();
            if (now && !held)
                since = std::chrono::steady_clock::now();
            held = now;
            return held && std::chrono::steady_clock::now() - since >= 500ms;
        },
        20s);
}

/// The kind of a stop as the keyboard's user meets it.
std::string kindOf(const VX::TWL::Widget& widget)
{
    if (dynamic_cast<const VX::TWL::Switcher*>(&widget) != nullptr)
        return "switch";
    if (dynamic_cast<const VX::TWL::Slider*>(&widget) != nullptr)
        return "slider";
    if (dynamic_cast<const VX::TWL::ButtonMenu*>(&widget) != nullptr)
        return "menu";
    if (dynamic_cast<const VX::TWL::Button*>(&widget) != nullptr)
        return "button";
    return widget.getClass();
}

/// The controls of a page the keyboard must reach: its switches, sliders, buttons and menus, shown.
std::vector<VX::TWL::Widget*> controlsIn(const VX::TWL::Widget& page)
{
    std::vector<VX::TWL::Widget*> controls;
    for (const auto& child : page.getChildren())
    {
        if (!child->isActive())
            continue;
        const std::string kind = kindOf(*child);
        if (kind == "switch" || kind == "slider" || kind == "button" || kind == "menu")
            controls.push_back(child.get());
        else
            for (VX::TWL::Widget* inner : controlsIn(*child))
                controls.push_back(inner);
    }
    return controls;
}

/// Ends a dialog whose visit failed, so that the test goes on to report instead of waiting for it.
class EndOnFailure
{
public:
    explicit EndOnFailure(UIA::Dialog& dialog) : m_rDialog(dialog) {}
    ~EndOnFailure()
    {
        if (::testing::Test::HasFailure())
            m_rDialog.postEndDialog();
    }
    EndOnFailure(const EndOnFailure&) = delete;
    EndOnFailure& operator=(const EndOnFailure&) = delete;

private:
    UIA::Dialog& m_rDialog;
};

class PreferencesKeyboard : public InProcessEditor::ServiceFixture,
                            public ::testing::WithParamInterface<eWindowManager>
{
protected:
    std::string shot(const std::string& name) const
    {
        return std::string(GetParam() == eWindowManager::eNone ? "no-wm-" : "openbox-") + name;
    }
};

} // namespace

TEST_P(PreferencesKeyboard, TabReachesEveryControlOfThePreferencesAndSpaceWorksThem)
{
    VX_UIA_RUN_UNDER_XVFB_WITH(1000, 700, GetParam());
    ASSERT_TRUE(start());
    VX::HWL2::ConfigurationFile::forgetConfigurationDir();
    InProcessEditor::Editor editor;
    ASSERT_TRUE(editor.isReady());
    DialogWatch& watch = editor.watch();
    InProcessEditor::EditorApp& app = editor.app();
    app.setSelectByHardware(1);

    // The first controller (not plugged) is shown: the preferences open on "General".
    VX::MapwrightWindow& window =
        editor.openWindow({"Grovelle Controller MK2", "Deckora Trelkin R3"}, 1000, 700);
    VX::ControllerManager& manager = editor.manager();
    manager.startDeviceMonitor([] {});
    ASSERT_TRUE(pumpUntil([&] { return manager.getMonitor().isSubscribed(); }, 10s));
    VX::IController& r3 = *manager.getControllerAtIndex(1);
    ASSERT_TRUE(plugR3("R3KEYS"));
    ASSERT_TRUE(
        pumpUntil([&] { return r3.getModel()->isDeviceAvailable() && r3.getModel()->hasFocus(); }, 30s))
        << service().errorOutput();
    manager.selectController(0);
    ASSERT_TRUE(pumpUntil([&] { return windowShows("Mapwright"); }, 30s));
    const std::string mainWindow = findVisibleWindow("^Mapwright$");
    ASSERT_TRUE(holdsSteadily([&] { return holdsInputFocus(mainWindow); }))
        << "the editor's window holds the keys; the focus is on " << getInputFocus();

    // A widget of the main window has the focus before the preferences open: it has it again after.
    VX::TWL::Pane& mainPane = window;
    VX::TWL::Widget& chooser = *editor.main()->getControllerChooser()->getButton();
    const std::vector<VX::TWL::Widget*> mainStops = mainPane.getFocusStops();
    ASSERT_NE(std::find(mainStops.begin(), mainStops.end(), &chooser), mainStops.end())
        << "the chooser is a stop";
    for (VX::TWL::Widget* next : mainStops)
    {
        ASSERT_TRUE(type("Tab"));
        ASSERT_TRUE(pumpUntil([&] { return mainPane.getFocusWidget() == next; }, 10s))
            << "Tab to " << describe(next) << ", the focus is on " << describe(mainPane.getFocusWidget());
        if (next == &chooser)
            break;
    }
    EXPECT_TRUE(s_aScreen.save(shot("0-main-window-chooser-focused")));

    struct tSeen
    {
        bool m_bPreferences = false;
        bool m_bWizard = false;
    } seen;
    {
        ModalVisit preferences(
            watch, [&] { return window.getPreferenceWidget() && windowShows("Preferences"); },
            [&]
            {
                seen.m_bPreferences = true;
                auto& dialog = dynamic_cast<VX::TWL::Dialog&>(*watch.getLastDialog());
                // A failure half-way leaves no dialog open behind it.
                const EndOnFailure ending(dialog);
                VX::PreferenceWidget& widget = *window.getPreferenceWidget();
                const std::string dialogWindow = findVisibleWindow("^Preferences$");
                EXPECT_TRUE(pumpUntil([&] { return holdsInputFocus(dialogWindow); }, 20s))
                    << "the preferences took the keys; the focus is on " << getInputFocus();
                VX::TWL::Pane& pane = dialog;
                const auto focus = [&] { return pane.getFocusWidget(); };
                EXPECT_EQ(focus(), nullptr) << "nothing framed before a key: " << describe(focus());

                // Tab walks the stops one by one and frames each; the stops hold `controls`, in their order.
                const auto walk = [&](const std::vector<VX::TWL::Widget*>& controls, const std::string& name)
                {
                    SCOPED_TRACE(name);
                    const std::vector<VX::TWL::Widget*> stops = pane.getFocusStops();
                    std::vector<VX::TWL::Widget*> expected;
                    // The page list first: the tabs of the devices that are there.
                    for (const auto& tab : widget.getTabButtons())
                        if (tab->isActive())
                            expected.push_back(tab.get());
                    expected.insert(expected.end(), controls.begin(), controls.end());
                    expected.push_back(findButton(widget, "OK"));
                    std::vector<std::string> named;
                    for (const VX::TWL::Widget* stop : stops)
                        named.push_back(kindOf(*stop) + " " + stop->getId().str());
                    EXPECT_EQ(stops, expected) << ::testing::PrintToString(named);
                    for (std::size_t step = 0; step < stops.size(); ++step)
                    {
                        const VX::TWL::Widget* before = focus();
                        ASSERT_TRUE(type("Tab"));
                        const auto from = std::find(stops.begin(), stops.end(), before);
                        VX::TWL::Widget* next =
                            from == stops.end() ? stops.front()
                                                : stops[std::size_t(from - stops.begin() + 1) % stops.size()];
                        ASSERT_TRUE(pumpUntil([&] { return focus() == next; }, 10s))
                            << "Tab to " << describe(next) << ", the focus is on " << describe(focus());
                        EXPECT_TRUE(pumpUntilIdle([&] { return showsFocusMark(dialog, *next); }))
                            << describe(next) << " framed in the focus colour";
                    }
                    EXPECT_TRUE(s_aScreen.save(shot(name + "-walked")));
                    // Shift+Tab goes back one stop.
                    const VX::TWL::Widget* last = focus();
                    ASSERT_TRUE(type("shift+Tab"));
                    const auto at = std::find(stops.begin(), stops.end(), last);
                    ASSERT_NE(at, stops.end());
                    VX::TWL::Widget* previous =
                        stops[std::size_t(at - stops.begin() + stops.size() - 1) % stops.size()];
                    EXPECT_TRUE(pumpUntil([&] { return focus() == previous; }, 10s)) << describe(focus());
                };
                // Tab, one stop at a time, until `target` has the focus.
                const auto tabTo = [&](const VX::TWL::Widget& target)
                {
                    const std::vector<VX::TWL::Widget*> stops = pane.getFocusStops();
                    ASSERT_NE(std::find(stops.begin(), stops.end(), &target), stops.end())
                        << describe(&target);
                    for (std::size_t steps = 0; steps < stops.size() && focus() != &target; ++steps)
                    {
                        const auto from = std::find(stops.begin(), stops.end(), focus());
                        VX::TWL::Widget* next =
                            from == stops.end() ? stops.front()
                                                : stops[std::size_t(from - stops.begin() + 1) % stops.size()];
                        ASSERT_TRUE(type("Tab"));
                        ASSERT_TRUE(pumpUntil([&] { return focus() == next; }, 10s))
                            << "Tab to " << describe(next) << ", the focus is on " << describe(focus());
                    }
                    ASSERT_EQ(focus(), &target) << describe(&target) << " reached by Tab";
                };

                // --- the general page: its three switches; Space steps one ---
                ASSERT_EQ(widget.getTabStack()->getTopIndex(), 0) << "the preferences opened on General";
                const VX::TWL::Widget& general = *widget.getTabStack()->getChildren().at(0);
                const std::vector<VX::TWL::Widget*> generalControls = controlsIn(general);
                ASSERT_EQ(generalControls.size(), 3u) << "Touch Select, Wrap, usage tracking";
                walk(generalControls, "1-general");
                auto& touchSelect = dynamic_cast<VX::TWL::Switcher&>(*generalControls.at(0));
                tabTo(touchSelect);
                const int before = touchSelect.getValue();
                ASSERT_TRUE(type("space"));
                EXPECT_TRUE(pumpUntil([&] { return touchSelect.getValue() != before; }, 10s))
                    << "Space stepped it";
                EXPECT_EQ(app.getSelectByHardware(), touchSelect.getValue() != 0) << "the setting followed";
                EXPECT_TRUE(s_aScreen.save(shot("2-touch-select-by-space")));
                ASSERT_TRUE(type("space"));
                EXPECT_TRUE(pumpUntil([&] { return touchSelect.getValue() == before; }, 10s)) << "and back";

                // --- the R3's page, shown by Space on its tab ---
                const auto& tabs = widget.getTabButtons();
                ASSERT_EQ(tabs.size(), 3u);
                tabTo(*tabs.at(2));
                ASSERT_TRUE(type("space"));
                ASSERT_TRUE(pumpUntil([&] { return widget.getTabStack()->getTopIndex() == 1; }, 10s))
                    << "Space showed the device page";
                VX::PreferencePanel* panel = widget.getShownPanel();
                ASSERT_NE(panel, nullptr);
                ASSERT_TRUE(pumpUntilIdle([&] { return s_aScreen.isNewAndSettled(); }, 30s));
                const std::vector<VX::TWL::Widget*> controls = controlsIn(*panel);
                std::vector<std::string> kinds;
                for (const VX::TWL::Widget* control : controls)
                    kinds.push_back(kindOf(*control));
                for (const char* kind : {"switch", "slider", "button"})
                    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end())
                        << "the R3's page has a " << kind << ": " << ::testing::PrintToString(kinds);
                walk(controls, "3-r3-page");

                // Space steps "Start in MIDI Mode"; Right moves a brightness slider.
                for (VX::TWL::Widget* control : controls)
                    if (auto* toggle = dynamic_cast<VX::TWL::Switcher*>(control))
                    {
                        tabTo(*toggle);
                        const int was = toggle->getValue();
                        ASSERT_TRUE(type("space"));
                        EXPECT_TRUE(pumpUntil([&] { return toggle->getValue() != was; }, 10s))
                            << describe(toggle);
                        EXPECT_EQ(toggle->isSelected(), toggle->getValue() != 0) << "it shows its state";
                    }
                for (VX::TWL::Widget* control : controls)
                    if (auto* slider = dynamic_cast<VX::TWL::Slider*>(control))
                    {
                        tabTo(*slider);
                        const int was = slider->getValue();
                        ASSERT_TRUE(type(was < slider->getMaxValue() ? "Right" : "Left"));
                        EXPECT_TRUE(pumpUntil([&] { return slider->getValue() != was; }, 10s))
                            << describe(slider);
                    }
                EXPECT_TRUE(s_aScreen.save(shot("4-r3-switch-and-slider-by-keys")));

                // Space on the left jog wheel's Recalibrate (the fifth) opens its wizard, which takes the
                // keys.
                std::vector<VX::TWL::Widget*> calibrations;
                for (VX::TWL::Widget* control : controls)
                    if (control->getId().str() == "RecalibrateButton")
                        calibrations.push_back(control);
                ASSERT_GT(calibrations.size(), 4u) << "the deck's calibration buttons";
                VX::TWL::Widget* recalibrate = calibrations[4];
                tabTo(*recalibrate);
                watch.forgetLastDialog();
                ModalVisit wizard(
                    watch,
                    [&]
                    {
                        return dynamic_cast<VX::ICalibrationDialog*>(watch.getLastDialog()) != nullptr &&
                               windowShows("Left Jog Wheel Calibration");
                    },
                    [&]
                    {
                        seen.m_bWizard = true;
                        auto& calibration = dynamic_cast<VX::ICalibrationDialog&>(*watch.getLastDialog());
                        const EndOnFailure ending(calibration);
                        const std::string wizardWindow = findVisibleWindow("^Left Jog Wheel Calibration$");
                        EXPECT_TRUE(pumpUntil([&] { return holdsInputFocus(wizardWindow); }, 20s))
                            << "the wizard took the keys; the focus is on " << getInputFocus();
                        VX::TWL::Pane& steps = calibration;
                        const std::vector<VX::TWL::Widget*> buttons = steps.getFocusStops();
                        EXPECT_GE(buttons.size(), 2u) << "CANCEL and NEXT are stops";
                        for (VX::TWL::Widget* button : buttons)
                        {
                            const VX::TWL::Widget* was = steps.getFocusWidget();
                            ASSERT_TRUE(type("Tab"));
                            EXPECT_TRUE(pumpUntil([&] { return steps.getFocusWidget() == button; }, 10s))
                                << describe(steps.getFocusWidget()) << " after " << describe(was);
                            EXPECT_TRUE(pumpUntilIdle([&] { return showsFocusMark(calibration, *button); }))
                                << describe(button);
                        }
                        EXPECT_TRUE(s_aScreen.save(shot("5-wizard-buttons-by-tab")));
                        ASSERT_TRUE(type("Escape"));
                    });
                ASSERT_TRUE(type("space"));
                EXPECT_TRUE(pumpUntil(
                    [&] { return wizard.visited() && !windowShows("Left Jog Wheel Calibration"); }, 60s))
                    << "Space opened the wizard and Escape closed it";
                // Without a window manager the X server passes the focus through the window under the pointer
                // on its way back: the window hears of it twice.
                EXPECT_TRUE(
                    holdsSteadily([&] { return holdsInputFocus(dialogWindow) && focus() == recalibrate; }))
                    << "the keys went back to the preferences and to their Recalibrate button: the focus is "
                       "on "
                    << getInputFocus() << ", " << describe(focus());

                // OK by Space closes the preferences.
                tabTo(*findButton(widget, "OK"));
                EXPECT_TRUE(s_aScreen.save(shot("6-ok-focused")));
                ASSERT_TRUE(type("space"));
            });
        ASSERT_TRUE(type("ctrl+comma"));
        EXPECT_TRUE(pumpUntil([&] { return preferences.visited() && !window.getPreferenceWidget(); }, 180s))
            << "Ctrl+comma opened the preferences and OK closed them";
    }
    EXPECT_TRUE(seen.m_bPreferences);
    EXPECT_TRUE(seen.m_bWizard);
    EXPECT_TRUE(
        holdsSteadily([&] { return holdsInputFocus(mainWindow) && mainPane.getFocusWidget() == &chooser; }))
        << "the keys went back to the main window and its chooser; the focus is on " << getInputFocus()
        << ", " << describe(mainPane.getFocusWidget());
    EXPECT_TRUE(pumpUntilIdle([&] { return showsFocusMark(window, chooser); })) << "framed again";
    EXPECT_TRUE(s_aScreen.save(shot("7-back-in-the-main-window")));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, PreferencesKeyboard,
                         ::testing::Values(eWindowManager::eNone, eWindowManager::eOpenbox),
                         [](const ::testing::TestParamInfo<eWindowManager>& info) {
                             return info.param == eWindowManager::eNone ? std::string("NoWindowManager")
                                                                        : std::string("Openbox");
                         });

} // namespace PreferencesKeyboardXvfbTests

#endif // VX_MAPWRIGHT_EXECUTABLE
