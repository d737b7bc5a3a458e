/*
 * Builds the panel rows that edit an assignment's numbers: a minimum and maximum pair, a step, the
 * ticks of a wheel and a wrap switch. A builder creates its edit, gives it a range, shows the
 * selection's value without notifying, and connects the change signal so that edits reach the
 * model under the tab's action; the wrap switch goes through the panel's changeWrapMode instead.
 * Ranges are passed as a first value and a count, not as a last value. The DETAIL helpers also
 * serve the wheel edits.
 */
#include "AssignmentEditDetail.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/NumberValueEdits.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/DraggerableValueEdit.h"
#include "vx/twl/Label.h"
#include "vx/twl/Switcher.h"

#include <array>

namespace VX
{

namespace
{

using IM = HWL2::IMidiAssignment;

/// The labelling of each range type.
struct tRangeLabelling
{
    const char* m_szTitle;
    const char* m_szMinimum;
    const char* m_szMaximum;
    RangeEditValueValidator::eValidationOption m_eOption;
    bool m_bNoteNames;
};

// Indexed directly by eRangeType in createRangeEdit, so the order of the rows must match the
// enumerators. Only "Range" asks for two different ends. The texts "CCW" and "CW" also make
// RangeEdit set an image attribute, so rewording them would drop the images.
constexpr std::array<tRangeLabelling, 4> s_arrRangeLabellings = {{
    {"Value", "Off", "On", RangeEditValueValidator::eNoRule, false},
    {"Range", "From", "To", RangeEditValueValidator::eMinDiffersFromMax, false},
    {"Velocity", "Min", "Max", RangeEditValueValidator::eNoRule, false},
    {"Note", "CCW", "CW", RangeEditValueValidator::eNoRule, true},
}};

/// Pitchbend and Song Position carry 14 bits.
bool isFourteenBit(IM::eMidiRemoteType type)
{
    return type == IM::ePitchBend || type == IM::eSongPosition;
}

/// Half the 14-bit range: the centre of a pitch bend.
constexpr float s_fPitchBendCentre = 8192.0f;
// Used as a count from 0, so the last value is 16383.
constexpr int s_nFourteenBitRange = 16384;
constexpr int s_nPitchBendFineFactor = 10;
/// The increments the model stores: up to the value limit either way, 0 excluded by the edit.
constexpr int s_nWideIncLimit = 16383;
constexpr int s_nIncLimit = 127;
constexpr int s_nFirstTicks = 20;
// A count, not a maximum: 20 + 981 - 1 makes 1000 the largest tick setting.
constexpr int s_nTickCounts = 981;

} // namespace

// Must run after RangeEdit::setRange, which gives both edits a range from 0 and a drag scale of
// 200 pixels; called earlier, the settings made here would be overwritten. The dragger then runs
// from -8192 to 8191: still 16384 values, but with 0 at the centre.
void setupDraggerPB(const std::shared_ptr<TWL::DraggerableValueEdit>& edit)
{
    if (!edit)
        return;
    TWL::Dragger& dragger = *edit->getDragger();
    dragger.setRangeFloat(-s_fPitchBendCentre, s_fPitchBendCentre - 1.0f, 1.0f, false);
    dragger.valueFormat = "%.0f";
    // One value per pixel.
    edit->setPixelRange(s_nFourteenBitRange, s_nPitchBendFineFactor);
}

std::shared_ptr<TWL::Bar> DETAIL::addTitledRow(TWL::Widget& container, const char* rowName,
                                               const char* labelName, const std::string& title)
{
    auto row = std::make_shared<TWL::Bar>();
    container.insertChild(row, rowName);
    row->style(TWL::eAlignLeftToRight, nullptr);
    row->styleBreadthMax();
    auto label = std::make_shared<TWL::Label>();
    row->insertChild(label, labelName);
    label->style(title, "LeftColumn");
    return row;
}

// Builds a signed increment edit that refuses 0. With a first value of -32 and a count of 64 it
// runs from -32 to 31, and landing on 0 puts the last accepted increment back instead of writing
// to the model.
std::shared_ptr<OneValueEdit> DETAIL::makeStepEdit(Model& model, IAssignmentSupport::eActionType action,
                                                   int first, int count)
{
    auto step = std::make_shared<OneValueEdit>("Step");
    step->m_zeroAllowed = false;
    step->setRange(first, count, false);
    Model* const target = &model;
    step->valueChanged.connect([target, action](int value)
                               { target->setSelectedAssignmentIncValue(value, action); });
    const Multiple<int> inc =
        selectionValue<int>(model, action, [](const HWL2::Assignment& a) { return a.getInc(); });
    // A refused 0 goes back to the increment the model holds, not to a value of an earlier edit.
    if (!inc.hasSeveralValues() && inc.getValue() != 0)
        step->m_lastValue = inc.getValue();
    // valueChanged is already connected here, so a notification would write to the model while the
    // panel is still being built.
    step->setValue(inc, false);
    return step;
}

void MidiAssignmentPanel::createRangeEdit(eMidiRemoteType type, Model& model, eActionType action,
                                          TWL::Widget& container, eRangeType rangeType)
{
    // A type beyond the table would index past its end, so no edit is inserted for it.
    if (rangeType >= s_arrRangeLabellings.size())
        return;
    const tRangeLabelling& labels = s_arrRangeLabellings[rangeType];
    auto range = std::make_shared<RangeEdit>(labels.m_szTitle, labels.m_szMinimum, labels.m_szMaximum, "",
                                             labels.m_eOption, labels.m_bNoteNames);
    // 128 values give 0 to 127; pitch bend and Song Position get 0 to 16383.
    range->setRange(0, isFourteenBit(type) ? s_nFourteenBitRange : 128, false);
    // Song Position counts from 0; a pitch bend is shown around its centre.
    if (type == IM::ePitchBend)
    {
        setupDraggerPB(range->getMinEdit());
        setupDraggerPB(range->getMaxEdit());
    }
    range->setValues(
        DETAIL::selectionValue<int>(model, action, [](const HWL2::Assignment& a) { return a.getMin(); }),
        DETAIL::selectionValue<int>(model, action, [](const HWL2::Assignment& a) { return a.getMax(); }),
        false);
    Model* const target = &model;
    range->minValueChanged.connect([target, action](int value)
                                   { target->setSelectedAssignmentMinValue(value, action); });
    range->maxValueChanged.connect([target, action](int value)
                                   { target->setSelectedAssignmentMaxValue(value, action); });
    container.insertChild(range, "RangeEdit");
}

void MidiAssignmentPanel::createStepEdit(TWL::Widget& container, Model& model, eActionType action,
                                         eMidiRemoteType type)
{
    // The range is symmetric around 0: a limit of 127 gives a first value of -127 and a count of
    // 255, which ends at 127. The wide limit gives 32767 values, ending at 16383.
    const int limit = isFourteenBit(type) ? s_nWideIncLimit : s_nIncLimit;
    container.insertChild(DETAIL::makeStepEdit(model, action, -limit, 2 * limit + 1), "StepEdit");

    // Ticks only matter to a wheel in ticks mode; with no current assignment the row is left out.
    const HWL2::Assignment* current = model.getCurrentSelectedAssignment(action);
    if (current != nullptr && current->getType() == HWL2::IAssignment::eWheel && current->getTicksMode())
        createTickEdit(container, model, action);

    const std::shared_ptr<TWL::Bar> wrapBar = DETAIL::addTitledRow(container, "WarpBar", "WrapLabel", "Wrap");
    auto wrapSwitch = std::make_shared<TWL::Switcher>();
    wrapBar->insertChild(wrapSwitch, "WrapSwitch");
    wrapSwitch->style("", 0, 2, nullptr);
    wrapSwitch->setCanFocus(true);
    // 0 off, 1 on, 2 a selection that differs.
    wrapSwitch->setRange(0, 3, false);
    const Multiple<bool> wrap =
        DETAIL::selectionValue<bool>(model, action, [](const HWL2::Assignment& a) { return a.getWrap(); });
    wrapSwitch->setValue(wrap.hasSeveralValues() ? 2 : int(wrap.getValue()), false);
    // The handler is stored in the switch itself, so capturing a shared_ptr would make the switch
    // keep itself alive. The weak pointer avoids that cycle.
    const std::weak_ptr<TWL::Switcher> weakSwitch = wrapSwitch;
    // The row lives in the panel's tab: it never outlives the panel.
    wrapSwitch->connect<TWL::Switcher::eSignalChanged>([this, weakSwitch, action](int value)
                                                       { changeWrapMode(weakSwitch, value, action); });
}

void MidiAssignmentPanel::createTickEdit(TWL::Widget& container, Model& model, eActionType action)
{
    auto ticks = std::make_shared<OneValueEdit>("Ticks");
    container.insertChild(ticks, "StepEdit");
    ticks->setRange(s_nFirstTicks, s_nTickCounts, false);
    Model* const target = &model;
    ticks->valueChanged.connect([target, action](int value)
                                { target->setSelectedAssignmentTickResolution(value, action); });
    ticks->setValue(DETAIL::toIntMultiple(DETAIL::selectionValue<unsigned>(
                        model, action, [](const HWL2::Assignment& a) { return a.getTicksPerStep(); })),
                    false);
}

} // namespace VX
