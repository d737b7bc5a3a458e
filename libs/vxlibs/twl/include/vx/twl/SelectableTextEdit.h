#pragma once

#include "vx/twl/ControlSignals.h"
#include "vx/twl/Stack.h"

#include <cstddef>
#include <memory>
#include <string>

namespace VX::TWL
{

class Button;
class TextEdit;

/// A text shown as a button that becomes a text input on a double click: a stack of the button "button"
/// and the text input "textedit". Editing starts with the whole text selected; whenever it ends the
/// button comes back with the edited text. The attribute "isInput" is "true" while the text input shows
/// and "false" once the button is back (absent before the first switch).
class SelectableTextEdit : public Stack
{
public:
    using tSignals = DETAIL::ControlSignals<void(),  // 0 switched to the text input
                                            void()>; // 1 switched back to the button
    enum eSignal : std::size_t
    {
        eSignalEditing = 0,
        eSignalButton = 1,
    };

    SelectableTextEdit();
    ~SelectableTextEdit() override;

    template <std::size_t N>
    void connect(const typename tSignals::template tSlot<N>& slot)
    {
        m_aSignals.connect<N>(slot);
    }

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// The button's and the text input's style with the text, then the stack's style class.
    SelectableTextEdit& style(const std::string& text, const char* styleClass);
    /// The button's text and the text input's (without emission).
    void setText(const std::string& text);

    void switchToTextEdit();
    void switchToButton();

    const std::shared_ptr<Button>& getButton() const { return m_pButton; }
    const std::shared_ptr<TextEdit>& getTextEdit() const { return m_pTextEdit; }

private:
    tSignals m_aSignals;
    std::shared_ptr<Button> m_pButton;
    std::shared_ptr<TextEdit> m_pTextEdit;
};

} // namespace VX::TWL
