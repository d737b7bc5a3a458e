/*
 * Builds a progress dialog whose parts are picked by flag bits: title, text, progress bar and
 * cancel button. The ProgressWidget constructor creates the chosen parts and stores in the dialog
 * one callback for each part that can change later. The dialog's setters call through these, so a
 * setter for a part that was left out does nothing. A click on the cancel button takes the
 * opposite way, through onCancel() to m_fnCancel.
 */
#include "vx/twl/ProgressDialog.h"

#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/ProgressBar.h"

#include <climits>
#include <memory>

namespace VX::TWL
{

namespace
{

const char* progressFlagText(bool on)
{
    return on ? "true" : "false";
}

} // namespace

// Writes into the dialog's function members, so it may run only after these are constructed. The
// dialog therefore creates it in its constructor body and not in the initialiser list.
ProgressDialog::ProgressWidget::ProgressWidget(ProgressDialog& dialog, unsigned int contentFlags,
                                               const std::string& title)
{
    // The dialog's own panel, in the style's colours: a bar paints nothing of itself until it is given a
    // paint function, and nothing else covers the window (a splash screen showed the screen's black
    // between its lines). Its size stays what its content asks.
    setPaintFunction([](const Bar& bar, PaintContext& context)
                     { static_cast<const ProgressWidget&>(bar).m_aPanel.drawPanelItem(bar, context); });
    auto root = std::make_shared<Bar>();
    insertChild(root, "Root").style(eAlignTopToBottom, "Group");
    setFlex(root);

    if ((contentFlags & eContentTitle) != 0)
    {
        auto label = std::make_shared<Label>();
        root->insertChild(label, "title").style("", nullptr);
        label->setText(title);
        // The callback lives in the dialog and must not keep the label alive, hence the weak
        // pointer: once the label is gone, a call has no effect. The callbacks below follow the
        // same pattern.
        dialog.m_fnTitle = [weak = std::weak_ptr<Label>(label)](const std::string& text)
        {
            if (auto label = weak.lock())
                label->setText(text);
        };
    }

    auto body = std::make_shared<Bar>();
    root->insertChild(body, "Body").style(eAlignTopToBottom, "Group");
    root->setFlex(body);
    if ((contentFlags & eContentText) != 0)
    {
        auto label = std::make_shared<Label>();
        body->insertChild(label, "text").style("", nullptr);
        dialog.m_fnText = [weak = std::weak_ptr<Label>(label)](const std::string& text)
        {
            if (auto label = weak.lock())
                label->setText(text);
        };
    }
    if ((contentFlags & eContentProgress) != 0)
    {
        auto bar = std::make_shared<ProgressBar>();
        // eContentBusy is read only here, so it has no effect without eContentProgress.
        const auto type = (contentFlags & eContentBusy) != 0 ? ProgressBar::eProgressBusy
                                                             : ProgressBar::eProgressProportional;
        // The range is fixed at 1000, so callers count in thousandths: setValue(250) fills a
        // quarter of a proportional bar.
        body->insertChild(bar, "progress").style(true, 1000, type, nullptr);
        dialog.m_fnValue = [weak = std::weak_ptr<ProgressBar>(bar)](unsigned int value)
        {
            // A plain cast could turn a value such as 3000000000 negative, and the bar would show
            // it as 0. Cut to INT_MAX it stays above the range, and a proportional bar shows it as
            // full.
            if (auto bar = weak.lock())
                bar->setValue(value > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(value));
        };
    }

    if ((contentFlags & eContentCancel) != 0)
    {
        auto footer = std::make_shared<Bar>();
        root->insertChild(footer, "Footer").style(eAlignLeftToRight, "Group").styleBreadthMax();
        // The empty label takes up the footer's free width, which puts the cancel button at the
        // far end of the row.
        auto space = std::make_shared<Label>();
        footer->insertChild(space, "space");
        footer->setFlex(space);
        auto cancel = std::make_shared<Button>();
        footer->insertChild(cancel, "cancel").style("CANCEL", nullptr);
        // The handler keeps a plain reference, so the dialog has to outlive this connection.
        cancel->connect<Button::eSignalClick>([&dialog](const Button::tSignalData*) { dialog.onCancel(); });
        dialog.m_fnCancelName = [weak = std::weak_ptr<Button>(cancel)](const std::string& text)
        {
            if (auto button = weak.lock())
                button->setText(text);
        };
    }

    // Selectors compare a widget's own attributes as text. Writing "false" for the absent parts as
    // well lets a style sheet match either case, on the dialog's widget and on its root bar alike.
    const std::pair<const char*, bool> attributes[] = {
        {"has_title", (contentFlags & eContentTitle) != 0},
        {"has_text", (contentFlags & eContentText) != 0},
        {"has_value", (contentFlags & eContentProgress) != 0},
        {"cancelable", (contentFlags & eContentCancel) != 0},
    };
    for (const auto& [key, on] : attributes)
    {
        root->setAttribute(key, progressFlagText(on));
        setAttribute(key, progressFlagText(on));
    }
}

ProgressDialog::ProgressWidget::~ProgressWidget() = default;

ProgressDialog::ProgressDialog(UIA::WindowBase* parent, unsigned int contentFlags)
    : m_nContentFlags(contentFlags)
{
    m_pOwnerWindow = parent;
    // Neither a close request nor Escape ends a progress dialog: the end of its work does.
    setClosePermissions(0);
    // The title label starts out with the text "Progress" and keeps it until setTitle() is called.
    setRoot(std::make_shared<ProgressWidget>(*this, contentFlags, "Progress"), "Progress");
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::setTitle(const std::string& title)
{
    if (m_fnTitle)
        m_fnTitle(title);
}

void ProgressDialog::setText(const std::string& text)
{
    if (m_fnText)
        m_fnText(text);
}

void ProgressDialog::setValue(unsigned int value)
{
    if (m_fnValue)
        m_fnValue(value);
}

void ProgressDialog::setCancelName(const std::string& name)
{
    if (m_fnCancelName)
        m_fnCancelName(name);
}

// Only passes the click on. Whether the work stops or the dialog ends is left to m_fnCancel, which
// may be empty.
void ProgressDialog::onCancel()
{
    if (m_fnCancel)
        m_fnCancel();
}

void ProgressDialog::onPreCreate(UIA::Dialog::CreateData& /*data*/)
{
    refresh();
}

} // namespace VX::TWL
