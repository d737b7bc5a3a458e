/*
 * Calls the main widget's buildPendingPicture once per posted event, which leaves room for other
 * events between pictures. A result of true posts the next event; false or a vanished main widget
 * ends the chain, and start() can then begin another.
 */
#include "vx/mapwright/PictureBackfill.h"

#include "vx/mapwright/MainWidget.h"

namespace VX
{

PictureBackfill::PictureBackfill(std::weak_ptr<MainWidget> main) : m_pMain(std::move(main)) {}

void PictureBackfill::start()
{
    if (m_bRunning)
        return;
    m_bRunning = true;
    // A posted event comes at idle priority: after pending input and redraws.
    UIA::AsyncEventTargetImpl::postEvent(getHandle(), s_nBuildNext);
}

bool PictureBackfill::onEvent(unsigned id, UIA::EventData* data)
{
    if (id == s_nBuildNext && m_bRunning)
    {
        const std::shared_ptr<MainWidget> main = m_pMain.lock();
        if (main && main->buildPendingPicture())
            UIA::AsyncEventTargetImpl::postEvent(getHandle(), s_nBuildNext);
        else
            m_bRunning = false;
    }
    return UIA::EventTarget::onEvent(id, data);
}

} // namespace VX
