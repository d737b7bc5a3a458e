/*
 * Shows a text as a button and replaces it with a text edit while the user edits. Both are
 * children of one stack, and setTop() picks the one in use. A double click on the button starts
 * the editing, and the edit's ended signal finishes it. The text is copied across at each switch,
 * so the part coming to the top has the current one.
 */
#include "vx/twl/SelectableTextEdit.h"

#include "vx/twl/Button.h"
#include "vx/twl/Pane.h"
#include "vx/twl/TextEdit.h"

namespace VX::TWL
{

namespace
{

constexpr const char* s_strSelectableInputAttribute = "isInput";

} // namespace

SelectableTextEdit::SelectableTextEdit()
    : m_pButton(std::make_shared<Button>()), m_pTextEdit(std::make_shared<TextEdit>())
{
    insertChild(m_pButton, "button");
    insertChild(m_pTextEdit, "textedit");
    m_pButton->doubleClickSignal = true;
    m_pButton->connect<Button::eSignalDoubleClick>([this](const Button::tSignalData*)
                                                   { switchToTextEdit(); });
    m_pTextEdit->connect<TextEdit::eSignalEnded>([this] { switchToButton(); });
    setTop(m_pButton);
}

SelectableTextEdit::~SelectableTextEdit()
{
    // The children may outlive the stack (another owner): their slots must not call back into it.
    m_pButton->connect<Button::eSignalDoubleClick>(nullptr);
    m_pTextEdit->connect<TextEdit::eSignalEnded>(nullptr);
}

const std::string& SelectableTextEdit::getClassStatic()
{
    static const std::string s_strName("SelectableTextEdit");
    return s_strName;
}

const std::string& SelectableTextEdit::getClass() const
{
    return getClassStatic();
}

SelectableTextEdit& SelectableTextEdit::style(const std::string& text, const char* styleClass)
{
    m_pButton->style(text, styleClass);
    m_pTextEdit->style(text, styleClass, true);
    Stack::style(styleClass);
    return *this;
}

void SelectableTextEdit::setText(const std::string& text)
{
    m_pButton->setText(text);
    m_pTextEdit->setText(text, false);
}

// The text is copied before selectAll(), so that the selection covers the new text. Outside a pane
// the edit still comes to the top, but no input is directed to it.
void SelectableTextEdit::switchToTextEdit()
{
    setTop(m_pTextEdit);
    m_pTextEdit->setText(m_pButton->getText(), false);
    if (Pane* pane = getPane())
        pane->setInput(m_pTextEdit.get());
    m_pTextEdit->selectAll();
    // Set before the signal goes out, so that its receivers find the new state.
    setAttribute(s_strSelectableInputAttribute, "true");
    m_aSignals.emit<eSignalEditing>();
}

// Takes over the edit's text as it stands, however the editing ended.
void SelectableTextEdit::switchToButton()
{
    m_pButton->setText(m_pTextEdit->getText());
    setTop(m_pButton);
    setAttribute(s_strSelectableInputAttribute, "false");
    m_aSignals.emit<eSignalButton>();
}

} // namespace VX::TWL
