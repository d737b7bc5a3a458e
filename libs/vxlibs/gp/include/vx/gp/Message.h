#pragma once

#include "vx/gp/CharSequence.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace VX::GP
{

/// A modal alert with a fixed set of buttons that returns the button the user pressed. The foundation
/// library has no window system: unless a user interface installs its own show function, the alert is
/// written to the standard error stream and answered with its default button.
class Message
{
public:
    /// Button sets; the buttons are shown in the order `getButtons` gives.
    enum eType : std::int32_t
    {
        eTypeOK = 0,
        eTypeOKCancel = 1,
        eTypeYesNo = 2,
        eTypeYesNoCancel = 3,
        eTypeRetryCancel = 4,
        eTypeAbortRetryIgnore = 5,
    };

    enum eButton : std::int32_t
    {
        eButtonOK = 0,
        eButtonCancel = 1,
        eButtonYes = 2,
        eButtonNo = 3,
        eButtonAbort = 4,
        eButtonRetry = 5,
        eButtonIgnore = 6,
        /// No default button chosen.
        eButtonNone = 7,
    };

    /// Alert styles: 0, 3 and 4 informational, 1 critical, 2 warning.
    enum eIcon : std::int32_t
    {
        eIconNote = 0,
        eIconStop = 1,
        eIconCaution = 2,
        eIconInformation = 3,
        eIconQuestion = 4,
    };

    using tShowFunction = std::function<eButton(const CharSequence<char>& text, eType type, eButton button,
                                                eIcon icon, const char* title)>;

    /// Replaces the whole alert when set (the user interface installs its own).
    static tShowFunction s_showMessageFunctor;

    /// Shows `text` under `title` (null: the application name) and returns the pressed button. For a type
    /// outside the table no alert is shown and `button` is returned. Call on the main thread.
    static eButton show(const CharSequence<char>& text, eType type, eButton button = eButtonNone,
                        eIcon icon = eIconNote, const char* title = nullptr);

    /// The buttons of a type in the order they are shown; empty for a type outside the table.
    static std::vector<eButton> getButtons(eType type);
    /// The title of a button in the library's text domain; empty for `eButtonNone` and unknown values.
    static std::string getButtonTitle(eButton button);
    /// The button a non-interactive alert answers: `button` when the type has it, else the first one.
    static eButton getDefaultAnswer(eType type, eButton button);
};

} // namespace VX::GP
