/*
 * Checks which edits the MIDI assignment panel puts up for wheels, encoders and touch strips, and
 * what those edits write back. A test selects controls through the fixture, changes type, mode or
 * ticks through the panel or the model, then compares the ordered names of the panel's children
 * with an expected list. Values set on the draggers are read back from the stored assignments, so
 * both directions between panel and model are covered. A second fixture loads the project's skin
 * instead and samples painted pixels, for the looks that depend on style rules.
 */
#include "MidiAssignmentPanelFixture.h"
#include "vx/hwl2/Assignment.h"
#include "vx/mapwright/ChoiceValueEdits.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/NumberValueEdits.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/twl/Bar.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/DraggerableValueEdit.h"
#include "vx/twl/Label.h"
#include "vx/twl/Switcher.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace MidiAssignmentWheelEditTests
{

using namespace MidiAssignmentPanelFixture;

namespace
{

using IK = VX::HWL2::IKnobAssignment;

/// The wheel and encoder edits in the tabs of the selection.
class WheelEditTest : public PanelTest
{
protected:
    /// The wheel set alone after the channel edit, whatever the knob's own set-up built (a potentiometer
    /// gets its range there): the tab's edits past "AssignChannel" go, then the wheel set is built.
    Names encoderEdits(Slot action = kMain)
    {
        // Edits are removed from the back until the channel edit is last. In a panel without one
        // the loop empties everything, which is why the emptiness test comes first.
        const auto panel = m_pPanel->getParameterPanel(action);
        while (!panel->getChildren().empty() && panel->getChildren().back()->getId().str() != "AssignChannel")
        {
            // The copied pointer keeps the child alive while the panel takes it out of its list.
            const std::shared_ptr<Widget> last = panel->getChildren().back();
            panel->eraseChild(last);
        }
        // The panel is not cleared by this helper beyond the loop above, so the names returned are
        // the channel edit, if there was one, followed by the new set.
        m_pPanel->setupWheelEdits(action);
        return parameters(action);
    }
    void setTicks(bool ticks)
    {
        // The edit goes by the control's name and not by the selection. The tests call it before
        // select, so that the panel is set up with the flag already stored.
        ASSERT_TRUE(m_pModel->editAssignment("Jogwheel", [ticks](Assignment& a) { a.setTicksMode(ticks); }));
    }
    // Works on the current selection, so a select has to come before it. It goes through the model
    // and not through the panel's menu, which has tests of its own.
    void setMode(IM::eMidiControllerMode mode, Slot action = kMain)
    {
        m_pModel->setSelectedAssignmentMidiControllerMode(mode, action);
    }
    // The edit stays the owner of the dragger; the reference is good for as long as the edit keeps
    // it.
    const VX::TWL::Dragger& dragger(const std::shared_ptr<VX::OneValueEdit>& number) const
    {
        return *number->getEdit()->getDragger();
    }
};

// The common head of the sets for a control change: channel, controller number and mode row. The
// tests append what follows for the mode at hand.
const Names kChannelNumberMode = {"AssignChannel", "Edit", "ControllerModePanel"};

// The first list is taken by value, so the shared constant stays as it is and the order is head
// first, then the additions.
Names with(Names names, const Names& more)
{
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

} // namespace

// Low and high value of a note wheel are the notes for its two directions, so neither a number, a
// step nor a mode is expected.
TEST_F(WheelEditTest, ANoteWheelShowsOnlyItsTwoNotes)
{
    select({"Jogwheel"});
    choose("Note (Relative)");
    EXPECT_EQ(parameters(), (Names{"AssignChannel", "RangeEdit"}));
    const auto range = edit<VX::RangeEdit>("RangeEdit");
    EXPECT_TRUE(range->getMinEdit()->isMidiNoteMode());
    EXPECT_EQ(textOf(*range->getChildren()[0]->getChildren()[1]), "CCW");
    // The note names go in as typed text and come out as numbers: C3 is stored as 60, and D3, two
    // semitones up, as 62.
    range->getMinEdit()->switchToDragger("C3");
    range->getMaxEdit()->switchToDragger("D3");
    EXPECT_EQ(stored("Jogwheel").getMin(), 60);
    EXPECT_EQ(stored("Jogwheel").getMax(), 62);
}

// Goes through modes with and without ticks. Ticks add a second step edit under the same name, and
// the absolute mode adds the range and the wrap bar.
TEST_F(WheelEditTest, AControlChangeWheelByModeAndTicks)
{
    struct tCase
    {
        bool m_bTicks;
        IM::eMidiControllerMode m_eMode;
        Names m_vecEdits;
        const char* m_szCaption;
        // The lowest step and the number of steps, not the highest one. A first of -32 with a
        // count of 64 ends at 31; -127 with 255 ends at 127.
        int m_nStepFirst, m_nStepCount;
    };
    for (const tCase& c : {
             tCase{true, IM::eRelativeTwosComplement, with(kChannelNumberMode, {"StepEdit", "StepEdit"}),
                   "Relative", -32, 64},
             tCase{true, IM::eAbsolute,
                   with(kChannelNumberMode, {"RangeEdit", "StepEdit", "StepEdit", "WarpBar"}), "Absolute",
                   -127, 255},
             tCase{false, IM::eRelativeTwosComplement, with(kChannelNumberMode, {"StepEdit"}), "Relative",
                   -32, 64},
             tCase{false, IM::eRelativeOffset, with(kChannelNumberMode, {"StepEdit"}), "Relative (Offset)",
                   -32, 64},
             tCase{false, IM::eAbsolute, with(kChannelNumberMode, {"RangeEdit", "StepEdit", "WarpBar"}),
                   "Absolute", -127, 255},
         })
    {
        SCOPED_TRACE(c.m_szCaption + std::string(c.m_bTicks ? " with ticks" : ""));
        // The cases share one wheel in one model, so each sets both ticks and mode and leans on
        // nothing left by the case before.
        setTicks(c.m_bTicks);
        select({"Jogwheel"});
        setMode(c.m_eMode);
        EXPECT_EQ(parameters(), c.m_vecEdits);
        EXPECT_EQ(titleOf(*edit<VX::OneValueEdit>("Edit")), "Number");
        const auto row = edit<VX::TWL::Bar>("ControllerModePanel");
        // The panel keeps its own pointer to the row. It must be the row now among the children,
        // not one from an earlier build.
        ASSERT_EQ(row, m_pPanel->getControllerModePanel());
        EXPECT_EQ(childNames(*row), (Names{"KnobModeLabel", "ControllerModeMenu"}));
        EXPECT_EQ(textOf(*row->getChildren()[0]), "Mode");
        EXPECT_EQ(row->getFlex(), 1);
        // Fetched after the mode was set, because a change of mode can build the row anew.
        const VX::TWL::ButtonMenu& menu = *m_pPanel->getControllerModeMenu();
        EXPECT_EQ(menu.getText(), c.m_szCaption);
        EXPECT_EQ(menu.getStyle().str(), "AssignMenuStyle");
        EXPECT_EQ(entries(menu), (Names{"Absolute", "Relative", "Relative (Offset)"}));
        const auto step = edit<VX::OneValueEdit>("StepEdit");
        EXPECT_EQ(titleOf(*step), "Step");
        EXPECT_EQ(dragger(step).getMinimum(), c.m_nStepFirst);
        EXPECT_EQ(dragger(step).getCount(), c.m_nStepCount);
        if (c.m_bTicks)
        {
            // Both step edits share a name, so index 1 asks for the second of them.
            EXPECT_EQ(titleOf(*edit<VX::OneValueEdit>("StepEdit", kMain, 1)), "Ticks");
        }
    }
}

// A relative step of zero would send no movement, so the edit has to turn it down and show the old
// value again.
TEST_F(WheelEditTest, ARelativeStepRefusesZeroAndTheModeMenuSwapsTheSetAtOnce)
{
    setTicks(false);
    select({"Jogwheel"});
    // A start value other than zero makes the refusal visible: after the attempt both the model
    // and the dragger must still say -3.
    m_pModel->setSelectedAssignmentIncValue(-3, kMain);
    setMode(IM::eRelativeTwosComplement);
    const auto step = edit<VX::OneValueEdit>("StepEdit");
    step->getEdit()->getDragger()->setValue(0, true);
    EXPECT_EQ(stored("Jogwheel").getInc(), -3);
    EXPECT_EQ(dragger(step).getValue(), -3);
    // The top of the relative range, -32 to 31, is still accepted.
    step->getEdit()->getDragger()->setValue(31, true);
    EXPECT_EQ(stored("Jogwheel").getInc(), 31);

    // The pick goes through the panel's own menu, and the new set must stand without another
    // select or a rebuild by the test.
    ASSERT_TRUE(pick(*m_pPanel->getControllerModeMenu(), "Absolute"));
    EXPECT_EQ(stored("Jogwheel").getMidiControllerMode(), IM::eAbsolute);
    EXPECT_EQ(parameters(), with(kChannelNumberMode, {"RangeEdit", "StepEdit", "WarpBar"}));
    ASSERT_TRUE(pick(*m_pPanel->getControllerModeMenu(), "Relative"));
    // The plain relative entry stands for two's complement; the offset form has an entry of its
    // own.
    EXPECT_EQ(stored("Jogwheel").getMidiControllerMode(), IM::eRelativeTwosComplement);
    EXPECT_EQ(parameters(), with(kChannelNumberMode, {"StepEdit"}));
    EXPECT_EQ(m_pPanel->getControllerModeMenu()->getText(), "Relative");
}

// With differing modes in the selection the menu has no single caption to show, and the edits
// follow whichever control was selected first.
TEST_F(WheelEditTest, MixedModesShowDotsAndTheFirstElementsSet)
{
    select({"Knob1"});
    setMode(IM::eRelativeTwosComplement);
    // Both orders are tried with the same two knobs. Knob1 was made relative above and Knob2 keeps
    // its absolute mode, so a result that ignored the order would fail one of them.
    for (const auto& order : {Names{"Knob1", "Knob2"}, Names{"Knob2", "Knob1"}})
    {
        SCOPED_TRACE(order.front());
        select(order);
        const bool relative = order.front() == "Knob1";
        EXPECT_EQ(encoderEdits(), relative ? with(kChannelNumberMode, {"StepEdit"})
                                           : with(kChannelNumberMode, {"RangeEdit", "StepEdit", "WarpBar"}))
            << "a potentiometer has no resolution";
        EXPECT_EQ(m_pPanel->getControllerModeMenu()->getText(), "...");
    }
}

// Ticks are on throughout, hence the pair of step edits in the sets that have steps at all.
TEST_F(WheelEditTest, OtherWheelTypesAndMCUWheel)
{
    setTicks(true);
    select({"Jogwheel"});
    choose("MCU Wheel");
    EXPECT_EQ(parameters(), Names{}) << "neither a channel nor edits";
    choose("Poly Pressure");
    EXPECT_EQ(parameters(), (Names{"AssignChannel", "Edit", "RangeEdit", "StepEdit", "StepEdit", "WarpBar"}))
        << "no mode row";
    EXPECT_EQ(titleOf(*edit<VX::OneValueEdit>("Edit")), "Note");
    choose("Song Position");
    EXPECT_EQ(parameters(), (Names{"RangeEdit", "StepEdit", "StepEdit", "WarpBar"}));
    // Song position has 14 bits, so 16384 values from 0 to 16383. The step may cross the whole
    // range downwards, which gives -16383, just as 128 controller values give -127.
    EXPECT_EQ(edit<VX::RangeEdit>("RangeEdit")->getMaxEdit()->getDragger()->getCount(), 16384);
    EXPECT_EQ(dragger(edit<VX::OneValueEdit>("StepEdit")).getMinimum(), -16383);
}

// The resolution edit changes its unit, limits and target field with the mode. Absolute writes the
// range in degrees, relative writes the steps.
TEST_F(WheelEditTest, AnEncodersResolutionIsInDegreesWhenAbsoluteAndInStepsWhenRelative)
{
    select({"Encoder1"});
    EXPECT_EQ(encoderEdits(), with(kChannelNumberMode, {"RangeEdit", "Edit", "BipolarEdit"}));
    // The controller number is also called "Edit" and comes first, so the resolution is index 1.
    const auto degrees = edit<VX::OneValueEdit>("Edit", kMain, 1);
    EXPECT_EQ(titleOf(*degrees), "Resolution");
    EXPECT_EQ(textOf(*childNamed(*degrees, "RightLabel")), "Degrees");
    EXPECT_EQ(dragger(degrees).getMinimum(), 30);
    // From 30 degrees, 3571 values reach 3600, which is ten full turns.
    EXPECT_EQ(dragger(degrees).getCount(), 3571);
    EXPECT_EQ(dragger(degrees).getValue(), 360);
    EXPECT_EQ(*degrees->getEdit()->getAttribute("hasBigValues"), "true");
    degrees->getEdit()->getDragger()->setValue(720, true);
    EXPECT_EQ(stored("Encoder1").getRange(), 720);
    EXPECT_TRUE(childNamed(*edit<VX::KnobBipolarDisplayEdit>("BipolarEdit"), "Label")->isVisible())
        << "no direction edit before it";

    // The mode is changed in the model, so the list has to be built again before the second set
    // can be looked up.
    setMode(IM::eRelativeTwosComplement);
    EXPECT_EQ(encoderEdits(), with(kChannelNumberMode, {"StepEdit", "Edit"}));
    const auto steps = edit<VX::OneValueEdit>("Edit", kMain, 1);
    EXPECT_EQ(titleOf(*steps), "Resolution");
    EXPECT_EQ(textOf(*childNamed(*steps, "RightLabel")), "");
    EXPECT_EQ(dragger(steps).getMinimum(), 20);
    // From 20 steps, 81 values reach 100.
    EXPECT_EQ(dragger(steps).getCount(), 81);
    EXPECT_EQ(dragger(steps).getValue(), 20);
    steps->getEdit()->getDragger()->setValue(64, true);
    EXPECT_EQ(stored("Encoder1").getSteps(), 64u);

    // A control the model keeps from the resolution edit.
    m_pModel->excludeFromResolutionEdit("Encoder1");
    // Selected anew after the exclusion. In both modes just the resolution may drop out, while the
    // step, range and bipolar edits stay.
    select({"Encoder1"});
    EXPECT_EQ(encoderEdits(), with(kChannelNumberMode, {"StepEdit"}));
    setMode(IM::eAbsolute);
    EXPECT_EQ(encoderEdits(), with(kChannelNumberMode, {"RangeEdit", "BipolarEdit"}));
}

// Pitch bend has no controller number and no mode row, so the lists start with the channel and go
// straight on to range or resolution.
TEST_F(WheelEditTest, PitchbendGivesAnEncoderItsRangeAndATouchStripNone)
{
    select({"Encoder1"});
    m_pModel->setSelectedAssignmentMidiType(IM::ePitchBend, kMain);
    EXPECT_EQ(encoderEdits(), (Names{"AssignChannel", "RangeEdit", "Edit"})) << "and no bipolar display";
    const auto range = edit<VX::RangeEdit>("RangeEdit");
    EXPECT_EQ(range->getMinEdit()->getDragger()->getCount(), 16384);
    // The 16384 values are shown around a middle of zero, so the lowest reads -8192 and not 0.
    EXPECT_EQ(range->getMinEdit()->getDragger()->getValueText(), "-8192");

    // An encoder that the device maps from a touch strip.
    select({"Encoder1"});
    // The flag is set on the assignment directly, past the model's editing calls, so the panel is
    // told to read its values again.
    m_pModel->getCurrentSelectedAssignment(kMain)->setControlFlags(IA::eFlagLEDStrip);
    m_pPanel->updateValues();
    EXPECT_EQ(encoderEdits(), (Names{"AssignChannel"})) << "nor a resolution for a strip knob";

    select({"Touchstrip"});
    m_pModel->setSelectedAssignmentMidiType(IM::ePitchBend, kMain);
    // With no number edit for pitch bend, the single "Edit" here is the resolution. The control
    // change below has both, one before and one after the mode row.
    EXPECT_EQ(encoderEdits(), (Names{"AssignChannel", "Edit"}));
    m_pModel->setSelectedAssignmentMidiType(IM::eControlChange, kMain);
    EXPECT_EQ(encoderEdits(), with(kChannelNumberMode, {"RangeEdit", "Edit"}));
}

// The bipolar display belongs to the horizontal direction. Picking the vertical one must store it
// and drop that edit.
TEST_F(WheelEditTest, AVerticalDisplayLeavesOutTheBipolarEdit)
{
    // Set before the select, so that the direction edit is part of the set from the start.
    m_pModel->setDisplayDirectionEditNeeded(true);
    select({"Encoder1"});
    EXPECT_EQ(encoderEdits(),
              with(kChannelNumberMode, {"RangeEdit", "Edit", "DirectionEdit", "BipolarEdit"}));
    const auto direction = edit<VX::KnobDisplayDirectionEdit>("DirectionEdit");
    EXPECT_EQ(direction->getMenuButton()->getText(), "Horizontal");
    EXPECT_FALSE(childNamed(*edit<VX::KnobBipolarDisplayEdit>("BipolarEdit"), "Label")->isVisible())
        << "the direction edit's title serves both";

    // Clears what the selection itself announced. What is left afterwards comes from the pick: one
    // structure update, since the set of edits changes and not just a value.
    m_vecScopes.clear();
    ASSERT_TRUE(pick(*direction->getMenuButton(), "Vertical"));
    EXPECT_EQ(m_vecScopes, std::vector<Scope>{VX::SelectionChangeNotifier::eUpdateScopeStructure});
    EXPECT_EQ(stored("Encoder1").getDisplayDirection(), IK::eVertical);
    EXPECT_EQ(encoderEdits(), with(kChannelNumberMode, {"RangeEdit", "Edit", "DirectionEdit"}));
    EXPECT_EQ(edit<VX::KnobDisplayDirectionEdit>("DirectionEdit")->getMenuButton()->getText(), "Vertical");
}

// The wheel is the special action of the encoder, so one selection fills two slots, and each slot
// has a mode to keep apart.
TEST_F(WheelEditTest, TheModeRowOfTheSpecialActionsWheelIsItsOwn)
{
    m_pModel->insertSpecialAction("Encoder1", "Jogwheel", "");
    setTicks(false);
    select({"Encoder1"});
    // The slots get different modes on purpose; with equal ones a read or write to the wrong slot
    // would go unnoticed.
    setMode(IM::eRelativeOffset, kMain);
    setMode(IM::eAbsolute, kSpecial);
    ASSERT_EQ(parameters(kSpecial), with(kChannelNumberMode, {"RangeEdit", "StepEdit", "WarpBar"}))
        << "the wheel's own set";
    // The panel hands out one mode menu, and with a special action present it is the wheel's.
    EXPECT_EQ(m_pPanel->getControllerModeMenu()->getText(), "Absolute");

    ASSERT_TRUE(pick(*m_pPanel->getControllerModeMenu(), "Relative"));
    EXPECT_EQ(stored("Jogwheel").getMidiControllerMode(), IM::eRelativeTwosComplement);
    // The pick went to the special slot, so the encoder's mode is still the offset form set above.
    EXPECT_EQ(stored("Encoder1").getMidiControllerMode(), IM::eRelativeOffset);
    EXPECT_EQ(parameters(kSpecial), with(kChannelNumberMode, {"StepEdit"}));
    EXPECT_EQ(m_pPanel->getControllerModeMenu()->getText(), "Relative");
}

// --- the skin ---

/// The rows the inspector builds in code, in the project's skin.
class WheelEditSkin : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        useProjectSkin(VX::GP::Point{200, 400}, "default.css");
    }
};

// Values are told apart by sampling three places of the switch: where a knob sits, its centre, and
// a point off the middle line.
TEST_F(WheelEditSkin, TheWrapSwitchHasALookForEachOfItsThreeValues)
{
    auto bar = std::make_shared<VX::TWL::Bar>();
    m_pRoot->insertChild(bar, "WarpBar");
    bar->style(VX::TWL::eAlignLeftToRight, nullptr);
    auto label = std::make_shared<VX::TWL::Label>();
    bar->insertChild(label, "WrapLabel");
    label->style("Wrap", "LeftColumn");
    auto wrap = std::make_shared<VX::TWL::Switcher>();
    bar->insertChild(wrap, "WrapSwitch");
    wrap->style("", 0, 2, nullptr);
    // The second number is a count: three values, 0 to 2.
    wrap->setRange(0, 3, false);
    bar->setPos(VX::GP::Point{0, 0});
    bar->setSize(VX::GP::Point{200, 30});
    paintSettled();
    EXPECT_EQ(wrap->getMinSize(), (VX::GP::Point{32, 18})) << "the picture sizes the switch";
    EXPECT_EQ(wrap->getAnimationsForRange(), 3);

    // Off: the knob on the left; on: an accent track with the knob on the right; mixed: a dash, no knob.
    constexpr std::uint32_t kText = 0xFFE6E6E6;
    // Opaque colours with alpha first, the text colour for knob and dash and the accent for the
    // track.
    constexpr std::uint32_t kAccent = 0xFF3D8FD6;
    struct tLook
    {
        // The value, the column where the text colour must show, and the colour at the centre. A
        // centre of 0 means that no exact colour is asked for.
        int m_nValue;
        int m_nTextX;
        std::uint32_t m_nCentre;
    };
    for (const tLook& look : {tLook{0, 8, 0}, tLook{1, 24, kAccent}, tLook{2, 16, kText}})
    {
        SCOPED_TRACE(look.m_nValue);
        wrap->setValue(look.m_nValue, false);
        const VX::UIA::Picture& picture = paintSettled();
        const VX::GP::Point origin = wrap->getPanePos();
        // The switch is 32 by 18, so y 9 is the middle line, and x 8, 16 and 24 are the left knob,
        // the centre and the right knob.
        EXPECT_EQ(VX::UIA::Testing::pixelAt(picture, origin.x + look.m_nTextX, origin.y + 9), kText);
        const auto centre = VX::UIA::Testing::pixelAt(picture, origin.x + 16, origin.y + 9);
        if (look.m_nCentre != 0)
        {
            EXPECT_EQ(centre, look.m_nCentre);
        }
        else
        {
            // The colour of the off track is left open, but it must not look like the dash of the
            // mixed value.
            EXPECT_NE(centre, kText);
        }
        if (look.m_nValue == 2)
        {
            // Sampled above the middle line, because a dash may reach this column at y 9 whereas a
            // knob would also cover y 5.
            EXPECT_NE(VX::UIA::Testing::pixelAt(picture, origin.x + 24, origin.y + 5), kText) << "no knob";
        }
    }
    EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{});
}

// Rows are recognised by name: the listed ones must let the panel's colour through, while a bar
// with an unlisted name paints its own background.
TEST_F(WheelEditSkin, TheRowsTheEditsBuildLieFlatOnTheirPanel)
{
    constexpr std::uint32_t kBarBackground = 0xFF17181B;
    // On a panel of the skin's panel colour, unlike a plain bar's.
    auto panel = std::make_shared<VX::TWL::Bar>();
    m_pRoot->insertChild(panel, "Panel");
    panel->style(VX::TWL::eAlignTopToBottom, "Overlay");
    panel->setPos(VX::GP::Point{0, 0});
    panel->setSize(VX::GP::Point{200, 400});
    std::vector<std::shared_ptr<VX::TWL::Bar>> rows;
    for (const char* name :
         {"WarpBar", "ControllerModePanel", "ButtonLEDMode", "ButtonLEDStyle", "TouchstripPanel",
          "TouchstripModeConfigBar", "KeyZoneParameterPanel", "KeyRow", "KeyZoneColorPanel", "OtherBar"})
    {
        rows.push_back(std::make_shared<VX::TWL::Bar>());
        panel->insertChild(rows.back(), name);
        // No style name is given, so what sets the rows apart in the skin is the name they were
        // inserted under.
        rows.back()->style(VX::TWL::eAlignLeftToRight, nullptr);
    }
    const VX::UIA::Picture& picture = paintSettled();
    const auto panelColour = VX::UIA::Testing::dominantColour(picture, paneRect(*panel));
    // If panel and bar had the same colour, the comparisons below could not tell a flat row from a
    // painted one.
    ASSERT_NE(panelColour, kBarBackground);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row->getId().str());
        // The middle of the row is sampled, so the row needs some height for that pixel to lie
        // inside it.
        ASSERT_GT(row->getSize().y, 4);
        const VX::GP::Rect rect = paneRect(*row);
        const auto colour =
            VX::UIA::Testing::pixelAt(picture, (rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2);
        // The counter-check: it shows that a plain bar does paint here, so the flat rows are flat
        // because of their rules.
        if (row->getId().str() == "OtherBar")
        {
            EXPECT_EQ(colour, kBarBackground) << "a bar of no rule of its own";
        }
        else
        {
            EXPECT_EQ(colour, panelColour);
        }
    }
}

} // namespace MidiAssignmentWheelEditTests
