// The Deckora Trelkin R5 editor: its controller and binding, and its picture shown by the main widget with
// the project's skin: side decks, mixer and strips and their registries, the deck widgets' page menus, the
// picture's page-menu forwarding, own selection and box selection, and the look of a selected FX-assign
// button.
#include "DeckPictureRig.h"

#include "vx/hwl2/MapHandler.h"
#include "vx/mapwright/ControlDisplayName.h"
#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraHandBuiltPicture.h"
#include "vx/mapwright/DeckoraTrelkinR5Controller.h"
#include "vx/mapwright/DeckoraTrelkinR5MasterDeckWidget.h"
#include "vx/mapwright/DeckoraTrelkinR5SideDeckWidget.h"
#include "vx/mapwright/INavigationWidget.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/twl/Stack.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace DeckoraTrelkinR5Tests
{
namespace
{

using DeckPictureRig::childNames;
using DeckPictureRig::collectElements;
using DeckPictureRig::findNamed;
using DeckPictureRig::keysOf;
using DeckPictureRig::Names;
using DeckPictureRig::selectedIn;
using VX::DeckoraTrelkinR5Widget;
using VX::GP::Point;
using VX::GP::Rect;
namespace TWL = VX::TWL;

// The fixture gets this row of its own, so the picture tests do not prove that the application's
// table holds the controller; the first test looks that up separately.
const VX::tControllerModelBinding s_aR5Row{"Deckora Trelkin R5", 1, &VX::makeDeckoraTrelkinR5Controller};

TEST(DeckoraTrelkinR5Controller, IsBoundNamedAndMakesItsPanel)
{
    const VX::tControllerModelBinding* row = nullptr;
    // The loop has no break, so with two rows of the same name the last would be checked. The
    // names are C strings, hence strcmp: == would compare addresses.
    for (const VX::tControllerModelBinding& model : VX::getControllerModelBindings())
        if (std::strcmp(model.m_szName, "Deckora Trelkin R5") == 0)
            row = &model;
    // Fatal, because row is dereferenced from here on.
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->m_fnCreate, &VX::makeDeckoraTrelkinR5Controller);
    EXPECT_EQ(row->m_nUnits, 1u);
    {
        // The inner block ends the controller's life before the last check, which needs it gone.
        // Anything that kept the controller alive past the brace would make that check fail.
        auto controller = row->m_fnCreate(0);
        EXPECT_EQ(controller->getName(), "Deckora Trelkin R5");
        EXPECT_EQ(controller->getDisplayName(), "Deckora Trelkin R5");
        auto panel = controller->getControllerPreferencePanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getIModel(), controller->getModel());
        EXPECT_EQ(controller->getModel()->getControllerName(), "Deckora Trelkin R5");
        // The static pointer is set as a side effect of creating the controller, so it is tested
        // both while the controller lives and after it has gone.
        EXPECT_NE(VX::DeckoraTrelkinR5MasterModel::s_pMasterInstanceModel, nullptr);
    }
    EXPECT_EQ(VX::DeckoraTrelkinR5MasterModel::s_pMasterInstanceModel, nullptr);
}

/// The R5 controller's picture.
class R5PictureTest : public DeckPictureRig::DeckPictureTest
{
protected:
    R5PictureTest() : DeckPictureTest(s_aR5Row, "mwr5") {}

    // The cast is to a reference, so a picture of another class throws std::bad_cast and fails the
    // test instead of yielding a null pointer.
    DeckoraTrelkinR5Widget& r5() const { return dynamic_cast<DeckoraTrelkinR5Widget&>(*m_pPicture); }
    /// The widget of a section.
    VX::DeckoraTrelkinR5DeckWidget& deck(unsigned section) const
    {
        // A section's number is its child index in the stack: 0 is the left deck, 1 the mixer, 2
        // the right deck. at() throws for any higher number instead of reading past the end.
        return dynamic_cast<VX::DeckoraTrelkinR5DeckWidget&>(
            *m_pPicture->getStack()->getChildren().at(section));
    }
    /// The layer bar of a section.
    std::shared_ptr<TWL::Widget> layer(unsigned section) const
    {
        // Relies on the layer bar being the first child of the section's widget; a child inserted
        // before it would break every lookup that starts here.
        return m_pPicture->getStack()->getChildren().at(section)->getChildren().at(0);
    }
    TWL::ButtonMenu& menuOf(unsigned section) const
    {
        // Use this for sections 0 and 2 only: the lookup's result is dereferenced unchecked, and
        // the mixer has no page menu.
        return dynamic_cast<TWL::ButtonMenu&>(*findNamed(*layer(section), "PageSelectionMenu"));
    }
    static TWL::eWidgetAlignment alignmentOf(const std::shared_ptr<TWL::Widget>& bar)
    {
        return dynamic_cast<TWL::Bar&>(*bar).getAlignment();
    }
    /// The text an element's label shows.
    static std::string labelOf(const VX::AssignableWidgetBase& element)
    {
        // The element's text edit is a pair: a button that shows the label and an inner edit
        // field, reached by a second getTextEdit(). Only the button's text is read here.
        return element.getTextEdit()->getButton()->getText();
    }
    /// The assignment names of a widget's elements, in tree order.
    static Names elementNames(const TWL::Widget& widget)
    {
        // The order is kept, not sorted, because callers compare the result with lists that also
        // fix where each control sits.
        std::vector<VX::AssignableWidgetBase*> elements;
        collectElements(widget, elements);
        Names names;
        for (VX::AssignableWidgetBase* element : elements)
            names.push_back(element->getAssignmentName());
        return names;
    }
};

} // namespace

// Works from the outside in: the widget tree, then the bar directions, the registries of both side
// decks, and last the names, labels and style classes of single controls.
TEST_F(R5PictureTest, SideDecksRegisterTheirControlsUnderTheirDecksLetters)
{
    EXPECT_EQ(m_pPicture->getClass(), "DeckoraTrelkinR5Widget");
    EXPECT_EQ(m_pPicture->getStyle().str(), "Group");
    EXPECT_EQ(childNames(*m_pPicture), (Names{"WidgetNavi", "BarController"}));
    EXPECT_EQ(childNames(*m_pPicture->getStack()), (Names{"LeftDeck", "MasterDeck", "RightDeck"}));
    EXPECT_EQ(m_pPicture->getStack()->getTopIndex(), 0);
    // Moves the model off section 0 before the second picture is made. With the model still at 0,
    // a picture that copied the model's section would pass as well.
    m_pModel->selectDeviceSection(2);
    const auto other = std::make_shared<DeckoraTrelkinR5Widget>(m_pModel);
    EXPECT_EQ(other->getCurrentPanelSection(), 0u) << "the left deck first, whatever the model's section";
    EXPECT_EQ(other->getStack()->getTopIndex(), 0);

    EXPECT_EQ(childNames(*layer(0)), (Names{"PageFootpedal", "PageFXKnobs", "PageFXButtons",
                                            "PageSelectionMenu", "PageUpper", "PageLower", "BoxDragger"}));
    // Not a plain mirror of the left deck: PageFootpedal is gone from the front and PageCueMic is
    // added before BoxDragger, so both layers have seven children in different positions.
    EXPECT_EQ(childNames(*layer(2)), (Names{"PageFXKnobs", "PageFXButtons", "PageSelectionMenu", "PageUpper",
                                            "PageLower", "PageCueMic", "BoxDragger"}));
    EXPECT_EQ(layer(0)->getId().str(), "PageLeft");
    EXPECT_EQ(layer(2)->getId().str(), "PageRight");
    EXPECT_EQ(menuOf(0).getText(), "Deck A - Basic");
    EXPECT_EQ(menuOf(2).getText(), "Deck B - Basic");
    EXPECT_EQ(menuOf(0).getStyle().str(), "AT1PageSelectionStyle");

    // The right deck mirrors the left one's lower panel and upper row; the rows of four run left to right.
    for (const auto& [section, mirrored] :
         {std::pair{0u, TWL::eAlignLeftToRight}, {2u, TWL::eAlignRightToLeft}})
    {
        // Names the section in any failure message, as the same checks run for both decks.
        SCOPED_TRACE(section);
        EXPECT_EQ(alignmentOf(findNamed(*layer(section), "PageLower")), mirrored);
        EXPECT_EQ(alignmentOf(findNamed(*findNamed(*layer(section), "PageUpper"), "PageRow")), mirrored);
        for (const char* bar :
             {"PageFXKnobs", "PageFXButtons", "BarPlayButtons", "BarCueButtons", "BarCtrlButtons"})
            EXPECT_EQ(alignmentOf(findNamed(*layer(section), bar)), TWL::eAlignLeftToRight) << bar;
    }

    const std::set<std::string> leftIds = keysOf(m_pPicture->getSectionRegistry(0));
    const std::set<std::string> rightIds = keysOf(m_pPicture->getSectionRegistry(2));
    // The sizes fit 31 controls common to both decks, plus FootSw on the left (32) and HPMix and
    // MicVol on the right (33).
    EXPECT_EQ(leftIds.size(), 32u);
    EXPECT_EQ(rightIds.size(), 33u);
    const std::pair<const char*, bool> leftCases[] = {
        {"FootSw", true},     {"FX1D/W", true},    {"FX1Mode", true},  {"FX1K1", true},
        {"JogTurn_AC", true}, {"PitchF_AC", true}, {"Play1_AC", true}, {"Cue4_AC", true},
        {"LoopST_AC", true},  {"HPMix", false},    {"MicVol", false},  {"FX2K1", false},
        {"JogTurn_BD", false}};
    // The false cases matter as much as the true ones: they show that the other deck's letters,
    // its FX unit and its extra controls have not slipped into this registry. A set's count() is 0
    // or 1, so it can be compared directly.
    for (const auto& [id, present] : leftCases)
        EXPECT_EQ(leftIds.count(id), present ? 1u : 0u) << id;
    const std::pair<const char*, bool> rightCases[] = {
        {"HPMix", true},     {"MicVol", true},   {"FX2K1", true},   {"FX2On", true},  {"JogTurn_BD", true},
        {"PitchF_BD", true}, {"Shift_BD", true}, {"FootSw", false}, {"FX1K1", false}, {"Play_AC", false}};
    for (const auto& [id, present] : rightCases)
        EXPECT_EQ(rightIds.count(id), present ? 1u : 0u) << id;
    for (const std::string& id : leftIds)
        EXPECT_EQ(m_pPicture->getSectionRegistry(1).count(id), 0u) << id << " is no mixer control";
    // Both decks' knobs carry the same widget id although their assignment names differ, FX1K1 and
    // FX2K1. A control is therefore identified by section and assignment name, not by its id.
    EXPECT_EQ(control(0, "FX1K1").getId().str(), "KnobFX1K1");
    EXPECT_EQ(control(2, "FX2K1").getId().str(), "KnobFX1K1");

    // Every control's name beside its drawing, none on a drawing.
    std::vector<VX::AssignableWidgetBase*> elements;
    collectElements(*m_pPicture, elements);
    // 48 is the mixer: four channel strips of 8, a master strip of 7 and a lower row of 9. With
    // the side decks that makes 113.
    ASSERT_EQ(elements.size(), 32u + 48u + 33u);
    std::set<std::string> names;
    for (VX::AssignableWidgetBase* element : elements)
    {
        const std::string& id = element->getAssignmentName();
        // Child 1 of an element is its drawing, itself a label. Its text must stay empty, or the
        // name would appear on the drawing as well as beside it.
        const auto& drawn = dynamic_cast<TWL::Label&>(*element->getChildren().at(1));
        EXPECT_EQ(drawn.getText(), "") << id;
        const TWL::Label* name = VX::DETAIL::getControlNameLabel(*element);
        ASSERT_NE(name, nullptr) << id;
        // The expected caption is worked out from the model's readable name, so this shows that
        // picture and model agree, not that the wording is right.
        EXPECT_EQ(name->getText(), VX::getPictureCaption(m_pModel->getReadableAssignmentName(id))) << id;
        names.insert(name->getText());
    }
    // Fixed texts for three controls, since the comparison in the loop would also pass if the
    // model's own names changed.
    for (const char* name : {"Foot Sw", "HP Mix", "Mic Vol"})
        EXPECT_EQ(names.count(name), 1u) << name;

    // The assign and shift buttons, which the deck keeps for its deck and shift switching: enabled, so that
    // a click on one names it; labelled, as their neighbours are, with what they send: nothing.
    for (const auto& [section, letters] : {std::pair{0u, "AC"}, {2u, "BD"}})
        for (const char* base : {"Assign_", "Shift_"})
        {
            // Builds Assign_AC, Shift_AC, Assign_BD and Shift_BD. The conversion to std::string is
            // needed because two character pointers cannot be added.
            const std::string id = base + std::string(letters);
            auto& button = control(section, id);
            EXPECT_TRUE(button.isEnabled()) << id;
            EXPECT_EQ(m_pModel->getAssignmentLabel(id), VX::IAssignmentSupport::s_szDeviceOwnLabel) << id;
            EXPECT_EQ(button.getTextEdit()->getButton()->getText(),
                      VX::IAssignmentSupport::s_szDeviceOwnLabel)
                << id;
        }

    // Classes of some controls of each style set.
    auto& pitchDown = control(0, "PitchDn_AC");
    // One element takes its classes in four places: its own bar, its drawing, its label and the
    // button inside the label. Each is checked, as one can be lost without the others.
    EXPECT_EQ(pitchDown.getStyle().str(), "r5_bar_button_round");
    EXPECT_EQ(pitchDown.getChildren().at(1)->getStyle().str(), "r5_btn_round_left");
    EXPECT_EQ(pitchDown.getTextEdit()->getStyle().str(), "r5_label_down_left");
    EXPECT_EQ(pitchDown.getTextEdit()->getButton()->getStyle().str(), "r5_textbutton_down");
    auto& mode = control(2, "FX2Mode");
    EXPECT_EQ(mode.getChildren().at(1)->getStyle().str(), "r5_btn_round_mid");
    EXPECT_EQ(mode.getTextEdit()->getTextEdit()->getStyle().str(), "r5_textedit_up");
    // An empty style is the expected result here: the jog wheel and the pitch fader have no class
    // on their bar.
    EXPECT_EQ(control(0, "JogTurn_AC").getStyle().str(), "");
    EXPECT_EQ(control(2, "PitchF_BD").getStyle().str(), "");
    EXPECT_EQ(control(2, "MicVol").getTextEdit()->getStyle().str(), "r5_label_down_mid");
    EXPECT_EQ(control(0, "LoopMT_AC").getChildren().at(1)->getStyle().str(), "r5_knob_big_noind");
}

// Compares the mixer with written-out lists twice over: by position in the tree, and as one set
// against the section's registry.
TEST_F(R5PictureTest, TheMixerShowsItsStripsAndLowerRowInTheirOrder)
{
    const auto master = layer(1);
    EXPECT_EQ(master->getId().str(), "PageMaster");
    EXPECT_EQ(childNames(*master), (Names{"PageRowUpper", "PageRowLower", "BoxDragger"}));
    const auto upper = findNamed(*master, "PageRowUpper");
    EXPECT_EQ(childNames(*upper),
              (Names{"ChannelStrip", "ChannelStrip", "MasterStrip", "ChannelStrip", "ChannelStrip"}));
    // The strips stand in the order C, A, master, B, D, and the names within each are in tree
    // order. Moving a control in the layout means moving it here too.
    const Names strips[] = {
        {"GainT_C", "FX1_C", "FX2_C", "EqHi_C", "EqMid_C", "EqLow_C", "EqFilt_C", "Cue_C"},
        {"GainT_A", "FX1_A", "FX2_A", "EqHi_A", "EqMid_A", "EqLow_A", "EqFilt_A", "Cue_A"},
        {"TempoT", "D/W", "MSize", "MDelete", "MRecord", "MPlay", "MCopy"},
        {"GainT_B", "FX1_B", "FX2_B", "EqHi_B", "EqMid_B", "EqLow_B", "EqFilt_B", "Cue_B"},
        {"GainT_D", "FX1_D", "FX2_D", "EqHi_D", "EqMid_D", "EqLow_D", "EqFilt_D", "Cue_D"},
    };
    // Gathers each expected name from the strips and the lower row, to be compared with the
    // registry once both are known.
    std::set<std::string> mixer;
    for (std::size_t i = 0; i < 5; ++i)
    {
        const auto& strip = *upper->getChildren().at(i);
        EXPECT_EQ(elementNames(strip), strips[i]) << i;
        EXPECT_EQ(dynamic_cast<const TWL::Bar&>(strip).getAlignment(), TWL::eAlignTopToBottom);
        mixer.insert(strips[i].begin(), strips[i].end());
        // Only the cue's drawing has no class.
        std::vector<VX::AssignableWidgetBase*> elements;
        collectElements(strip, elements);
        // rfind with position 0 is a starts-with test. Comparing the two booleans checks both
        // directions: a Cue_ drawing must have no class, and every other drawing must have one.
        for (VX::AssignableWidgetBase* element : elements)
            EXPECT_EQ(element->getChildren().at(1)->getStyle().str().empty(),
                      element->getAssignmentName().rfind("Cue_", 0) == 0)
                << element->getAssignmentName();
    }
    // The bars of the FX-assign and the master buttons.
    for (const char* id : {"FX1_A", "FX2_D", "MSize", "MDelete", "MRecord", "MPlay"})
        EXPECT_EQ(control(1, id).getParent()->getId().str(), "PageAssign") << id;
    // Both parents have the id PageAssign, so the id alone cannot tell them apart; comparing the
    // pointers shows that the master strip has separate bars for these buttons.
    EXPECT_NE(control(1, "MSize").getParent(), control(1, "MRecord").getParent());
    // Child 2 of the upper row is the master strip: MCopy sits in it directly, with no bar
    // between.
    EXPECT_EQ(control(1, "MCopy").getParent(), upper->getChildren().at(2));
    auto& gain = control(1, "GainT_A");
    EXPECT_EQ(gain.getStyle().str(), "r5_bar_knob");
    EXPECT_EQ(gain.getChildren().at(1)->getStyle().str(), "r5_knob_noind");
    EXPECT_EQ(control(1, "EqFilt_B").getChildren().at(1)->getStyle().str(), "r5_knob_big");

    const auto lower = findNamed(*master, "PageRowLower");
    // These are widget names, which differ from the assignment names checked next: LevelC holds
    // LED_C, and Fader holds XFader.
    EXPECT_EQ(childNames(*lower), (Names{"LevelC", "FaderC", "LevelA", "FaderA", "Fader", "LevelB", "FaderB",
                                         "LevelD", "FaderD"}));
    const Names lowerIds{"LED_C", "Fader_C", "LED_A", "Fader_A", "XFader",
                         "LED_B", "Fader_B", "LED_D", "Fader_D"};
    EXPECT_EQ(elementNames(*lower), lowerIds);
    mixer.insert(lowerIds.begin(), lowerIds.end());
    // Equality of the whole sets catches a missing control as well as a surplus one, such as a
    // deck control filed under the mixer.
    EXPECT_EQ(keysOf(m_pPicture->getSectionRegistry(1)), mixer)
        << "every mixer control in section 1 and no other";
    auto& fader = control(1, "Fader_D");
    EXPECT_EQ(fader.getStyle().str(), "r5_bar_fader");
    EXPECT_EQ(fader.getChildren().at(1)->getStyle().str(), "");
    EXPECT_EQ(fader.getTextEdit()->getTextEdit()->getStyle().str(), "r5_textedit_fader");
    EXPECT_EQ(control(1, "LED_C").getChildren().at(1)->getStyle().str(), "r5_btn_level");
    EXPECT_EQ(control(1, "XFader").getStyle().str(), "");
}

// Covers the 18 of the 113 elements that draw their own selected state; the others get a selection
// frame.
TEST_F(R5PictureTest, OwnSelectionListShowsTheSelectedStateInsteadOfAFrame)
{
    EXPECT_EQ(elementNames(*m_pPicture).size(), 113u);
    Names own;
    for (const auto& widget : m_pPicture->getOwnSelectionWidgets())
        own.push_back(widget->getAssignmentName());
    // The list runs section by section: left deck, mixer strips, mixer levels, right deck. The
    // order counts, because the end of this test takes the last entry to be PitchUp_BD.
    EXPECT_EQ(own, (Names{"JogTurn_AC", "PitchDn_AC", "PitchUp_AC", "FX1_C", "FX2_C", "FX1_A", "FX2_A",
                          "FX1_B", "FX2_B", "FX1_D", "FX2_D", "LED_C", "LED_A", "LED_B", "LED_D",
                          "JogTurn_BD", "PitchDn_BD", "PitchUp_BD"}));
    for (const std::string& id : own)
        EXPECT_FALSE(m_pPicture->useAutoSelectionFrameForAssignment(id)) << id;
    // A name that no control has also gets the answer true, so the frame is the default and only
    // listed controls are exempt.
    for (const char* id : {"Play_AC", "NoSuchControl", "Fader_D"})
        EXPECT_TRUE(m_pPicture->useAutoSelectionFrameForAssignment(id)) << id;

    // The controls selected next belong to section 2, so that section is brought to the front
    // first.
    m_pPicture->choosePanelWidget(2, true, true);
    m_pMain->setAssignmentSelection({"PitchUp_BD"});
    Names selected;
    for (const auto& widget : m_pPicture->getOwnSelectionWidgets())
        if (widget->isSelected())
            selected.push_back(widget->getAssignmentName());
    EXPECT_EQ(selected, Names{"PitchUp_BD"});
    // Exactly one widget shows itself selected and no frame is drawn, so the selection is not
    // shown twice.
    EXPECT_EQ(shownFrames(), Names{});
    m_pMain->setAssignmentSelection({"Play_BD"});
    // The last entry is PitchUp_BD. Selecting a control outside the list must also clear its
    // selected state, while the frame appears on the new control.
    EXPECT_FALSE(m_pPicture->getOwnSelectionWidgets().back()->isSelected());
    EXPECT_EQ(shownFrames(), Names{"Play_BD"});
}

TEST_F(R5PictureTest, DeckWidgetsKeepTheirTypesAndPageMenus)
{
    EXPECT_EQ(deck(0).getDeckType(), VX::DeckoraSectionWidget::eDeckLeft);
    EXPECT_EQ(deck(1).getDeckType(), VX::DeckoraSectionWidget::eDeckLeft) << "the mixer has type 0";
    EXPECT_EQ(deck(2).getDeckType(), VX::DeckoraSectionWidget::eDeckRight);
    // Different page sets, 7 among them, return the same menu: a side deck has one menu whatever
    // set is asked for, and the mixer returns null.
    for (unsigned set : {0u, 1u, 7u})
    {
        EXPECT_EQ(deck(0).getPageMenu(set).get(), &menuOf(0)) << set;
        EXPECT_EQ(deck(2).getPageMenu(set).get(), &menuOf(2)) << set;
        EXPECT_EQ(deck(1).getPageMenu(set), nullptr) << set;
    }
    // Made directly and not built, so it has its type from the constructor but no menu yet; asking
    // for the menu must give null.
    const auto unbuilt = std::make_shared<VX::DeckoraTrelkinR5SideDeckWidget>(
        m_pModel, r5(), VX::DeckoraSectionWidget::eDeckRight);
    EXPECT_EQ(unbuilt->getDeckType(), VX::DeckoraSectionWidget::eDeckRight);
    EXPECT_EQ(unbuilt->getPageMenu(0), nullptr);

    // The deck's own page entries: none, so relabelling changes nothing; an entry is relabelled for page
    // set 0 only.
    auto& play = control(0, "Play_AC");
    // The hand-set text is a marker: it survives for as long as nothing relabels the control.
    play.setLabelText("mine");
    deck(0).updatePageEntries(0);
    EXPECT_EQ(labelOf(play), "mine");
    // Adds the registered control to the deck's own entries by hand, so the next two calls have
    // something to relabel: set 1 must leave the marker, set 0 must replace it.
    deck(0).getPageEntries()["Play_AC"] = m_pPicture->getSectionRegistry(0).at("Play_AC");
    deck(0).updatePageEntries(1);
    EXPECT_EQ(labelOf(play), "mine");
    deck(0).updatePageEntries(0);
    EXPECT_EQ(labelOf(play), m_pModel->getAssignmentLabel("Play_AC"));
    // Guards the line above: if the model's label happened to be the marker text, equality would
    // prove nothing.
    EXPECT_NE(labelOf(play), "mine");
    // Takes out the entry added by hand, leaving the deck with no page entries, as it was at the
    // start.
    deck(0).getPageEntries().clear();
}

TEST_F(R5PictureTest, AddAssignableWidgetFilesPerSectionAndTheLastOfAName)
{
    // A bar outside the picture's stack, which shows that the section a control is filed under
    // comes from the argument and not from where its parent sits.
    auto bar = std::make_shared<TWL::Bar>();
    m_pRoot->insertChild(bar, "Spare");
    bar->style(TWL::eAlignLeftToRight, nullptr);
    auto first = r5().addAssignableWidget(1, bar, "Spare1", "", "First", "", TWL::eAlignBottomToTop);
    EXPECT_EQ(first->getStyle().str(), "");
    EXPECT_EQ(first->getAlignment(), TWL::eAlignBottomToTop);
    auto second =
        r5().addAssignableWidget(1, bar, "Spare1", "Cap", "Second", "r5_bar_knob", TWL::eAlignTopToBottom);
    EXPECT_EQ(second->getStyle().str(), "r5_bar_knob");
    // The caption is passed as Cap and drawn as CAP, so it is put into capitals on the way.
    EXPECT_EQ(dynamic_cast<TWL::Label&>(*second->getChildren().at(1)).getText(), "CAP");
    // Adding a name again replaces its registry entry. The cast gives both sides the registry's
    // pointer type, since a base's address can differ from that of the whole object.
    EXPECT_EQ(m_pPicture->getSectionRegistry(1).at("Spare1").get(),
              static_cast<VX::IAssignable*>(second.get()));
    EXPECT_EQ(first->getParent(), bar) << "the first stays in its parent";
    // The same name under section 2 gets an entry of its own and leaves the one in section 1
    // alone, so names need be unique only within a section.
    auto other = r5().addAssignableWidget(2, bar, "Spare1", "", "Third", "", TWL::eAlignBottomToTop);
    EXPECT_EQ(m_pPicture->getSectionRegistry(2).at("Spare1").get(),
              static_cast<VX::IAssignable*>(other.get()));
    EXPECT_EQ(m_pPicture->getSectionRegistry(1).at("Spare1").get(),
              static_cast<VX::IAssignable*>(second.get()));
}

TEST_F(R5PictureTest, PageMenusFollowTheModelsSection)
{
    // The middle third of the navigation strip: the mixer, which has no page menu.
    const Rect r = paneRect(*m_pPicture->getNavigationWidget());
    ASSERT_GT(r.getWidth(), 5);
    // The centre of the strip always falls in its middle third: for x from 0 to 300 it is 150,
    // between 100 and 200.
    const Point middle{(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2};
    mouse(VX::UIA::eEventMouseButton, middle, 1);
    mouse(VX::UIA::eEventMouseButton, middle, 2);
    paintSettled();
    EXPECT_EQ(m_pPicture->getStack()->getTopIndex(), 1);
    EXPECT_EQ(m_pModel->getCurrentDeviceSection(), 1u);
    // With the mixer current there is no menu, so setting a title must do nothing, and both side
    // decks' titles must stay as they were.
    EXPECT_EQ(r5().getPageMenu(0), nullptr);
    r5().updatePageMenuTitle(0, "Mixer");
    EXPECT_EQ(menuOf(0).getText(), "Deck A - Basic");
    EXPECT_EQ(menuOf(2).getText(), "Deck B - Basic");

    // By the model's section, not the shown one. The model's section is moved behind the main widget's
    // back: told of it, the main widget refreshes the page list, which brings the model back to the shown
    // section.
    m_pModel->getMap()->selectDeviceSection(2);
    EXPECT_EQ(r5().getPageMenu(3).get(), &menuOf(2));
    // An empty title is shown as a placeholder, so the menu does not go blank. Only the right
    // deck's menu changes, as the model is at section 2.
    r5().updatePageMenuTitle(0, "");
    EXPECT_EQ(menuOf(2).getText(), "<unnamed>");
    EXPECT_EQ(menuOf(0).getText(), "Deck A - Basic");
    m_pModel->getMap()->selectDeviceSection(0);
    r5().updatePageMenuTitle(0, "Deck C");
    EXPECT_EQ(menuOf(0).getText(), "Deck C");

    // The page list's refresh while the model is elsewhere: the shown section is relabelled and the model
    // goes back to it.
    m_pPicture->choosePanelWidget(0, false, false);
    // Now the two disagree: the picture shows section 0 while the model is at section 2. The
    // refresh below has to settle that in favour of the shown section.
    m_pModel->getMap()->selectDeviceSection(2);
    auto& play = control(0, "Play_AC");
    play.setLabelText("stale");
    // Set 5 still relabels the shown section's controls, unlike a deck's own page entries, which
    // react to set 0 only.
    r5().updatePageEntries(5);
    EXPECT_EQ(labelOf(play), m_pModel->getAssignmentLabel("Play_AC"));
    EXPECT_NE(labelOf(play), "stale");
    EXPECT_EQ(m_pModel->getCurrentDeviceSection(), 0u);
    EXPECT_EQ(m_pPicture->getNavigationWidget()->getSelectedSection(), 0u);
}

TEST_F(R5PictureTest, ABoxOnTheRightDeckSelectsOnlyItsControls)
{
    m_pPicture->choosePanelWidget(2, true, true);
    paintSettled();
    const std::set<std::string> right = keysOf(m_pPicture->getSectionRegistry(2));
    // With true the box only reports a preview, which the test collects; with false, further down,
    // it changes the model's selection.
    m_pPicture->selectBoxedWidgetsWindow(Rect{0, 0, 1400, 900}, true);
    ASSERT_EQ(m_vecPreviews.size(), 1u);
    // Without this, an empty preview would let the loop below pass without checking anything.
    EXPECT_FALSE(m_vecPreviews.front().empty());
    for (const std::string& id : m_vecPreviews.front())
        EXPECT_EQ(right.count(id), 1u) << id;
    // A box over the whole of the assign and shift buttons hits only the right deck's controls, though
    // their neighbours on the mixer and the left deck lie under the same place.
    for (const char* id : {"Assign_BD", "Shift_BD"})
    {
        SCOPED_TRACE(id);
        const Rect whole = paneRect(control(2, id));
        ASSERT_GT(whole.getWidth(), 4);
        // Emptied on each pass, because exactly one preview is expected for each box.
        m_vecPreviews.clear();
        m_pPicture->selectBoxedWidgetsWindow(whole, true);
        ASSERT_EQ(m_vecPreviews.size(), 1u);
        for (const std::string& hit : m_vecPreviews.front())
            EXPECT_EQ(right.count(hit), 1u) << hit;
    }
    // The deck keeps them for its own switching: released over one, the box selects no assignment of it,
    // and a click names it with nothing to edit.
    m_pPicture->selectBoxedWidgetsWindow(paneRect(control(2, "Assign_BD")), false);
    const Names boxed = selectedIn(*m_pModel, 2);
    // Only Assign_BD is ruled out. The list need not be empty, as the box may also touch
    // neighbours that can be selected.
    EXPECT_EQ(std::count(boxed.begin(), boxed.end(), "Assign_BD"), 0);
    // A replacing selection of a control the deck keeps for itself clears the section's selection;
    // the name is then found through getUnassignedControl().
    m_pModel->setOrAddAssignmentSelection("Shift_BD", VX::IAssignmentSupport::eSelectReplace);
    EXPECT_TRUE(selectedIn(*m_pModel, 2).empty());
    EXPECT_EQ(m_pModel->getUnassignedControl(), "Shift_BD");
    // The counter-check: a box the size of an ordinary control's selectable area selects that
    // control and nothing else.
    m_pPicture->selectBoxedWidgetsWindow(control(2, "Sync_BD").getSelectableRect(), false);
    EXPECT_EQ(selectedIn(*m_pModel, 2), Names{"Sync_BD"});
}

TEST_F(R5PictureTest, AReleaseOnAnotherSectionReplaysAnEmptyBoxThatSelectsNothing)
{
    // Play_AC belongs to the left deck, while EqHi_A and EqHi_B are both on the mixer, so the
    // names span two sections.
    expectReplayOnAnotherSectionSelectsNothing("Play_AC", "EqHi_A", "EqHi_B");
}

TEST_F(R5PictureTest, ASelectedFXAssignButtonShowsTheSheetsSelectedPlate)
{
    m_pPicture->choosePanelWidget(1, true, true);
    auto& fx = control(1, "FX1_A");
    paintSettled();
    // A point of the plate inside its border that neither the label nor the drawing covers.
    const Rect plate = paneRect(fx);
    // A negative x means that no point has been found yet; both loops stop as soon as it is
    // replaced.
    Point probe{-1, -1};
    // Scans row by row from two pixels inside the edge, to stay off the border. For a plate
    // starting at (10, 20) the first point tried is (12, 22).
    for (int y = plate.y1 + 2; y < plate.y2 - 2 && probe.x < 0; ++y)
        for (int x = plate.x1 + 2; x < plate.x2 - 2 && probe.x < 0; ++x)
        {
            bool covered = false;
            for (const auto& part : fx.getChildren())
                covered = covered || paneRect(*part).contains(x, y);
            if (!covered)
                probe = Point{x, y};
        }
    // Fatal, because reading a pixel at -1 would say nothing about the plate.
    ASSERT_GE(probe.x, 0) << "the plate shows beside its parts";
    // Both values must match what the project's skin paints for this button, so a change of either
    // colour there has to be repeated here.
    constexpr std::uint32_t kPlate = 0xFF3A3D43;
    constexpr std::uint32_t kSelectedPlate = 0xFF24466A;
    // Selecting another control first gives the unselected colour at the same point, so the later
    // change can only come from the selection.
    m_pMain->setAssignmentSelection({"GainT_A"});
    EXPECT_EQ(VX::UIA::Testing::checkPixels(paintSettled(), {{probe.x, probe.y, kPlate}}), "");
    m_pMain->setAssignmentSelection({"FX1_A"});
    // Marks the button for repainting, so that the next paint draws its plate afresh. checkPixels
    // returns an empty text when the pixels match.
    fx.setInvalid();
    EXPECT_EQ(VX::UIA::Testing::checkPixels(paintSettled(), {{probe.x, probe.y, kSelectedPlate}}), "");
    // The plate's colour is the only sign of the selection: FX1_A is one of the controls that get
    // no frame.
    EXPECT_EQ(shownFrames(), Names{});
}

} // namespace DeckoraTrelkinR5Tests
