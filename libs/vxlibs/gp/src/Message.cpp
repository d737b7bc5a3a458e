/*
 * Asks the user through an installed show function, or without one prints the message to stderr
 * and answers by itself without waiting. The buttons of a type decide which answers are possible
 * in that case, and button titles come from the library's text domain.
 */
#include "vx/gp/Message.h"

#include "vx/gp/Application.h"
#include "vx/gp/GetTextDomain.h"

#include <algorithm>
#include <cstdio>

namespace VX::GP
{

Message::tShowFunction Message::s_showMessageFunctor;

// The order matters: getDefaultAnswer falls back to the first button.
std::vector<Message::eButton> Message::getButtons(eType type)
{
    switch (type)
    {
    case eTypeOK:
        return {eButtonOK};
    case eTypeOKCancel:
        return {eButtonOK, eButtonCancel};
    case eTypeYesNo:
        return {eButtonYes, eButtonNo};
    case eTypeYesNoCancel:
        return {eButtonYes, eButtonNo, eButtonCancel};
    case eTypeRetryCancel:
        return {eButtonRetry, eButtonCancel};
    case eTypeAbortRetryIgnore:
        return {eButtonAbort, eButtonRetry, eButtonIgnore};
    }
    return {};
}

std::string Message::getButtonTitle(eButton button)
{
    // Indexed by the button's value, so the order has to follow eButton.
    static const char* const s_aTitles[] = {"OK", "Cancel", "Yes", "No", "Abort", "Retry", "Ignore"};
    if (button < eButtonOK || button >= eButtonNone)
        return {};
    return GetLibraryTextDomain().get(s_aTitles[button]);
}

// A proposed button that the type lacks is replaced: eButtonCancel with eTypeYesNo gives
// eButtonYes.
Message::eButton Message::getDefaultAnswer(eType type, eButton button)
{
    const std::vector<eButton> buttons = getButtons(type);
    if (buttons.empty())
        return button;
    if (std::find(buttons.begin(), buttons.end(), button) != buttons.end())
        return button;
    return buttons.front();
}

Message::eButton Message::show(const CharSequence<char>& text, eType type, eButton button, eIcon icon,
                               const char* title)
{
    if (s_showMessageFunctor)
        return s_showMessageFunctor(text, type, button, icon, title);
    // An unknown type has no buttons, so the proposed one goes back and nothing is printed.
    if (getButtons(type).empty())
        return button;

    const eButton answer = getDefaultAnswer(type, button);
    const std::string body = text.toString();
    std::fprintf(stderr, "%s\n%s\n[%s]\n", title != nullptr ? title : Application::getName(), body.c_str(),
                 getButtonTitle(answer).c_str());
    std::fflush(stderr);
    return answer;
}

} // namespace VX::GP
