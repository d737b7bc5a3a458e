#include "vx/twl/DraggerableValueEdit.h"

#include "vx/twl/Dragger.h"
#include "vx/twl/Pane.h"
#include "vx/twl/PanelDrawer.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/MidiStrings.h"

namespace VX::TWL
{

DraggerableValueEdit::DraggerableValueEdit()
    : m_pDragger(std::make_shared<Dragger>()), m_pTextEdit(std::make_shared<TextEdit>())
{
    insertChild(m_pDragger, "Dragger");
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
    m_pDragger->style("", minimum, count, orientation, styleClass, notify);
    m_pTextEdit->style("", styleClass, notify);
    Stack::style(styleClass);
    return *this;
}

DraggerableValueEdit& DraggerableValueEdit::enableMidiNoteMode()
{
    m_bMidiNoteMode = true;
    m_pDragger->setPaintFunction([drawer = PanelDrawer()](const Dragger& dragger, PaintContext& context)
                                 { drawDraggerWithNote(dragger, drawer, context); });
    m_pDragger->setInvalid(0);
    return *this;
}

void DraggerableValueEdit::setValue(int value, bool notify)
{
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
    if (m_pDragger->getInvalidValueText().empty())
        text = m_bMidiNoteMode ? UIA::MidiStrings::getMidiNoteName(m_pDragger->getValue())
                               : m_pDragger->getValueText();
    m_pTextEdit->setText(text, false);
    if (Pane* pane = getPane())
        pane->setInput(m_pTextEdit.get());
    m_pTextEdit->selectAll();
}

void DraggerableValueEdit::switchToDragger(const std::string& text)
{
    if (m_bMidiNoteMode)
    {
        const int note = UIA::MidiStrings::parseMidiNoteName(text);
        if (note != UIA::MidiStrings::s_nInvalidNote)
        {
            setValue(note, true);
            return;
        }
    }
    m_pDragger->setValueFromText(text, true);
}

void DraggerableValueEdit::drawDraggerWithNote(const Dragger& dragger, const PanelDrawer& drawer,
                                               PaintContext& context)
{
    drawer.drawPanelItem(dragger, context);
    const std::string& invalid = dragger.getInvalidValueText();
    drawer.drawTextItem(dragger,
                        invalid.empty() ? UIA::MidiStrings::getMidiNoteName(dragger.getValue()) : invalid,
                        context, eRotationNone);
}

} // namespace VX::TWL
