#pragma once

#include "vx/uia/EventTarget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX::UIA
{

namespace DETAIL
{
class IStatusItem;
}

/// Wraps a target for a menu shown on its own: remembers the command chosen (event 1200) and passes
/// events on to the target; commands only when forwarding them is on.
class PopupMenuEventTarget : public EventTarget
{
public:
    static constexpr std::uint32_t s_nNoCommand = 0xFFFFFFFFu;

    /// The process's instance.
    static PopupMenuEventTarget& get();

    void setTarget(EventTarget* target, bool forwardCommands)
    {
        m_pTarget = target;
        m_bForwardCommands = forwardCommands;
    }
    EventTarget* getTarget() const { return m_pTarget; }
    std::uint32_t getChosenCommand() const { return m_nChosenCommand; }
    void resetChosenCommand() { m_nChosenCommand = s_nNoCommand; }

    bool sendEvent(unsigned id, EventData* data) override;

private:
    EventTarget* m_pTarget = nullptr;
    bool m_bForwardCommands = false;
    std::uint32_t m_nChosenCommand = s_nNoCommand;
};

/// The program's icon menu in the desktop's system tray. Its items send their command (event 1200) to
/// the menu's target, else to the application; the menu is made from the items each time it opens,
/// after the about-to-show command ran.
class StatusBarMenu
{
public:
    enum eItemFlags : std::uint32_t
    {
        eItemDisabled = 0x1,
        eItemChecked = 0x2,
        eItemSeparator = 0x10,
        eItemSubMenu = 0x20, ///< a submenu titled like the item, holding its sub-items
    };

    struct tMenuItem
    {
        std::string title; ///< UTF-8
        int command = 0;
        std::uint32_t flags = 0;
        std::vector<tMenuItem> items;
    };

    /// The single instance, empty on first use.
    static StatusBarMenu& get();

    std::vector<tMenuItem>& getItems() { return m_vecItems; }
    const std::vector<tMenuItem>& getItems() const { return m_vecItems; }
    void setTarget(EventTarget* target) { m_pTarget = target; }
    EventTarget* getTarget() const { return m_pTarget; }
    void setAboutToShowCommand(std::uint32_t command) { m_nAboutToShowCommand = command; }
    std::uint32_t getAboutToShowCommand() const { return m_nAboutToShowCommand; }

    /// Puts the icon (a themed icon name; null keeps the program's) with its tooltip into the tray; false
    /// where the desktop has no tray.
    bool show(const char* iconName, const char* tooltip);
    /// A non-null icon name or tooltip replaces the current one.
    void change(const char* iconName, const char* tooltip);
    void hide();
    /// Opens the menu at the mouse, as a click on the icon does; nothing when the icon is not shown.
    void openMenu();
    bool isShown() const { return m_pItem != nullptr; }

    /// Sends the about-to-show command (0: nothing) to the target, to the application when the target
    /// does not take it.
    void sendAboutToShowCommand();
    /// Sends `command` (0: nothing) the same way.
    void sendCommand(int command);

private:
    StatusBarMenu();
    ~StatusBarMenu();
    StatusBarMenu(const StatusBarMenu&) = delete;
    StatusBarMenu& operator=(const StatusBarMenu&) = delete;

    std::vector<tMenuItem> m_vecItems;
    EventTarget* m_pTarget = nullptr;
    std::uint32_t m_nAboutToShowCommand = 0;
    std::unique_ptr<DETAIL::IStatusItem> m_pItem;
};

} // namespace VX::UIA

/// The status item's reports: an item was chosen, the menu is about to open.
void VX_UIA_StatusBarMenuImpl_CommandCallback(int command);
void VX_UIA_StatusBarMenuImpl_AboutToShowCallback();
