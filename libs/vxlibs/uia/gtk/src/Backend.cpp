/*
 * Holds the one installed backend and the fallbacks for what a backend need not provide. Timers
 * and the clipboard get working defaults, whereas dialogs, drags and tray icons report that they
 * are unavailable.
 */
#include "vx/uia/backend/Backend.h"

#include "vx/gp/FourCC.h"
#include "vx/uia/EventTimer.h"
#include "vx/uia/WindowImpl.h"
#include "vx/uia/backend/Pasteboard.h"
#include "vx/uia/backend/StatusItem.h"

namespace VX::UIA::DETAIL
{

namespace
{
std::unique_ptr<Backend>& current()
{
    // Being local to the function, the slot is constructed on first use and so is ready even for
    // callers running during static initialisation.
    static std::unique_ptr<Backend> s_pBackend;
    return s_pBackend;
}
} // namespace

Backend* Backend::getCurrent()
{
    return current().get();
}

std::unique_ptr<Backend> Backend::setCurrent(std::unique_ptr<Backend> backend)
{
    // After the swap the parameter holds the previous backend, which passes to the caller;
    // ignoring the result destroys it.
    std::swap(current(), backend);
    return backend;
}

std::unique_ptr<EventTimerManagerOsBridge> Backend::createTimerBridge(EventTimerManager& manager)
{
    return createGLibTimerBridge(manager);
}

std::unique_ptr<WindowImpl> Backend::createDialogImpl(Dialog& /*dialog*/,
                                                      const std::shared_ptr<tModalState>& /*modal*/,
                                                      WindowBase* /*parent*/)
{
    return nullptr;
}

std::shared_ptr<IPasteboard> Backend::openClipboard()
{
    static const std::shared_ptr<IPasteboard> s_pClipboard =
        std::make_shared<MemoryPasteboard>("velmora.clipboard");
    return s_pClipboard;
}

bool Backend::runDrag(const tDragStart& /*drag*/, std::uint32_t& /*result*/)
{
    return false;
}

std::unique_ptr<IStatusItem> Backend::createStatusItem(const char* /*iconName*/, const char* /*tooltip*/)
{
    return nullptr;
}

bool ImplApplication::executeCommand(std::uint32_t command)
{
    if (command == GP::makeFourCC("quit"))
        terminateOnNextTurn();
    // The result is false for quit as well, so it does not tell a caller whether termination was
    // requested.
    return false;
}

} // namespace VX::UIA::DETAIL
