#pragma once

#include "vx/uia/Dialog.h"
#include "vx/uia/TimerJob.h"

namespace VX::UIA
{

/// Makes a modal dialog class `D` (one with `doDialog(const Dialog::CreateData&)`, such as the widget
/// toolkit's dialog) a progress indicator: `show` runs the dialog modally, so a timer job shown with it
/// does its parts on the ticks inside the modal loop, and the job's end (`finished`) ends that loop. The
/// derived class supplies `setText` and `setValue`. Main thread only.
template <class D>
class ProgressDialogImpl : public D, public ProgressIndicator
{
public:
    /// Without a title bar and without a close button.
    static constexpr std::uint32_t s_nProgressStyle =
        WindowBase::eStyleNoTitleBar | WindowBase::eStyleNoCloseButton;

    /// Nothing while the dialog window exists. Otherwise creates it (centred on the owner window when there
    /// is one) and runs it modally: returns when the dialog has ended.
    void show() override
    {
        if (WindowBase::hasImpl())
            return;
        Dialog::CreateData data;
        if (m_pOwnerWindow != nullptr)
        {
            data.flags = WindowBase::eFlagCentreOnParent;
            data.parent = m_pOwnerWindow;
        }
        data.style = s_nProgressStyle;
        onPreCreate(data);
        D::doDialog(data);
    }
    /// Ends the modal loop of a shown dialog; a dialog never shown that deletes itself goes away.
    void finished() override
    {
        if (WindowBase::hasImpl())
        {
            onPreDestroy();
            Dialog::postEndDialog();
        }
        else if (WindowBase::isAutoDelete())
            delete this;
    }
    bool isVisible() override { return WindowBase::isVisible(); }

protected:
    /// Before the dialog is created: may complete the creation data.
    virtual void onPreCreate(Dialog::CreateData& /*data*/) {}
    /// Before the dialog is ended by `finished`.
    virtual void onPreDestroy() {}
};

} // namespace VX::UIA
