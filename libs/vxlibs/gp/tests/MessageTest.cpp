/*
 * Checks how Message::show answers when nobody can press a button, and how an installed function
 * takes its place. Without such a function the alert goes to stderr as title, text and the chosen
 * button in brackets, and that button is the answer. With one, the arguments are handed over and
 * its answer is returned, with nothing printed. The captured stderr is compared in full, so stray
 * output fails a test.
 */
#include "vx/gp/Message.h"
#include "vx/gp/Application.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace MessageTests
{

namespace
{

using VX::GP::Message;

struct tAnswerCase
{
    Message::eType m_eType;
    Message::eButton m_eDefault;
    Message::eButton m_eExpected;
    /// The button title printed with the alert; empty when nothing is printed.
    const char* m_pPrinted;
};

void PrintTo(const tAnswerCase& c, std::ostream* os)
{
    *os << "type " << c.m_eType << " default " << c.m_eDefault;
}

class MessageWithoutUI : public ::testing::TestWithParam<tAnswerCase>
{
};

TEST_P(MessageWithoutUI, PrintsAndAnswersWithDefaultButton)
{
    const tAnswerCase& c = GetParam();
    ::testing::internal::CaptureStderr();
    const Message::eButton answer =
        Message::show("Replace the file?", c.m_eType, c.m_eDefault, Message::eIconCaution, "Mapwright");
    // Ends the capture, so it has to come before the expectations; otherwise stderr would stay
    // redirected.
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.m_eExpected);
    if (*c.m_pPrinted == '\0')
        EXPECT_EQ(printed, "");
    else
        EXPECT_EQ(printed, std::string("Mapwright\nReplace the file?\n[") + c.m_pPrinted + "]\n");
}

// A default that belongs to the type's buttons is the answer. With none, or with one the type does
// not offer, the first button answers: No for an OK/Cancel alert gives OK. The types 6 and -1 have
// no buttons, so nothing is printed and the default comes back unchanged, even eButtonNone.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageWithoutUI,
    ::testing::Values(
        tAnswerCase{Message::eTypeOK, Message::eButtonNone, Message::eButtonOK, "OK"},
        tAnswerCase{Message::eTypeOKCancel, Message::eButtonCancel, Message::eButtonCancel, "Cancel"},
        tAnswerCase{Message::eTypeOKCancel, Message::eButtonNo, Message::eButtonOK, "OK"},
        tAnswerCase{Message::eTypeYesNoCancel, Message::eButtonNone, Message::eButtonYes, "Yes"},
        tAnswerCase{Message::eTypeRetryCancel, Message::eButtonNone, Message::eButtonRetry, "Retry"},
        tAnswerCase{Message::eTypeAbortRetryIgnore, Message::eButtonIgnore, Message::eButtonIgnore, "Ignore"},
        tAnswerCase{static_cast<Message::eType>(6), Message::eButtonNo, Message::eButtonNo, ""},
        tAnswerCase{static_cast<Message::eType>(-1), Message::eButtonNone, Message::eButtonNone, ""}));

TEST(MessageTitle, DefaultsToApplicationName)
{
    ::testing::internal::CaptureStderr();
    Message::show("text", Message::eTypeOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string(VX::GP::Application::getName()) + "\ntext\n[OK]\n");
}

TEST(MessageHandler, InstalledShowFunctionReplacesTheAlert)
{
    std::string seenText;
    // Starts as a non-null text so that a null title passed on by show can be told from a handler
    // that never ran.
    const char* seenTitle = "unset";
    Message::s_showMessageFunctor = [&](const VX::GP::CharSequence<char>& text, Message::eType type,
                                        Message::eButton button, Message::eIcon icon, const char* title)
    {
        seenText = text.toString();
        seenTitle = title;
        EXPECT_EQ(type, Message::eTypeOKCancel);
        EXPECT_EQ(button, Message::eButtonOK);
        EXPECT_EQ(icon, Message::eIconStop);
        return Message::eButtonCancel; // the user pressed "Cancel"
    };
    ::testing::internal::CaptureStderr();
    const Message::eButton answer =
        Message::show("Quit now?", Message::eTypeOKCancel, Message::eButtonOK, Message::eIconStop, nullptr);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // The function is static and the lambda refers to this test's locals, so it must be removed
    // before they go out of scope, or a later show would use dead references.
    Message::s_showMessageFunctor = nullptr;

    EXPECT_EQ(answer, Message::eButtonCancel);
    EXPECT_EQ(seenText, "Quit now?");
    // A null title reaches the handler as it is; the application's name is not filled in on this
    // path.
    EXPECT_EQ(seenTitle, nullptr);
    EXPECT_EQ(printed, "");
}

// The order matters beyond display, as the first button is the fallback answer when the default
// does not fit.
TEST(MessageButtons, ButtonSetsInShownOrder)
{
    using B = Message::eButton;
    EXPECT_EQ(Message::getButtons(Message::eTypeYesNoCancel),
              (std::vector<B>{Message::eButtonYes, Message::eButtonNo, Message::eButtonCancel}));
    EXPECT_EQ(Message::getButtons(Message::eTypeAbortRetryIgnore),
              (std::vector<B>{Message::eButtonAbort, Message::eButtonRetry, Message::eButtonIgnore}));
    EXPECT_EQ(Message::getButtonTitle(Message::eButtonNone), "");
}

} // namespace

} // namespace MessageTests
