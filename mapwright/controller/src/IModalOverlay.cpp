/*
 * Builds a dialog laid over other widgets: a title, body items and a bar of buttons. Each button's
 * text is also its key, under which addButton files the callback and onButtonClicked finds it.
 * Mouse clicks, the default button and the cancel button all end in onButtonClicked, which runs
 * the callback and then asks through sigCloseRequested to be closed. The overlay never closes
 * itself; whoever is connected to that signal does it.
 */
#include "vx/mapwright/IModalOverlay.h"

#include "vx/gp/Format.h"
#include "vx/mapwright/LinkLabel.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/MultilineText.h"
#include "vx/twl/Switcher.h"

#include <algorithm>

namespace VX
{

const std::string IModalOverlay::s_strDontShowAgain = "Don't show this again.";

IModalOverlay::IModalOverlay()
{
    style(TWL::eAlignTopToBottom, "Overlay");
    styleLengthByExtent();
    setNoAlign(true);
    setPos(GP::Point{0, 0});

    m_pTitleLabel = std::make_shared<TWL::Label>();
    m_pTitleLabel->style("", nullptr);
    insertChild(m_pTitleLabel, "OverlayTitle");

    m_pButtonBar = std::make_shared<TWL::Bar>();
    m_pButtonBar->style(TWL::eAlignRightToLeft, "ButtonBar");
    // Tab goes through the buttons as the screen shows them, from the left.
    m_pButtonBar->setReverseFocusOrder(true);
    insertChild(m_pButtonBar, "OverlayButtonBar");
}

IModalOverlay::~IModalOverlay() = default;

void IModalOverlay::setTitleText(const std::string& text)
{
    m_pTitleLabel->setText(text);
}

void IModalOverlay::insertBodyItem(const std::shared_ptr<TWL::Widget>& item, const std::string& name)
{
    m_vecBodyItems.push_back(item);
    insertChild(item, name);
    // The button bar was the last child: the new item takes its place and the bar stays last.
    swap(*item, *m_pButtonBar);
}

// Takes effect once, on an empty body: if any item is there already, a link included, the call is
// ignored.
void IModalOverlay::setBodyText(const std::vector<std::string>& lines)
{
    if (lines.empty() || !m_vecBodyItems.empty())
        return;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        auto line = std::make_shared<TWL::MultilineLabel>();
        line->setAutoResize(true);
        line->style(nullptr);
        insertBodyItem(line, "OverlayBody");
        // The item is already in the list, so the count starts at 1: the first line gets "pos1",
        // the second "pos2".
        line->setAttribute("index", GP::format("pos%1%", m_vecBodyItems.size()));
    }
    // The body was empty at the start, so item i is line i and each item is a MultilineLabel,
    // which the cast relies on.
    for (std::size_t i = 0; i < lines.size(); ++i)
        static_cast<TWL::MultilineLabel&>(*m_vecBodyItems[i]).setText(lines[i]);
}

void IModalOverlay::addLabelledClickableLink(const std::string& url, const std::string& text, bool enabled)
{
    auto link = std::make_shared<LinkLabel>();
    link->m_strURL = url;
    link->m_strLinkText = text;
    insertBodyItem(link, "OverlayLink");
    link->setEnabled(enabled);
}

void IModalOverlay::addButton(const std::string& text, const tButtonCallback& onClicked, bool enabled)
{
    if (!m_pButtonBar)
        return;
    // This one text gives a checkbox in place of a button, so it must match the constant exactly.
    if (text == s_strDontShowAgain)
    {
        auto checkboxBar = std::make_shared<TWL::Bar>();
        checkboxBar->style(TWL::eAlignLeftToRight, "CheckboxBar");
        m_pButtonBar->insertChild(checkboxBar, "OverlayCheckboxBar");
        // Its length follows the checkbox and the title, which takes the width of its text once laid out.
        checkboxBar->styleLengthByExtent();

        auto checkbox = std::make_shared<TWL::Switcher>();
        checkbox->style("", 0, 2, nullptr);
        checkbox->setCanFocus(true);
        checkboxBar->insertChild(checkbox, "OverlayCheckbox");
        checkbox->setEnabled(enabled);
        // Hands on the switcher's value, so the callback learns whether the box was set or
        // cleared; a button passes 1.
        checkbox->connect<TWL::Switcher::eSignalChanged>([this, text](int value)
                                                         { onButtonClicked(text, value); });

        auto title = std::make_shared<TWL::Label>();
        title->autoResizeToText = true;
        title->style(text, nullptr);
        checkboxBar->insertChild(title, "OverlayCheckboxTitle");
    }
    else
    {
        auto button = std::make_shared<TWL::Button>();
        button->style(text, nullptr);
        // Tab reaches the buttons; Return and Space press the focused one, as a click does.
        button->setCanFocus(true);
        button->keyAction = 1;
        m_pButtonBar->insertChild(button, "OverlayButton");
        button->setEnabled(enabled);
        button->connect<TWL::Button::eSignalClick>([this, text](const TWL::Button::tSignalData*)
                                                   { onButtonClicked(text, 1); });
        // Holds the enabled push buttons in the order they were added. The default and cancel keys
        // choose from this list, so they cannot press a disabled button or the checkbox.
        if (enabled)
            m_vecButtons.push_back(text);
    }
    // The first callback filed for a text stays: a second button of the same text would run the
    // first one's callback.
    m_mapButtonCallbacks.emplace(text, onClicked);
}

void IModalOverlay::addCloseButton()
{
    // The empty callback is skipped on a click, so the button does nothing but ask for closing.
    addButton("Close", tButtonCallback(), true);
}

void IModalOverlay::onButtonClicked(const std::string& text, int value)
{
    // The showing widget drops the overlay when asked to close: it lives until this call returns.
    const std::shared_ptr<TWL::Widget> keepAlive = weak_from_this().lock();
    const auto found = m_mapButtonCallbacks.find(text);
    if (found != m_mapButtonCallbacks.end() && found->second)
    {
        // Called through a copy, so the function stays whole even if the callback changes the map.
        const tButtonCallback callback = found->second;
        callback(value);
    }
    // Ticking the box is no answer to the dialog, so it stays open.
    if (text == s_strDontShowAgain)
        return;
    if (!sigCloseRequested.empty())
        sigCloseRequested();
}

// Presses the chosen default button if it is in the list, else the first enabled one. Returns
// false, with nothing done, if there is none.
bool IModalOverlay::pressDefaultButton()
{
    if (m_vecButtons.empty())
        return false;
    const bool chosen =
        std::find(m_vecButtons.begin(), m_vecButtons.end(), m_strDefaultButton) != m_vecButtons.end();
    // A copy: the click may close and drop the overlay.
    const std::string text = chosen ? m_strDefaultButton : m_vecButtons.front();
    onButtonClicked(text, 1);
    return true;
}

void IModalOverlay::pressCancelButton()
{
    // The order here decides, not the order on screen: with "OK", "No" and "Cancel", it is
    // "Cancel" that gets pressed.
    for (const char* cancel : {"Close", "Cancel", "No"})
        if (std::find(m_vecButtons.begin(), m_vecButtons.end(), cancel) != m_vecButtons.end())
        {
            onButtonClicked(cancel, 1);
            return;
        }
    // A lone button, such as "OK", is the only way out, so cancelling presses it and its callback
    // runs.
    if (m_vecButtons.size() == 1)
    {
        const std::string only = m_vecButtons.front();
        onButtonClicked(only, 1);
        return;
    }
    // Several buttons and none that means cancel, or no buttons at all: the overlay asks for
    // closing without running any callback.
    const std::shared_ptr<TWL::Widget> keepAlive = weak_from_this().lock();
    if (!sigCloseRequested.empty())
        sigCloseRequested();
}

} // namespace VX
