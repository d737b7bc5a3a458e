#pragma once

#include "vx/twl/Bar.h"
#include "vx/twl/PanelDrawer.h"
#include "vx/twl/Window.h"
#include "vx/uia/ProgressDialogImpl.h"

#include <cstdint>
#include <functional>
#include <string>

namespace VX::TWL
{

/// A modal dialog with a ready-made tree: an optional title line, text line, progress bar and footer with a
/// cancel button, chosen by content flags. As a progress indicator it reports the progress of timer jobs:
/// `show` runs it modally until the job's end finishes it. Style sheets select on its ids ("Root", "Body",
/// "title", "text", "progress", "Footer", "space", "cancel") and on the attributes "has_title", "has_text",
/// "has_value" and "cancelable" of Root and the root widget. User-interface thread only.
class ProgressDialog : public UIA::ProgressDialogImpl<Dialog>
{
public:
    enum eContentFlags : std::uint32_t
    {
        eContentText = 0x1,
        eContentProgress = 0x2,
        eContentTitle = 0x4,
        eContentBusy = 0x8,
        eContentCancel = 0x10,
    };

    using tTextFunction = std::function<void(const std::string&)>;
    using tValueFunction = std::function<void(unsigned int)>;
    using tCancelFunction = std::function<void()>;

    /// The root of every progress dialog, built from the content flags.
    class ProgressWidget : public Bar
    {
    public:
        ProgressWidget(ProgressDialog& dialog, unsigned int contentFlags, const std::string& title);
        ~ProgressWidget() override;

    private:
        /// Paints the dialog's own panel in the style's colours (each widget its own: it keeps the
        /// widget's cache).
        PanelDrawer m_aPanel;
    };

    /// `parent` (may be null) is the owner the dialog centres on.
    ProgressDialog(UIA::WindowBase* parent, unsigned int contentFlags);
    ~ProgressDialog() override;

    // Each does nothing when its part was not built.
    virtual void setTitle(const std::string& title);
    void setText(const std::string& text) override;
    void setValue(unsigned int value) override;
    virtual void setCancelName(const std::string& name);

    /// Calls the cancel function once per click of the cancel button.
    void onCancel();
    /// What the cancel button calls; set by the dialog's owner.
    void setCancelFunction(tCancelFunction function) { m_fnCancel = std::move(function); }
    unsigned int getContentFlags() const { return m_nContentFlags; }

protected:
    /// Lays the tree out before the dialog takes its size.
    void onPreCreate(UIA::Dialog::CreateData& data) override;
    void onPreDestroy() override {}

private:
    tTextFunction m_fnTitle;
    tTextFunction m_fnText;
    tValueFunction m_fnValue;
    tTextFunction m_fnCancelName;
    tCancelFunction m_fnCancel;
    unsigned int m_nContentFlags;
};

} // namespace VX::TWL
