/*
 * Shows one number in two ways on a stack: as a dragger at index 0 and as a text edit at index 1.
 * The dragger owns the value and its range, and most calls are passed on to it. Return, typed text
 * or a mouse signal from the dragger opens the edit with the present value as text. A commit is
 * parsed back into the dragger, and the end of editing brings the dragger to the top again.
 */
#include "vx/twl/DraggerableValueEdit.h"

#include "ControlKeys.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/Pane.h"
#include "vx/twl/PanelDrawer.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/EventData.h"
#include "vx/uia/MidiStrings.h"

namespace VX::TWL
{

namespace
{

/// The Dragger of a value edit: the keys it leaves go to the edit, which turns them into typing.
class ValueEditDragger : public Dragger
{
public:
    bool onKey(unsigned id, UIA::KeyEventData* data) override
    {
        // The dragger's own keys come first, so arrows, paging, Home and End go on changing the
        // value and never open the edit.
        if (Dragger::onKey(id, data))
            return true;
        const std::shared_ptr<Widget> parent = getParent();
        // The cast gives null when there is no parent or one of another type; the key then counts
        // as not taken.
        auto* edit = dynamic_cast<DraggerableValueEdit*>(parent.get());
        return edit != nullptr && edit->onDraggerKey(id, data);
    }
};

/// Keys with these held are shortcuts, never typing.
constexpr std::uint32_t s_nShortcutModifiers = UIA::eModCommand | UIA::eModControl | UIA::eModAlt;

} // namespace

DraggerableValueEdit::DraggerableValueEdit()
    : m_pDragger(std::make_shared<ValueEditDragger>()), m_pTextEdit(std::make_shared<TextEdit>())
{
    // The order of insertion matters: setTop(0) is meant to show the dragger and setTop(1) the
    // text edit.
    insertChild(m_pDragger, "Dragger");
    // A press alone must not grab the cursor, because it may be part of a click that opens the
    // edit.
    m_pDragger->grabOnDragOnly = true;
    insertChild(m_pTextEdit, "TextEdit");
    // The children are this control's own: their slots never outlive it.
    m_pDragger->connect<1>([this](int value, float f) { m_aSignals.emit<eSignalValueChanged>(value, f); });
    m_pDragger->connect<3>([this](const UIA::MouseEventData*) { switchToTextEdit(); });
    m_pTextEdit->connect<TextEdit::eSignalCommitted>([this](const std::string& text)
                                                     { switchToDragger(text); });
    m_pTextEdit->connect<TextEdit::eSignalEnded>([this] { setTop(0); });
    setTop(0);
}

DraggerableValueEdit::~DraggerableValueEdit() = default;

const std::string& DraggerableValueEdit::getClassStatic()
{
    static const std::string s_strName("DraggerableValueEdit");
    return s_strName;
}

const std::string& DraggerableValueEdit::getClass() const
{
    return getClassStatic();
}

DraggerableValueEdit& DraggerableValueEdit::style(int minimum, int count, eWidgetAlignment orientation,
                                                  const char* styleClass, bool notify)
{
    // The label is left empty, so the dragger draws its value alone.
    m_pDragger->style("", minimum, count, orientation, styleClass, notify);
    m_pTextEdit->style("", styleClass, notify);
    Stack::style(styleClass);
    return *this;
}

DraggerableValueEdit& DraggerableValueEdit::enableMidiNoteMode()
{
    m_bMidiNoteMode = true;
    // This replaces the paint function that Dragger::style installs. Calling style afterwards puts
    // the numeric one back, so note mode has to be enabled after styling.
    m_pDragger->setPaintFunction([drawer = PanelDrawer()](const Dragger& dragger, PaintContext& context)
                                 { drawDraggerWithNote(dragger, drawer, context); });
    m_pDragger->setInvalid(0);
    return *this;
}

void DraggerableValueEdit::setValue(int value, bool notify)
{
    // A value set from outside ends typing in progress: selection and marked text are dropped in
    // the edit, the pane's marked range is reset, and the dragger comes back on top before it gets
    // the value.
    const UIA::TextInputBase::tRange none;
    m_pTextEdit->setSelectedRange(none);
    m_pTextEdit->setMarkedRange(none);
    if (Pane* pane = getPane())
        pane->textInputResetMarkedRange();
    setTop(0);
    m_pDragger->setValue(value, notify);
}

void DraggerableValueEdit::setRange(int minimum, int count, bool notify)
{
    m_pDragger->setRange(minimum, count, notify);
}

void DraggerableValueEdit::setPixelRange(int pixelRange, int fineFactor)
{
    m_pDragger->setPixelRange(pixelRange, fineFactor);
}

void DraggerableValueEdit::setInvalidValue(const GP::CharSequence<char>& text)
{
    m_pDragger->setInvalidValue(text);
}

void DraggerableValueEdit::switchToTextEdit()
{
    setTop(1);
    std::string text;
    // While an invalid text is shown there is no number worth editing, so the edit opens empty.
    if (m_pDragger->getInvalidValueText().empty())
        text = m_bMidiNoteMode ? UIA::MidiStrings::getMidiNoteName(m_pDragger->getValue())
                               : m_pDragger->getValueText();
    m_pTextEdit->setText(text, false);
    if (Pane* pane = getPane())
        pane->setInput(m_pTextEdit.get());
    // Selected last, once the text is in place and the edit has the input, so that the selection
    // covers the whole new text.
    m_pTextEdit->selectAll();
}

void DraggerableValueEdit::switchToDragger(const std::string& text)
{
    if (m_bMidiNoteMode)
    {
        // In note mode a text that isn't a note name falls through and is tried as a plain number.
        // If that fails too, setValueFromText returns before touching the value, and the old one
        // stays.
        const int note = UIA::MidiStrings::parseMidiNoteName(text);
        if (note != UIA::MidiStrings::s_nInvalidNote)
        {
            setValue(note, true);
            return;
        }
    }
    m_pDragger->setValueFromText(text, true);
}

bool DraggerableValueEdit::canStartValueText(char character) const
{
    if (character >= '0' && character <= '9')
        return true;
    // A minus sign makes sense only when the range goes below zero: it opens the edit for a
    // minimum of -64 but not for 0. Float mode checks its own minimum, as the integer one is an
    // index starting at 0.
    if (character == '-')
        return m_pDragger->isFloatMode() ? m_pDragger->getFloatMinimum() < 0.0f
                                         : m_pDragger->getMinimum() < 0;
    if (character == '.')
        return m_pDragger->isFloatMode();
    if (m_bMidiNoteMode)
    {
        // Note letters are accepted in both cases, so "c" starts a note just as "C" does.
        const char upper = character >= 'a' && character <= 'z' ? char(character - 'a' + 'A') : character;
        return upper >= 'A' && upper <= 'G';
    }
    return false;
}

bool DraggerableValueEdit::onDraggerKey(unsigned id, UIA::KeyEventData* data)
{
    // Typing needs the pane's text input; once the text edit shows, it has the keys itself.
    if (getPane() == nullptr || getTopIndex() != 0)
        return false;
    if (id == UIA::eEventKeyDown)
    {
        // Shift isn't among the shortcut modifiers, so Shift with Return opens the edit as well.
        if ((data->key & DETAIL::s_nControlKeyCodeMask) != DETAIL::s_nControlKeyReturn ||
            (data->key & s_nShortcutModifiers) != 0)
            return false;
        switchToTextEdit();
        return true;
    }
    if (id != UIA::eEventText)
        return false;
    // The typed text: the window sends it after the key, which nobody took.
    const std::string& text =
        static_cast<const UIA::TextEventData*>(static_cast<UIA::EventData*>(data))->text;
    // Only the first character decides; the rest of the text is inserted as it came and judged
    // when it is committed.
    if (text.empty() || !canStartValueText(text.front()))
        return false;
    switchToTextEdit();
    // switchToTextEdit has just selected the old value, so it must run before the insertion for
    // the typing to start on a full selection.
    m_pTextEdit->insert(text, false, -1);
    return true;
}

void DraggerableValueEdit::drawDraggerWithNote(const Dragger& dragger, const PanelDrawer& drawer,
                                               PaintContext& context)
{
    drawer.drawPanelItem(dragger, context);
    // An invalid text wins over the note name, as it does over the number in the dragger's own
    // painting.
    const std::string& invalid = dragger.getInvalidValueText();
    drawer.drawTextItem(dragger,
                        invalid.empty() ? UIA::MidiStrings::getMidiNoteName(dragger.getValue()) : invalid,
                        context, eRotationNone);
}

} // namespace VX::TWL
