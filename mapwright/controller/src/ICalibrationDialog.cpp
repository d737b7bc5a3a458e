/*
 * Common base for calibration dialogs: it looks up the configuration's callbacks by type, builds a
 * frame of header, body and footer, and runs the dialog with a fixed size and no close button.
 * constructFrame creates the message label and the footer bar that later calls work on, so it has
 * to come before addFooterButton and addFooterSpace. Until then setMessage and relayoutFooter do
 * nothing.
 */
#include "vx/mapwright/ICalibrationDialog.h"

#include "vx/mapwright/StyleAttribute.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/MultilineText.h"
#include "vx/uia/Dialog.h"

#include <utility>

namespace VX
{

ICalibrationDialog::ICalibrationDialog(const IDialogConfiguration& configuration)
    : m_aConfiguration(configuration)
{
}

ICalibrationDialog::~ICalibrationDialog() = default;

void ICalibrationDialog::closeDialog()
{
    postEndDialog();
}

// True means that a function was registered and has been called; it says nothing of how the
// calibration went.
bool ICalibrationDialog::runCalibrationFunction(IDialogConfiguration::eCalibrationFunctionType type) const
{
    const auto found = m_aConfiguration.m_mapCalibrationFunctions.find(type);
    if (found == m_aConfiguration.m_mapCalibrationFunctions.end())
        return false;
    found->second();
    return true;
}

// A missing entry and a function that answers no both give false, so a caller cannot tell them
// apart.
bool ICalibrationDialog::runConfirmationFunction(IDialogConfiguration::eConfirmationFunctionType type) const
{
    const auto found = m_aConfiguration.m_mapConfirmationFunctions.find(type);
    if (found == m_aConfiguration.m_mapConfirmationFunctions.end())
        return false;
    return found->second();
}

// Without an entry, text keeps what the caller put in. Otherwise the string is judged after the
// call, so a callback that leaves it empty counts as no text.
bool ICalibrationDialog::runTextRetrievalFunction(IDialogConfiguration::eTextRetrievalFunctionType type,
                                                  std::string& text) const
{
    const auto found = m_aConfiguration.m_mapTextRetrievalFunctions.find(type);
    if (found == m_aConfiguration.m_mapTextRetrievalFunctions.end())
        return false;
    found->second(text);
    return !text.empty();
}

std::shared_ptr<TWL::Bar> ICalibrationDialog::constructFrame()
{
    auto root = std::make_shared<TWL::Bar>();
    setRoot(root, "CalibrationRoot");
    root->style(TWL::eAlignTopToBottom, "Root");

    auto header = std::make_shared<TWL::Bar>();
    root->insertChild(header, "Header").style(TWL::eAlignLeftToRight, "Header");
    auto title = std::make_shared<TWL::Label>();
    std::string text;
    // The result is ignored: without a configured title the label stays empty, as the fallback in
    // runModal reaches just the window title.
    runTextRetrievalFunction(IDialogConfiguration::eTextTitle, text);
    header->insertChild(title, "Title").style(text, nullptr);
    header->setFlex(title);

    auto body = std::make_shared<TWL::Bar>();
    root->insertChild(body, "Body").style(TWL::eAlignTopToBottom, "Body");
    m_pMessageLabel = std::make_shared<TWL::MultilineLabel>();
    body->insertChild(m_pMessageLabel, "Message2");
    // The message fills the body: a label left at its own size has no height and shows nothing.
    body->setFlex(m_pMessageLabel);
    root->setFlex(body);

    m_pFooterBar = std::make_shared<TWL::Bar>();
    root->insertChild(m_pFooterBar, "Footer").style(TWL::eAlignLeftToRight, "Footer");
    return m_pFooterBar;
}

// Needs the footer bar from constructFrame. onClick is moved into the click handler; an empty one
// throws std::bad_function_call at the click, not here.
std::shared_ptr<TWL::Button> ICalibrationDialog::addFooterButton(const std::string& name,
                                                                 const std::string& caption,
                                                                 std::function<void()> onClick)
{
    auto button = std::make_shared<TWL::Button>();
    // As wide as its caption, which the steps change ("NEXT", "FINISH"); sized in the tree, by the sheet's
    // font and margins.
    button->autoResizeToText = true;
    m_pFooterBar->insertChild(button, name);
    button->style(caption, nullptr);
    // Tab reaches each step's buttons; Return and Space press the focused one.
    button->setCanFocus(true);
    button->keyAction = 1;
    button->connect<TWL::Button::eSignalClick>([onClick = std::move(onClick)](const TWL::Button::tSignalData*)
                                               { onClick(); });
    return button;
}

// Adds an empty label as a gap between buttons; just the flexible kind is passed to setFlex.
void ICalibrationDialog::addFooterSpace(bool flexible)
{
    auto space = std::make_shared<TWL::Label>();
    m_pFooterBar->insertChild(space, "space");
    if (flexible)
        m_pFooterBar->setFlex(space);
}

void ICalibrationDialog::setMessage(const std::string& text)
{
    if (m_pMessageLabel)
        m_pMessageLabel->setText(text);
}

void ICalibrationDialog::relayoutFooter()
{
    if (m_pFooterBar)
        m_pFooterBar->setAlign();
}

// fallbackTitle must not be null when it is needed, that is, when no title function is registered
// or the title comes back empty.
void ICalibrationDialog::runModal(const char* fallbackTitle)
{
    std::string title;
    if (!runTextRetrievalFunction(IDialogConfiguration::eTextTitle, title))
        title = fallbackTitle;
    UIA::Dialog::CreateData data;
    // A size without a position: the UI layer centres the dialog.
    data.flags = UIA::WindowBase::eFlagSize;
    data.rect = GP::Rect{0, 0, s_nWidth, s_nHeight};
    // The wizard leaves only through its own buttons, so that cancelling always restores the device.
    data.style = UIA::WindowBase::eStyleNoCloseButton;
    data.setTitle(title.c_str());
    setClosePermissions(0);
    doDialog(data);
}

// Changes just the text; relayoutFooter is the separate call that aligns the footer again.
void ICalibrationDialog::setCaption(TWL::Button& button, const std::string& caption)
{
    button.setText(caption);
}

void ICalibrationDialog::setFinished(TWL::Button& button, bool finished)
{
    setStyleAttribute(button, "isFinished", finished ? "true" : "false");
}

} // namespace VX
