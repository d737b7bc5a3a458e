/*
 * Exercises the sections that the factory builds into a preference panel, using real widgets in a
 * styled pane. Each test makes a panel, lets the factory add rows to it, and then usually fetches
 * a control by its four-character code to move it or read it back. The panel keeps widgets in two
 * ways that the tests tell apart: a list that owns them in creation order, and a map from code to
 * a weak pointer. Sliders and switchers take a flag that decides whether a change runs the
 * callback, so a test can act as the user or as the program.
 */
#include "MenuChoice.h"
#include "PreferenceRig.h"
#include "StyledPaneSupport.h"
#include "vx/gp/FourCC.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"
#include "vx/mapwright/SliderWithLabel.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/PopupMenu.h"
#include "vx/twl/Slider.h"
#include "vx/twl/Switcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PreferencePanelTests
{
namespace
{

using MenuChoice::chooseMenuEntry;
using PreferenceRig::RigController;
using PreferenceRig::RigPanel;
using VX::PreferencePanelWidgetFactory;
using VX::TWL::Widget;
using tLog = std::vector<std::string>;

constexpr std::uint32_t kInstanceId = VX::GP::makeFourCC("InID");
constexpr std::uint32_t kLedOn = VX::GP::makeFourCC("LED1");
constexpr std::uint32_t kLedOff = VX::GP::makeFourCC("LED0");

/// A panel in a pane, so that its sections are laid out and their menus can open.
class PreferencePanelTest : public StyleTestSupport::StyledPane
{
protected:
    void SetUp() override
    {
        StyledPane::SetUp();
        m_pPane->setSize(VX::GP::Point{400, 400});
        m_aCanvas.onSize(VX::GP::Point{400, 400});
    }
    void TearDown() override
    {
        m_pPanel.reset();
        StyledPane::TearDown();
    }

    /// The panel of `controller` (or one without model and controller) inserted into the pane's root.
    RigPanel& makePanel(const RigController* controller = nullptr)
    {
        // Model and controller go in as plain pointers, so a test's controller has to live as long
        // as the panel may ask for them. A second call replaces m_pPanel, and controlOf then looks
        // only in the newer panel.
        m_pPanel = std::make_shared<RigPanel>("panel", &m_vecEvents,
                                              controller ? &controller->model() : nullptr, controller);
        m_pRoot->insertChild(m_pPanel, "Panel");
        return *m_pPanel;
    }
    // Called before opening menus or comparing widget states, so that the layout is done by then.
    void settle()
    {
        paint();
        paint();
    }
    /// The control the panel shows the property with.
    template <class T>
    std::shared_ptr<T> controlOf(std::uint32_t property) const
    {
        return m_pPanel->propertyWidget<T>(property);
    }
    tLog m_vecEvents;
    std::shared_ptr<RigPanel> m_pPanel;
};

// One line of the slider table: a position set on both sliders and what each of the two callbacks
// must receive for it.
struct tSliderCase
{
    int m_nPosition;
    // The position divided by 100, so 50 gives 0.5.
    float m_fFloat;
    int m_nInt;
};

} // namespace

// Follows the menu's caption through three states: no entry in the panel's map, a live menu, and
// an entry whose menu is destroyed. The caption's number is the instance id plus one, so the
// controller made with id 2 reads "Quad - 3".
TEST_F(PreferencePanelTest, TheDeviceNameMenuIsCaptionedWithTheUnitsNumberOnlyWhenItExists)
{
    RigController quad("Quad", 4, 2, false);
    RigPanel& panel = makePanel(&quad);
    panel.updateMCSDeviceIdDropdown(); // no 'InID' entry: nothing to caption
    auto row = PreferencePanelWidgetFactory::createDeviceIdSelectionSection(panel, &quad, [](int) {});
    auto menu = controlOf<VX::TWL::ButtonMenu>(kInstanceId);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getText(), "Quad - 3") << "the display name at first";
    menu->setText("other");
    panel.updateMCSDeviceIdDropdown();
    EXPECT_EQ(menu->getText(), "Quad - 3");
    // Only the model changes here; the caption follows at the next update call, which reads the id
    // again.
    quad.model().setModelInstanceID(0);
    panel.updateMCSDeviceIdDropdown();
    EXPECT_EQ(menu->getText(), "Quad - 1") << "instance id 0 is unit 1";

    // The control gone: the entry points at nothing, and nothing happens.
    const std::weak_ptr<VX::TWL::ButtonMenu> weak = menu;
    // The panel's list, the widget tree and the local row and menu all hold the menu, directly or
    // through its row. Each has to let go before the weak pointer can expire.
    panel.sectionWidgets().clear();
    panel.eraseChild(row);
    row.reset();
    menu.reset();
    ASSERT_TRUE(weak.expired());
    panel.updateMCSDeviceIdDropdown();
    // The map holds only a weak pointer and keeps its entry, so the update has to cope with a code
    // that is present but locks to null.
    EXPECT_EQ(panel.propertyWidgets().count(kInstanceId), 1u);
}

// Checks the base class's default hooks by comparing the widgets before and after the calls. The
// three hooks must change no control, run no callback and not fall back on onDeviceChange.
TEST_F(PreferencePanelTest, HooksAPanelDoesNotOverrideIgnoreTheEvents)
{
    /// Overrides only what a panel must.
    struct PlainPanel : VX::PreferencePanel
    {
        void onDeviceChange() override { ++m_nChanges; }
        int m_nChanges = 0;
    };
    auto panel = std::make_shared<PlainPanel>();
    m_pRoot->insertChild(panel, "Plain");
    int calls = 0;
    PreferencePanelWidgetFactory::createStartupInMidiModeSection(*panel, [&calls](int) { ++calls; });
    PreferencePanelWidgetFactory::createLedSettingSection(
        *panel, [&calls](int) { ++calls; }, [&calls](int) { ++calls; });
    // Settled before the snapshot, so that first-time layout does not show up later as a
    // difference.
    settle();
    std::vector<std::string> before;
    for (const auto& widget : panel->sectionWidgets())
        before.push_back(widget->getDebugInfo());

    // The code belongs to a slider this panel really has, so a default that passed values on to
    // controls would find one to act on.
    panel->onDevicePropertyChange(VX::HWL2::MapProperty::makeInteger(kLedOn, 40, 0));
    panel->onPreferenceDialogClosed();
    panel->onAnyCapacitiveTouchChange(true);
    settle();
    std::vector<std::string> after;
    for (const auto& widget : panel->sectionWidgets())
        after.push_back(widget->getDebugInfo());
    EXPECT_EQ(after, before);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(panel->m_nChanges, 0);
    EXPECT_EQ(panel->getIController(), nullptr);
    EXPECT_EQ(panel->getIModel(), nullptr);
}

// Compares two orders: the flat list of kept widgets and the rows that are the panel's direct
// children. Seven factory calls give sixteen kept widgets but eight rows, since the LED section
// adds two rows.
TEST_F(PreferencePanelTest, SectionsKeepTheirControlsInCreationOrderAndDisablingThemReachesEveryOne)
{
    RigPanel& panel = makePanel();
    auto nothing = [](int) {};
    PreferencePanelWidgetFactory::createSectionHeader(panel, "Heading", "LEDs");
    PreferencePanelWidgetFactory::createLedSettingSection(panel, nothing, nothing);
    PreferencePanelWidgetFactory::createCalibrationSection(panel, "Recalibrate", "Knobs", [] {});
    PreferencePanelWidgetFactory::createFootswitchSettingSection(panel, nothing);
    PreferencePanelWidgetFactory::createCheckboxSection(panel, VX::GP::makeFourCC("Chck"), "Check", nothing);
    PreferencePanelWidgetFactory::createTouchSensitivitySection(
        panel, VX::GP::makeFourCC("ETSn"), "Knobs", 0, 8, [](unsigned) {}, true);
    PreferencePanelWidgetFactory::createGenericDropdownSection(panel, VX::GP::makeFourCC("FS0C"),
                                                               "Pedal Mode", "SustainPedalMode",
                                                               {"Switch", "Continuous"}, [](unsigned) {});
    std::vector<std::string> kept;
    for (const auto& widget : panel.sectionWidgets())
        kept.push_back(widget->getClass() + "#" + widget->getId().str());
    // The "Bar" entries are rows or groups kept beside their contents. The dropdown's menu is
    // "SensitivityMenu", although its row and label carry the name passed in.
    EXPECT_EQ(kept, (std::vector<std::string>{
                        "Label#Heading", "Label#OnStateBrightness", "Slider#OnStateBrightness",
                        "Label#OffStateBrightness", "Slider#OffStateBrightness", "Label#RecalibrateLabel",
                        "Button#RecalibrateButton", "Label#FootswitchActive", "ButtonMenu#PrefFootswitchMode",
                        "Switcher#MIDISwitch", "Bar#TouchSensitivity", "Label#TouchSensitivity",
                        "Bar#SliderWithLabelForTouchSensitivity", "Bar#SustainPedalMode",
                        "Label#SustainPedalMode", "ButtonMenu#SensitivityMenu"}));
    std::vector<std::string> rows;
    for (const auto& child : panel.getChildren())
        rows.push_back(child->getId().str());
    // Row ids are not unique: both LED rows and the footswitch row are "Brightness", so a search
    // by that id stops at the first.
    EXPECT_EQ(rows,
              (std::vector<std::string>{"Heading", "Brightness", "Brightness", "CalibrationRow", "Brightness",
                                        "MIDISwitch", "TouchSensitivity", "SustainPedalMode"}));

    std::vector<std::string> disabled;
    for (const auto& widget : panel.sectionWidgets())
    {
        // Disabling goes through the list widget by widget, so a control missing from the list
        // would stay usable.
        widget->setEnabled(false);
        disabled.push_back(widget->getId().str());
    }
    settle();
    for (const auto& widget : panel.sectionWidgets())
        EXPECT_FALSE(widget->isEnabled()) << widget->getDebugInfo();
    EXPECT_EQ(disabled.size(), kept.size());
}

// Moves both kinds of slider to the same positions and compares what their callbacks get. A range
// of 101 means positions 0 to 100, so the top position gives exactly 1.0 as a fraction.
TEST_F(PreferencePanelTest, SlidersReportTheirPositionAsAFractionOrAsItIs)
{
    RigPanel& panel = makePanel();
    std::vector<float> fractions;
    std::vector<int> positions;
    const std::uint32_t floatCode = VX::GP::makeFourCC("Flt1");
    const std::uint32_t intCode = VX::GP::makeFourCC("Int1");
    auto floatRow = PreferencePanelWidgetFactory::createFloatSliderSection(
        panel, floatCode, "Level", "LevelRow", [&](float value) { fractions.push_back(value); });
    PreferencePanelWidgetFactory::createIntSliderSection(panel, intCode, "Count", "CountRow",
                                                         [&](int value) { positions.push_back(value); });
    auto floatSlider = controlOf<VX::TWL::Slider>(floatCode);
    auto intSlider = controlOf<VX::TWL::Slider>(intCode);
    ASSERT_NE(floatSlider, nullptr);
    ASSERT_NE(intSlider, nullptr);
    EXPECT_EQ(floatRow->getId().str(), "LevelRow");
    EXPECT_EQ(floatSlider->getRange(), 101);
    EXPECT_EQ(floatSlider->getScope(), 1);
    EXPECT_TRUE(floatSlider->isHorizontal());

    const std::vector<tSliderCase> cases = {{100, 1.0f, 100}, {50, 0.5f, 50}, {0, 0.0f, 0}};
    for (const tSliderCase& entry : cases)
    {
        // The second argument asks for the callback, as when the user moves the slider.
        floatSlider->setValue(entry.m_nPosition, true);
        intSlider->setValue(entry.m_nPosition, true);
    }
    ASSERT_EQ(fractions.size(), cases.size());
    ASSERT_EQ(positions.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_FLOAT_EQ(fractions[i], cases[i].m_fFloat) << "position " << cases[i].m_nPosition;
        EXPECT_EQ(positions[i], cases[i].m_nInt);
    }
}

// Registers one code twice. The map holds a single control per code, so the later section takes
// over, while the list simply grows and keeps the earlier slider alive.
TEST_F(PreferencePanelTest, ASecondSectionOfOneCodeTakesItsEntryWhileBothStayKept)
{
    RigPanel& panel = makePanel();
    const std::uint32_t code = VX::GP::makeFourCC("Flt1");
    const std::uint32_t other = VX::GP::makeFourCC("Flt2");
    PreferencePanelWidgetFactory::createFloatSliderSection(panel, code, "A", "A", [](float) {});
    PreferencePanelWidgetFactory::createFloatSliderSection(panel, other, "B", "B", [](float) {});
    const auto first = panel.propertyWidgets().at(code).lock();
    EXPECT_NE(first, panel.propertyWidgets().at(other).lock()) << "two codes, two controls";
    PreferencePanelWidgetFactory::createFloatSliderSection(panel, code, "C", "C", [](float) {});
    const auto second = panel.propertyWidgets().at(code).lock();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getParent()->getId().str(), "C");
    EXPECT_EQ(panel.propertyWidgets().size(), 2u);
    // Each section keeps a label and then its slider, so three sections make six widgets; index 1
    // is the first section's slider and index 5 the third's.
    ASSERT_EQ(panel.sectionWidgets().size(), 6u);
    EXPECT_EQ(panel.sectionWidgets()[1], first);
    EXPECT_EQ(panel.sectionWidgets()[5], second);
}

// Ties each slider to its own callback: the factory takes the on-state callback first, then the
// off-state one, and returns only the lower row.
TEST_F(PreferencePanelTest, TheUpperLedSliderIsTheOnStateAndCallsOnlyItsCallback)
{
    RigPanel& panel = makePanel();
    tLog calls;
    auto lower = PreferencePanelWidgetFactory::createLedSettingSection(
        panel, [&](int value) { calls.push_back("on " + std::to_string(value)); },
        [&](int value) { calls.push_back("off " + std::to_string(value)); });
    auto on = controlOf<VX::TWL::Slider>(kLedOn);
    auto off = controlOf<VX::TWL::Slider>(kLedOff);
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(on->getId().str(), "OnStateBrightness");
    EXPECT_EQ(off->getParent(), lower) << "the lower row is returned";
    EXPECT_EQ(std::static_pointer_cast<VX::TWL::Label>(panel.sectionWidgets()[0])->getText(),
              "On-State Brightness");

    on->setValue(70, true);
    EXPECT_EQ(calls, tLog{"on 70"});
    off->setValue(20, true);
    EXPECT_EQ(calls, (tLog{"on 70", "off 20"}));
}

// Chooses an entry in a menu with built-in entries and in one whose entries the test passes. Both
// callbacks get the zero-based position: "Ring" and "Continuous" are second in their menus and
// arrive as 1.
TEST_F(PreferencePanelTest, MenusCallBackWithTheChosenEntrysIndexAndShowIt)
{
    RigPanel& panel = makePanel();
    std::vector<int> footswitch;
    std::vector<unsigned> pedal;
    PreferencePanelWidgetFactory::createFootswitchSettingSection(panel,
                                                                 [&](int v) { footswitch.push_back(v); });
    const std::uint32_t pedalCode = VX::GP::makeFourCC("FS0C");
    PreferencePanelWidgetFactory::createGenericDropdownSection(panel, pedalCode, "Pedal Mode",
                                                               "SustainPedalMode", {"Switch", "Continuous"},
                                                               [&](unsigned v) { pedal.push_back(v); });
    // Laid out first, because a menu can open only once its section has a place in the pane.
    settle();
    auto tipRing = controlOf<VX::TWL::ButtonMenu>(VX::GP::makeFourCC("FSMd"));
    auto mode = controlOf<VX::TWL::ButtonMenu>(pedalCode);
    ASSERT_NE(tipRing, nullptr);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(tipRing->getText(), "Tip");
    EXPECT_EQ(tipRing->getStyle().str(), "PrefMenuSm");
    EXPECT_EQ(mode->getText(), "Switch");
    EXPECT_EQ(mode->getStyle().str(), "PrefMenuSm");

    chooseMenuEntry(*tipRing, "Ring");
    EXPECT_EQ(footswitch, std::vector<int>{1});
    EXPECT_EQ(tipRing->getText(), "Ring");
    chooseMenuEntry(*mode, "Continuous");
    EXPECT_EQ(pedal, std::vector<unsigned>{1});
    EXPECT_EQ(mode->getText(), "Continuous");
}

// The edited unit supplies the caption and its master the free ids. Ids count from zero and
// captions from one, so the free ids 0 and 3 leave "Quad - 1" and "Quad - 4" enabled.
TEST_F(PreferencePanelTest, TheDeviceNameMenuOffersEveryUnitButOnlyTheFreeOnesCanBeChosen)
{
    RigController master("Quad", 4, 0, false);
    RigController quad("Quad", 4, 2, false);
    quad.model().m_pMaster = &master.model();
    master.model().m_setFree = {0, 3};
    RigPanel& panel = makePanel(&quad);
    std::vector<int> chosen;
    PreferencePanelWidgetFactory::createDeviceIdSelectionSection(panel, &quad,
                                                                 [&](int id) { chosen.push_back(id); });
    settle();
    auto menu = controlOf<VX::TWL::ButtonMenu>(kInstanceId);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getStyle().str(), "PrefMenuMed");
    menu->setText("before");
    menu->openPopup(nullptr); // opening rebuilds the entries
    EXPECT_EQ(menu->getText(), "Quad - 3");
    std::vector<std::string> entries;
    for (const auto& item : menu->getMenuBar()->getItems())
        entries.push_back(item.text + (item.enabled ? "" : " (disabled)"));
    // The unit's own id 2 is not in the free set either, so "Quad - 3" is disabled although it is
    // the current one.
    EXPECT_EQ(entries, (std::vector<std::string>{"Quad - 1", "Quad - 2 (disabled)", "Quad - 3 (disabled)",
                                                 "Quad - 4"}));
    menu->openPopup(nullptr); // closes
    menu->openPopup(nullptr);
    EXPECT_EQ(menu->getMenuBar()->getItems().size(), 4u) << "rebuilt, not added to";
    // openPopup toggles, so this fourth call leaves the menu closed before an entry is chosen.
    menu->openPopup(nullptr);
    chooseMenuEntry(*menu, "Quad - 4");
    EXPECT_EQ(chosen, std::vector<int>{3});

    // Without a master the menu stays as it is.
    quad.model().m_pMaster = nullptr;
    menu->setText("kept");
    menu->openPopup(nullptr);
    EXPECT_EQ(menu->getText(), "kept");
    EXPECT_EQ(menu->getMenuBar()->getItems().size(), 4u);
}

TEST_F(PreferencePanelTest, SwitchesCallBackWithTheirNewValue)
{
    RigPanel& panel = makePanel();
    std::vector<int> values;
    // The factory returns a base pointer. Here the widget returned is the switcher itself and not
    // a row around it, as the comparison with the registered control confirms.
    auto startup = std::static_pointer_cast<VX::TWL::Switcher>(
        PreferencePanelWidgetFactory::createStartupInMidiModeSection(panel,
                                                                     [&](int v) { values.push_back(v); }));
    EXPECT_EQ(startup->getText(), "Start in MIDI Mode");
    EXPECT_EQ(startup->getValue(), 0);
    EXPECT_EQ(startup->getCount(), 2);
    EXPECT_EQ(controlOf<VX::TWL::Switcher>(VX::GP::makeFourCC("StMM")), startup);
    startup->setValue(1, true);
    startup->setValue(0, true);
    EXPECT_EQ(values, (std::vector<int>{1, 0}));
}

// Sets controls the way the program does. Such a change must show in the control without coming
// back through the callback, where it would look like a change by the user.
TEST_F(PreferencePanelTest, ValuesSetFromCodeCallNothing)
{
    RigPanel& panel = makePanel();
    int calls = 0;
    const std::uint32_t check = VX::GP::makeFourCC("Chck");
    const std::uint32_t touch = VX::GP::makeFourCC("ETSn");
    PreferencePanelWidgetFactory::createLedSettingSection(
        panel, [&](int) { ++calls; }, [&](int) { ++calls; });
    PreferencePanelWidgetFactory::createCheckboxSection(panel, check, "Check", [&](int) { ++calls; });
    PreferencePanelWidgetFactory::createTouchSensitivitySection(
        panel, touch, "Knobs", 0, 8, [&](unsigned) { ++calls; }, true);
    settle();
    controlOf<VX::TWL::Slider>(kLedOn)->setValue(40, false);
    controlOf<VX::TWL::Slider>(kLedOff)->setValue(10, false);
    controlOf<VX::TWL::Switcher>(check)->setValue(1, false);
    // This setter takes no flag and is silent by itself. The 5 lies within the section's range of
    // 0 to 8.
    controlOf<VX::SliderWithLabel>(touch)->setCurrentValue(5);
    settle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(controlOf<VX::TWL::Slider>(kLedOn)->getValue(), 40);
    EXPECT_EQ(controlOf<VX::SliderWithLabel>(touch)->getCurrentValue(), 5u);
}

} // namespace PreferencePanelTests
