/*
 * Keeps one process-wide status bar item and routes the commands chosen in its menu. The item
 * exists from a successful show() until hide(), and in between show() and change() only alter its
 * icon and tooltip. The two free callbacks at the end lead into the singleton, which offers a
 * command to its own target first and to the application when that target is absent or declines
 * it.
 */
#include "vx/uia/StatusBarMenu.h"

#include "vx/uia/Application.h"
#include "vx/uia/EventData.h"
#include "vx/uia/backend/Backend.h"
#include "vx/uia/backend/StatusItem.h"

namespace VX::UIA
{

PopupMenuEventTarget& PopupMenuEventTarget::get()
{
    static PopupMenuEventTarget s_target;
    return s_target;
}

bool PopupMenuEventTarget::sendEvent(unsigned id, EventData* data)
{
    // The command is recorded whether or not it is forwarded. With m_bForwardCommands off the
    // target does not see it and the call returns false.
    if (id == eEventCommand && data)
        m_nChosenCommand = static_cast<CommandEventData*>(data)->command;
    if (m_pTarget && (m_bForwardCommands || id != eEventCommand))
        return m_pTarget->sendEvent(id, data);
    return false;
}

StatusBarMenu::StatusBarMenu() = default;
StatusBarMenu::~StatusBarMenu() = default;

StatusBarMenu& StatusBarMenu::get()
{
    static StatusBarMenu s_menu;
    return s_menu;
}

bool StatusBarMenu::show(const char* iconName, const char* tooltip)
{
    if (m_pItem)
    {
        m_pItem->change(iconName, tooltip);
        return true;
    }
    DETAIL::Backend* backend = DETAIL::Backend::getCurrent();
    // Without a backend the item stays null and the result is false, so a later call tries again.
    m_pItem = backend ? backend->createStatusItem(iconName, tooltip) : nullptr;
    return m_pItem != nullptr;
}

void StatusBarMenu::change(const char* iconName, const char* tooltip)
{
    if (m_pItem)
        m_pItem->change(iconName, tooltip);
}

void StatusBarMenu::hide()
{
    m_pItem.reset();
}

void StatusBarMenu::openMenu()
{
    if (m_pItem)
        m_pItem->openMenu();
}

void StatusBarMenu::sendCommand(int command)
{
    // Zero stands for no command, so sendAboutToShowCommand() sends nothing while its command is
    // zero.
    if (command == 0)
        return;
    CommandEventData data;
    data.command = static_cast<std::uint32_t>(command);
    if (m_pTarget && m_pTarget->sendEvent(eEventCommand, &data))
        return;
    if (Application* application = Application::getApplication())
        application->sendEvent(eEventCommand, &data);
}

void StatusBarMenu::sendAboutToShowCommand()
{
    sendCommand(static_cast<int>(m_nAboutToShowCommand));
}

} // namespace VX::UIA

void VX_UIA_StatusBarMenuImpl_CommandCallback(int command)
{
    VX::UIA::StatusBarMenu::get().sendCommand(command);
}

void VX_UIA_StatusBarMenuImpl_AboutToShowCallback()
{
    VX::UIA::StatusBarMenu::get().sendAboutToShowCommand();
}
