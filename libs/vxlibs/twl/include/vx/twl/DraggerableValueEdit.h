#pragma once

#include "vx/gp/CharSequence.h"
#include "vx/twl/ControlSignals.h"
#include "vx/twl/Margin.h"
#include "vx/twl/Stack.h"

#include <memory>
#include <string>

namespace VX::TWL
{

class Dragger;
class PanelDrawer;
class TextEdit;

/// A Dragger over a TextEdit in a stack: the Dragger shows and changes the value; a double click on it
/// turns the control into a text edit in which the value is typed, and committing the text turns it back.
/// The keyboard has the same way in: with the Dragger focused, Return opens the text edit, and typing a
/// character that can start a value opens it with that character typed over the old value; Return commits,
/// Escape keeps the old value, and the focus returns to the Dragger either way. It can show and accept
/// MIDI note names instead of numbers.
class DraggerableValueEdit : public Stack
{
public:
    using tSignals = DETAIL::ControlSignals<void(int, float)>; // 0 value changed
    enum eSignal : std::size_t
    {
        eSignalValueChanged = 0,
    };

    /// The Dragger "Dragger" (grabbing on drag only) on top of the TextEdit "TextEdit".
    DraggerableValueEdit();
    ~DraggerableValueEdit() override;

    template <std::size_t N>
    void connect(const typename tSignals::template tSlot<N>& slot)
    {
        m_aSignals.connect<N>(slot);
    }

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// The Dragger's and the TextEdit's style (no texts), then the stack's.
    DraggerableValueEdit& style(int minimum, int count, eWidgetAlignment orientation, const char* styleClass,
                                bool notify);
    /// Shows and takes MIDI note names ("C3" for 60) instead of numbers.
    DraggerableValueEdit& enableMidiNoteMode();

    /// Drops the TextEdit's selection and composition, shows the Dragger, sets its value.
    void setValue(int value, bool notify);
    void setRange(int minimum, int count, bool notify);
    /// See `Dragger::setPixelRange`; after the range.
    void setPixelRange(int pixelRange, int fineFactor);
    void setInvalidValue(const GP::CharSequence<char>& text);

    /// The TextEdit on top with the value's text, all selected, taking the input.
    void switchToTextEdit();
    /// Applies a committed text: a note name in MIDI note mode, else a number; a refused text changes
    /// nothing.
    void switchToDragger(const std::string& text);
    /// A key the Dragger left: Return opens the text edit (`switchToTextEdit`); typed text whose first
    /// character can start a value (a digit, '-' where the range has negative values, '.' in float
    /// presentation, a note letter A to G in MIDI note mode) opens it with the text in place of the old
    /// value. False for any other key.
    bool onDraggerKey(unsigned id, UIA::KeyEventData* data);
    /// Whether typing `character` into the text edit can start a value of this control.
    bool canStartValueText(char character) const;

    /// The panel, then the invalid-value text or the value's note name.
    static void drawDraggerWithNote(const Dragger& dragger, const PanelDrawer& drawer, PaintContext& context);

    const std::shared_ptr<Dragger>& getDragger() const { return m_pDragger; }
    const std::shared_ptr<TextEdit>& getTextEdit() const { return m_pTextEdit; }
    bool isMidiNoteMode() const { return m_bMidiNoteMode; }

private:
    tSignals m_aSignals;
    std::shared_ptr<Dragger> m_pDragger;
    std::shared_ptr<TextEdit> m_pTextEdit;
    bool m_bMidiNoteMode = false;
};

} // namespace VX::TWL
