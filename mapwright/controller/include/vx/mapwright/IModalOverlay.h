#pragma once

#include "vx/mapwright/IWidgetCreator.h"
#include "vx/twl/Bar.h"

#include <boost/signals2/signal.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VX::TWL
{
class Label;
} // namespace VX::TWL

namespace VX
{

/// The in-window message box: a title, lines of text, web links, a row of buttons and an optional "don't
/// show again" checkbox. It only builds and runs its own content; the widget that shows it (the main widget
/// or a controller picture) places it, centred over a background, and removes it when `sigCloseRequested`
/// asks. Children top to bottom: "OverlayTitle", the body lines "OverlayBody" and links "OverlayLink" in the
/// order added, and "OverlayButtonBar", always last. Always owned by a shared pointer.
class IModalOverlay : public TWL::Bar, public IWidgetCreator
{
public:
    using tButtonCallback = std::function<void(int)>;

    /// The text that, given to `addButton`, makes the checkbox; callers use this constant.
    static const std::string s_strDontShowAgain;

    /// The empty overlay: a vertical bar of class "Overlay" whose length follows its children, outside its
    /// parent's layout at (0, 0), with an empty title and the button bar.
    IModalOverlay();
    ~IModalOverlay() override;

    void setTitleText(const std::string& text);
    /// One "OverlayBody" line per entry, attribute "index" "pos1", "pos2" ...; only the first call with
    /// lines does anything, and only before any link.
    void setBodyText(const std::vector<std::string>& lines);
    /// An "OverlayLink" before the button bar that opens `url` when clicked.
    void addLabelledClickableLink(const std::string& url, const std::string& text, bool enabled);
    /// A button "OverlayButton" (or, for `s_strDontShowAgain`, the checkbox) whose click calls `onClicked`
    /// with 1 (the checkbox: its new state). The first callback given for a text stays.
    void addButton(const std::string& text, const tButtonCallback& onClicked, bool enabled);
    /// "Close" without a callback.
    void addCloseButton();
    /// The button's callback, then (except for the checkbox) `sigCloseRequested`.
    void onButtonClicked(const std::string& text, int value);
    /// The button Return clicks; without this call the first button added.
    void setDefaultButton(const std::string& text) { m_strDefaultButton = text; }
    /// Return: clicks the default button; false when there is none.
    bool pressDefaultButton();
    /// Escape: clicks "Close", "Cancel" or "No" when there is one, else the only button; an overlay with
    /// several other buttons just asks to close, none of their callbacks run.
    void pressCancelButton();

    const std::shared_ptr<TWL::Label>& getTitleLabel() const { return m_pTitleLabel; }
    const std::vector<std::shared_ptr<TWL::Widget>>& getBodyItems() const { return m_vecBodyItems; }
    const std::shared_ptr<TWL::Bar>& getButtonBar() const { return m_pButtonBar; }

    /// A button other than the checkbox was clicked (after its callback).
    boost::signals2::signal<void()> sigCloseRequested;

private:
    /// Appends a body item under `name` and moves it in front of the button bar.
    void insertBodyItem(const std::shared_ptr<TWL::Widget>& item, const std::string& name);

    std::map<std::string, tButtonCallback> m_mapButtonCallbacks;
    /// The buttons' texts in the order added, the checkbox's left out.
    std::vector<std::string> m_vecButtons;
    std::string m_strDefaultButton;
    std::shared_ptr<TWL::Label> m_pTitleLabel;
    std::vector<std::shared_ptr<TWL::Widget>> m_vecBodyItems;
    std::shared_ptr<TWL::Bar> m_pButtonBar;
};

} // namespace VX
