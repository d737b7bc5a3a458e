// The Grovelle MK1 editor's model over its real map handler: its facts and page sets, the pad-group pages'
// switch and its selection rule, the special actions, shift ranges and master knobs, and the device setters
// (requests on a fake service, property reports posted as model events); its controller's row; and its
// preference panel, which follows the device while the editor holds it.
#include "GrovelleDeviceRig.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/ProductDB.h"
#include "vx/mapwright/AsyncModelEvent.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/GrovelleController.h"
#include "vx/mapwright/GrovellePreferencePanel.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/RecordingEventListener.h"
#include "vx/twl/Slider.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace GrovelleModelTests
{
namespace
{

using VX::GrovelleInstanceModel;
using VX::GrovelleModelBase;
using VX::IAssignmentSupport;
using VX::IPagesSupport;
using VX::HWL2::MapProperty;
using Names = std::vector<std::string>;

using GrovelleDeviceRigSupport::floatBits;
using GrovelleDeviceRigSupport::kDisB;
using GrovelleDeviceRigSupport::kDisC;
using GrovelleDeviceRigSupport::kDisD;
using GrovelleDeviceRigSupport::kLED0;
using GrovelleDeviceRigSupport::kPadS;
using GrovelleDeviceRigSupport::selectedIn;
// Names one instantiation of the rig's set-up template, so that the plain tests, which have no
// fixture, can call it like an ordinary function on a model they made themselves.
constexpr auto setUp = &GrovelleDeviceRigSupport::setUpModel<GrovelleInstanceModel>;

// The model is asked straight after makeModel, without setUp, so none of these answers may depend
// on that step.
TEST(GrovelleModel, AnswersItsFactsAndPageSets)
{
    auto modelHandle = VX::makeModel<GrovelleInstanceModel>(0);
    GrovelleInstanceModel& model = *modelHandle;
    EXPECT_EQ(model.getUSBProductID(), 0x0808u);
    EXPECT_EQ(model.getControllerName(), "Grovelle Controller");
    EXPECT_EQ(model.getProductType(), VX::HWL2::ProductDB::eProductGrovelleMK1);
    EXPECT_EQ(model.getNumberOfDeviceSections(), 1u);
    EXPECT_EQ(model.getSupportedControllerDevices(), 1u);
    EXPECT_TRUE(model.isDeviceEnabled());
    EXPECT_EQ(model.getNumberOfPageSets(), 2u);
    // The largest unsigned value stands for no limit. Set 1 is bounded at eight, one page for each
    // letter of its default names, A to H.
    EXPECT_EQ(model.getMaximumPageCount(IPagesSupport::eSetPages), std::numeric_limits<unsigned>::max());
    EXPECT_EQ(model.getMaximumPageCount(IPagesSupport::eSetGroups), 8u);
    // With two page sets, number 2 is one past the last. It is reported as unsupported, yet the
    // limit and the enabled query still answer as they do for set 0, so a caller has to ask
    // arePagesOfTypeSupported first.
    EXPECT_EQ(model.getMaximumPageCount(IPagesSupport::eSetType(2)), std::numeric_limits<unsigned>::max());
    EXPECT_TRUE(model.arePagesOfTypeSupported(IPagesSupport::eSetPages));
    EXPECT_TRUE(model.arePagesOfTypeSupported(IPagesSupport::eSetGroups));
    EXPECT_FALSE(model.arePagesOfTypeSupported(IPagesSupport::eSetType(2)));
    EXPECT_TRUE(model.getPagesOfTypeEnabled(IPagesSupport::eSetPages));
    EXPECT_TRUE(model.getPagesOfTypeEnabled(IPagesSupport::eSetType(2)));

    // Indices count from 0 while the names count from 1 or from A: index 7 of set 1 gives H, index
    // 11 of set 0 gives 12. A set without a name of its own falls back to the plain word, so index
    // 2 of set 2 is "Page 3".
    const std::tuple<unsigned, unsigned, const char*> names[] = {{1, 0, "Pad Page A"},
                                                                 {1, 7, "Pad Page H"},
                                                                 {0, 0, "Knob Page 1"},
                                                                 {0, 11, "Knob Page 12"},
                                                                 {2, 2, "Page 3"}};
    for (const auto& [set, index, name] : names)
        EXPECT_EQ(model.getDefaultPageName(IPagesSupport::eSetType(set), index), name) << set << "/" << index;
}

// Each row brings a new model to the opposite switch state, makes a single call to
// setPagesOfTypeEnabled, and then compares the selection, the signal and the state kept by the map
// handler.
TEST(GrovelleModel, PadGroupPagesSwitchOnlySetOneAndLeaveTheGroupButtonsSelection)
{
    struct tCase
    {
        const char* name;
        unsigned set;
        bool enabled;
        Names selectedBefore; ///< empty: nothing selected
        Names selectedAfter;
        // Also decides the state the map handler must end in: the requested one when true, the
        // opposite one when false.
        bool notified;
    };
    // One selected group button is enough to replace the whole selection when the pages go on:
    // from C and Pad5 the result is Pad1 alone, so Pad5 is dropped too. Without a group button, or
    // when switching off, the selection stays, and an empty one stays empty.
    const tCase cases[] = {
        {"set 0 is left alone", 0, true, {"C", "Pad5"}, {"C", "Pad5"}, false},
        {"on with a group button selected", 1, true, {"C", "Pad5"}, {"Pad1"}, true},
        {"on with other controls selected", 1, true, {"Pad5", "Pad6"}, {"Pad5", "Pad6"}, true},
        {"off keeps the selection", 1, false, {"C", "Pad5"}, {"C", "Pad5"}, true},
        {"on with nothing selected", 1, true, {}, {}, true},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so that no selection, switch state or listener carries over from
        // the row before.
        auto modelHandle = VX::makeModel<GrovelleInstanceModel>(0);
        GrovelleInstanceModel& model = *modelHandle;
        setUp(model);
        // Away from the switch's value, so that a change shows.
        model.getMapHandler().setPagesOfTypeEnabled(1, !c.enabled);
        // A model fresh from setUp has Pad1 selected; left in place, it would be part of the
        // toggled selection below.
        model.clearAssignmentSelection();
        for (const std::string& name : c.selectedBefore)
            model.setOrAddAssignmentSelection(name, IAssignmentSupport::eSelectAddToggle);
        // Stops the row if the start is wrong, since a faulty start could make the later
        // comparison pass or fail for the wrong reason. The order of the names counts as well.
        ASSERT_EQ(selectedIn(model), c.selectedBefore);
        std::vector<std::pair<unsigned, bool>> notified;
        // Connected after the switch was prepared, so that the preparation is not recorded and the
        // list holds what the tested call sends.
        model.sigPagesEnabled.connect([&](unsigned set, bool on) { notified.emplace_back(set, on); });

        model.setPagesOfTypeEnabled(IPagesSupport::eSetType(c.set), c.enabled);
        EXPECT_EQ(selectedIn(model), c.selectedAfter);
        if (c.notified)
        {
            // Exactly one signal, with the set and its new value; a second one for the same change
            // would fail here.
            EXPECT_EQ(notified, (std::vector<std::pair<unsigned, bool>>{{1, c.enabled}}));
            EXPECT_EQ(model.getMapHandler().getPagesOfTypeEnabled(1), c.enabled);
            EXPECT_EQ(model.getPagesOfTypeEnabled(IPagesSupport::eSetGroups), c.enabled);
        }
        else
        {
            // The call was for set 0 with true, so set 1 must still hold the false it was given
            // beforehand.
            EXPECT_TRUE(notified.empty());
            EXPECT_EQ(model.getMapHandler().getPagesOfTypeEnabled(1), !c.enabled);
        }
    }
}

// Three rules are checked on one model: which control has a special action, how far a shift
// selection reaches, and which knobs offer the bipolar edit. Each step sets its own starting
// selection, so they don't depend on each other.
TEST(GrovelleModel, PadsPairTheirPressureAndShiftExtendsWithinTheirRangeOnly)
{
    auto modelHandle = VX::makeModel<GrovelleInstanceModel>(0);
    GrovelleInstanceModel& model = *modelHandle;
    setUp(model);
    EXPECT_EQ(selectedIn(model), Names{"Pad1"}) << "the default selection";

    // The special action of a pad is the pressure control with the same number, Pad5 with
    // Pressure5. A knob has no such partner, so the query turns false for Knob1.
    model.setAssignmentSelectionTo("Pad5");
    ASSERT_TRUE(model.haveAllSelectedAssignmentsSpecialAction());
    EXPECT_EQ(model.getCurrentSelectedAssignment(IAssignmentSupport::eActionSpecial)->getControlID(),
              "Pressure5");
    EXPECT_FALSE(model.haveAllSelectedAssignmentsExtraAction());
    model.setAssignmentSelectionTo("Knob1");
    EXPECT_FALSE(model.haveAllSelectedAssignmentsSpecialAction());

    struct tCase
    {
        const char* from;
        const char* to;
        // In the order of selection, from the first control towards the one clicked with shift.
        Names selected;
    };
    // A range follows a fixed order of controls: Volume to Knob2 takes in Tempo, Swing and Knob1.
    // Going backwards reverses the result, as from Pad3 to Pad1. If the two ends belong to
    // different ranges, nothing between them is taken and the target alone is selected, even for
    // Button8 and Knob8, which share a number.
    const tCase cases[] = {
        {"Volume", "Knob2", {"Volume", "Tempo", "Swing", "Knob1", "Knob2"}},
        {"Pad3", "Pad1", {"Pad3", "Pad2", "Pad1"}},
        {"B", "D", {"B", "C", "D"}},
        {"Solo", "Mute", {"Solo", "Mute"}},
        {"Loop", "Next", {"Loop", "Prev.", "Next"}},
        {"Browse", "F1", {"Browse", "Sample", "F1"}},
        {"Volume", "Repeat", {"Repeat"}},
        {"Repeat", "Volume", {"Volume"}},
        {"Button8", "Knob8", {"Knob8"}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        // Leaves a single control selected, which is the end the range starts from.
        model.setAssignmentSelectionTo(c.from);
        model.setOrAddAssignmentSelection(c.to, IAssignmentSupport::eSelectRange);
        EXPECT_EQ(selectedIn(model), c.selected);
    }

    for (const char* knob : {"Volume", "Swing", "Tempo"})
    {
        model.setAssignmentSelectionTo(knob);
        EXPECT_FALSE(model.isBipolarDisplayEditNeeded(IAssignmentSupport::eActionMain)) << knob;
    }
    model.setAssignmentSelectionTo("Knob1");
    EXPECT_TRUE(model.isBipolarDisplayEditNeeded(IAssignmentSupport::eActionMain))
        << "a screen knob offers it";
}

// Binds the device rig to this model without adding anything, and serves as the base of the panel
// fixture further down.
class GrovelleDeviceTest : public GrovelleDeviceRigSupport::GrovelleDeviceRig<GrovelleInstanceModel>
{
};

// Every setter called here has two effects that must agree: a message to the service and one
// report of the same value under a property code.
TEST_F(GrovelleDeviceTest, SettersSendToTheDeviceAndReportToTheMapHandler)
{
    // Percent becomes 0 to 127, truncated: 50 * 127 / 100 is 63.5 and is sent as 63, and 1 gives
    // 1.27, sent as 1.
    const std::pair<int, std::uint32_t> backlights[] = {{100, 127}, {50, 63}, {1, 1}, {0, 0}};
    std::size_t sent = 0;
    for (const auto& [percent, value] : backlights)
    {
        SCOPED_TRACE(percent);
        m_pModel->setDisplayBacklight(percent);
        // The count rises with each round so that the wait is for this round's message and not met
        // by an earlier one. It starts again at 0 for the contrast messages, which are counted
        // separately.
        const tWords words = waitFor(VX::HWL2::eMsgSetDisplayBacklight, ++sent);
        EXPECT_EQ(words.word16, 0u) << "display 0";
        EXPECT_EQ(words.word20, value);
        // Compared with a list of one in every round, so reports() must hand over just what came
        // since it was last asked.
        EXPECT_EQ(reports(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{kDisB, value}}));
    }

    // The message carries the display number as given, 2 included, but there are two report codes:
    // 0 is reported as kDisC, while 1 and 2 both go to kDisD.
    const std::tuple<int, std::uint32_t> contrasts[] = {{1, kDisD}, {0, kDisC}, {2, kDisD}};
    sent = 0;
    for (const auto& [display, code] : contrasts)
    {
        SCOPED_TRACE(display);
        m_pModel->setDisplayContrast(0.5f, display);
        const tWords words = waitFor(VX::HWL2::eMsgSetDisplayContrast, ++sent);
        EXPECT_EQ(words.word16, std::uint32_t(display));
        EXPECT_EQ(words.word20, floatBits(0.5f));
        EXPECT_EQ(reports(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{code, floatBits(0.5f)}}));
    }

    // Sensitivity has no message of its own: it travels as a general float property, with the
    // property code in the first word and the bits of the float in the second.
    m_pModel->setPadSensitivity(0.4f);
    const tWords words = waitFor(VX::HWL2::eMsgSetFloatProperty);
    EXPECT_EQ(words.word16, kPadS);
    EXPECT_EQ(words.word20, floatBits(0.4f));
    EXPECT_EQ(reports(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{kPadS, floatBits(0.4f)}}));
}

TEST_F(GrovelleDeviceTest, TheControllerIsBoundNamedAndMakesANewPanelEachTime)
{
    const VX::tControllerModelBinding* row = nullptr;
    for (const VX::tControllerModelBinding& model : VX::getControllerModelBindings())
        if (std::strcmp(model.m_szName, "Grovelle Controller") == 0)
            row = &model;
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->m_fnCreate, nullptr);
    EXPECT_EQ(row->m_nUnits, 1u);
    {
        // The inner scope ends the controller's life before the last check. The panels are
        // declared after it and are therefore released first, while the controller and its model
        // still exist.
        auto controller = row->m_fnCreate(0);
        EXPECT_EQ(controller->getName(), "Grovelle Controller");
        EXPECT_EQ(controller->getDisplayName(), "Grovelle Controller");
        EXPECT_EQ(controller->getModel()->getUSBProductID(), 0x0808u);
        const auto first = controller->getControllerPreferencePanel();
        const auto second = controller->getControllerPreferencePanel();
        ASSERT_NE(std::dynamic_pointer_cast<VX::GrovellePreferencePanel>(first), nullptr);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->getIModel(), controller->getModel());
        EXPECT_EQ(first->getIController(), controller.get());
        EXPECT_NE(VX::GrovelleMasterModel::s_pMasterInstanceModel, nullptr);
    }
    // The static pointer must be cleared once the controller is gone; otherwise later users would
    // reach a destroyed model.
    EXPECT_EQ(VX::GrovelleMasterModel::s_pMasterInstanceModel, nullptr);
}

/// The panel over the test's model; its sliders by property code.
class GrovellePanelTest : public GrovelleDeviceTest
{
protected:
    // Fill m_aDevice before calling this: the sliders take their first positions from the values
    // the device holds then.
    void makeLivePanel()
    {
        makeLive();
        m_pPanel = std::make_shared<VX::GrovellePreferencePanel>(m_pModel.get(), nullptr);
    }
    // Needs the panel, so makeLivePanel must have run.
    VX::TWL::BrightSlider& slider(std::uint32_t code) const { return sliderOf(*m_pPanel, code); }

    std::shared_ptr<VX::GrovellePreferencePanel> m_pPanel;
};

TEST_F(GrovellePanelTest, SlidersStartFromTheDeviceAndFollowItsReportsWithoutWritingBack)
{
    // Expected below as 127 to 100, 0.5 to 50, 0.25 to 25 and 0.333 to 33.
    m_aDevice.backlight = 127;
    m_aDevice.contrast[0] = 0.5f;
    m_aDevice.contrast[1] = 0.25f;
    m_aDevice.padSensitivity = 0.333f;
    makeLivePanel();
    EXPECT_EQ(slider(kDisB).getValue(), 100);
    EXPECT_EQ(slider(kDisC).getValue(), 50);
    EXPECT_EQ(slider(kDisD).getValue(), 25);
    EXPECT_EQ(slider(kPadS).getValue(), 33);
    for (const auto& widget : m_pPanel->sectionWidgets())
        EXPECT_TRUE(widget->isEnabled());

    // Truncated on the way to the slider: 64 * 100 / 127 is 50.4 and shows 50, 63 gives 49.6 and
    // shows 49.
    const std::pair<std::uint32_t, int> backlights[] = {{64, 50}, {63, 49}, {0, 0}, {127, 100}};
    for (const auto& [value, position] : backlights)
    {
        m_pPanel->onDevicePropertyChange(MapProperty::makeInteger(kDisB, value, 0));
        EXPECT_EQ(slider(kDisB).getValue(), position) << value;
    }
    m_pPanel->onDevicePropertyChange(MapProperty::makeFloat(kDisD, 0.7f, 0));
    EXPECT_EQ(slider(kDisD).getValue(), 70);
    // Float properties are rounded, unlike the backlight: 0.125 is 12.5 percent and shows as 13.
    m_pPanel->onDevicePropertyChange(MapProperty::makeFloat(kPadS, 0.125f, 0));
    EXPECT_EQ(slider(kPadS).getValue(), 13);
    // Another code changes nothing.
    m_pPanel->onDevicePropertyChange(MapProperty::makeInteger(kLED0, 0, 0));
    // Still the 100 of the last backlight report; had the other code's 0 been taken for a
    // brightness, the slider would stand at 0.
    EXPECT_EQ(slider(kDisB).getValue(), 100);
    // A report moves the slider without its change handling, or every device report would be
    // answered with a new request.
    EXPECT_EQ(writes(), 0u) << "nothing is written back";
}

TEST_F(GrovellePanelTest, UpdateDisplayBrightnessPutsTheUnitsBacklightOnTheSliderWithoutWritingBack)
{
    makeLivePanel();
    // The unit's 0 to 127 shown on the slider's 0 to 100, truncated.
    const std::pair<unsigned, int> backlights[] = {{127, 100}, {64, 50}, {63, 49}, {0, 0}};
    for (const auto& [value, position] : backlights)
    {
        // Takes the bare value without a property code, and must arrive at the same positions as a
        // backlight report does.
        m_pPanel->updateDisplayBrightness(value);
        EXPECT_EQ(slider(kDisB).getValue(), position) << value;
    }
    EXPECT_EQ(writes(), 0u) << "nothing is written back";
}

TEST_F(GrovellePanelTest, WithoutFocusOrDeviceTheWidgetsAreDisabledAndReportsChangeNothing)
{
    m_aDevice.backlight = 127;
    makeLivePanel();
    // The focus is withdrawn on the model first; the panel takes the new state in when
    // onDeviceChange is called.
    giveFocus(*m_pModel, false);
    m_pPanel->onDeviceChange();
    for (const auto& widget : m_pPanel->sectionWidgets())
        EXPECT_FALSE(widget->isEnabled());
    // The count also makes the loops over the widgets meaningful, since over an empty list they
    // would pass without checking anything.
    EXPECT_EQ(m_pPanel->sectionWidgets().size(), 6u + 4u) << "two headers, four labels and four sliders";
    m_pPanel->onDevicePropertyChange(MapProperty::makeInteger(kDisB, 0, 0));
    EXPECT_EQ(slider(kDisB).getValue(), 100) << "kept without the focus";

    // The focus comes back first, so that the missing device is the one remaining reason for
    // disabled widgets.
    giveFocus(*m_pModel, true);
    m_pModel->setDeviceAvailable(false);
    m_pPanel->onDeviceChange();
    for (const auto& widget : m_pPanel->sectionWidgets())
        EXPECT_FALSE(widget->isEnabled());
    m_pPanel->onDevicePropertyChange(MapProperty::makeInteger(kDisB, 0, 0));
    EXPECT_EQ(slider(kDisB).getValue(), 100) << "kept without the device";
}

TEST_F(GrovellePanelTest, DraggedSlidersSendAndTheBrightnessKeepsItsPositionWhenItsValueComesBack)
{
    m_aDevice.backlight = 127;
    makeLivePanel();
    // The second argument makes the slider notify as a drag does, which leads to the request.
    // Position 30 must become exactly the float 0.3f, as the bits are compared.
    slider(kDisD).setValue(30, true);
    const tWords contrast = waitFor(VX::HWL2::eMsgSetDisplayContrast);
    EXPECT_EQ(contrast.word16, 1u);
    EXPECT_EQ(contrast.word20, floatBits(0.3f));
    slider(kPadS).setValue(40, true);
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetFloatProperty).word20, floatBits(0.4f));

    // 50 percent is sent as 63, and 63 converts back to 49. Plain conversion would therefore pull
    // the slider down by one as soon as its own value is reported.
    slider(kDisB).setValue(50, true);
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetDisplayBacklight).word20, 63u);
    // The model's report of its own change, as the preferences window passes it on.
    for (const auto& [code, value] : reports())
        m_pPanel->onDevicePropertyChange(code == kDisB
                                             ? MapProperty::makeInteger(code, value, 0)
                                             : MapProperty{value, code, MapProperty::eTypeFloat, 0});
    // The panel has to know 63 as the value it sent itself and keep 50. The contrast needs no such
    // care, because 0.3 rounds back to 30.
    EXPECT_EQ(slider(kDisB).getValue(), 50);
    EXPECT_EQ(slider(kDisD).getValue(), 30);
    // Read again from the device, the value the slider sent still shows the slider's position.
    m_aDevice.backlight = 63;
    m_pPanel->onDeviceChange();
    EXPECT_EQ(slider(kDisB).getValue(), 50);
    // A value from elsewhere shows as it is, also when the sent one comes again afterwards.
    m_pPanel->onDevicePropertyChange(MapProperty::makeInteger(kDisB, 64, 0));
    // 64 also shows as 50, so this line alone can't tell whether the sent value is still
    // remembered; the following report of 63 can, and must now show 49.
    EXPECT_EQ(slider(kDisB).getValue(), 50);
    m_pPanel->onDevicePropertyChange(MapProperty::makeInteger(kDisB, 63, 0));
    EXPECT_EQ(slider(kDisB).getValue(), 49);
}

} // namespace
} // namespace GrovelleModelTests
