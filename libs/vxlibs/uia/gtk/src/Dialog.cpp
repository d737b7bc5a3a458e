#include "vx/uia/Dialog.h"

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
    const std::shared_ptr<DETAIL::tModalState> modal = DETAIL::ModalLoop::create();
    std::unique_ptr<DETAIL::WindowImpl> impl = backend->createDialogImpl(*this, modal, data.parent);
    if (!impl)
        return false;
    m_pModal = modal;

    // A size without a position: the dialog places itself over its parent or in the work area.
    WindowBase::CreateData placed = data;
    if ((data.flags & (eFlagSize | eFlagPosition)) == eFlagSize)
    {
        const GP::Point size{data.rect.getWidth(), data.rect.getHeight()};
        if ((data.flags & eFlagCentreOnParent) && data.parent)
        {
            GP::Rect parent;
            data.parent->getRect(parent, true);
            placed.rect = DETAIL::centreRect(size, parent);
            DisplayManager::centerRectOnNearestDisplay(placed.rect, true);
            placed.rect =
                GP::Rect{placed.rect.x1, placed.rect.y1, placed.rect.x1 + size.x, placed.rect.y1 + size.y};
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
