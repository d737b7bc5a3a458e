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
        WindowImpl::createWindowAndAttach(data, windowClass);
        GtkWidget* window = getNativeWindow();
        if (!window)
            return;
        gtk_window_set_modal(GTK_WINDOW(window), TRUE);
        auto* parent = m_pParent ? dynamic_cast<WindowImpl*>(m_pParent->getImpl()) : nullptr;
        if (parent && parent->getNativeWindow())
            gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(parent->getNativeWindow()));
    }

    bool sendEvent(unsigned id, EventData* data, bool toApplication) override
    {
        // The loop state outlives this object, which a destroyed window deletes inside this call.
        const std::shared_ptr<DETAIL::tModalState> modal = m_pModal;
        Dialog& dialog = m_rDialog;
        const bool handled = WindowImpl::sendEvent(id, data, toApplication);
        return DETAIL::dialogAfterEvent(modal, dialog, id, data, handled);
    }

private:
    Dialog& m_rDialog;
    std::shared_ptr<DETAIL::tModalState> m_pModal;
    WindowBase* m_pParent;
};

} // namespace

std::unique_ptr<DETAIL::WindowImpl>
createDialogImpl(Dialog& dialog, const std::shared_ptr<DETAIL::tModalState>& modal, WindowBase* parent)
{
    return std::make_unique<DialogImpl>(dialog, modal, parent);
}

} // namespace VX::UIA::GTK
