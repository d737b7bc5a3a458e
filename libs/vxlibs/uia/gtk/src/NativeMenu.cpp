/*
 * Holds the items of a menu independently of how they are displayed, and routes menu events.
 * Changes to the items are reported to an optional peer. Events go to the menu's own target or,
 * without one, up the chain of supermenus until a menu has one. The chain is made of plain back
 * pointers, set when a submenu is inserted and cleared when it is removed or its parent dies.
 * Shortcut codes and titles are also converted here into the form the items store.
 */
#include "vx/uia/backend/NativeMenu.h"

#include "vx/gp/UtfConversion.h"
#include "vx/uia/EventData.h"
#include "vx/uia/EventTarget.h"
#include "vx/uia/Menu.h"

#include <cctype>

namespace VX::UIA::DETAIL
{

namespace
{

// A shortcut keeps its character or key code in the low 16 bits and these flags above them.
constexpr std::uint32_t s_nKeyShift = 0x10000000;
constexpr std::uint32_t s_nKeyCommand = 0x20000000;
constexpr std::uint32_t s_nKeyControl = 0x40000000;
constexpr std::uint32_t s_nKeyAlt = 0x80000000;
constexpr std::uint32_t s_nKeyFunction = 0x10000;
constexpr std::uint32_t s_nKeyKeypad = 0x800000;

/// The key symbols of the special key codes 1 to 18 (0: the code stays a character).
constexpr std::uint32_t s_aSpecialKeys[19] = {0,      0xff1b, 0xff08, 0xff09, 0,      0xff0d, 0,
                                              0,      0xff63, 0xffff, 0xff50, 0xff57, 0xff55, 0xff56,
                                              0xff52, 0xff54, 0xff51, 0xff53, 0xff0b};

/// The key symbol typing a character: Latin-1 by its code, the rest as Unicode key symbols.
std::uint32_t keyvalForCharacter(std::uint32_t c)
{
    // For example, 0xE9 stays 0xE9, while 0x20AC becomes 0x010020AC.
    return c < 0x100 ? c : (0x01000000u | c);
}

std::uint32_t keypadKeyval(std::uint32_t c)
{
    // The digits are consecutive, so '5' gives 0xffb5.
    if (c >= '0' && c <= '9')
        return 0xffb0 + (c - '0');
    switch (c)
    {
    case '*':
        return 0xffaa;
    case '+':
        return 0xffab;
    case '-':
        return 0xffad;
    case '.':
        return 0xffae;
    case '/':
        return 0xffaf;
    case '=':
        return 0xffbd;
    case 3:
    case 5:
        return 0xff8d; // Enter
    default:
        return keyvalForCharacter(c);
    }
}

} // namespace

// Splits a shortcut into a modifier mask and a key symbol. The function flag is tested first, then
// the keypad flag, then the special codes, and what remains is a character. The order matters
// because the same code means different keys: 3 is Enter with the keypad flag but is looked up in
// the special table without it. For 0x20000051 the result is the Ctrl mask and 0x71, a lower case
// q.
tKeyEquivalent mapShortcutKey(std::uint32_t key)
{
    tKeyEquivalent result;
    if (key == 0)
        return result;
    std::uint32_t c = key & 0xffff;
    // The command flag becomes Ctrl here, and the control flag becomes Super.
    if (key & s_nKeyCommand)
        result.mask |= tKeyEquivalent::s_nMaskCtrl;
    if (key & s_nKeyShift)
        result.mask |= tKeyEquivalent::s_nMaskShift;
    if (key & s_nKeyControl)
        result.mask |= tKeyEquivalent::s_nMaskSuper;
    if (key & s_nKeyAlt)
        result.mask |= tKeyEquivalent::s_nMaskAlt;
    if (key & s_nKeyFunction)
    {
        // F1 is 0xffbe; X11 names function keys up to F35.
        result.keyval = (c >= 1 && c <= 35) ? 0xffbe + (c - 1) : 0;
        return result;
    }
    if (key & s_nKeyKeypad)
    {
        result.keyval = keypadKeyval(c);
        return result;
    }
    if (c < 19 && s_aSpecialKeys[c] != 0)
    {
        result.keyval = s_aSpecialKeys[c];
        return result;
    }
    // Letters are stored in lower case, as Shift is carried by the mask. The limit keeps tolower
    // to ASCII codes.
    if (c < 0x80)
        c = static_cast<std::uint32_t>(std::tolower(static_cast<int>(c)));
    result.keyval = keyvalForCharacter(c);
    return result;
}

// Removes the & markers from a title. The search resumes after the character that followed the
// marker, so a doubled one leaves a single &: "&File" becomes "File" and "A&&B" becomes "A&B".
std::string makeTitleString(const std::string& title)
{
    std::string text = title;
    std::size_t found = text.find('&');
    while (found != std::string::npos)
    {
        text.erase(found, 1);
        found = text.find('&', found + 1);
    }
    return GP::utf_to_utf<char>(GP::utf_to_utf<char16_t>(text));
}

NativeMenu::NativeMenu(std::string title, EventTarget* target)
    : m_strTitle(std::move(title)), m_pTarget(target)
{
}

NativeMenu::~NativeMenu()
{
    // A submenu may have been inserted into another menu since, and then points there.
    // HMenuBar::create relies on this check: the old bar dies after the new one took over the
    // application menu.
    for (const tNativeMenuItem& item : m_vecItems)
        if (item.submenu && item.submenu->m_pSupermenu == this)
            item.submenu->m_pSupermenu = nullptr;
}

void NativeMenu::insertItem(std::size_t index, tNativeMenuItem item)
{
    // An index past the end appends.
    if (index > m_vecItems.size())
        index = m_vecItems.size();
    // Must happen before the item is moved into the list. A submenu knows one parent, so the last
    // insertion decides where its events go.
    if (item.submenu)
        item.submenu->m_pSupermenu = this;
    m_vecItems.insert(m_vecItems.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    changed();
}

void NativeMenu::removeItem(std::size_t index)
{
    if (index >= m_vecItems.size())
        return;
    if (m_vecItems[index].submenu && m_vecItems[index].submenu->m_pSupermenu == this)
        m_vecItems[index].submenu->m_pSupermenu = nullptr;
    m_vecItems.erase(m_vecItems.begin() + static_cast<std::ptrdiff_t>(index));
    changed();
}

int NativeMenu::findTag(std::uint32_t tag) const
{
    for (std::size_t i = 0; i < m_vecItems.size(); ++i)
        if (m_vecItems[i].kind != tNativeMenuItem::eKind::eSeparator && m_vecItems[i].tag == tag)
            return static_cast<int>(i);
    return -1;
}

void NativeMenu::setItemEnabled(std::size_t index, bool enabled)
{
    // An unchanged state is not reported to the peer.
    if (index >= m_vecItems.size() || m_vecItems[index].enabled == enabled)
        return;
    m_vecItems[index].enabled = enabled;
    if (m_pPeer)
        m_pPeer->onItemEnabledChanged(index);
}

// The nearest menu with a target decides: its answer is final, and even false is not passed on to
// menus further up.
bool NativeMenu::processEvent(unsigned id, EventData* data)
{
    if (m_pTarget)
        return m_pTarget->sendEvent(id, data);
    return m_pSupermenu ? m_pSupermenu->processEvent(id, data) : false;
}

// Sends the command of an item to the target. Separators, submenu items and items with tag 0 do
// nothing. The menu must be owned by a shared_ptr, as shared_from_this requires.
void NativeMenu::itemClicked(std::size_t index)
{
    if (index >= m_vecItems.size() || m_vecItems[index].kind != tNativeMenuItem::eKind::eCommand ||
        m_vecItems[index].tag == 0)
        return;
    // The handler may rebuild this menu: keep it alive through the call.
    const auto self = shared_from_this();
    CommandEventData data;
    data.command = m_vecItems[index].tag;
    processEvent(eEventCommand, &data);
}

// Asks the target whether an item is enabled. A handler answers by calling enableItem on the
// event, which changes the item through the handle. If nobody handles the event, the item counts
// as enabled, as do separators and submenu items.
bool NativeMenu::validateItem(std::size_t index)
{
    if (index >= m_vecItems.size())
        return false;
    const std::uint32_t tag = m_vecItems[index].tag;
    if (m_vecItems[index].kind != tNativeMenuItem::eKind::eCommand || tag == 0)
        return true;
    const auto self = shared_from_this();
    HMenu handle;
    handle.setNativeMenu(self);
    CommandUpdateEventData data;
    data.command = tag;
    data.menu = &handle;
    if (!processEvent(eEventCommandUpdate, &data))
        return true;
    // Found again by tag, because the handler may have moved items and the index may now mean
    // another one. An item that is gone counts as disabled.
    const int position = findTag(tag);
    return position >= 0 && m_vecItems[static_cast<std::size_t>(position)].enabled;
}

// Sends the opening event with a handle to this menu, through which the handler can change the
// items; its result is not used.
void NativeMenu::willOpen()
{
    const auto self = shared_from_this();
    HMenu handle;
    handle.setNativeMenu(self);
    CommandUpdateEventData data;
    data.command = 0xFFFFFFFF;
    data.menu = &handle;
    processEvent(eEventMenuOpening, &data);
}

void NativeMenu::changed()
{
    if (m_pPeer)
        m_pPeer->onMenuChanged();
}

} // namespace VX::UIA::DETAIL
