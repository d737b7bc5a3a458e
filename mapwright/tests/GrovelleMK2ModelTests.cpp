// The Grovelle MK2 editor's model over its real map handler: its facts and page sets, the pad-group pages'
// switch, the dial's push and the pads' pressures, the shift ranges, the pad-group page colours, and the
// device setters (requests on a fake service, property reports posted as model events); its controller's
// row; and its preference panel, which follows the device while the editor holds it.
#include "GrovelleDeviceRig.h"

#include "vx/hwl2/ProductDB.h"
#include "vx/mapwright/AsyncModelEvent.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/GrovelleMK2Controller.h"
#include "vx/mapwright/GrovellePreferencePanel.h"
#include "vx/mapwright/ModelHandle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace GrovelleMK2ModelTests
{
namespace
{

using VX::GrovelleMK2InstanceModel;
using VX::IAssignmentSupport;
using VX::IPagesSupport;
using VX::HWL2::MapProperty;
using namespace GrovelleDeviceRigSupport;
using Reports = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Names the rig's set-up function for this one model type. The tests that build their own model
// call it straight after makeModel, while the fixture tests below work on the rig's m_pModel.
constexpr auto setUp = &setUpModel<GrovelleMK2InstanceModel>;
constexpr std::uint32_t kDsAt = VX::HWL2::eMsgWriteUserData;

// Asks a freshly made model without running setUp on it first, so these answers must not depend on
// what setUp prepares.
TEST(GrovelleMK2Model, AnswersItsFactsAndPageSets)
{
    auto modelHandle = VX::makeModel<GrovelleMK2InstanceModel>(0);
    GrovelleMK2InstanceModel& model = *modelHandle;
    EXPECT_EQ(model.getUSBProductID(), 4416u);
    EXPECT_EQ(model.getControllerName(), "Grovelle Controller MK2");
    EXPECT_EQ(model.getProductType(), VX::HWL2::ProductDB::eProductGrovelleMK2);
    EXPECT_EQ(model.getNumberOfDeviceSections(), 1u);
    EXPECT_TRUE(model.isDeviceEnabled());
    EXPECT_EQ(model.getNumberOfPageSets(), 2u);
    EXPECT_EQ(model.getMaximumPageCount(IPagesSupport::eSetPages), std::numeric_limits<unsigned>::max());
    EXPECT_EQ(model.getMaximumPageCount(IPagesSupport::eSetGroups), 8u);
    EXPECT_TRUE(model.arePagesOfTypeSupported(IPagesSupport::eSetGroups));
    // Set 2 lies past the two real page sets. It is reported as unsupported and yet as enabled, so
    // the enabled answer alone does not tell a caller that a set exists.
    EXPECT_FALSE(model.arePagesOfTypeSupported(IPagesSupport::eSetType(2)));
    EXPECT_TRUE(model.getPagesOfTypeEnabled(IPagesSupport::eSetType(2)));
    // Indexes start at zero while the names start at A or 1. In set 1, index 7 gives "H", the last
    // of the eight groups; in set 0, index 11 gives "12"; a set without a name of its own falls
    // back to "Page" and index plus one, so 2 gives "Page 3".
    const std::tuple<unsigned, unsigned, const char*> names[] = {
        {1, 0, "Pad Page A"}, {1, 7, "Pad Page H"}, {0, 11, "Knob Page 12"}, {2, 2, "Page 3"}};
    for (const auto& [set, index, name] : names)
        EXPECT_EQ(model.getDefaultPageName(IPagesSupport::eSetType(set), index), name) << set << "/" << index;
}

// Each case holds the selection before and after the pad pages go on. One group button in it is
// enough to replace the whole selection with Pad1: with Pad5 and GroupH selected, Pad5 is not kept
// either. A selection without group buttons, such as Pad5 and Knob2, stays as it was.
TEST(GrovelleMK2Model, PadPagesOnLeaveTheGroupButtonsSelectionForThePad)
{
    const std::tuple<Names, Names> cases[] = {
        {{"GroupB"}, {"Pad1"}}, {{"Pad5", "GroupH"}, {"Pad1"}}, {{"Pad5", "Knob2"}, {"Pad5", "Knob2"}}};
    for (const auto& [before, after] : cases)
    {
        // A new model for each case keeps the selection and the page switch of one case out of the
        // next.
        auto modelHandle = VX::makeModel<GrovelleMK2InstanceModel>(0);
        GrovelleMK2InstanceModel& model = *modelHandle;
        setUp(model);
        // The starting state is set on the map handler, so that the model's own switch further
        // down is the one call that may change the selection, and makes a real change from off to
        // on.
        model.getMapHandler().setPagesOfTypeEnabled(1, false);
        // setUp leaves Pad1 selected, so the selection is emptied first. Toggling then adds each
        // name, and the assertion after the loop confirms the start before the switch is tried.
        model.clearAssignmentSelection();
        for (const std::string& name : before)
            model.setOrAddAssignmentSelection(name, IAssignmentSupport::eSelectAddToggle);
        ASSERT_EQ(selectedIn(model), before);
        model.setPagesOfTypeEnabled(IPagesSupport::eSetGroups, true);
        EXPECT_EQ(selectedIn(model), after);
        EXPECT_TRUE(model.getPagesOfTypeEnabled(IPagesSupport::eSetGroups));
    }
}

TEST(GrovelleMK2Model, SpecialActionsAndShiftRanges)
{
    auto modelHandle = VX::makeModel<GrovelleMK2InstanceModel>(0);
    GrovelleMK2InstanceModel& model = *modelHandle;
    setUp(model);
    EXPECT_EQ(selectedIn(model), Names{"Pad1"}) << "the default selection";

    // A pad's special action is the pressure with the pad's own number, so Pad16 must lead to
    // Pressure16 and not to that of a neighbour. The dial's is its push.
    const std::pair<const char*, const char*> specials[] = {
        {"Dial", "Push"}, {"Pad3", "Pressure3"}, {"Pad16", "Pressure16"}};
    for (const auto& [control, special] : specials)
    {
        model.setAssignmentSelectionTo(control);
        // This has to stop the test on failure, because the next statement dereferences the
        // special assignment.
        ASSERT_TRUE(model.haveAllSelectedAssignmentsSpecialAction()) << control;
        EXPECT_EQ(model.getCurrentSelectedAssignment(IAssignmentSupport::eActionSpecial)->getControlID(),
                  special);
    }
    model.setAssignmentSelectionTo("Knob1");
    EXPECT_FALSE(model.haveAllSelectedAssignmentsSpecialAction());

    // Each row holds the control selected first, the one then chosen with shift, and the resulting
    // selection. Two controls of the same run give everything from one to the other, both ends
    // included: Knob2 to Knob5 gives four knobs. Where they belong to different runs, the first is
    // dropped and the second stands alone, as with Button8 and Knob8, although both have the
    // number 8.
    const std::tuple<const char*, const char*, Names> ranges[] = {
        {"Knob2", "Knob5", {"Knob2", "Knob3", "Knob4", "Knob5"}},
        {"Dial", "Knob2", {"Knob2"}},
        {"Knob8", "Dial", {"Dial"}},
        {"GroupB", "GroupD", {"GroupB", "GroupC", "GroupD"}},
        {"Restart", "Grid", {"Restart", "StepL", "StepR", "Grid"}},
        {"Browse", "All", {"Browse", "Sampling", "All"}},
        {"Volume", "Tempo", {"Tempo"}},
        {"Button8", "Knob8", {"Knob8"}},
    };
    for (const auto& [from, to, selected] : ranges)
    {
        SCOPED_TRACE(std::string(from) + " to " + to);
        // Setting the selection to one control replaces what the previous row left and gives the
        // range its starting point.
        model.setAssignmentSelectionTo(from);
        model.setOrAddAssignmentSelection(to, IAssignmentSupport::eSelectRange);
        EXPECT_EQ(selectedIn(model), selected);
    }

    // The screen knobs offer the unipolar/bipolar edit; pads and buttons are no knobs.
    const std::pair<const char*, bool> bipolar[] = {
        {"Knob1", true}, {"Knob8", true}, {"Pad1", false}, {"Volume", false}};
    for (const auto& [control, offered] : bipolar)
    {
        model.setAssignmentSelectionTo(control);
        EXPECT_EQ(model.isBipolarDisplayEditNeeded(IAssignmentSupport::eActionMain), offered) << control;
    }
}

// A selected pad keeps a copy of its assignment; when the template is replaced under it (a unit's focus
// makes the map handler load its template on the service's thread) the colour answers and edits read and
// write the new template's colour lights, never the replaced template's.
TEST(GrovelleMK2Model, ThePadColoursFollowATemplateReplacedUnderTheSelection)
{
    auto modelHandle = VX::makeModel<GrovelleMK2InstanceModel>(0);
    GrovelleMK2InstanceModel& model = *modelHandle;
    setUp(model);
    model.getMapHandler().setPagesOfTypeEnabled(1, true);
    model.setAssignmentSelectionTo("Pad1");
    ASSERT_TRUE(model.isPageColorEditNeeded(IAssignmentSupport::eActionMain));
    // Colour 5 serves as the mark of the old template: if it is still read after the replacement,
    // the answer came from the selection's outdated copy.
    model.setSelectedAssignmentLEDOnColor(5);
    ASSERT_EQ(model.getSelectedAssignmentLEDOnColor().getValue(), 5u);

    // The selection's rows are not renewed: the replacement is only heard of later, on the main loop.
    ASSERT_TRUE(model.getMapHandler().loadDefaultTemplate());
    // The pad pages are switched on again for the new template, so the checks below do not depend
    // on how the default template sets them.
    model.getMapHandler().setPagesOfTypeEnabled(1, true);
    EXPECT_EQ(selectedIn(model), Names{"Pad1"});
    EXPECT_TRUE(model.isPageColorEditNeeded(IAssignmentSupport::eActionMain));
    EXPECT_EQ(model.getSelectedAssignmentLEDColorType(IAssignmentSupport::eActionMain).getValue(),
              VX::eLEDColorRGB);
    // Read before anything is written to the new template, and used below to choose a value that
    // differs from it.
    const unsigned fresh = model.getSelectedAssignmentLEDOnColor().getValue();
    EXPECT_NE(fresh, 5u) << "the new template's own colour";
    // Picks a colour that is not already there: 6 if the template has 7, otherwise 7. Without
    // this, a lost write could go unnoticed because the old value happened to match.
    model.setSelectedAssignmentLEDOnColor(fresh == 7u ? 6u : 7u);
    EXPECT_EQ(model.getSelectedAssignmentLEDOnColor().getValue(), fresh == 7u ? 6u : 7u)
        << "written into the new template";
}

// Adds nothing to the rig; it gives these tests a suite name of their own and serves as the base
// of the panel tests' fixture.
class GrovelleMK2DeviceTest : public GrovelleDeviceRig<GrovelleMK2InstanceModel>
{
};

// Each setter has two effects, checked in turn: a request that reaches the fake service and a
// property report for the map handler.
TEST_F(GrovelleMK2DeviceTest, SettersSendToTheDeviceAndReportToTheMapHandler)
{
    // The number of requests of this kind to wait for. It is 1 on the first pass and 2 on the
    // second, so the second pass cannot be satisfied by the request of the first.
    std::size_t sent = 0;
    for (int value : {100, 50})
    {
        SCOPED_TRACE(value);
        m_pModel->setDisplayBacklight(value);
        const tWords words = waitFor(VX::HWL2::eMsgSetDisplayBacklight, ++sent);
        EXPECT_EQ(words.word16, 0u) << "display 0";
        EXPECT_EQ(words.word20, std::uint32_t(value)) << "the position is the device value";
        EXPECT_EQ(reports(), (Reports{{kDisB, std::uint32_t(value)}}));
    }

    // Contrast requests are counted as a kind of their own, so the count starts again from zero.
    sent = 0;
    // The request names the display by number, while the report has no display number and tells
    // the two apart by property code: kDisC for display 0 and kDisD for display 1.
    for (const auto& [display, code] : {std::pair<int, std::uint32_t>{0, kDisC}, {1, kDisD}})
    {
        SCOPED_TRACE(display);
        m_pModel->setDisplayContrast(0.25f, display);
        const tWords words = waitFor(VX::HWL2::eMsgSetDisplayContrast, ++sent);
        EXPECT_EQ(words.word16, std::uint32_t(display));
        // Fractions travel as the bit pattern of the float in a 32-bit word, so the bits are
        // compared and no rounding is allowed for.
        EXPECT_EQ(words.word20, floatBits(0.25f));
        EXPECT_EQ(reports(), (Reports{{code, floatBits(0.25f)}}));
    }

    m_pModel->setPadSensitivity(0.4f);
    // Unlike the display setters, the sensitivity goes out as a general float property, so word16
    // carries the property code instead of a display number.
    const tWords words = waitFor(VX::HWL2::eMsgSetFloatProperty);
    EXPECT_EQ(words.word16, kPadS);
    EXPECT_EQ(words.word20, floatBits(0.4f));
    EXPECT_EQ(reports(), (Reports{{kPadS, floatBits(0.4f)}}));
}

TEST_F(GrovelleMK2DeviceTest, EachPadPageKeepsItsOwnColour)
{
    // Counts the assignment changes among the events gathered since the last take, and empties the
    // listener while doing so. A second call straight afterwards starts from nothing.
    const auto assignmentEvents = [this]
    {
        std::size_t count = 0;
        for (const auto& event : m_aListener.take())
            count += event->m_nKind == VX::eAsyncAssignmentChanged ? 1 : 0;
        return count;
    };
    m_pModel->getMapHandler().setPagesOfTypeEnabled(1, true);
    // Adds pages until there are two, so the test does not depend on how many the template brings.
    while (m_pModel->getNumPages(1) < 2)
        m_pModel->addPage(1, "Second");
    m_pModel->selectPage(1, 0);
    // Throws away the events caused by preparing the pages; otherwise the count after the colour
    // change would include them.
    m_aListener.take();

    m_pModel->setCurrentGroupPageColor(6);
    EXPECT_EQ(m_pModel->getCurrentGroupPageColor(), 6u);
    EXPECT_EQ(assignmentEvents(), 1u);
    m_pModel->selectPage(1, 1);
    m_pModel->setCurrentGroupPageColor(3);
    EXPECT_EQ(m_pModel->getCurrentGroupPageColor(), 3u);
    m_aListener.take();
    // Going back and forth shows that the colour is stored with the page: 6 must return on the
    // first page after 3 was set on the second, and 3 must still be on the second.
    m_pModel->selectPage(1, 0);
    EXPECT_EQ(m_pModel->getCurrentGroupPageColor(), 6u) << "the first page kept its colour";
    m_pModel->selectPage(1, 1);
    EXPECT_EQ(m_pModel->getCurrentGroupPageColor(), 3u);
}

// Goes from the table of bindings to a controller and then to its panels, so a missing row, a
// wrong factory and a wrong model each show up at a separate check.
TEST_F(GrovelleMK2DeviceTest, TheControllerIsBoundNamedAndMakesANewPanelEachTime)
{
    const VX::tControllerModelBinding* row = nullptr;
    for (const VX::tControllerModelBinding& model : VX::getControllerModelBindings())
        if (std::strcmp(model.m_szName, "Grovelle Controller MK2") == 0)
            row = &model;
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->m_fnCreate, nullptr);
    EXPECT_EQ(row->m_nUnits, 1u);
    auto controller = row->m_fnCreate(0);
    EXPECT_EQ(controller->getName(), "Grovelle Controller MK2");
    // 0x1140 is the 4416 that the first test expects, so the factory has made a controller over
    // the right model.
    EXPECT_EQ(controller->getModel()->getUSBProductID(), 0x1140u);
    // The results are kept in two pointers so both panels are alive when compared; two different
    // addresses then prove two different objects.
    const auto first = controller->getControllerPreferencePanel();
    const auto second = controller->getControllerPreferencePanel();
    ASSERT_NE(std::dynamic_pointer_cast<VX::GrovelleMK2PreferencePanel>(first), nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getIModel(), controller->getModel());
    EXPECT_EQ(first->getIController(), controller.get());
}

/// The panel over the test's model; its sliders by property code.
class GrovelleMK2PanelTest : public GrovelleMK2DeviceTest
{
protected:
    // Called by the tests rather than on set-up, since some need the panel before the unit is live
    // and others after. The panel gets no controller here.
    void makePanel() { m_pPanel = std::make_shared<VX::GrovelleMK2PreferencePanel>(m_pModel.get(), nullptr); }
    // Needs makePanel to have run, as it dereferences the panel.
    VX::TWL::BrightSlider& slider(std::uint32_t code) const { return sliderOf(*m_pPanel, code); }
    // The panel holds a plain pointer to the model. As a member of the derived fixture, it is
    // released before the rig's members, the model among them.
    std::shared_ptr<VX::GrovelleMK2PreferencePanel> m_pPanel;
};

TEST_F(GrovelleMK2PanelTest, WithoutAUnitEverythingIsDisabledUntilOneArrivesWithTheFocus)
{
    // These values are placed on the fake device before the panel exists, so they can be told
    // apart from the zero the brightness slider shows until the unit is live.
    m_aDevice.padSensitivity = 0.37f;
    m_aDevice.backlight = 60;
    m_aDevice.contrast[0] = 0.5f;
    m_aDevice.contrast[1] = 0.8f;
    makePanel();
    ASSERT_EQ(m_pPanel->sectionWidgets().size(), 10u) << "two headers, four labels and four sliders";
    for (const auto& widget : m_pPanel->sectionWidgets())
        EXPECT_FALSE(widget->isEnabled());
    m_pPanel->onDevicePropertyChange(MapProperty::makeInteger(kDisB, 20, 0));
    EXPECT_EQ(slider(kDisB).getValue(), 0) << "ignored while not live";

    // The model has to be live before the panel is told of the change, because that is when it
    // enables its widgets and reads the device's values.
    makeLive();
    m_pPanel->onDeviceChange();
    for (const auto& widget : m_pPanel->sectionWidgets())
        EXPECT_TRUE(widget->isEnabled());
    // Sensitivity and contrast are fractions shown as percentages, so 0.37 becomes 37 and 0.8
    // becomes 80. The brightness is shown as it is.
    EXPECT_EQ(slider(kPadS).getValue(), 37);
    EXPECT_EQ(slider(kDisB).getValue(), 60);
    EXPECT_EQ(slider(kDisC).getValue(), 50);
    EXPECT_EQ(slider(kDisD).getValue(), 80);
    EXPECT_EQ(writes(), 0u) << "nothing is written back";

    // A report above the slider's range stops at its end, so 140 shows as 100.
    m_pPanel->onDevicePropertyChange(MapProperty::makeInteger(kDisB, 140, 0));
    EXPECT_EQ(slider(kDisB).getValue(), 100);
    // A report for a property without a slider here must leave the others alone.
    m_pPanel->onDevicePropertyChange(MapProperty::makeInteger(kLED0, 5, 0));
    EXPECT_EQ(slider(kDisB).getValue(), 100);
    EXPECT_EQ(slider(kDisC).getValue(), 50);
    EXPECT_EQ(writes(), 0u);
}

TEST_F(GrovelleMK2PanelTest, SlidersSendTheirValuesAndTheBrightnessStaysWhenItComesBack)
{
    makeLive();
    makePanel();
    // Setting the slider with true also sends the value on. Position 25 goes out as 0.25 for
    // display 1, the reverse of how the panel reads the contrast.
    slider(kDisD).setValue(25, true);
    const tWords contrast = waitFor(VX::HWL2::eMsgSetDisplayContrast);
    EXPECT_EQ(contrast.word16, 1u);
    EXPECT_EQ(contrast.word20, floatBits(0.25f));
    slider(kDisB).setValue(75, true);
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetDisplayBacklight).word20, 75u);
    // Hands the reports the setters produced back to the panel, as the device's answers would
    // arrive: the brightness as an integer, the contrast as a float whose bits are passed on
    // unchanged. The sliders must end where they were put.
    for (const auto& [code, value] : reports())
        m_pPanel->onDevicePropertyChange(code == kDisB
                                             ? MapProperty::makeInteger(code, value, 0)
                                             : MapProperty{value, code, MapProperty::eTypeFloat, 0});
    EXPECT_EQ(slider(kDisB).getValue(), 75);
    EXPECT_EQ(slider(kDisD).getValue(), 25);
}

TEST_F(GrovelleMK2PanelTest, ClosingTheDialogStoresTheSettingsOnlyWhileLive)
{
    // The dialog is closed three times: before the unit is live, while it is, and after the focus
    // is gone. The final count of one shows that the first and last close sent nothing.
    makePanel();
    m_pPanel->onPreferenceDialogClosed();
    makeLive();
    m_pPanel->onDeviceChange();
    m_pPanel->onPreferenceDialogClosed();
    EXPECT_EQ(waitFor(kDsAt).code, kDsAt);
    giveFocus(*m_pModel, false);
    m_pPanel->onPreferenceDialogClosed();
    EXPECT_EQ(countOf(kDsAt), 1u);
}

} // namespace
} // namespace GrovelleMK2ModelTests
