/*
 * Runs the application's preferences dialog headless and checks its tabs, controller pages, scroll
 * bar and general settings. A test prepares the models and passes a function to whileOpen, which
 * shows the dialog; the fixture's modal hook lays the dialog out, calls the function inside the
 * modal loop and clicks "OK". Device changes made on a model wait in the application until pump()
 * runs a window tick, so a test pumps before it looks at the result. The panels write their events
 * to one shared log, which tests clear to see only what follows.
 */
#include "PreferenceRig.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/Region.h"
#include "vx/gp/Registry.h"
#include "vx/gp/VersionNumber.h"
#include "vx/gp/testing/PreferenceTesting.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/PreferenceWidget.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/Lib.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Stack.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/Window.h"
#include "vx/uia/EventData.h"
#include "vx/uia/testing/HeadlessBackend.h"
#include "vx/uret/testing/UretTesting.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace PreferenceWidgetTests
{
namespace
{

using PreferenceRig::RigController;
using PreferenceRig::RigPanel;
using VX::ControllerManager;
using VX::MapwrightApp;
using VX::MapwrightWindow;
using VX::PreferenceWidget;
using VX::TWL::Widget;
using tLog = std::vector<std::string>;

// The binding table takes plain functions that receive only the unit id, so each model needs a
// function of its own that fixes the name, the unit count and whether there is a panel.
std::unique_ptr<VX::IController> makeBigPad(unsigned id)
{
    return std::make_unique<RigController>("Big Pad", 1, id, true);
}
std::unique_ptr<VX::IController> makeBare(unsigned id)
{
    return std::make_unique<RigController>("Bare", 1, id, false);
}
std::unique_ptr<VX::IController> makeQuad(unsigned id)
{
    return std::make_unique<RigController>("Quad", 4, id, true);
}

/// "Big Pad" (index 0), "Bare" without a panel (1), "Quad - 1" ... "Quad - 4" (2-5).
const std::vector<VX::tControllerModelBinding> s_collModels = {
    {"Big Pad", 1, &makeBigPad}, {"Bare", 1, &makeBare}, {"Quad", 4, &makeQuad}};
// Indices follow the order of the table. A controller's page has the same index and its tab one
// more, since "General" comes first.
constexpr unsigned kBigPad = 0;
constexpr unsigned kBare = 1;
constexpr unsigned kQuad1 = 2;
constexpr unsigned kQuad3 = 4;
constexpr unsigned kControllers = 6;

/// The editor headless with the six controllers and its main window without a native window; the
/// preferences dialog runs modally on the headless backend, and `whileOpen` acts inside its loop. Device
/// events go through the application's event pump, which the window's tick runs.
class PreferenceWidgetTest : public vx::uret::Testing::UretPreferencesFixture
{
protected:
    // Builds from the bottom up: toolkit and registry, the application, the controllers, the
    // window and last the modal hook. The models' listener and the window's tick both use the
    // application, so it has to exist before they are connected.
    void SetUp() override
    {
        UretPreferencesFixture::SetUp();
        // The toolkit (and the foundation library under it) for the dialog's widgets.
        VX::TWL::Lib::init(0x10000, 69);
        ASSERT_TRUE(VX::GP::Registry::init("Mapwright", "Mapwright"));
        m_pApp = std::make_unique<MapwrightApp>();
        ControllerManager* manager = ControllerManager::getInstance();
        manager->addSupportedControllers(s_collModels);
        ASSERT_EQ(manager->getNumControllers(), kControllers);
        for (unsigned i = 0; i < kControllers; ++i)
        {
            // Set before a dialog opens, because a panel takes over the log pointer when it is
            // built.
            controller(i).setLog(&m_vecEvents);
            // Asynchronous: the event waits in the application and is handled by its pump, not
            // inside the model's call.
            model(i).attachAsynchronousEventListener(m_pApp.get());
        }
        auto window = std::make_unique<MapwrightWindow>([this] { m_pApp->handleHWEvents(); });
        m_pWindow = window.get();
        m_pApp->attachMainWindow(std::move(window));
        // Called while showPreferencesDialog is inside its modal loop. The lambda returns nothing,
        // as the ASSERT macros require, and a failed assertion leaves only the lambda, not the
        // test.
        m_aBackend->setModalHook(
            [this](VX::UIA::Testing::HeadlessWindowImpl&)
            {
                ASSERT_NE(widget(), nullptr);
                // The dialog is reached through the widget's pane, and the pointer is good only
                // until the dialog closes.
                m_pDialog = dynamic_cast<VX::TWL::Dialog*>(widget()->getPane());
                ASSERT_NE(m_pDialog, nullptr);
                m_pDialog->VX::TWL::Pane::setSize(VX::GP::Point{700, 700});
                settle();
                if (m_fnWhileOpen)
                    m_fnWhileOpen(*widget());
                click(*m_pDialog->getRoot(), "OK");
                // Asking again for the end gives false when the click has already ended the
                // dialog; true would mean that "OK" had no effect.
                EXPECT_FALSE(m_pDialog->postEndDialog()) << "\"OK\" ended the dialog already";
            });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it goes first. The controllers follow, ahead of the
        // application that listens to their models, and the toolkit goes after everything that
        // uses it.
        m_aBackend->setModalHook(nullptr);
        ControllerManager::releaseInstance();
        m_pApp.reset();
        VX::TWL::Lib::deInit();
        UretPreferencesFixture::TearDown();
    }

    /// Opens the dialog, runs `body` while it is open and closes it with "OK".
    void whileOpen(const std::function<void(PreferenceWidget&)>& body)
    {
        // Reaches the hook through this member. The function may refer to the test's locals, so
        // the member is emptied as soon as the dialog has closed.
        m_fnWhileOpen = body;
        m_pWindow->showPreferencesDialog();
        m_fnWhileOpen = nullptr;
    }
    PreferenceWidget* widget() const { return m_pWindow->getPreferenceWidget().get(); }
    RigController& controller(unsigned index) const
    {
        return static_cast<RigController&>(
            *ControllerManager::getInstance()->getControllerAtIndex(int(index)));
    }
    PreferenceRig::RigModel& model(unsigned index) const { return controller(index).model(); }

    /// The integer another process reads from the editor's preferences; -1 when it finds none, -2 when it
    /// could not run.
    static int readInOtherProcess(const char* key)
    {
        // The value travels as the child's result, in which 250 and 251 are reserved for failure.
        // A stored 0 or 1 comes back as it is, 251 becomes -1 and a negative result -2, so only
        // values from 0 to 249 can be read this way.
        const int result = runInChild(
            [key]
            {
                // The child's registry reads the file afresh.
                VX::GP::Registry::deInit();
                if (!VX::GP::Registry::init("Mapwright", "Mapwright"))
                    return 250;
                int value = -1;
                if (!VX::GP::Registry::get(key, -1, value, VX::GP::Registry::eGetUser))
                    return 251;
                return value;
            });
        return result < 0 ? -2 : (result >= 250 ? -1 : result);
    }

    /// One tick of the main window: the application's event pump runs.
    void pump()
    {
        VX::UIA::TimerEventData tick;
        tick.timer = m_pWindow->getTickTimer();
        m_pWindow->onEvent(VX::UIA::eEventTimer, &tick);
    }
    /// The dialog's pane aligned until it has settled.
    void settle()
    {
        for (int i = 0; i < 4; ++i)
        {
            VX::GP::Region dirty;
            m_pDialog->update(dirty);
        }
    }
    /// A left click on the button.
    static void click(VX::TWL::Button& button)
    {
        VX::UIA::MouseEventData data;
        // The button number is added to the click code; 1 is the left button.
        button.onMouse(Widget::eMouseClick + 1, &data);
    }
    /// A click on the first button of that name below `root`.
    static void click(Widget& root, const std::string& name)
    {
        // The shared pointer keeps the button alive during its own click, even if the click takes
        // the dialog apart.
        std::shared_ptr<Widget> found = find(root, name);
        auto* button = dynamic_cast<VX::TWL::Button*>(found.get());
        ASSERT_NE(button, nullptr) << name;
        click(*button);
    }
    /// A click on tab `index`.
    static void clickTab(PreferenceWidget& preferences, unsigned index)
    {
        click(*preferences.getTabButtons().at(index));
    }
    static std::shared_ptr<Widget> find(const Widget& root, const std::string& name)
    {
        for (const std::shared_ptr<Widget>& child : root.getChildren())
        {
            if (child->getId().str() == name)
                return child;
            if (std::shared_ptr<Widget> found = find(*child, name))
                return found;
        }
        return nullptr;
    }
    static bool effectivelyActive(const Widget& widget)
    {
        // Both bits have to be set: a widget that is active itself but sits below an inactive
        // ancestor counts as inactive.
        return (widget.getFlags() & (Widget::eFlagActive | Widget::eFlagAncestorsActive)) ==
               (Widget::eFlagActive | Widget::eFlagAncestorsActive);
    }
    /// The tabs that are active, by caption; the selected one marked with "*".
    static tLog tabs(const PreferenceWidget& preferences)
    {
        tLog shown;
        for (const auto& tab : preferences.getTabButtons())
            if (effectivelyActive(*tab))
                shown.push_back(tab->getText() + (tab->isSelected() ? "*" : ""));
        return shown;
    }
    /// "General" or the display name of the controller whose page shows.
    std::string shown(const PreferenceWidget& preferences) const
    {
        // Page 0 of the tab stack is the general one. Otherwise the controller stack decides,
        // whose page index is also the controller's index.
        if (preferences.getTabStack()->getTopIndex() == 0)
            return "General";
        const int page = preferences.getControllerStack()->getTopIndex();
        return controller(unsigned(page)).getDisplayName();
    }

    // The process id in the prefix keeps test processes that run at the same time from using the
    // same one.
    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX", ("mwpref" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
    std::unique_ptr<MapwrightApp> m_pApp;
    MapwrightWindow* m_pWindow = nullptr;
    // Set by the modal hook at each opening; stale once the dialog has closed.
    VX::TWL::Dialog* m_pDialog = nullptr;
    std::function<void(PreferenceWidget&)> m_fnWhileOpen;
    tLog m_vecEvents;
};

/// The switch of the general page with that caption.
VX::TWL::Switcher& generalSwitch(const PreferenceWidget& preferences, const std::string& text)
{
    for (const auto& child : preferences.getTabStack()->getChildren().at(0)->getChildren())
        if (auto* control = dynamic_cast<VX::TWL::Switcher*>(child.get());
            control && control->getText() == text)
            return *control;
    // A reference cannot say "not found", so a caption that matches no switch ends the test with
    // an exception.
    throw std::runtime_error("no switch " + text);
}

std::vector<std::string> childNames(const Widget& widget)
{
    std::vector<std::string> names;
    for (const auto& child : widget.getChildren())
        names.push_back(child->getId().str());
    return names;
}

} // namespace

// Checks the dialog's structure, the tab it opens on and the closing notice to the panels. One
// controller is made available and selected beforehand, and the dialog has to open on exactly that
// one.
TEST_F(PreferenceWidgetTest, TheDialogHasATabPerControllerActiveWhileItsDeviceIsAvailable)
{
    model(kQuad1).setDeviceAvailable(true);
    ControllerManager::getInstance()->selectController(kQuad1);
    bool opened = false;
    whileOpen(
        [&](PreferenceWidget& preferences)
        {
            // Without this flag the test would pass even if the dialog never opened, since the
            // expectations sit inside the function.
            opened = true;
            EXPECT_EQ(preferences.getId().str(), "PreferenceRoot");
            EXPECT_EQ(preferences.getStyle().str(), "Preferences");
            EXPECT_EQ(childNames(preferences),
                      (std::vector<std::string>{"Header", "TabSection", "Bottom", "ControllerScrollBar"}));
            EXPECT_EQ(static_cast<const VX::TWL::Label&>(*preferences.getChildren()[0]).getText(),
                      "Preferences");
            EXPECT_EQ(childNames(*preferences.getChildren()[1]),
                      (std::vector<std::string>{"TabStack", "TabButtons"}));
            EXPECT_EQ(childNames(*preferences.getTabStack()),
                      (std::vector<std::string>{"GeneralPrefs", "ControllerPrefs"}));
            // There is a page for each controller, also for "Bare". The four Quad pages share a
            // name and can be told apart only by index or by their controller.
            EXPECT_EQ(childNames(*preferences.getControllerStack()),
                      (std::vector<std::string>{"BigPadPreferencePanel", "BarePreferencePanel",
                                                "QuadPreferencePanel", "QuadPreferencePanel",
                                                "QuadPreferencePanel", "QuadPreferencePanel"}));
            EXPECT_EQ(preferences.getControllerStack()->getTopIndex(), int(kQuad1))
                << "the selected controller";
            std::vector<std::string> captions;
            for (const auto& tab : preferences.getTabButtons())
                captions.push_back(tab->getText() + ":" + *tab->getAttribute("isTopButton"));
            EXPECT_EQ(captions, (std::vector<std::string>{"General:true", "Big Pad:false", "Bare:false",
                                                          "Quad - 1:false", "Quad - 2:false",
                                                          "Quad - 3:false", "Quad - 4:false"}));
            // It opens on the shown controller's tab, its device being there.
            EXPECT_EQ(tabs(preferences), (tLog{"General", "Quad - 1*"}));
            EXPECT_EQ(shown(preferences), "Quad - 1");
            EXPECT_EQ(childNames(*preferences.getChildren()[2]), std::vector<std::string>{"OK"});

            m_pWindow->showPreferencesDialog(); // while it is open: nothing
            EXPECT_EQ(widget(), &preferences);
            for (const std::string& line : m_vecEvents)
                EXPECT_EQ(line.find("closed"), std::string::npos) << "not before the dialog ends";
        });
    EXPECT_TRUE(opened);
    EXPECT_EQ(widget(), nullptr) << "dropped when closed";
    tLog closed;
    // Keeps the lines that end in " closed", which is 7 characters long. The length is tested
    // first, because size() - 7 would wrap around for a shorter line.
    for (const std::string& line : m_vecEvents)
        if (line.size() > 7 && line.compare(line.size() - 7, 7, " closed") == 0)
            closed.push_back(line);
    // "Bare" is missing because it has no panel to notify.
    EXPECT_EQ(closed, (tLog{"Big Pad closed", "Quad - 1 closed", "Quad - 2 closed", "Quad - 3 closed",
                            "Quad - 4 closed"}))
        << "every panel, in page order, after the dialog ended";
}

// Plays arrivals and departures of devices while the dialog is open. An arrival switches the page
// only if no controller tab was active before, a further arrival just activates its tab, and a
// departure returns to "General".
TEST_F(PreferenceWidgetTest, TheFirstDeviceShowsItsTabALaterOneOnlyActivatesAndOneGoingShowsGeneral)
{
    whileOpen(
        [&](PreferenceWidget& preferences)
        {
            EXPECT_EQ(tabs(preferences), tLog{"General*"});
            // Only queues the change; the tabs move at the pump that follows.
            model(kQuad3).deviceChanged(true);
            pump();
            EXPECT_EQ(tabs(preferences), (tLog{"General", "Quad - 3*"}));
            EXPECT_EQ(shown(preferences), "Quad - 3");

            model(kBigPad).deviceChanged(true);
            pump();
            EXPECT_EQ(tabs(preferences), (tLog{"General", "Big Pad", "Quad - 3*"})) << "only activated";
            EXPECT_EQ(shown(preferences), "Quad - 3");

            // The device that goes is not the one on show, yet the dialog leaves "Quad - 3" for
            // "General".
            model(kBigPad).deviceChanged(false);
            pump();
            EXPECT_EQ(tabs(preferences), (tLog{"General*", "Quad - 3"})) << "whichever tab showed";
            EXPECT_EQ(shown(preferences), "General");

            // Two in one pass while no controller tab is active: the later one shows.
            model(kQuad3).deviceChanged(false);
            // Pumped by itself, so that no controller tab is active when the next two devices
            // arrive together.
            pump();
            // Reported before "Big Pad", yet this is the one shown: what counts as later is the
            // place in the controller order, index 2 after index 0, not the order of the events.
            model(kQuad1).deviceChanged(true);
            model(kBigPad).deviceChanged(true);
            pump();
            EXPECT_EQ(tabs(preferences), (tLog{"General", "Big Pad", "Quad - 1*"}));
            EXPECT_EQ(shown(preferences), "Quad - 1");
        });
}

// Follows which events reach the panel on show. Only the shown controller's model is heard, and
// after the closing notice property and focus changes stop while touch changes still arrive.
TEST_F(PreferenceWidgetTest, TheShownPanelHearsItsOwnModelsEventsUntilTheDialogCloses)
{
    model(kQuad1).setDeviceAvailable(true);
    model(kBigPad).setDeviceAvailable(true);
    const VX::HWL2::MapProperty led = VX::HWL2::MapProperty::makeInteger(VX::GP::makeFourCC("LED1"), 40, 0);
    whileOpen(
        [&](PreferenceWidget& preferences)
        {
            click(preferences, "Button"); // "General"
            clickTab(preferences, kQuad1 + 1);
            m_vecEvents.clear();
            // Comes from a model whose tab is active but not shown, so no line may result from it.
            model(kBigPad).propertyChanged(led);
            model(kQuad1).propertyChanged(led);
            model(kQuad1).anyCapacitiveTouchChanged(true);
            // Gaining the focus reaches the panel as a device change and also enables it.
            model(kQuad1).focusChanged(true);
            pump();
            EXPECT_EQ(m_vecEvents,
                      (tLog{"Quad - 1 property LED1=40", "Quad - 1 touched", "Quad - 1 device"}));
            EXPECT_TRUE(controller(kQuad1).panel()->isEnabled()) << "its model holds the focus";
            model(kQuad1).focusChanged(false);
            pump();
            EXPECT_FALSE(controller(kQuad1).panel()->isEnabled());

            m_vecEvents.clear();
            // Called directly, so that the state after closing can be examined while the widget
            // still exists.
            preferences.onPreferenceDialogClosed();
            m_vecEvents.clear();
            model(kQuad1).propertyChanged(led);
            model(kQuad1).focusChanged(true);
            model(kQuad1).anyCapacitiveTouchChanged(false);
            pump();
            EXPECT_EQ(m_vecEvents, tLog{"Quad - 1 released"}) << "only touches after closing";
        });
}

// Walks through the tabs with every device present. The controller without a panel sits between
// others, so page numbering that skipped it would show the wrong panel from there on.
TEST_F(PreferenceWidgetTest, EachTabShowsItsOwnControllersPageAlsoPastAControllerWithoutPanel)
{
    for (unsigned i = 0; i < kControllers; ++i)
        model(i).setDeviceAvailable(true);
    whileOpen(
        [&](PreferenceWidget& preferences)
        {
            for (unsigned i = 0; i < kControllers; ++i)
            {
                clickTab(preferences, i + 1);
                EXPECT_EQ(preferences.getControllerStack()->getTopIndex(), int(i));
                VX::PreferencePanel* panel = preferences.getShownPanel();
                if (i == kBare)
                {
                    EXPECT_EQ(panel, nullptr) << "an empty page";
                    continue;
                }
                ASSERT_NE(panel, nullptr) << i;
                EXPECT_EQ(panel->getIController(), &controller(i));
                EXPECT_EQ(preferences.getTabButtons()[i + 1]->isSelected(), true);
            }
        });
}

// Gives one panel the height limit and another one pixel more. At 500 no bar appears; at 501 it
// does, and then 482 pixels are shown, which leaves 19 to scroll.
TEST_F(PreferenceWidgetTest, APanelTallerThanFiveHundredPixelsScrollsUnderTheGeneralTabNothingDoes)
{
    // Set before opening, because the controller applies the height while it builds the panel.
    controller(kBigPad).setContentHeight(500);
    controller(kQuad1).setContentHeight(501);
    model(kBigPad).setDeviceAvailable(true);
    model(kQuad1).setDeviceAvailable(true);
    whileOpen(
        [&](PreferenceWidget& preferences)
        {
            const VX::TWL::Scrollbar& bar = *preferences.getScrollBar();
            EXPECT_TRUE(bar.isNoAlign());
            clickTab(preferences, kBigPad + 1);
            settle();
            EXPECT_FALSE(effectivelyActive(bar)) << "500 pixels fit";

            clickTab(preferences, kQuad1 + 1);
            settle();
            ASSERT_TRUE(effectivelyActive(bar)) << "501 pixels do not";
            EXPECT_EQ(bar.getSize().y, PreferenceWidget::s_nScrollBarHeight);
            // The difference of the two pane positions is the stack's top as seen from the
            // preferences widget, whose child the bar is.
            EXPECT_EQ(bar.getPos().y,
                      preferences.getControllerStack()->getPanePos().y - preferences.getPanePos().y);
            EXPECT_EQ(bar.getValue(), 0) << "at the top";
            EXPECT_EQ(bar.getScope(), 482);
            EXPECT_EQ(bar.getMaxValue(), 501 - 482);

            // A notch: as far as the wheel's rule goes for the 482 pixels shown, 61 (the bar's maximum
            // here, 19, stops it).
            VX::UIA::MouseWheelEventData wheel;
            wheel.delta = 1;
            preferences.onWheel(&wheel);
            EXPECT_EQ(bar.getValue(), bar.getMaxValue());
            // The origin moves opposite to the bar: a value of 19 puts the content 19 pixels
            // higher.
            EXPECT_EQ(preferences.getControllerStack()->getOrigin().y, -bar.getMaxValue());

            clickTab(preferences, 0);
            settle();
            EXPECT_FALSE(effectivelyActive(bar)) << "\"General\" has no scroll bar";
            preferences.onWheel(&wheel);
            // The value stays where the other tab left it, as hiding the bar does not reset it.
            EXPECT_EQ(bar.getValue(), bar.getMaxValue()) << "the wheel does nothing then";
        });
}

// Covers selection by name and the two static functions, which are called once without a dialog
// and once with one open.
TEST_F(PreferenceWidgetTest, UnitsAreFoundByTheirExactDisplayNameAndTheStaticsActOnlyOnAnOpenDialog)
{
    ControllerManager* manager = ControllerManager::getInstance();
    manager->selectController(kBigPad);
    PreferenceWidget::selectPreferenceWidgetForModel(&model(kQuad3));
    PreferenceWidget::updateSelectedPreferenceWidget();
    EXPECT_EQ(manager->getSelectedControllerIndex(), int(kBigPad)) << "no dialog: nothing";
    EXPECT_TRUE(m_vecEvents.empty());

    whileOpen(
        [&](PreferenceWidget& preferences)
        {
            preferences.selectController("quad - 3", true);
            EXPECT_EQ(manager->getSelectedControllerIndex(), int(kBigPad)) << "another case is another name";
            EXPECT_EQ(preferences.getControllerStack()->getTopIndex(), int(kBigPad));

            // The number in the display name is what separates this unit from the other three of
            // its model. The manager's selection and the controller page both move to it, but the
            // tab stack does not.
            PreferenceWidget::selectPreferenceWidgetForModel(&model(kQuad3));
            EXPECT_EQ(manager->getSelectedControllerIndex(), int(kQuad3));
            ASSERT_NE(preferences.getShownPanel(), nullptr);
            EXPECT_EQ(preferences.getShownPanel()->getIController()->getDisplayName(), "Quad - 3");
            EXPECT_EQ(shown(preferences), "General") << "the tabs stay";

            m_vecEvents.clear();
            PreferenceWidget::updateSelectedPreferenceWidget();
            EXPECT_EQ(m_vecEvents, tLog{"Quad - 3 device"}) << "the shown panel refreshed";
        });
}

// Follows two editor settings from their switches to the application, the models, the registry and
// the file. Both are absent at first and read as on.
TEST_F(PreferenceWidgetTest, TheGeneralPageShowsTheSettingsAndWritesThemToThePreferenceFileAtEachChange)
{
    m_pApp->readPreferences();
    VX::TESTING::TestModel& quad = model(kQuad1);
    // A second template on one model shows whether a change reaches more than the selected
    // template.
    quad.addTemplate("Second");
    // Reads the property by selecting each template in turn, which leaves the last one of each
    // model selected. A 1 means no wrapping, the reverse of the switch.
    const auto noWrapOfEveryTemplate = [this]
    {
        std::vector<unsigned> values;
        for (unsigned i = 0; i < kControllers; ++i)
            for (unsigned long t = 0; t < model(i).getNumTemplates(); ++t)
            {
                model(i).selectTemplate(t);
                values.push_back(model(i).getTemplateIntegerProperty(VX::HWL2::kMapPropWrapMode, 0));
            }
        return values;
    };
    const std::size_t templates = noWrapOfEveryTemplate().size();
    // Each of the six models starts with one template and the added one makes seven. Asserted so
    // that the later comparison cannot pass on an empty list.
    ASSERT_EQ(templates, kControllers + 1);
    whileOpen(
        [&](PreferenceWidget& preferences)
        {
            const Widget& page = *preferences.getTabStack()->getChildren().at(0);
            std::vector<std::string> texts;
            for (const auto& child : page.getChildren())
                if (auto* label = dynamic_cast<const VX::TWL::Label*>(child.get()))
                    texts.push_back(child->getId().str() + " " + label->getText());
                else if (auto* control = dynamic_cast<const VX::TWL::Switcher*>(child.get()))
                    texts.push_back(child->getId().str() + " " + control->getText() + " " +
                                    std::to_string(control->getValue()));
            EXPECT_EQ(texts,
                      (std::vector<std::string>{
                          "GlobalHeading Global Editor Options", "SelectByHW Touch Select 1",
                          "WrapMode Wrap Template and Page Lists 1", "GlobalHeading Usage Data Tracking",
                          "UserDataInfos Mapwright can track and send information about how you",
                          "UserDataInfos use it to help improve our products.",
                          "UserDataInfos This data is 100% anonymous and won't affect performance.",
                          "OverlayLink Read more...", "TrackingSwitch Allow usage data tracking 0"}))
                << "both settings absent read as on";

            generalSwitch(preferences, "Touch Select").setValue(0, true);
            generalSwitch(preferences, "Wrap Template and Page Lists").setValue(0, true);
        });
    EXPECT_FALSE(m_pApp->getSelectByHardware());
    EXPECT_FALSE(m_pApp->getWrapMappingLists());
    EXPECT_EQ(noWrapOfEveryTemplate(), std::vector<unsigned>(templates, 1u))
        << "every template of every model";

    ASSERT_TRUE(VX::GP::Registry::flush());
    // Starts at -1, so an untouched variable cannot pass for a stored 0.
    int selectByHardware = -1;
    int wrap = -1;
    EXPECT_TRUE(VX::GP::Registry::get("SelectByHardware", -1, selectByHardware, VX::GP::Registry::eGetUser));
    EXPECT_TRUE(VX::GP::Registry::get("WrapTemplateAndPageLists", -1, wrap, VX::GP::Registry::eGetUser));
    EXPECT_EQ(selectByHardware, 0);
    EXPECT_EQ(wrap, 0);
    // This process could answer from memory; the child has to read the file afresh.
    EXPECT_EQ(readInOtherProcess("SelectByHardware"), 0);
    EXPECT_EQ(readInOtherProcess("WrapTemplateAndPageLists"), 0);
    EXPECT_TRUE(std::filesystem::exists(userFile("com.velmora.Mapwright")));

    // No explicit flush this time: the new value has to reach the file without one.
    whileOpen([&](PreferenceWidget& preferences)
              { generalSwitch(preferences, "Touch Select").setValue(1, true); });
    EXPECT_EQ(readInOtherProcess("SelectByHardware"), 1) << "written at the change";
}

// Tries the opt-in switch without tracking and then with it. The first part must leave both the
// application's state and the stored flag alone; the second runs in a child process because it
// starts tracking.
TEST_F(PreferenceWidgetTest, TheTrackingOptInIsWrittenOnlyWhileTrackingIsAvailable)
{
    whileOpen([&](PreferenceWidget& preferences)
              { generalSwitch(preferences, "Allow usage data tracking").setValue(1, true); });
    EXPECT_FALSE(m_pApp->getMixpanelTrackingEnabled());
    std::int32_t flag = -1;
    EXPECT_FALSE(readInt("Mapwright", "uret-allow-transfer", flag))
        << "tracking is not available: nothing written";

    // Tracking starts once per process: in a process of its own, without an endpoint host.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the threadsafe style the child runs the test again from its start up to this statement,
    // so it has a fixture of its own. Failed expectations in there would not count in the parent,
    // so the results are collected in variables and condensed into the exit code.
    EXPECT_EXIT(
        {
            VX::GP::Testing::ScopedEnv host("VX_URET_CONFIG_HOST", "");
            m_pApp->getTracker().startTracking(*m_pApp, VX::GP::VersionNumber{2, 1, 0, 0, false});
            std::int32_t off = -1;
            std::int32_t on = -1;
            bool shownOn = false;
            whileOpen(
                [&](PreferenceWidget& preferences)
                {
                    VX::TWL::Switcher& tracking = generalSwitch(preferences, "Allow usage data tracking");
                    shownOn = tracking.getValue() == 1;
                    tracking.setValue(0, true);
                    // Read straight after the change, so the value has to be stored while the
                    // dialog is still open.
                    readInt("Mapwright", "uret-allow-transfer", off);
                    tracking.setValue(1, true);
                    readInt("Mapwright", "uret-allow-transfer", on);
                });
            const bool enabled = m_pApp->getMixpanelTrackingEnabled();
            m_pApp->getTracker().quitTracking();
            std::_Exit(shownOn && off == 0 && on == 1 && enabled ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "the switch shows the opt-in and writes each change";
}

} // namespace PreferenceWidgetTests
