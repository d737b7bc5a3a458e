/*
 * Implements the menu handles that programs use on top of shared NativeMenu objects. A handle
 * holds just a pointer to its native menu, and its methods translate titles, commands and flags
 * into native items. Commands with a key are also entered in one shortcut map shared by all menus.
 * The application menu is built once on first use, and each menu bar takes it as its first item.
 * It has no target of its own, so its events climb to the bar, which passes them to the
 * application.
 */
#include "vx/uia/Menu.h"

#include "vx/gp/FourCC.h"
#include "vx/uia/Application.h"
#include "vx/uia/EventData.h"
#include "vx/uia/backend/NativeMenu.h"

namespace VX::UIA
{

namespace
{
const std::uint32_t s_nAbout = GP::makeFourCC("abou");
const std::uint32_t s_nPreferences = GP::makeFourCC("pref");
const std::uint32_t s_nQuit = GP::makeFourCC("quit");
// The high bits are the modifier and the low 16 bits the character, so 0x20000051 is the command
// modifier with 0x51, the letter Q.
constexpr std::uint32_t s_nCommandQ = 0x20000051;
constexpr std::uint32_t s_nCommandComma = 0x2000002C;

std::string applicationName()
{
    const Application* application = Application::getApplication();
    if (application && !application->getApplicationTitle().empty())
        return application->getApplicationTitle();
    return "Application";
}

DETAIL::tNativeMenuItem commandItem(const std::string& title, std::uint32_t tag, std::uint32_t key)
{
    DETAIL::tNativeMenuItem item;
    item.title = title;
    item.tag = tag;
    item.key = DETAIL::mapShortcutKey(key);
    return item;
}

DETAIL::tNativeMenuItem separatorItem()
{
    DETAIL::tNativeMenuItem item;
    item.kind = DETAIL::tNativeMenuItem::eKind::eSeparator;
    return item;
}

// Holds the one application menu of the process; it stays null until HMenuBar::getApplicationMenu
// builds it.
std::shared_ptr<DETAIL::NativeMenu>& applicationMenu()
{
    static std::shared_ptr<DETAIL::NativeMenu> s_pMenu;
    return s_pMenu;
}
} // namespace

std::map<std::uint32_t, int> HMenu::s_mapCommandShortcuts;
bool HMenu::s_bInit = false;

HMenu::HMenu() = default;
HMenu::~HMenu() = default;
// A copy shares the native menu, so a change made through one handle shows in the other.
HMenu::HMenu(const HMenu&) = default;
HMenu& HMenu::operator=(const HMenu&) = default;

// A negative index means the end of the menu.
int HMenu::positionFor(int index) const
{
    return index < 0 ? getItemCount() : index;
}

int HMenu::insertCommandAt(int index, const GP::CharSequence<char>& title, int command, std::uint32_t flags,
                           std::uint32_t key)
{
    const int position = positionFor(index);
    const auto tag = static_cast<std::uint32_t>(command);
    // The application menu already has its own About and Quit items, so nothing is inserted here.
    // The position is returned all the same, and only the shortcut is recorded.
    if (tag == s_nAbout || tag == s_nQuit)
    {
        s_mapCommandShortcuts[s_nCommandQ] = static_cast<int>(s_nQuit);
        return position;
    }
    const std::string text = DETAIL::makeTitleString(title.toString());
    if (tag == s_nPreferences)
    {
        const std::shared_ptr<DETAIL::NativeMenu> menu = HMenuBar::getApplicationMenu().getNativeMenu();
        // Both go in at index 2, the separator first. About, separator, Quit thus becomes About,
        // separator, Preferences, separator, Quit. The command lands in the application menu,
        // whichever menu it was meant for.
        menu->insertItem(2, separatorItem());
        menu->insertItem(2, commandItem(text, tag, s_nCommandComma));
        s_mapCommandShortcuts[s_nCommandComma] = static_cast<int>(s_nPreferences);
        return position;
    }
    if (!m_pNativeMenu)
        return position;
    DETAIL::tNativeMenuItem item = commandItem(text, tag, key);
    item.enabled = (flags & eItemDisabled) == 0;
    item.checked = (flags & eItemChecked) != 0;
    // A key maps to one command, so the last command inserted with it wins. A key of 0 means no
    // shortcut.
    if (key != 0)
        s_mapCommandShortcuts[key] = command;
    m_pNativeMenu->insertItem(static_cast<std::size_t>(position), std::move(item));
    return position;
}

// Attaches a popup as an item, or returns -1 when either menu was not created or the popup is
// empty, so fill the popup first. The item shares the popup's native menu, so later changes
// through the popup handle still take effect.
int HMenu::insertSubMenuAt(int index, const GP::CharSequence<char>& title, const HPopupMenu& popup)
{
    if (!m_pNativeMenu || !popup.getNativeMenu() || popup.getItemCount() == 0)
        return -1;
    const int position = positionFor(index);
    const std::string text = DETAIL::makeTitleString(title.toString());
    popup.getNativeMenu()->setTitle(text);
    DETAIL::tNativeMenuItem item;
    item.kind = DETAIL::tNativeMenuItem::eKind::ePlain;
    item.title = text;
    item.submenu = popup.getNativeMenu();
    m_pNativeMenu->insertItem(static_cast<std::size_t>(position), std::move(item));
    return position;
}

int HMenu::insertSeparatorAt(int index)
{
    const int position = positionFor(index);
    if (m_pNativeMenu)
        m_pNativeMenu->insertItem(static_cast<std::size_t>(position), separatorItem());
    return position;
}

void HMenu::destroyItemAt(int index)
{
    if (m_pNativeMenu && index >= 0)
        m_pNativeMenu->removeItem(static_cast<std::size_t>(index));
}

int HMenu::getItemCount() const
{
    return m_pNativeMenu ? static_cast<int>(m_pNativeMenu->getItemCount()) : 0;
}

void HMenu::enableItemId(int command, bool enable)
{
    // Searches the direct items of this menu, not its submenus, and takes the first with this
    // command. An unknown command is ignored.
    const int position = m_pNativeMenu ? m_pNativeMenu->findTag(static_cast<std::uint32_t>(command)) : -1;
    if (position >= 0)
        m_pNativeMenu->setItemEnabled(static_cast<std::size_t>(position), enable);
}

bool HMenu::getItemEnabledId(int command) const
{
    const int position = m_pNativeMenu ? m_pNativeMenu->findTag(static_cast<std::uint32_t>(command)) : -1;
    return position >= 0 && m_pNativeMenu->getItem(static_cast<std::size_t>(position)).enabled;
}

// Called by a handler of the update event to set the state of the item in question. It writes
// through the menu handle in the event, and NativeMenu::validateItem reads the result back.
void CommandUpdateEventData::enableItem(bool enable) const
{
    if (menu)
        menu->enableItemId(static_cast<int>(command), enable);
}

bool HMenu::globalInit()
{
    s_bInit = true;
    return true;
}

void HMenu::globalDeinit()
{
    s_bInit = false;
}

void HMenuBar::create()
{
    AppModule* module = AppModule::getCurrentModule();
    // The target stays null when there is no current module or its application is not an
    // Application; events that climb to the bar then go unhandled.
    EventTarget* target = module ? dynamic_cast<Application*>(module->getModuleApplication()) : nullptr;
    auto bar = std::make_shared<DETAIL::NativeMenu>("MainMenu", target);
    const std::shared_ptr<DETAIL::NativeMenu> appMenu = getApplicationMenu().getNativeMenu();
    DETAIL::tNativeMenuItem item;
    item.kind = DETAIL::tNativeMenuItem::eKind::ePlain;
    item.title = appMenu->getTitle();
    item.submenu = appMenu;
    // Inserting the application menu makes this bar its supermenu, replacing any earlier bar, so
    // its commands now go to this bar's target.
    bar->insertItem(0, std::move(item));
    m_pNativeMenu = std::move(bar);
}

HMenu HMenuBar::getApplicationMenu()
{
    std::shared_ptr<DETAIL::NativeMenu>& menu = applicationMenu();
    // The name is read once, when the menu is built.
    if (!menu)
    {
        // Services and the Hide items have no counterpart on this desktop.
        const std::string name = applicationName();
        menu = std::make_shared<DETAIL::NativeMenu>(name, nullptr);
        menu->insertItem(0, commandItem("About " + name, s_nAbout, 0));
        menu->insertItem(1, separatorItem());
        menu->insertItem(2, commandItem("Quit " + name, s_nQuit, s_nCommandQ));
        // The item shows Ctrl+Q, so the key quits whether or not the program inserted a Quit command.
        HMenu::s_mapCommandShortcuts[s_nCommandQ] = static_cast<int>(s_nQuit);
    }
    HMenu handle;
    handle.setNativeMenu(menu);
    return handle;
}

// Starts a new, empty menu without title or target. insertSubMenuAt sets the title later, and
// events go to the menu it is attached to.
void HPopupMenu::create(int /*unused*/)
{
    m_pNativeMenu = std::make_shared<DETAIL::NativeMenu>(std::string(), nullptr);
}

} // namespace VX::UIA
