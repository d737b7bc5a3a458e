/*
 * Checks the number edits of a MIDI assignment: the range pair, the step, the tick count and the
 * wrap switch. A test selects controls, stores start values in the model, builds the edits into a
 * bare bar and then moves draggers or types text, comparing what the edits show with what the
 * model stored. The builders read the current selection, so selecting and storing come before
 * building. Several tests also look at the recorded update scopes to tell a write from a mere
 * display.
 */
#include "MidiAssignmentPanelFixture.h"
#include "vx/hwl2/Assignment.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/NumberValueEdits.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/DraggerableValueEdit.h"
#include "vx/twl/Label.h"
#include "vx/twl/Switcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace MidiAssignmentRangeEditTests
{

using namespace MidiAssignmentPanelFixture;

namespace
{

using Range = MidiAssignmentPanel::eRangeType;

/// The range, step and tick edits built into a bar of their own for the selection.
class RangeEditTest : public PanelTest
{
protected:
    // Shared by all the helpers. rangeEdit() and stepEdit() empty it first, so the child names
    // read afterwards belong to the latest build only.
    std::shared_ptr<VX::TWL::Bar> m_pBox = std::make_shared<VX::TWL::Bar>();

    // Builds the pair from the selection's stored values and expects it to be the bar's only
    // child. That check does not stop the test, so a caller that must not go on without the edit
    // asserts on the result.
    std::shared_ptr<VX::RangeEdit> rangeEdit(IM::eMidiRemoteType type, Range range)
    {
        m_pBox->clearChildren();
        MidiAssignmentPanel::createRangeEdit(type, *m_pModel, kMain, *m_pBox, range);
        EXPECT_EQ(childNames(*m_pBox), std::vector<std::string>{"RangeEdit"});
        return childNamed<VX::RangeEdit>(*m_pBox, "RangeEdit");
    }
    // Returns the first "StepEdit". The tick edit goes by the same name, so this relies on the
    // step being built ahead of it. The tick edit and the wrap bar, if any, stay in m_pBox for the
    // test to look up.
    std::shared_ptr<VX::OneValueEdit> stepEdit(IM::eMidiRemoteType type)
    {
        m_pBox->clearChildren();
        m_pPanel->createStepEdit(*m_pBox, *m_pModel, kMain, type);
        return childNamed<VX::OneValueEdit>(*m_pBox, "StepEdit");
    }
    // Searches again on each call, because a new stepEdit() replaces the switch. The result is
    // null when the bar or the switch is absent.
    std::shared_ptr<VX::TWL::Switcher> wrapSwitch() const
    {
        const auto bar = childNamed(*m_pBox, "WarpBar");
        return bar ? childNamed<VX::TWL::Switcher>(*bar, "WrapSwitch") : nullptr;
    }
};

// Row 0 holds the minimum and row 1 the maximum. A row outside the children throws from at(), and
// the part must exist because it is dereferenced unchecked.
std::string rowText(const VX::RangeEdit& range, std::size_t row, const char* part)
{
    return textOf(*childNamed(*range.getChildren().at(row), part));
}

// Expected look and rule of one range type. The title and m_szMin stand in row 0, m_szMax in row
// 1. m_bNoteNames covers both the note mode of the edits and the image on the middle label.
struct tRangeCase
{
    Range m_eRange;
    const char* m_szTitle;
    const char* m_szMin;
    const char* m_szMax;
    bool m_bNoteNames;
    bool m_bEqualAccepted;
};

} // namespace

TEST_F(RangeEditTest, EachRangeTypeLabelsItsRowsAndOnlyRangeRefusesEqualValues)
{
    for (const tRangeCase& c : {tRangeCase{Range::eRangeValue, "Value", "Off", "On", false, true},
                                tRangeCase{Range::eRangeRange, "Range", "From", "To", false, false},
                                tRangeCase{Range::eRangeVelocity, "Velocity", "Min", "Max", false, true},
                                tRangeCase{Range::eRangeNote, "Note", "CCW", "CW", true, true}})
    {
        SCOPED_TRACE(c.m_szTitle);
        select({"Knob1"});
        // The setters write to the selected assignment, so each pass starts again from 10 and 90
        // whatever the previous pass stored.
        m_pModel->setSelectedAssignmentMinValue(10, kMain);
        m_pModel->setSelectedAssignmentMaxValue(90, kMain);
        // Emptied after the setters, so that a scope found below can only come from building the
        // edit.
        m_vecScopes.clear();
        const auto range = rangeEdit(IM::eControlChange, c.m_eRange);
        ASSERT_TRUE(range);
        EXPECT_TRUE(m_vecScopes.empty()) << "showing writes nothing";
        EXPECT_EQ(rowText(*range, 0, "LeftLabel"), c.m_szTitle);
        EXPECT_EQ(rowText(*range, 0, "MidLabel"), c.m_szMin);
        EXPECT_EQ(rowText(*range, 1, "MidLabel"), c.m_szMax);
        EXPECT_EQ(rowText(*range, 0, "RightLabel"), "") << "no unit";
        for (const auto& edit : {range->getMinEdit(), range->getMaxEdit()})
        {
            EXPECT_EQ(edit->isMidiNoteMode(), c.m_bNoteNames);
            // Minimum 0 with 128 values gives the range 0 to 127.
            EXPECT_EQ(edit->getDragger()->getMinimum(), 0);
            EXPECT_EQ(edit->getDragger()->getCount(), 128);
            EXPECT_FALSE(edit->getDragger()->isFloatMode());
        }
        EXPECT_EQ(range->getMinEdit()->getDragger()->getValue(), 10);
        EXPECT_EQ(range->getMaxEdit()->getDragger()->getValue(), 90);
        const std::string* image = childNamed(*range->getChildren()[0], "MidLabel")->getAttribute("hasImage");
        EXPECT_EQ(image != nullptr, c.m_bNoteNames) << "the arrows of the turning direction";

        // The minimum set to the maximum: refused by "Range" only, which keeps the stored pair.
        range->getMinEdit()->getDragger()->setValue(90, true);
        // With 10 and 90 stored, dragging the minimum to 90 makes both equal. "Range" keeps 10,
        // and its dragger must fall back to 10 too, or the edit would show a value the model does
        // not hold.
        EXPECT_EQ(stored("Knob1").getMin(), c.m_bEqualAccepted ? 90 : 10);
        EXPECT_EQ(range->getMinEdit()->getDragger()->getValue(), c.m_bEqualAccepted ? 90 : 10);
        EXPECT_EQ(stored("Knob1").getMax(), 90);
        // Inverted pairs pass every rule.
        range->getMaxEdit()->getDragger()->setValue(5, true);
        EXPECT_EQ(stored("Knob1").getMax(), 5);
    }
}

TEST_F(RangeEditTest, TheNoteRangeTakesNoteNames)
{
    select({"Jogwheel"});
    const auto range = rangeEdit(IM::eNote, Range::eRangeNote);
    // Handing text to switchToDragger() commits it as if typed. C3 is note 60, and D#3 lies three
    // semitones higher, at 63.
    range->getMinEdit()->switchToDragger("C3");
    range->getMaxEdit()->switchToDragger("D#3");
    EXPECT_EQ(stored("Jogwheel").getMin(), 60);
    EXPECT_EQ(stored("Jogwheel").getMax(), 63);
    // Going back to the text edit must give the name again and not the number 60.
    range->getMinEdit()->switchToTextEdit();
    EXPECT_EQ(range->getMinEdit()->getTextEdit()->getText(), "C3");
}

TEST_F(RangeEditTest, PitchbendIsShownAroundItsCentreAndSongPositionAsStored)
{
    select({"Knob1"});
    m_pModel->setSelectedAssignmentMidiType(IM::ePitchBend, kMain);
    // The stored pair spans all 14 bits, 0 to 16383, so both ends of the shown scale can be
    // checked.
    m_pModel->setSelectedAssignmentMaxValue(16383, kMain);
    m_pModel->setSelectedAssignmentMinValue(0, kMain);
    const auto bend = rangeEdit(IM::ePitchBend, Range::eRangeRange);
    for (const auto& edit : {bend->getMinEdit(), bend->getMaxEdit()})
    {
        const VX::TWL::Dragger& dragger = *edit->getDragger();
        // The count covers the stored values 0 to 16383. Float mode goes with a format without
        // decimals, so the text still reads as a whole number.
        EXPECT_EQ(dragger.getCount(), 16384);
        EXPECT_TRUE(dragger.isFloatMode());
        EXPECT_EQ(dragger.valueFormat, "%.0f");
        EXPECT_EQ(dragger.getFineFactor(), 10);
        EXPECT_FLOAT_EQ(dragger.getPixelsPerStep(), 10.0f) << "one value per pixel, ten with the fine drag";
    }
    // The shown value is the stored one less 8192: 0 reads -8192 and 16383 reads 8191.
    EXPECT_EQ(bend->getMinEdit()->getDragger()->getValueText(), "-8192");
    EXPECT_EQ(bend->getMaxEdit()->getDragger()->getValueText(), "8191");
    // Typed as shown, stored from 0.
    bend->getMaxEdit()->switchToDragger("0");
    EXPECT_EQ(stored("Knob1").getMax(), 8192);
    bend->getMaxEdit()->switchToDragger("8191");
    EXPECT_EQ(stored("Knob1").getMax(), 16383);
    // The offset is added back on the way in: -8191 + 8192 = 1.
    bend->getMinEdit()->switchToDragger("-8191");
    EXPECT_EQ(stored("Knob1").getMin(), 1);

    // Song position has the same 16384 values but no centre, so a stored 100 reads "100".
    m_pModel->setSelectedAssignmentMidiType(IM::eSongPosition, kMain);
    m_pModel->setSelectedAssignmentMinValue(100, kMain);
    m_pModel->setSelectedAssignmentMaxValue(16383, kMain);
    const auto position = rangeEdit(IM::eSongPosition, Range::eRangeRange);
    EXPECT_EQ(position->getMaxEdit()->getDragger()->getCount(), 16384);
    EXPECT_FALSE(position->getMaxEdit()->getDragger()->isFloatMode());
    EXPECT_EQ(position->getMinEdit()->getDragger()->getValueText(), "100");
    EXPECT_EQ(position->getMaxEdit()->getDragger()->getValueText(), "16383");
}

TEST_F(RangeEditTest, SeveralMinimaShowDots)
{
    select({"Knob1"});
    m_pModel->setSelectedAssignmentMinValue(3, kMain);
    // Only Knob1 was given the minimum 3, so the two minima differ while the maxima agree. The
    // dots therefore belong to the minimum alone.
    select({"Knob1", "Knob2"});
    const auto range = rangeEdit(IM::eControlChange, Range::eRangeRange);
    EXPECT_EQ(range->getMinEdit()->getDragger()->getInvalidValueText(), "...");
    EXPECT_EQ(range->getMaxEdit()->getDragger()->getInvalidValueText(), "");
}

// A step may run in either direction, so the scale is symmetric around 0. For a limit of 127 it
// starts at -127 and has 2 * 127 + 1 = 255 values, the refused 0 included.
TEST_F(RangeEditTest, StepOffersWhatTheModelStoresAndRefusesZero)
{
    struct tCase
    {
        IM::eMidiRemoteType m_eType;
        int m_nLimit;
    };
    for (const tCase& c :
         {tCase{IM::eControlChange, 127}, tCase{IM::ePitchBend, 16383}, tCase{IM::eSongPosition, 16383}})
    {
        SCOPED_TRACE(c.m_eType);
        select({"Knob1"});
        // The type goes into the model as well as into stepEdit() below, so the stored assignment
        // and the edit agree on the limit.
        m_pModel->setSelectedAssignmentMidiType(c.m_eType, kMain);
        m_pModel->setSelectedAssignmentIncValue(5, kMain);
        const auto step = stepEdit(c.m_eType);
        ASSERT_TRUE(step);
        EXPECT_EQ(titleOf(*step), "Step");
        VX::TWL::Dragger& dragger = *step->getEdit()->getDragger();
        EXPECT_EQ(dragger.getMinimum(), -c.m_nLimit);
        EXPECT_EQ(dragger.getCount(), 2 * c.m_nLimit + 1);
        EXPECT_EQ(dragger.getValue(), 5);

        m_vecScopes.clear();
        dragger.setValue(0, true);
        EXPECT_TRUE(m_vecScopes.empty()) << "0 is not written";
        EXPECT_EQ(stored("Knob1").getInc(), 5);
        EXPECT_EQ(dragger.getValue(), 5) << "the stored step again";

        // Both ends are stored as shown.
        dragger.setValue(-c.m_nLimit, true);
        EXPECT_EQ(stored("Knob1").getInc(), -c.m_nLimit);
        dragger.setValue(c.m_nLimit, true);
        EXPECT_EQ(stored("Knob1").getInc(), c.m_nLimit);
    }
}

TEST_F(RangeEditTest, AWheelCountingTicksGetsTicksBetweenStepAndWrap)
{
    // The order matters: the pass with ticks stores 1000, and the check after the loop reads that
    // value back.
    for (const bool ticks : {true, false})
    {
        SCOPED_TRACE(ticks);
        ASSERT_TRUE(m_pModel->editAssignment("Jogwheel", [ticks](Assignment& a) { a.setTicksMode(ticks); }));
        select({"Jogwheel"});
        // The returned step is not needed. The test reads the children left in the bar.
        stepEdit(IM::eControlChange);
        if (!ticks)
        {
            EXPECT_EQ(childNames(*m_pBox), (std::vector<std::string>{"StepEdit", "WarpBar"}));
            continue;
        }
        EXPECT_EQ(childNames(*m_pBox), (std::vector<std::string>{"StepEdit", "StepEdit", "WarpBar"}));
        // Index 1 picks the second child of that name, the tick edit, since the step comes first.
        const auto tick = childNamed<VX::OneValueEdit>(*m_pBox, "StepEdit", 1);
        EXPECT_EQ(titleOf(*tick), "Ticks");
        VX::TWL::Dragger& dragger = *tick->getEdit()->getDragger();
        EXPECT_EQ(dragger.getMinimum(), 20);
        // 981 values from 20 on end at 20 + 981 - 1 = 1000, the value set below.
        EXPECT_EQ(dragger.getCount(), 981);
        EXPECT_EQ(dragger.getValue(), 20) << "the default tick count";
        dragger.setValue(1000, true);
        EXPECT_EQ(stored("Jogwheel").getTicksPerStep(), 1000u);
    }
    // The tick edit alone.
    m_pBox->clearChildren();
    // Called directly, it builds the edit even though the last pass switched tick mode off. The
    // 1000 from the first pass is still stored, so switching the mode does not reset the count.
    MidiAssignmentPanel::createTickEdit(*m_pBox, *m_pModel, kMain);
    ASSERT_EQ(childNames(*m_pBox), std::vector<std::string>{"StepEdit"});
    EXPECT_EQ(childNamed<VX::OneValueEdit>(*m_pBox, "StepEdit")->getEdit()->getDragger()->getValue(), 1000);
}

TEST_F(RangeEditTest, TheWrapSwitchShowsMixedFlagsAndItsThirdStateClearsThemAll)
{
    select({"Knob1"});
    // Set while Knob1 is selected alone, so the pair selected next holds one flag on and one off.
    m_pModel->setSelectedAssignmentWrapMode(true, kMain);
    select({"Knob1", "Knob2"});
    stepEdit(IM::eControlChange);
    const auto bar = childNamed<VX::TWL::Bar>(*m_pBox, "WarpBar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(childNames(*bar), (std::vector<std::string>{"WrapLabel", "WrapSwitch"}));
    EXPECT_EQ(textOf(*bar->getChildren()[0]), "Wrap");
    EXPECT_EQ(bar->getChildren()[0]->getStyle().str(), "LeftColumn");
    EXPECT_EQ(bar->getAlignment(), VX::TWL::eAlignLeftToRight);
    // The positions are 0 for off, 1 for on and 2 for mixed.
    EXPECT_EQ(wrapSwitch()->getCount(), 3);
    EXPECT_EQ(wrapSwitch()->getValue(), 2) << "mixed";

    m_pModel->setSelectedAssignmentWrapMode(true, kMain);
    // Built anew so that the switch reads the flags just written to both knobs.
    stepEdit(IM::eControlChange);
    EXPECT_EQ(wrapSwitch()->getValue(), 1);
    // Position 2 cannot be stored as a flag. Choosing it writes off to both knobs, and the switch
    // settles on 0.
    wrapSwitch()->setValue(2, true);
    EXPECT_EQ(wrapSwitch()->getValue(), 0);
    EXPECT_FALSE(stored("Knob1").getWrap());
    EXPECT_FALSE(stored("Knob2").getWrap());
    wrapSwitch()->setValue(1, true);
    EXPECT_TRUE(stored("Knob1").getWrap());
    EXPECT_TRUE(stored("Knob2").getWrap());
}

} // namespace MidiAssignmentRangeEditTests
