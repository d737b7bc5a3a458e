/*
 * Tests which LED edits the inspector offers for a selection, and whether a choice in them just
 * writes a value or also rebuilds the visual panel. A test prepares the selected assignments
 * through the model, calls ledEdits() to build the edits for one tab, and fetches them by name
 * with visual(). Two tests call createLEDControlAndStyleEdits() directly, passing colour type,
 * control type and style as arguments instead of deriving them from the selection. Results are
 * read back with stored(), and m_vecScopes shows the kind of update each choice announced.
 */
#include "MidiAssignmentPanelFixture.h"
#include "vx/hwl2/Assignment.h"
#include "vx/mapwright/ChoiceValueEdits.h"
#include "vx/mapwright/ColorValueEdit.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/twl/Bar.h"
#include "vx/twl/ButtonMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace MidiAssignmentLedEditTests
{

using namespace MidiAssignmentPanelFixture;

namespace
{

using IL = VX::HWL2::ILEDProperties;
using IB = VX::HWL2::IButtonAssignment;
using VX::LEDControlType;
using VX::LEDStyleType;

/// The LED edits of the selection in the visual panel.
class LedEditTest : public PanelTest
{
protected:
    /// The LED settings of a tab, built afresh.
    Names ledEdits(Slot action = kMain)
    {
        // Cleared first, since the edits are added to the panel's children: leftovers would appear
        // in the returned names and visual() could find an old widget.
        m_pPanel->getVisualPanel()->clearChildren();
        m_pPanel->createLEDSettingsEdits(*m_pModel, action);
        return childNames(*m_pPanel->getVisualPanel());
    }
    // `skip` passes over that many children of the same name. A pad in dual mode has two children
    // called ButtonColorMenu: 0 is "Color On", 1 is "Color Off".
    template <class T = Widget>
    std::shared_ptr<T> visual(const std::string& name, std::size_t skip = 0) const
    {
        return childNamed<T>(*m_pPanel->getVisualPanel(), name, skip);
    }
    /// A pad's first colour LED, as stored in the template.
    const Assignment* colourChild(const Assignment& pad) const
    {
        // A pad's colours and colour mode are read from an LED child, not from the pad itself. The
        // list of children can hold null entries, hence the check before the type is asked;
        // without an LED child the result is null.
        for (const Assignment* child : pad.getChildren())
            if (child != nullptr && child->getType() == IA::eLED)
                return child;
        return nullptr;
    }
    void selectPadInMode(IL::eLEDColorMode mode, LEDControlType control = VX::eLEDControlMidiIn)
    {
        select({"Pad1"});
        // The control type is set before the colour mode because it limits the modes on offer: HSB
        // and Indexed are listed for MIDI In but not for MIDI Out.
        m_pModel->setSelectedAssignmentLEDControlType(control, kMain);
        m_pModel->setLEDColorModeForSelectedAssignment(mode, kMain);
    }
};

} // namespace

TEST_F(LedEditTest, TransportButtonsGetNoLEDEdits)
{
    // With the model's LED switched on, a missing edit can be blamed on the message type alone.
    // The switch to a note at the end confirms this: the same button then gets its "LED On" edit.
    m_pModel->m_bLED = true;
    select({"Button1"});
    for (IM::eMidiRemoteType type : {IM::eStart, IM::eStop, IM::eContinue, IM::eSongPosition})
    {
        m_pModel->setSelectedAssignmentMidiType(type, kMain);
        EXPECT_EQ(ledEdits(), Names{}) << type;
    }
    m_pModel->setSelectedAssignmentMidiType(IM::eNote, kMain);
    EXPECT_EQ(ledEdits(), Names{"ButtonLEDMode"});
}

TEST_F(LedEditTest, ButtonsOfMixedLEDControlShowDotsWithoutHybridOrStyle)
{
    // Each button is selected and made a gate by itself, so the loop ends with Button2 as the
    // selection.
    for (const char* name : {"Button1", "Button2"})
    {
        select({name});
        m_pModel->setButtonBehaviorForSelectedAssignment(IB::eGate, kMain);
    }
    // Reaches Button2 only, the one still selected. Button1 stays on MIDI In, and the pair chosen
    // next is therefore mixed.
    m_pModel->setSelectedAssignmentLEDControlType(VX::eLEDControlMidiOut, kMain);
    select({"Button1", "Button2"});
    EXPECT_EQ(ledEdits(), Names{"ButtonLEDMode"});
    const auto control = visual<VX::ButtonLEDControl>("ButtonLEDMode");
    EXPECT_EQ(titleOf(*control), "LED On");
    EXPECT_EQ(control->getMenuButton()->getText(), "...");
    EXPECT_EQ(entries(*control->getMenuButton()), (Names{"For MIDI In", "For MIDI Out"}));

    // A choice writes both and rebuilds.
    m_vecScopes.clear();
    ASSERT_TRUE(pick(*control->getMenuButton(), "For MIDI Out"));
    // One scope for two written buttons: the choice is announced once for the selection, not once
    // per assignment.
    EXPECT_EQ(m_vecScopes, std::vector<Scope>{VX::SelectionChangeNotifier::eUpdateScopeStructure});
    // "For MIDI Out" is stored as the flag that getLEDOnIfDown() returns. Button2 had it before
    // the pick, so Button1 is the one that shows the write.
    EXPECT_TRUE(stored("Button1").getLEDOnIfDown());
    EXPECT_TRUE(stored("Button2").getLEDOnIfDown());
    EXPECT_NE(visual<VX::ButtonLEDControl>("ButtonLEDMode"), control) << "the visual panel was rebuilt";
}

TEST_F(LedEditTest, AnRGBPadShowsTheColoursOfItsColourMode)
{
    struct tCase
    {
        IL::eLEDColorMode m_eMode;
        Names m_vecEdits;
        Names m_vecTitles;
    };
    // Dual shows two colour menus, Single one, HSB and Indexed none. Names and titles are listed
    // in the order of the panel's children, so entry n of one belongs to entry n of the other.
    for (const tCase& c :
         {tCase{IL::eDual,
                {"ButtonLEDMode", "ButtonTypeEdit", "ButtonColorMenu", "ButtonColorMenu"},
                {"LED On", "Color Mode", "Color On", "Color Off"}},
          tCase{IL::eSingle,
                {"ButtonLEDMode", "ButtonTypeEdit", "ButtonColorMenu"},
                {"LED On", "Color Mode", "Color Value"}},
          tCase{IL::eHSB, {"ButtonLEDMode", "ButtonTypeEdit"}, {"LED On", "Color Mode"}},
          tCase{IL::eIndexed, {"ButtonLEDMode", "ButtonTypeEdit"}, {"LED On", "Color Mode"}}})
    {
        SCOPED_TRACE(c.m_eMode);
        selectPadInMode(c.m_eMode);
        EXPECT_EQ(ledEdits(), c.m_vecEdits);
        Names titles;
        for (const auto& child : m_pPanel->getVisualPanel()->getChildren())
            titles.push_back(titleOf(*child));
        EXPECT_EQ(titles, c.m_vecTitles);
        EXPECT_EQ(visual<VX::ColorModeEdit>("ButtonTypeEdit")->getMenuButton()->getText(),
                  VX::ColorModeEdit::m_ColorModeTitles.at(c.m_eMode));
    }
    // The pad's colours as the device map made them.
    selectPadInMode(IL::eDual);
    ledEdits();
    EXPECT_EQ(visual<VX::ColorValueEdit>("ButtonColorMenu")->m_colorButton->getText(), "     Green");
    EXPECT_EQ(visual<VX::ColorValueEdit>("ButtonColorMenu", 1)->m_colorButton->getText(), "     Blue");
}

TEST_F(LedEditTest, TheColourModesOfferedFollowTheLEDControlAndHSBSupport)
{
    struct tCase
    {
        LEDControlType m_eControl;
        bool m_bHSB;
        Names m_vecModes;
    };
    // In the first case HSB is supported and still not offered: MIDI Out rules out HSB and Indexed
    // whatever the model supports. With MIDI In, the support flag decides about HSB alone.
    for (const tCase& c : {tCase{VX::eLEDControlMidiOut, true, {"Single", "Dual"}},
                           tCase{VX::eLEDControlMidiIn, false, {"Single", "Dual", "Indexed"}},
                           tCase{VX::eLEDControlMidiIn, true, {"Single", "Dual", "HSB", "Indexed"}}})
    {
        SCOPED_TRACE(c.m_eControl);
        m_pModel->setHSBFeedbackSupported(c.m_bHSB);
        // Single is in all three lists, so the pad's current mode is a valid entry in each case.
        selectPadInMode(IL::eSingle, c.m_eControl);
        ledEdits();
        EXPECT_EQ(entries(*visual<VX::ColorModeEdit>("ButtonTypeEdit")->getMenuButton()), c.m_vecModes);
    }
}

TEST_F(LedEditTest, AnRGBPadThatMIDICannotDriveStillGetsLEDOn)
{
    selectPadInMode(IL::eHSB);
    m_pModel->setButtonBehaviorForSelectedAssignment(IB::eToggle, kMain);
    const auto driven = m_pModel->getSelectedAssignmentHasLEDControlMode(kMain);
    // Makes sure of the premise: the value is false and the state is eStateOne, so the selection
    // agrees that MIDI does not drive the LED. That differs from a selection that disagrees, which
    // loses the "LED On" edit.
    ASSERT_EQ(driven, Multiple<bool>(false, Multiple<bool>::eStateOne));
    EXPECT_EQ(ledEdits(), (Names{"ButtonLEDMode", "ButtonTypeEdit"}));
}

TEST_F(LedEditTest, AStyleIsOfferedForOneControlTypeThatIsNotHybrid)
{
    using Control = Multiple<LEDControlType>;
    struct tCase
    {
        VX::LEDColorType m_eColour;
        bool m_bHybrid;
        Control m_aControl;
        bool m_bStyleWanted;
        Names m_vecEdits;
        Names m_vecControls;
    };
    const Names plain = {"For MIDI In", "For MIDI Out"};
    const Names hybrid = {"For MIDI In", "For MIDI Out", "Hybrid"};
    // The first, second and last rows get no style, each for another reason: the control type is
    // Hybrid, the selection has several control types, or no style is wanted. The fourth row shows
    // that the hybrid flag alone does not add "Hybrid" to the menu: with a plain LED the list
    // stays at two entries.
    for (const tCase& c : {tCase{VX::eLEDColorRGB,
                                 true,
                                 Control(VX::eLEDControlHybrid, Control::eStateOne),
                                 true,
                                 {"ButtonLEDMode"},
                                 hybrid},
                           tCase{VX::eLEDColorRGB,
                                 true,
                                 Control(VX::eLEDControlMidiIn, Control::eStateSeveral),
                                 true,
                                 {"ButtonLEDMode"},
                                 hybrid},
                           tCase{VX::eLEDColorRGB,
                                 true,
                                 Control(VX::eLEDControlMidiIn, Control::eStateOne),
                                 true,
                                 {"ButtonLEDMode", "ButtonLEDStyle"},
                                 hybrid},
                           tCase{VX::eLEDColorPlain,
                                 true,
                                 Control(VX::eLEDControlMidiOut, Control::eStateOne),
                                 true,
                                 {"ButtonLEDMode", "ButtonLEDStyle"},
                                 plain},
                           tCase{VX::eLEDColorStripKnob,
                                 false,
                                 Control(VX::eLEDControlMidiIn, Control::eStateOne),
                                 false,
                                 {"ButtonLEDMode"},
                                 plain}})
    {
        SCOPED_TRACE(::testing::Message()
                     << c.m_eColour << " " << c.m_aControl.getValue() << " " << int(c.m_aControl.getState()));
        select({"Pad1"});
        // A bare bar as parent holds nothing but the edits this call adds, so its children can be
        // compared as a whole.
        const auto box = std::make_shared<VX::TWL::Bar>();
        MidiAssignmentPanel::createLEDControlAndStyleEdits(
            *m_pModel, kMain, *box, c.m_eColour, c.m_bHybrid, c.m_aControl, c.m_bStyleWanted,
            Multiple<LEDStyleType>(VX::eLEDStyleBar, Multiple<LEDStyleType>::eStateOne), false, false);
        EXPECT_EQ(childNames(*box), c.m_vecEdits);
        EXPECT_EQ(entries(*childNamed<VX::ButtonLEDControl>(*box, "ButtonLEDMode")->getMenuButton()),
                  c.m_vecControls);
        // Null in the rows without a style, where the title check is passed over; the comparison
        // of names above already covers whether the edit should exist. Mind the names:
        // ButtonLEDStyle is titled "LED Mode", while ButtonLEDMode is titled "LED On".
        if (const auto style = childNamed<VX::ButtonLEDStyle>(*box, "ButtonLEDStyle"))
        {
            EXPECT_EQ(titleOf(*style), "LED Mode");
        }
    }
    // A selection that disagrees on whether MIDI drives its LEDs gets no "LED On".
    select({"Button1"});
    // Only Button1 becomes a gate, so the two buttons differ on whether MIDI drives their LED. The
    // control type passed below is a single one, which leaves the selection as the cause of the
    // missing edit.
    m_pModel->setButtonBehaviorForSelectedAssignment(IB::eGate, kMain);
    select({"Button1", "Button2"});
    const auto box = std::make_shared<VX::TWL::Bar>();
    MidiAssignmentPanel::createLEDControlAndStyleEdits(*m_pModel, kMain, *box, VX::eLEDColorPlain, false,
                                                       Control(VX::eLEDControlMidiIn, Control::eStateOne),
                                                       true, Multiple<LEDStyleType>(), false, false);
    EXPECT_EQ(childNames(*box), Names{"ButtonLEDStyle"});
}

TEST_F(LedEditTest, ControlTypeAndColourModeRebuildStyleAndColourDoNot)
{
    // A knob's LED strip: its style is written, nothing is rebuilt.
    select({"Knob4"});
    // The edits go straight into the visual panel, not into a separate bar, so that visual() finds
    // them and a rebuild would replace them.
    VX::TWL::Bar& panel = *m_pPanel->getVisualPanel();
    MidiAssignmentPanel::createLEDControlAndStyleEdits(
        *m_pModel, kMain, panel, VX::eLEDColorStripKnob, false,
        Multiple<LEDControlType>(VX::eLEDControlMidiIn, Multiple<LEDControlType>::eStateOne), true,
        Multiple<LEDStyleType>(VX::eLEDStyleBar, Multiple<LEDStyleType>::eStateOne), false, false);
    ASSERT_EQ(childNames(panel), (Names{"ButtonLEDMode", "ButtonLEDStyle"}));
    const auto style = visual<VX::ButtonLEDStyle>("ButtonLEDStyle");
    EXPECT_EQ(style->getMenuButton()->getText(), "Orange Bar");
    m_vecScopes.clear();
    ASSERT_TRUE(pick(*style->getMenuButton(), "Blue Dot"));
    EXPECT_EQ(m_vecScopes, std::vector<Scope>{VX::SelectionChangeNotifier::eUpdateScopeValue});
    EXPECT_EQ(visual<VX::ButtonLEDStyle>("ButtonLEDStyle"), style) << "no rebuild";
    // The mask keeps the low three bits of the pattern, which hold the style together with 0x4 for
    // blue. Going from "Orange Bar" to "Blue Dot" has to change the style and set that bit.
    EXPECT_EQ(stored("Knob4").getLEDPattern() & 0x7, VX::eLEDStyleDot | 0x4) << "a dot in the blue variant";

    // A pad's colour is written without a rebuild, its colour mode rebuilds.
    selectPadInMode(IL::eSingle);
    ledEdits();
    // Emptied after the edits are built, so that the vector holds just what the click announces.
    m_vecScopes.clear();
    const auto colour = visual<VX::ColorValueEdit>("ButtonColorMenu");
    // The point picks the cell, here White, so it depends on the layout of the colour cells.
    colour->onMousePressed(nullptr, VX::GP::Point{10, 115});
    EXPECT_EQ(m_vecScopes, std::vector<Scope>{VX::SelectionChangeNotifier::eUpdateScopeValue});
    EXPECT_EQ(visual<VX::ColorValueEdit>("ButtonColorMenu"), colour) << "no rebuild";
    EXPECT_EQ(colourChild(stored("Pad1"))->getLEDOnColorIndex(), unsigned(VX::HWL2::eColorWhite));

    const auto modeEdit = visual<VX::ColorModeEdit>("ButtonTypeEdit");
    ASSERT_TRUE(pick(*modeEdit->getMenuButton(), "Dual"));
    // Only the last scope is looked at, because the vector still holds the value scope of the
    // colour click above.
    EXPECT_EQ(m_vecScopes.back(), VX::SelectionChangeNotifier::eUpdateScopeStructure);
    EXPECT_NE(visual<VX::ColorModeEdit>("ButtonTypeEdit"), modeEdit) << "rebuilt";
    EXPECT_EQ(colourChild(stored("Pad1"))->getLEDColorMode(), IL::eDual);
}

TEST_F(LedEditTest, AColourOnTheSpecialTabIsTheMainActionsColour)
{
    // Pad1 carries the main action and Pad2 the special one. Mode and colour are both set through
    // the special tab, yet the click must turn Pad1 white and leave Pad2 at green.
    m_pModel->insertSpecialAction("Pad1", "Pad2", "");
    select({"Pad1"});
    m_pModel->setLEDColorModeForSelectedAssignment(IL::eSingle, kSpecial);
    EXPECT_EQ(ledEdits(kSpecial), (Names{"ButtonLEDMode", "ButtonTypeEdit", "ButtonColorMenu"}));
    visual<VX::ColorValueEdit>("ButtonColorMenu")->onMousePressed(nullptr, VX::GP::Point{10, 115});
    EXPECT_EQ(colourChild(stored("Pad1"))->getLEDOnColorIndex(), unsigned(VX::HWL2::eColorWhite));
    EXPECT_EQ(colourChild(stored("Pad2"))->getLEDOnColorIndex(), unsigned(VX::HWL2::eColorGreen));
}

} // namespace MidiAssignmentLedEditTests
