#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX::UIA
{
class EventTarget;
class EventData;
} // namespace VX::UIA

namespace VX::UIA::DETAIL
{

/// A key equivalent as the toolkit's accelerators take it: a key symbol and a modifier mask.
struct tKeyEquivalent
{
    std::uint32_t keyval = 0;
    std::uint32_t mask = 0;

    // The toolkit's modifier bits (Command is Ctrl on this desktop, Control is Super).
    static constexpr std::uint32_t s_nMaskShift = 1u << 0;
    static constexpr std::uint32_t s_nMaskCtrl = 1u << 2;
    static constexpr std::uint32_t s_nMaskAlt = 1u << 3;
    static constexpr std::uint32_t s_nMaskSuper = 1u << 26;
};

/// The key symbol and modifiers of a shortcut key code (the layer's key values); keyval 0 for key 0.
/// Letters are given in lower case with Shift in the mask, as the toolkit matches accelerators.
tKeyEquivalent mapShortcutKey(std::uint32_t key);

/// A menu title without its mnemonic marks: an ampersand is removed and the character after it kept
/// ("a&&b" is "a&b"); bytes that do not decode as UTF-8 are dropped.
std::string makeTitleString(const std::string& title);

class NativeMenu;

/// One item of a menu.
struct tNativeMenuItem
{
    enum class eKind
    {
        eCommand, ///< sends its tag as a command, asks whether it is enabled
        ePlain,   ///< a title without action
        eSeparator
    };

    eKind kind = eKind::eCommand;
    std::string title; ///< UTF-8
    std::uint32_t tag = 0;
    bool enabled = true;
    bool checked = false;
    tKeyEquivalent key;
    std::shared_ptr<NativeMenu> submenu;
};

/// Where a menu shows: told when the items change.
class IMenuPeer
{
public:
    virtual ~IMenuPeer() = default;
    /// Items came, went or changed.
    virtual void onMenuChanged() = 0;
    /// Only the enabled state of the item at `index` changed. It changes while the menu opens and while
    /// a key equivalent is decided, where the shown items must stay: a peer that rebuilds here would
    /// pull the items from under the toolkit.
    virtual void onItemEnabledChanged(std::size_t index) = 0;
};

/// A menu of the program: its items and the target its events go to. The toolkit's menus mirror it.
class NativeMenu : public std::enable_shared_from_this<NativeMenu>
{
public:
    NativeMenu(std::string title, EventTarget* target);
    /// Submenus shared with other menus (the application menu) forget this one.
    ~NativeMenu();
    NativeMenu(const NativeMenu&) = delete;
    NativeMenu& operator=(const NativeMenu&) = delete;

    const std::string& getTitle() const { return m_strTitle; }
    void setTitle(const std::string& title) { m_strTitle = title; }
    EventTarget* getTarget() const { return m_pTarget; }
    NativeMenu* getSupermenu() const { return m_pSupermenu; }

    std::size_t getItemCount() const { return m_vecItems.size(); }
    const tNativeMenuItem& getItem(std::size_t index) const { return m_vecItems[index]; }
    /// Inserts at `index` (at most the count); a submenu's supermenu becomes this menu.
    void insertItem(std::size_t index, tNativeMenuItem item);
    void removeItem(std::size_t index);
    /// The first item with the tag, or -1.
    int findTag(std::uint32_t tag) const;
    void setItemEnabled(std::size_t index, bool enabled);

    /// To the target, else up the supermenus; false when nobody takes it.
    bool processEvent(unsigned id, EventData* data);
    /// An item was chosen: command 1200 with its tag (nothing for tag 0).
    void itemClicked(std::size_t index);
    /// Before an item shows or its key fires: 1201 to the item's menu; enabled unless a handler disabled it.
    bool validateItem(std::size_t index);
    /// The menu opens: 1202, after which the items may have changed.
    void willOpen();

    void setPeer(IMenuPeer* peer) { m_pPeer = peer; }
    IMenuPeer* getPeer() const { return m_pPeer; }

private:
    void changed();

    std::string m_strTitle;
    EventTarget* m_pTarget;
    NativeMenu* m_pSupermenu = nullptr;
    std::vector<tNativeMenuItem> m_vecItems;
    IMenuPeer* m_pPeer = nullptr;
};

} // namespace VX::UIA::DETAIL
