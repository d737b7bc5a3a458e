#include "GtkDialog.h"

#include "GtkWindowImpl.h"

#include "vx/uia/Dialog.h"
#include "vx/uia/backend/ModalLoop.h"
#include "vx/uia/backend/WindowStyle.h"

namespace VX::UIA::GTK
{

namespace
{

class DialogImpl : public WindowImpl
{
public:
    DialogImpl(Dialog& dialog, std::shared_ptr<DETAIL::tModalState> modal, WindowBase* parent)
        : WindowImpl(dialog, DETAIL::eWindowClassDialog), m_rDialog(dialog), m_pModal(std::move(modal)),
          m_pParent(parent)
    {
    }

    void createWindowAndAttach(const WindowBase::CreateData& data, int windowClass) override
    {
        auto* parent = m_pParent ? dynamic_cast<WindowImpl*>(m_pParent->getImpl()) : nullptr;
        // The keys go back where they were when the dialog opened: the window that held them (another
        // dialog, say), else the window the dialog belongs to.
        m_pReturnFocus = getKeyWindow();
        if (m_pReturnFocus == nullptr)
            m_pReturnFocus = parent;
        WindowImpl::createWindowAndAttach(data, windowClass);
        GtkWidget* window = getNativeWindow();
        if (!window)
            return;
        gtk_window_set_modal(GTK_WINDOW(window), TRUE);
        if (parent && parent->getNativeWindow())
            gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(parent->getNativeWindow()));
    }

    /// A dialog that held the keys gives them back as it closes: without a window manager nobody else
    /// would (the X focus falls to the root window), with one it may choose another window.
    void destroy() override
    {
        WindowImpl* back = hasKeyFocus() && m_pReturnFocus != this ? m_pReturnFocus : nullptr;
        WindowImpl::destroy(); // deletes this
        if (isAlive(back))
            back->setKeyFocus();
    }

    bool sendEvent(unsigned id, EventData* data, bool toApplication) override
    {
        // The loop state outlives this object, which a destroyed window deletes inside this call.
        const std::shared_ptr<DETAIL::tModalState> modal = m_pModal;
        Dialog& dialog = m_rDialog;
        const bool handled = WindowImpl::sendEvent(id, data, toApplication);
        return DETAIL::dialogAfterEvent(modal, dialog, id, data, handled);
    }

protected:
    bool mayTakeKeyFocus() const override { return DETAIL::ModalLoop::isTopmost(m_pModal); }

private:
    Dialog& m_rDialog;
    std::shared_ptr<DETAIL::tModalState> m_pModal;
    WindowBase* m_pParent;
    /// Checked with `isAlive` before use: it may go while the dialog runs.
    WindowImpl* m_pReturnFocus = nullptr;
};

} // namespace

std::unique_ptr<DETAIL::WindowImpl>
createDialogImpl(Dialog& dialog, const std::shared_ptr<DETAIL::tModalState>& modal, WindowBase* parent)
{
    return std::make_unique<DialogImpl>(dialog, modal, parent);
}

} // namespace VX::UIA::GTK
