#include "vx/uia/Dialog.h"

#include "vx/uia/Application.h"
#include "vx/uia/DisplayManager.h"
#include "vx/uia/EventData.h"
#include "vx/uia/WindowImpl.h"
#include "vx/uia/backend/Backend.h"
#include "vx/uia/backend/ModalLoop.h"
#include "vx/uia/backend/WindowStyle.h"

namespace VX::UIA
{

Dialog::Dialog() = default;

Dialog::~Dialog()
{
    if (hasImpl())
        destroy();
}

bool Dialog::doDialog(const CreateData& data)
{
    DETAIL::Backend* backend = DETAIL::Backend::getCurrent();
    if (!backend || hasImpl())
        return false;
    // A dialog without a parent belongs to the application's main window, when there is one: it opens over
    // it and stays in front of it (once the window shows: a splash before it stays in the work area).
    CreateData placed = data;
    if (placed.parent == nullptr)
        if (const Application* application = Application::getApplication())
            if (Window* main = application->getMainWindow();
                main != nullptr && main->hasImpl() && main->isVisible())
                placed.parent = main;
    const std::shared_ptr<DETAIL::tModalState> modal = DETAIL::ModalLoop::create();
    std::unique_ptr<DETAIL::WindowImpl> impl = backend->createDialogImpl(*this, modal, placed.parent);
    if (!impl)
        return false;
    m_pModal = modal;

    // A size without a position: the dialog places itself centred over its parent, moved as little as it
    // takes to lie whole in that screen's work area, or centred in the work area.
    if ((data.flags & (eFlagSize | eFlagPosition)) == eFlagSize)
    {
        const GP::Point size{data.rect.getWidth(), data.rect.getHeight()};
        if (placed.parent)
        {
            GP::Rect parent;
            placed.parent->getRect(parent, true);
            const GP::Point centre{parent.x1 + parent.getWidth() / 2, parent.y1 + parent.getHeight() / 2};
            placed.rect = DETAIL::fitRect(DETAIL::centreRect(size, parent),
                                          DisplayManager::getNearestDisplayFromPoint(centre).work);
            placed.flags = (data.flags & ~(eFlagPosition | eFlagWorkArea)) | eFlagPosition;
        }
        else
        {
            GP::Rect work;
            Window::getDesktopWorkspaceRect(work);
            placed.rect = DETAIL::centreRect(size, work);
            placed.flags = data.flags | eFlagPosition | eFlagWorkArea;
        }
    }
    DETAIL::ModalLoop::begin(modal);
    attachImpl(std::move(impl), placed, DETAIL::eWindowClassDialog);
    show(true);
    // The modal window takes the keys, as the platform's modal run makes it the key window.
    setKeyFocus();
    invalidate();
    const bool result = DETAIL::ModalLoop::run(modal);
    if (hasImpl())
        destroy();
    return result;
}

void Dialog::endDialog()
{
    if (hasImpl())
        DETAIL::ModalLoop::stop(m_pModal);
}

bool Dialog::postEndDialog()
{
    const std::shared_ptr<DETAIL::tModalState> modal = m_pModal;
    if (!modal)
        return false;
    m_nClosePermissions = eMayClose | eMayCancel;
    return DETAIL::ModalLoop::postAbort(modal);
}

bool Dialog::onEvent(unsigned id, EventData* data)
{
    if (id == eEventDialogMayCancel && data)
    {
        static_cast<QueryEventData*>(data)->allow = (m_nClosePermissions & eMayCancel) != 0;
        return true;
    }
    if (id == eEventWndMayClose && data)
    {
        static_cast<QueryEventData*>(data)->allow = (m_nClosePermissions & eMayClose) != 0;
        return true;
    }
    return WindowBase::onEvent(id, data);
}

} // namespace VX::UIA
