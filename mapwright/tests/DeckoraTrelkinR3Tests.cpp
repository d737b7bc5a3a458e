// The Deckora Trelkin R3 and R5 editors: the models' facts, default selections, special actions and
// setters (on a fake service); the R3 picture shown by the main widget with the project's skin: its tree
// and registries, its own selection, navigation and box selection, and the look of a selected jog wheel.
#include "DeckPictureRig.h"
#include "UnitRig.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/ProductDB.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControlDisplayName.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraHandBuiltPicture.h"
#include "vx/mapwright/DeckoraTrelkinR3Controller.h"
#include "vx/mapwright/DeckoraTrelkinR5Model.h"
#include "vx/mapwright/INavigationWidget.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/twl/BoxDragger.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/twl/Stack.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/EventData.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace DeckoraTrelkinR3Tests
{
namespace
{

using DeckPictureRig::childNames;
using DeckPictureRig::collectElements;
using DeckPictureRig::findNamed;
using DeckPictureRig::keysOf;
using DeckPictureRig::Names;
using DeckPictureRig::selectedIn;
using VX::DeckoraTrelkinR3Widget;
using VX::IAssignmentSupport;
using VX::GP::Point;
using VX::GP::Rect;
namespace TWL = VX::TWL;

// Four ASCII codes packed into one word, the first in the top byte: 0x4C, 0x45, 0x44, 0x30 spell
// LED0. The setters test expects the off brightness under this id.
constexpr std::uint32_t kLED0 = 0x4C454430;
// Differs from kLED0 in the last byte alone. The setters test expects the on brightness here, so
// swapping the two constants would swap the lit and dim levels it checks.
constexpr std::uint32_t kLED1 = 0x4C454431;

// Shared by both models, so the two are held to the same list of facts. The checks are EXPECTs
// carrying the model's name, so a wrong fact is reported with its model and the remaining facts
// are still compared.
template <class Instance>
void expectDeckFacts(std::uint32_t type, std::uint32_t usb, const char* name, bool midiPortEditable)
{
    // The handle keeps the model; the reference below is just a shorter way to write it and must
    // not be used after the handle is gone.
    auto modelHandle = VX::makeModel<Instance>(0);
    Instance& model = *modelHandle;
    EXPECT_EQ(model.getProductType(), type) << name;
    EXPECT_EQ(model.getUSBProductID(), usb) << name;
    EXPECT_EQ(model.getControllerName(), name);
    EXPECT_EQ(model.getSupportedControllerDevices(), 1u) << name;
    EXPECT_EQ(model.getNumberOfDeviceSections(), 3u) << name;
    EXPECT_EQ(model.getNumberOfPageSets(), 1u) << name;
    EXPECT_TRUE(model.isDeviceEnabled()) << name;
    EXPECT_TRUE(model.getRequiredVDDFileName().empty()) << name;
    EXPECT_EQ(model.isMidiPortSettingEditable(), midiPortEditable) << name;
    // The LED levels and start-up mode go through the setters: no device property is the model's.
    for (std::uint32_t id : {kLED0, kLED1, 0x53744D4Du, 0x496E4944u})
        EXPECT_FALSE(model.queryModelPropertySupport(id)) << name;
}

TEST(DeckoraDeckModels, EachModelAnswersItsFacts)
{
    // The product id 0x1100 turns up again in the setters test, where it is the first word of the
    // start-up mode request. The two places have to change together.
    expectDeckFacts<VX::DeckoraTrelkinR3InstanceModel>(13, 0x1100, "Deckora Trelkin R3", false);
    expectDeckFacts<VX::DeckoraTrelkinR5InstanceModel>(15, 0xBAFF, "Deckora Trelkin R5", true);
}

TEST(DeckoraDeckModels, OnlyTheR5SideDecksHavePages)
{
    auto r3Handle = VX::makeModel<VX::DeckoraTrelkinR3InstanceModel>(0);
    VX::DeckoraTrelkinR3InstanceModel& r3 = *r3Handle;
    auto r5Handle = VX::makeModel<VX::DeckoraTrelkinR5InstanceModel>(0);
    VX::DeckoraTrelkinR5InstanceModel& r5 = *r5Handle;
    // Section 0 comes first and again last, so the answers are also checked after leaving a
    // section and coming back, not just on a fresh model.
    for (unsigned section : {0u, 1u, 2u, 0u})
    {
        SCOPED_TRACE(section);
        r3.selectDeviceSection(section);
        r5.selectDeviceSection(section);
        // The R5's answer below depends on its current section, so the test stops here if the
        // switch did not take; otherwise a stale section would be judged against the wrong
        // expectation.
        ASSERT_EQ(r5.getCurrentDeviceSection(), section);
        EXPECT_FALSE(r3.arePagesOfTypeSupported(VX::IPagesSupport::eSetPages));
        EXPECT_FALSE(r3.arePagesOfTypeSupported(VX::IPagesSupport::eSetGroups));
        // Sections 0 and 2 must answer true and section 1 false; comparing with section != 1
        // covers both outcomes in one line.
        EXPECT_EQ(r5.arePagesOfTypeSupported(VX::IPagesSupport::eSetPages), section != 1);
        EXPECT_FALSE(r5.arePagesOfTypeSupported(VX::IPagesSupport::eSetGroups));
    }
}

/// A deck model set up as the controller manager sets it up: special actions, the default template and
/// the default selection.
template <class Instance>
void setUpDeck(Instance& model)
{
    // The ASSERT macros leave the enclosing function with a plain return, which is why this helper
    // is void. A model whose init fails does not go on to its mapping.
    ASSERT_TRUE(model.init());
    ASSERT_TRUE(model.initControllerAndMapping());
}

TEST(DeckoraDeckModels, DefaultSelectionInEverySectionAndSpecialSlots)
{
    auto r3Handle = VX::makeModel<VX::DeckoraTrelkinR3InstanceModel>(0);
    VX::DeckoraTrelkinR3InstanceModel& r3 = *r3Handle;
    auto r5Handle = VX::makeModel<VX::DeckoraTrelkinR5InstanceModel>(0);
    VX::DeckoraTrelkinR5InstanceModel& r5 = *r5Handle;
    setUpDeck(r3);
    setUpDeck(r5);
    // Indexed by section number. The R3 and R5 lists differ only in the middle entry, GainT_A
    // against GainT_C.
    const Names r3Defaults[] = {{"FX1D/W"}, {"GainT_A"}, {"FX2D/W"}};
    const Names r5Defaults[] = {{"FX1D/W"}, {"GainT_C"}, {"FX2D/W"}};
    for (unsigned section = 0; section < 3; ++section)
    {
        EXPECT_EQ(selectedIn(r3, section), r3Defaults[section]) << section;
        EXPECT_EQ(selectedIn(r5, section), r5Defaults[section]) << section;
    }

    // One row selects a main control and names the control expected in its special slot. The model
    // is held by its base type so that R3 and R5 rows can share the table.
    struct tCase
    {
        VX::Model* model;
        unsigned section;
        const char* control;
        const char* special; ///< "" for none
    };
    const tCase cases[] = {
        {&r3, 1, "BrowseT", "BrowseP"},       {&r3, 1, "GainT_B", "GainP_B"},
        {&r3, 0, "JogTurn_A", "JogPush_A"},   {&r3, 2, "LoopMT_B", "LoopMP_B"},
        {&r3, 2, "LoopST_B", "LoopSP_B"},     {&r3, 0, "Play_A", ""},
        {&r5, 1, "TempoT", "TempoP"},         {&r5, 1, "GainT_D", "GainP_D"},
        {&r5, 2, "JogTurn_BD", "JogPush_BD"}, {&r5, 0, "LoopST_AC", "LoopSP_AC"},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.control);
        // Neighbouring rows may use another section or another model, so the section is set before
        // the control is selected. Without it a row would depend on what the previous row left
        // behind.
        c.model->selectDeviceSection(c.section);
        c.model->setAssignmentSelectionTo(c.control);
        const VX::HWL2::Assignment* main =
            c.model->getCurrentSelectedAssignment(IAssignmentSupport::eActionMain);
        // A fatal check, because the pointer is dereferenced on the next line.
        ASSERT_NE(main, nullptr) << "the template has the control";
        EXPECT_EQ(main->getControlID(), c.control);
        // Looking at the first character tells an empty text from a filled one. For Play_A it is
        // the terminating zero, so the model must answer false and the block below is skipped; for
        // BrowseT it is 'B', so true is expected.
        EXPECT_EQ(c.model->haveAllSelectedAssignmentsSpecialAction(), *c.special != 0);
        if (*c.special != 0)
        {
            const VX::HWL2::Assignment* special =
                c.model->getCurrentSelectedAssignment(IAssignmentSupport::eActionSpecial);
            ASSERT_NE(special, nullptr);
            EXPECT_EQ(special->getControlID(), c.special);
        }
        EXPECT_FALSE(c.model->haveAllSelectedAssignmentsExtraAction()) << "no third slot";
    }
}

// Runs the setters against the rig that records requests, so a test can wait for a message by its
// kind and read its words.
class DeckoraDeckSetters : public UnitRig::RecordingServiceRig
{
protected:
    void TearDown() override
    {
        // The manager is a singleton and would otherwise carry over into the next test. It is
        // released before the base class takes the rig down.
        VX::ControllerManager::releaseInstance();
        UnitRig::RecordingServiceRig::TearDown();
    }
};

TEST_F(DeckoraDeckSetters, LevelsAndStartupModeReachTheUnitAndPropertyReportsDoNot)
{
    auto modelHandle = VX::makeModel<VX::DeckoraTrelkinR3InstanceModel>(0);
    VX::DeckoraTrelkinR3InstanceModel& model = *modelHandle;
    // Must come before the setters, whose requests are what the rig records.
    connect(model, "R3");
    // A reported 'LED0' is the device's own news: nothing goes back.
    model.onModelPropertyChanged(VX::HWL2::MapProperty::makeInteger(kLED0, 9, 0));
    model.setOnBrightness(37);
    // The recorded message carries the property id in word16 and the value in word20. Here that
    // means kLED1 with 37.
    const auto lit = waitFor(VX::HWL2::eMsgSetUIntProperty);
    EXPECT_EQ(lit.word16, kLED1);
    EXPECT_EQ(lit.word20, 37u);
    // Requests of one client arrive in order: the report sent nothing before the marker.
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetUIntProperty), 1u);
    model.setOffBrightness(250);
    // The second argument is the running number of the message of this kind. The on brightness was
    // the first, so the off brightness is waited for as number 2.
    const auto dim = waitFor(VX::HWL2::eMsgSetUIntProperty, 2);
    EXPECT_EQ(dim.word16, kLED0);
    EXPECT_EQ(dim.word20, 250u) << "passed on unbounded";

    // The argument is an int used as a flag. Trying -1 rather than 1 shows that a non-zero value
    // other than 1 also selects MIDI mode; 0 selects the application mode, whose code is filled up
    // to four characters with a space.
    const std::pair<int, std::uint32_t> modes[] = {{-1, 0x4D494449u /* 'MIDI' */},
                                                   {0, 0x41505020u /* 'APP ' */}};
    // Incremented before each wait, so the first mode waits for message 1 and the second for
    // message 2. Waiting for 1 twice could hand back the first mode's message again.
    std::size_t sent = 0;
    for (const auto& [argument, mode] : modes)
    {
        model.setStartupInMidiMode(argument);
        const auto words = waitFor(VX::HWL2::eMsgSetStartupMode, ++sent);
        EXPECT_EQ(words.word16, 0x1100u) << argument;
        EXPECT_EQ(words.word20, mode) << argument;
    }
}

TEST_F(DeckoraDeckSetters, TheR3ControllerIsBoundAndNamed)
{
    // Stays null if no row has the name, which the first ASSERT after the loop turns into a clear
    // failure. The names are C strings, so strcmp compares their text where == would compare
    // addresses.
    const VX::tControllerModelBinding* row = nullptr;
    for (const VX::tControllerModelBinding& model : VX::getControllerModelBindings())
        if (std::strcmp(model.m_szName, "Deckora Trelkin R3") == 0)
            row = &model;
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->m_fnCreate, nullptr);
    EXPECT_EQ(row->m_nUnits, 1u);
    {
        // The controller lives in a block of its own so that it is destroyed at the closing brace.
        // The check after the block needs that.
        auto controller = row->m_fnCreate(0);
        EXPECT_EQ(controller->getName(), "Deckora Trelkin R3");
        EXPECT_EQ(controller->getDisplayName(), "Deckora Trelkin R3");
        auto panel = controller->getControllerPreferencePanel();
        ASSERT_NE(panel, nullptr);
        // The panel must edit the very model the controller owns, so the pointers are compared and
        // not merely the names.
        EXPECT_EQ(panel->getIModel(), controller->getModel());
        EXPECT_EQ(controller->getModel()->getControllerName(), "Deckora Trelkin R3");
        EXPECT_NE(VX::DeckoraTrelkinR3MasterModel::s_pMasterInstanceModel, nullptr);
    }
    // The static pointer is set while the controller lives and must be null once it is gone; a
    // leftover value would point to a destroyed model.
    EXPECT_EQ(VX::DeckoraTrelkinR3MasterModel::s_pMasterInstanceModel, nullptr);
}

// --- the picture ---

const std::vector<VX::tControllerModelBinding> s_collR3Only = {
    {"Deckora Trelkin R3", 1, &VX::makeDeckoraTrelkinR3Controller},
};

/// The R3 controller's picture.
class R3PictureTest : public DeckPictureRig::DeckPictureTest
{
protected:
    // Takes the one row of the table above. That table is a namespace-scope constant, so the row
    // stays valid for as long as a test runs.
    R3PictureTest() : DeckPictureTest(s_collR3Only.front(), "mwr3") {}
};

} // namespace

TEST_F(R3PictureTest, FrameDecksAndRegistries)
{
    EXPECT_EQ(m_pPicture->getClass(), "DeckoraTrelkinR3Widget");
    EXPECT_EQ(m_pPicture->getStyle().str(), "Group");
    EXPECT_EQ(childNames(*m_pPicture), (Names{"WidgetNavi", "BarController"}));
    // The order matters: the position in the stack is the section number, so 0 is the left deck, 1
    // the mixer and 2 the right deck.
    EXPECT_EQ(childNames(*m_pPicture->getStack()), (Names{"LeftDeck", "MasterDeck", "RightDeck"}));
    EXPECT_EQ(m_pPicture->getStack()->getTopIndex(), 0);

    // The left deck first, whatever section the model is in.
    m_pModel->selectDeviceSection(2);
    // A second picture made while the model is in section 2. It must still start at section 0, in
    // its own section and in its stack alike.
    const auto other = std::make_shared<DeckoraTrelkinR3Widget>(m_pModel);
    EXPECT_EQ(other->getCurrentPanelSection(), 0u);
    EXPECT_EQ(other->getStack()->getTopIndex(), 0);

    const auto& stack = *m_pPicture->getStack();
    // The first child of a stack page is the layer that holds its controls. The call to at throws
    // if a page is empty, which fails the test instead of reading past the end.
    const auto left = stack.getChildren()[0]->getChildren().at(0);
    const auto master = stack.getChildren()[1]->getChildren().at(0);
    const auto right = stack.getChildren()[2]->getChildren().at(0);
    EXPECT_EQ(left->getId().str(), "PageLeft");
    EXPECT_EQ(childNames(*left),
              (Names{"PageFXKnobs", "PageFXButtons", "PageUpper", "PageLower", "BoxDragger"}));
    EXPECT_EQ(childNames(*right),
              (Names{"PageFXKnobs", "PageFXButtons", "PageUpper", "PageLower", "PageCueMic", "BoxDragger"}));
    EXPECT_EQ(childNames(*master), (Names{"PageRowUpper", "PageRowLower", "BoxDragger"}));
    // Two children share the name ChannelStrip, so a search by name cannot tell them apart. The
    // last check of this test therefore reaches the second strip by its index, 2.
    EXPECT_EQ(childNames(*findNamed(*master, "PageRowUpper")),
              (Names{"ChannelStrip", "MasterStrip", "ChannelStrip"}));
    // The tempo fader on each deck's outer edge.
    for (const auto& [layer, alignment] :
         {std::pair{left, TWL::eAlignLeftToRight}, {right, TWL::eAlignRightToLeft}})
    {
        // The two decks mirror each other by the bar's direction: left to right on the left deck,
        // right to left on the right one. The cast to a reference throws if the widget is not a
        // bar.
        EXPECT_EQ(dynamic_cast<TWL::Bar&>(*findNamed(*layer, "PageLower")).getAlignment(), alignment);
        const auto upperRow = findNamed(*findNamed(*layer, "PageUpper"), "PageRow");
        EXPECT_EQ(dynamic_cast<TWL::Bar&>(*upperRow).getAlignment(), alignment);
    }

    // Compared as a whole set, so a missing id fails as surely as an extra one, and the order of
    // registration plays no part.
    const std::set<std::string> mixer = {
        "GainT_A", "FX1_A",  "FX2_A",   "EqHi_A",  "EqMid_A", "EqLow_A", "MCue_A",  "GainT_B", "FX1_B",
        "FX2_B",   "EqHi_B", "EqMid_B", "EqLow_B", "MCue_B",  "Volume",  "AssignC", "AssignD", "BrowseT",
        "LoadA",   "LoadB",  "LED_A",   "Fader_A", "XFader",  "LED_B",   "Fader_B"};
    EXPECT_EQ(keysOf(m_pPicture->getSectionRegistry(1)), mixer) << "every mixer control and nothing else";
    const std::set<std::string> leftIds = keysOf(m_pPicture->getSectionRegistry(0));
    const std::set<std::string> rightIds = keysOf(m_pPicture->getSectionRegistry(2));
    EXPECT_EQ(leftIds.size(), 22u);
    // One more than the left deck, which matches the extra PageCueMic on the right side and its
    // control CueMix.
    EXPECT_EQ(rightIds.size(), 23u);
    for (const char* id : {"FX1D/W", "FX1On", "JogTurn_A", "TempoF_A", "LoopST_A", "Play_A"})
        EXPECT_EQ(leftIds.count(id), 1u) << id;
    for (const char* id : {"FX2D/W", "FX2B3", "JogTurn_B", "TempoRst_B", "Cue4_B", "CueMix"})
        EXPECT_EQ(rightIds.count(id), 1u) << id;

    // Names beside the drawings, none on them; and classes.
    std::vector<VX::AssignableWidgetBase*> elements;
    collectElements(*m_pPicture, elements);
    // The sum of the three registries: 22 on the left, 25 on the mixer and 23 on the right. A
    // control that is drawn but not registered, or the reverse, would break the sum.
    ASSERT_EQ(elements.size(), 70u);
    for (VX::AssignableWidgetBase* element : elements)
    {
        const std::string& id = element->getAssignmentName();
        // Child 1 is the drawing. It must carry no text, since the name is shown by a separate
        // label.
        const auto& drawn = dynamic_cast<TWL::Label&>(*element->getChildren().at(1));
        EXPECT_EQ(drawn.getText(), "") << id;
        const TWL::Label* name = VX::DETAIL::getControlNameLabel(*element);
        ASSERT_NE(name, nullptr) << id;
        EXPECT_EQ(name->getText(), VX::getPictureCaption(m_pModel->getReadableAssignmentName(id))) << id;
        if (id == "CueMix")
        {
            // The check above builds its expectation with the same caption function the picture
            // may use. This fixed text pins one caption independently of it.
            EXPECT_EQ(name->getText(), "Cue Mix");
        }
    }
    const std::pair<unsigned, const char*> classless[] = {{0, "TempoF_A"}, {0, "JogTurn_A"}, {1, "XFader"}};
    for (const auto& [section, id] : classless)
        EXPECT_EQ(control(section, id).getStyle().str(), "") << id;
    for (const char* id : {"Fader_A", "Fader_B"})
    {
        // The fader's text edit is itself made of a button and a plain text edit. Each of these
        // parts has its own style class, so all are checked down the chain.
        auto& fader = control(1, id);
        EXPECT_EQ(fader.getStyle().str(), "r5_bar_fader");
        EXPECT_EQ(fader.getTextEdit()->getStyle().str(), "r5_label_fader");
        EXPECT_EQ(fader.getTextEdit()->getButton()->getStyle().str(), "r5_textbutton_fader");
        EXPECT_EQ(fader.getTextEdit()->getTextEdit()->getStyle().str(), "r5_textedit_fader");
    }
    auto& gain = control(1, "GainT_A");
    EXPECT_EQ(gain.getStyle().str(), "r5_bar_knob");
    EXPECT_EQ(gain.getChildren().at(1)->getStyle().str(), "r5_knob_noind");
    EXPECT_EQ(control(1, "GainT_B").getParent(), findNamed(*master, "PageRowUpper")->getChildren().at(2));
}

TEST_F(R3PictureTest, OwnSelectionShowsTheSelectedStateOthersAFrameOnTheShownPage)
{
    Names own;
    for (const auto& widget : m_pPicture->getOwnSelectionWidgets())
        own.push_back(widget->getAssignmentName());
    // The order follows the sections: the left jog wheel, then the mixer's controls, then the
    // right jog wheel.
    EXPECT_EQ(own, (Names{"JogTurn_A", "FX1_A", "FX2_A", "FX1_B", "FX2_B", "LED_A", "LED_B", "JogTurn_B"}));
    // Controls that show their own selected state answer false. Unknown and empty ids fall back to
    // a frame, and so does JogTurn, which shows that ids are matched whole and not by their
    // beginning.
    const std::pair<const char*, bool> autoFrames[] = {{"JogTurn_A", false}, {"LED_B", false},
                                                       {"Play_A", true},     {"NoSuchControl", true},
                                                       {"", true},           {"JogTurn", true}};
    for (const auto& [id, expected] : autoFrames)
        EXPECT_EQ(m_pPicture->useAutoSelectionFrameForAssignment(id), expected) << id;

    // Brings the right deck to the front before anything is selected, because the frame checked at
    // the end is expected on the page being shown.
    m_pPicture->choosePanelWidget(2, true, true);
    m_pMain->setAssignmentSelection({"JogTurn_B"});
    EXPECT_EQ(ownSelectedIds(), (Names{"JogTurn_B"}));
    EXPECT_EQ(shownFrames(), Names{}) << "no frame for the jog wheel";

    // Every own-selection control selected, then the next selection clears them all.
    for (const auto& widget : m_pPicture->getOwnSelectionWidgets())
        widget->setSelected(true);
    // EqHi_B is not among the controls that show their own selection. Selecting it must therefore
    // clear those eight and give exactly one frame.
    m_pMain->setAssignmentSelection({"EqHi_B"});
    EXPECT_EQ(ownSelectedIds(), Names{});
    ASSERT_EQ(shownFrames(), (Names{"EqHi_B"}));
    // A mixer control's frame lies on the shown page, the right deck.
    const auto layer = m_pPicture->getSelectionWidgetLayerForId("EqHi_B");
    EXPECT_EQ(layer->getId().str(), "PageRight");
    // The ASSERT on the list of frames guards this call to front. The frame's parent must be the
    // same layer object, not just one with an equal name.
    EXPECT_EQ(m_pMain->getSelectionFrames().front()->getParent(), layer);
}

TEST_F(R3PictureTest, NavigationShowsAPageAndSelectsItsSection)
{
    // Counts the model's signals. The first click takes it from 0 to 1, and the second, on the
    // field already chosen, must leave it at 1.
    int sectionChanges = 0;
    m_pModel->sigDeviceSectionChanged.connect([&](unsigned) { ++sectionChanges; });
    const auto& strip = *m_pPicture->getNavigationWidget();
    const Rect r = paneRect(strip);
    // Above 5 a sixth of the width is at least one whole pixel, so the point worked out next lies
    // inside the strip and not on its right edge.
    ASSERT_GT(r.getWidth(), 5);
    // A sixth of the width in from the right edge is the middle of the right third. On a strip 90
    // wide that is 15 pixels in, with the third being 30 wide.
    const Point right{r.x2 - r.getWidth() / 6, (r.y1 + r.y2) / 2};
    for (int click = 0; click < 2; ++click)
    {
        mouse(VX::UIA::eEventMouseButton, right, 1);
        mouse(VX::UIA::eEventMouseButton, right, 2);
        paintSettled();
        EXPECT_EQ(m_pPicture->getStack()->getTopIndex(), 2) << click;
        EXPECT_EQ(m_pPicture->getCurrentPanelSection(), 2u) << click;
        EXPECT_EQ(m_pModel->getCurrentDeviceSection(), 2u) << click;
        EXPECT_EQ(sectionChanges, 1) << "the same field again changes nothing";
    }

    m_pPicture->choosePanelWidget(0, true, true);
    // Makes sure the next step is a real change from section 0 to section 1, so the checks after
    // it cannot pass on old state.
    ASSERT_EQ(m_pModel->getCurrentDeviceSection(), 0u);
    m_pPicture->choosePanelWidget(1, false, true);
    EXPECT_EQ(m_pPicture->getStack()->getTopIndex(), 1);
    EXPECT_EQ(strip.getSelectedSection(), 1u);
    ASSERT_NE(strip.getAttribute("isMiddle"), nullptr);
    EXPECT_EQ(*strip.getAttribute("isMiddle"), "true");
    EXPECT_EQ(m_pModel->getCurrentDeviceSection(), 1u) << "the model follows the shown section";
}

TEST_F(R3PictureTest, BoxSelectionHitsTheShownSectionOnly)
{
    m_pPicture->choosePanelWidget(1, true, true);
    // The rectangles are read after a paint so that the newly shown page has been laid out.
    paintSettled();
    const Rect eq = control(1, "EqHi_B").getSelectableRect();
    const Rect volume = control(1, "Volume").getSelectableRect();
    // The boxes below are built from single-pixel offsets and the middle column. With more than 4
    // pixels each way the middle lies well inside: a width of 5 puts cx at x1 + 2.
    ASSERT_GT(eq.getWidth(), 4);
    ASSERT_GT(eq.getHeight(), 4);
    // Kept to show later that neither dragging nor a release on nothing alters the model's
    // selection.
    const Names before = selectedIn(*m_pModel, 1);
    const int cx = (eq.x1 + eq.x2) / 2;
    const auto dragger = draggerOf(1);
    ASSERT_NE(dragger, nullptr);

    struct tCase
    {
        const char* name;
        Rect box;      ///< window coordinates
        bool viaLocal; ///< through the dragger's report (an empty side widened), else the window form
        Names hits;    ///< the previewed ids
    };
    // The right and bottom edges are exclusive: a box ending at eq.x1 or starting at eq.y2 shares
    // no pixel with the control. A box starting at x2 - 1, y2 - 1 shares exactly one and hits. The
    // first and last rows both have no width; the dragger's route widens the box and hits, the
    // window route does not.
    const tCase cases[] = {
        {"a zero-width box hits the control under its column",
         Rect{cx, eq.y1 - 2, cx, eq.y2 + 2},
         true,
         {"EqHi_B"}},
        {"touching the left edge", Rect{eq.x1 - 3, eq.y1, eq.x1, eq.y2}, false, {}},
        {"touching the bottom edge", Rect{eq.x1, eq.y2, eq.x2, eq.y2 + 3}, false, {}},
        {"one pixel inside", Rect{eq.x2 - 1, eq.y2 - 1, eq.x2 + 3, eq.y2 + 3}, false, {"EqHi_B"}},
        {"an empty box", Rect{cx, eq.y1, cx, eq.y2}, false, {}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so a size of 1 means that this case reported exactly once.
        m_vecPreviews.clear();
        // The final argument true means the drag is still going on. The dragger's route takes a
        // box in the dragger's own coordinates, hence the conversion.
        if (c.viaLocal)
            m_pPicture->selectBoxedWidgetsLocal(dragger, localTo(*dragger, c.box), true);
        else
            m_pPicture->selectBoxedWidgetsWindow(c.box, true);
        ASSERT_EQ(m_vecPreviews.size(), 1u);
        Names hits = m_vecPreviews.front();
        if (!c.hits.empty())
            EXPECT_EQ(hits, c.hits);
        else
            EXPECT_EQ(hits, Names{});
        EXPECT_EQ(selectedIn(*m_pModel, 1), before) << "dragging selects nothing";
    }

    // A box over the whole picture on the mixer: mixer controls only, though the decks' controls lie
    // under it too.
    m_vecPreviews.clear();
    m_pPicture->selectBoxedWidgetsWindow(Rect{0, 0, 1400, 900}, true);
    ASSERT_EQ(m_vecPreviews.size(), 1u);
    // Without this the loop below would pass on an empty preview.
    EXPECT_FALSE(m_vecPreviews.front().empty());
    const std::set<std::string> mixer = keysOf(m_pPicture->getSectionRegistry(1));
    for (const std::string& id : m_vecPreviews.front())
        EXPECT_EQ(mixer.count(id), 1u) << id;
    // Takes the place of a jog wheel on a page that is not shown. Mixer controls lying under it
    // may be hit, but the wheel itself must not be, as it is not in the mixer's registry.
    const Rect jog = control(0, "JogTurn_A").getSelectableRect();
    m_pPicture->selectBoxedWidgetsWindow(jog, true);
    for (const std::string& id : m_vecPreviews.back())
        EXPECT_EQ(mixer.count(id), 1u) << id;

    // A release on nothing assigned: the model keeps its selection, the display is refreshed.
    m_pPicture->selectBoxedWidgetsWindow(Rect{eq.x1 - 3, eq.y1, eq.x1, eq.y2}, false);
    // The release form, with false as the last argument, on the same box that touched the left
    // edge. The count of one refresh is also the base for the next step.
    EXPECT_EQ(m_nRefreshes, 1);
    EXPECT_EQ(selectedIn(*m_pModel, 1), before);
    m_pPicture->selectBoxedWidgetsWindow(volume, false);
    EXPECT_EQ(selectedIn(*m_pModel, 1), Names{"Volume"});
    // A release that does select something goes through the model, so the refresh used for an
    // empty release is not counted again.
    EXPECT_EQ(m_nRefreshes, 1);
}

TEST_F(R3PictureTest, AReleaseOnAnotherPageReplaysAnEmptyBoxThatSelectsNothing)
{
    // The rig holds the steps of this check; the ids are this deck's own. Play_A belongs to the
    // left deck and the two EqHi controls to the mixer, so they lie on different pages.
    expectReplayOnAnotherSectionSelectsNothing("Play_A", "EqHi_A", "EqHi_B");
}

TEST_F(R3PictureTest, TheSelectedJogWheelShowsTheSheetsSelectedPlate)
{
    auto& jog = control(0, "JogTurn_A");
    const Rect drawn = paneRect(*jog.getChildren().at(1));
    // A corner of the wheel's square drawing, outside the wheel: the plate shows.
    const Point probe{drawn.x1 + 4, drawn.y1 + 4};
    constexpr std::uint32_t kPlate = 0xFF3A3D43;
    constexpr std::uint32_t kSelectedPlate = 0xFF24466A;
    // Starts from another control, so the plain plate is seen first and the later change can only
    // come from selecting the wheel.
    m_pMain->setAssignmentSelection({"FX1D/W"});
    // The pixel check returns a text describing the mismatch; an empty text means the colours
    // agree.
    EXPECT_EQ(VX::UIA::Testing::checkPixels(paintSettled(), {{probe.x, probe.y, kPlate}}), "");
    m_pMain->setAssignmentSelection({"JogTurn_A"});
    // Asks for the wheel to be painted again, so the probe does not read a picture from before the
    // selection changed.
    jog.setInvalid();
    EXPECT_EQ(VX::UIA::Testing::checkPixels(paintSettled(), {{probe.x, probe.y, kSelectedPlate}}), "");
    EXPECT_EQ(shownFrames(), Names{});
    m_pMain->setAssignmentSelection({"Play_A"});
    jog.setInvalid();
    // Back to the plain colour, which shows that the selected look is dropped again when another
    // control is selected.
    EXPECT_EQ(VX::UIA::Testing::checkPixels(paintSettled(), {{probe.x, probe.y, kPlate}}), "");
}

} // namespace DeckoraTrelkinR3Tests
