/*
 * Implements three value rows for the mapping panel: a slider, a single number, and a minimum and
 * maximum pair. A change in the inner control is mapped or checked by the row and then sent out
 * through the row's own signal; the setters carry values the other way. The number rows remember
 * the last accepted value and put it back when a new one is refused. They can also mark a
 * selection whose values differ, while the slider just shows one value.
 */
#include "vx/mapwright/NumberValueEdits.h"

#include "vx/mapwright/ChoiceValueEdits.h"
#include "vx/mapwright/StyleAttribute.h"
#include "vx/mapwright/ValueDragging.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/DraggerableValueEdit.h"
#include "vx/twl/Label.h"
#include "vx/twl/Slider.h"

#include <cstdlib>

namespace VX
{

namespace
{

/// A drag over 200 pixels runs through the whole range; with Shift ten times finer.
constexpr int s_nDragPixels = 200;
constexpr int s_nFineFactor = 10;
/// From this many values on the number edits need room for four digits.
constexpr int s_nBigValueCount = 1000;

/// The number edit of the one-value and range edits: 0 to 127, dragged vertically, optionally note names;
/// a drag marks the main window as dragging until the mouse is released.
std::shared_ptr<TWL::DraggerableValueEdit> makeNumberEdit(bool noteNames)
{
    auto edit = std::make_shared<TWL::DraggerableValueEdit>();
    edit->style(0, 128, TWL::eAlignBottomToTop, nullptr, true);
    edit->setPixelRange(s_nDragPixels, s_nFineFactor);
    // Reached by Tab; Up and Down step the value.
    edit->getDragger()->setCanFocus(true);
    if (noteNames)
        edit->enableMidiNoteMode();
    // Start and release must stay paired: without the release handler the dragging flag would
    // remain set after the mouse is let go.
    edit->getDragger()->connect<TWL::Dragger::eSignalStartDrag>([]
                                                                { ValueDragging::setDraggingActive(true); });
    edit->getDragger()->connect<TWL::Dragger::eSignalReleased>([](const UIA::MouseEventData*)
                                                               { ValueDragging::setDraggingActive(false); });
    return edit;
}

void setNumberRange(TWL::DraggerableValueEdit& edit, int first, int count, bool notify)
{
    edit.setRange(first, count, notify);
    // Written in both cases, so that a smaller range set later clears the attribute again. The
    // 16384 values of a pitch bend give "true", the 255 of a step from -127 to 127 give "false".
    setStyleAttribute(edit, "hasBigValues", count >= s_nBigValueCount ? "true" : "false");
    // The drag scale follows the count.
    edit.setPixelRange(s_nDragPixels, s_nFineFactor);
}

/// A label as large as its text (at least the size its style class gives).
std::shared_ptr<TWL::Label> makeLabel(const std::string& text, const char* styleClass)
{
    auto label = std::make_shared<TWL::Label>();
    label->autoResizeToText = true;
    label->style(text, styleClass);
    return label;
}

} // namespace

// --- SliderEdit ---

SliderEdit::SliderEdit(const std::string& title, unsigned maximum, eValueOrder order)
    : m_nMaximum(maximum), m_eOrder(order)
{
    style(TWL::eAlignLeftToRight, nullptr);
    styleBreadthMax();
    insertChild(makeLabel(title, "LeftColumn"), "Label");
    m_pSlider = std::make_shared<TWL::BrightSlider>();
    insertChild(m_pSlider, "Slider");
    // Position 0 counts too, so a maximum of 8 needs 9 positions.
    m_pSlider->style(true, int(maximum) + 1, 1, "RightColumn");
    setFlex(m_pSlider);
    // The slider is a child: it never outlives this edit.
    m_pSlider->valueChanged.connect([this](int position, float fraction)
                                    { onSliderChange(position, fraction); });
}

SliderEdit::~SliderEdit() = default;

// Serves both directions, from position to value and back, because the reversed mapping is its own
// inverse. With a maximum of 8, position 0 gives 8, 3 gives 5, and 5 gives 3 again. Input above
// the maximum is subtracted the other way round, since an unsigned 8 - 10 would wrap to a huge
// number; 10 gives 2.
unsigned SliderEdit::toValue(unsigned position) const
{
    if (m_eOrder == eNormal)
        return position;
    return position > m_nMaximum ? position - m_nMaximum : m_nMaximum - position;
}

void SliderEdit::onSliderChange(int position, float /*fraction*/)
{
    valueChanged(toValue(unsigned(position)));
}

void SliderEdit::setValue(Multiple<unsigned> value)
{
    // toValue turns the value into a position here, and false keeps the slider from reporting it
    // as a change.
    m_pSlider->setValue(int(toValue(value.getValue())), false);
}

// --- OneValueEdit ---

OneValueEdit::OneValueEdit(const std::string& title, const std::string& unitText, bool noteNames)
{
    style(TWL::eAlignLeftToRight, nullptr);
    styleBreadthMax();
    insertChild(makeLabel(title, "LeftColumn"), "Label");
    m_pEdit = makeNumberEdit(noteNames);
    insertChild(m_pEdit, "Edit");
    insertChild(makeLabel(unitText, nullptr), "RightLabel");
    m_pEdit->connect<TWL::DraggerableValueEdit::eSignalValueChanged>([this](int value, float)
                                                                     { emitValueChanged(value); });
    setFlex(m_pEdit);
}

OneValueEdit::~OneValueEdit() = default;

// Filters what the number edit reports. With 0 not allowed and 1 accepted last, moving to 0 shows
// 1 again and emits nothing, because the restore does not notify. m_lastValue is updated after
// valueChanged, so during the signal it still holds the previous value.
void OneValueEdit::emitValueChanged(int value)
{
    if (value == 0 && !m_zeroAllowed)
    {
        m_pEdit->setValue(m_lastValue, false);
        return;
    }
    valueChanged(value);
    m_lastValue = value;
}

void OneValueEdit::setRange(int first, int count, bool notify)
{
    setNumberRange(*m_pEdit, first, count, notify);
}

// Does not store the shown value in m_lastValue. Where 0 is not allowed, a caller that wants
// refusals to return to this value has to set m_lastValue itself, as DETAIL::makeStepEdit does.
void OneValueEdit::setValue(Multiple<int> value, bool notify)
{
    if (value.getValue() == 0 && !m_zeroAllowed)
    {
        m_pEdit->setValue(m_lastValue, notify);
        return;
    }
    m_pEdit->setValue(value.getValue(), notify);
    if (value.hasSeveralValues())
        m_pEdit->setInvalidValue(kMultipleValueName);
}

// --- RangeEdit ---

bool RangeEditValueValidator::acceptsMinimum(int minimum, int maximum) const
{
    // The options are bits tested one by one, so both rules can apply together. Under
    // eMinDiffersFromMax alone, a minimum of 100 with a maximum of 20 passes, while 64 with 64
    // does not.
    if ((m_eOption & eMinDiffersFromMax) != 0 && minimum == maximum)
        return false;
    return !((m_eOption & eMinNotAboveMax) != 0 && minimum > maximum);
}

// The mirror of acceptsMinimum. The changed value comes first in both, so the arguments are in the
// opposite order here.
bool RangeEditValueValidator::acceptsMaximum(int maximum, int minimum) const
{
    if ((m_eOption & eMinDiffersFromMax) != 0 && maximum == minimum)
        return false;
    return !((m_eOption & eMinNotAboveMax) != 0 && maximum < minimum);
}

RangeEdit::RangeEdit(const std::string& title, const std::string& minLabel, const std::string& maxLabel,
                     const std::string& unitText, eValidationOption option, bool noteNames)
    : RangeEditValueValidator(option)
{
    style(TWL::eAlignTopToBottom, nullptr);
    styleLengthByExtent();
    // The image depends on the exact label text; any other label passes null and leaves the
    // attribute unset.
    m_pMinEdit =
        addRow("FirstRow", title, minLabel, minLabel == "CCW" ? "CCW" : nullptr, unitText, noteNames);
    m_pMaxEdit = addRow("SecondRow", "", maxLabel, maxLabel == "CW" ? "CW" : nullptr, unitText, noteNames);
    // Connected only once both rows exist, since each handler reads the dragger of the other edit.
    m_pMinEdit->connect<TWL::DraggerableValueEdit::eSignalValueChanged>([this](int value, float)
                                                                        { onMinValueChanged(value); });
    m_pMaxEdit->connect<TWL::DraggerableValueEdit::eSignalValueChanged>([this](int value, float)
                                                                        { onMaxValueChanged(value); });
}

RangeEdit::~RangeEdit() = default;

std::shared_ptr<TWL::DraggerableValueEdit> RangeEdit::addRow(const char* rowName, const std::string& leftText,
                                                             const std::string& midText, const char* image,
                                                             const std::string& unitText, bool noteNames)
{
    auto row = std::make_shared<TWL::Bar>();
    insertChild(row, rowName);
    row->style(TWL::eAlignLeftToRight, nullptr);
    row->styleBreadthMax();
    // The second row passes an empty text but still gets this label, whose style class keeps the
    // columns of both rows aligned.
    row->insertChild(makeLabel(leftText, "LeftColumn"), "LeftLabel");
    auto& mid = row->insertChild(makeLabel(midText, nullptr), "MidLabel");
    if (image != nullptr)
        setStyleAttribute(mid, "hasImage", image);
    auto edit = makeNumberEdit(noteNames);
    row->insertChild(edit, "Edit");
    row->insertChild(makeLabel(unitText, nullptr), "RightLabel");
    return edit;
}

// Checks the new minimum against the number the other dragger holds now. With "From" at 10, "To"
// at 20 and equal ends forbidden, moving "From" to 20 is refused: the dragger goes back to 10,
// which passes the check and is emitted.
void RangeEdit::onMinValueChanged(int value)
{
    if (!acceptsMinimum(value, m_pMaxEdit->getDragger()->getValue()))
    {
        // Back through this check: the restored minimum is emitted again when it passes.
        m_pMinEdit->getDragger()->setValue(m_nAcceptedMin, true);
        return;
    }
    m_nAcceptedMin = value;
    minValueChanged(value);
}

void RangeEdit::onMaxValueChanged(int value)
{
    if (!acceptsMaximum(value, m_pMinEdit->getDragger()->getValue()))
    {
        m_pMaxEdit->getDragger()->setValue(m_nAcceptedMax, true);
        return;
    }
    // Stored only after the check, so a refused maximum never becomes the number to return to.
    m_nAcceptedMax = value;
    maxValueChanged(value);
}

// Both ends share one range. This also resets their drag scale, so a special scale has to be
// applied afterwards.
void RangeEdit::setRange(int first, int count, bool notify)
{
    setNumberRange(*m_pMinEdit, first, count, notify);
    setNumberRange(*m_pMaxEdit, first, count, notify);
}

void RangeEdit::setValues(Multiple<int> minimum, Multiple<int> maximum, bool notify)
{
    m_pMinEdit->setValue(minimum.getValue(), notify);
    m_pMaxEdit->setValue(maximum.getValue(), notify);
    // Read back from the draggers, not copied from the arguments, so that a later refusal restores
    // what the dragger really held. Without this step the first refused change would jump back to
    // an outdated number.
    m_nAcceptedMin = m_pMinEdit->getDragger()->getValue();
    m_nAcceptedMax = m_pMaxEdit->getDragger()->getValue();
    if (minimum.hasSeveralValues())
        m_pMinEdit->setInvalidValue(kMultipleValueName);
    if (maximum.hasSeveralValues())
        m_pMaxEdit->setInvalidValue(kMultipleValueName);
}

} // namespace VX
