#pragma once

#include "vx/gp/CharSequence.h"

#include <cstdint>
#include <map>
#include <memory>

namespace VX::UIA
{

class EventTarget;
class HPopupMenu;

namespace DETAIL
{
class NativeMenu;
}

/// A handle on one menu of the program; copies share the menu. Items carry 32-bit command ids.
class HMenu
{
public:
    enum eItemFlags : std::uint32_t
    {
        eItemDisabled = 0x1,
        eItemChecked = 0x2
    };

    HMenu();
    virtual ~HMenu();
    HMenu(const HMenu&);
    HMenu& operator=(const HMenu&);

    /// Inserts a command item at `index` (negative: the end) and returns the position used. 'abou' and
    /// 'quit' insert nothing (the application menu has them); 'pref' goes into the application menu.
    int insertCommandAt(int index, const GP::CharSequence<char>& title, int command, std::uint32_t flags,
                        std::uint32_t key);
    /// -1 and nothing inserted when the pop-up has no items.
    int insertSubMenuAt(int index, const GP::CharSequence<char>& title, const HPopupMenu& popup);
    int insertSeparatorAt(int index);
    void destroyItemAt(int index);
    int getItemCount() const;
    void enableItemId(int command, bool enable);
    bool getItemEnabledId(int command) const;

    static bool globalInit();
    static void globalDeinit();

    const std::shared_ptr<DETAIL::NativeMenu>& getNativeMenu() const { return m_pNativeMenu; }
    void setNativeMenu(std::shared_ptr<DETAIL::NativeMenu> menu) { m_pNativeMenu = std::move(menu); }

    /// Shortcut key codes to commands, filled as items get keys; the application copies it into its
    /// accelerators when it installs the menu bar.
    static std::map<std::uint32_t, int> s_mapCommandShortcuts;
    static bool s_bInit;

protected:
    std::shared_ptr<DETAIL::NativeMenu> m_pNativeMenu;

private:
    int positionFor(int index) const;
};

/// The main menu bar: its first menu is the application menu.
class HMenuBar : public HMenu
{
public:
    void create();
    /// The process-wide application menu ("<name>": About, separator, Quit), built on first use.
    static HMenu getApplicationMenu();
};

/// A menu used as a submenu.
class HPopupMenu : public HMenu
{
public:
    void create(int unused = 0);
};

} // namespace VX::UIA
