#pragma once

#include "vx/uia/Menu.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VX::TWL
{
class MenuBar;
} // namespace VX::TWL

namespace VX::UIA
{
struct CommandUpdateEventData;
} // namespace VX::UIA

namespace VX
{

class MapwrightApp;
class MainWidget;

/// The editor's menu bar, through the UI layer's menus: File (New Template, Open Template..., Import
/// Into Current Template..., Export Template..., Preferences..., Quit), Edit (the template and page
/// lists' own commands as their menus offer them, and the renaming of the current template and pages that
/// a double click on a row starts), View (Show All Labels; one item per controller, checked
/// while its device is connected) and Help (About Mapwright). Every command calls an operation the editor
/// has; an item is enabled only while its operation can act. The Edit and View menus are made anew each
/// time they open. Main thread only.
class MapwrightMenus
{
public:
    // The editor's own command ids (the layer's 'abou', 'pref' and 'quit' besides).
    static constexpr std::uint32_t s_nNewTemplate = 0x4D6E4E54;    // 'MnNT'
    static constexpr std::uint32_t s_nOpenTemplate = 0x4D6E4F54;   // 'MnOT'
    static constexpr std::uint32_t s_nImportTemplate = 0x4D6E4954; // 'MnIT'
    static constexpr std::uint32_t s_nExportTemplate = 0x4D6E4554; // 'MnET'
    static constexpr std::uint32_t s_nShowAllLabels = 0x4D76534C;  // 'MvSL'
    static constexpr std::uint32_t s_nHelpAbout = 0x4D684162;      // 'MhAb'
    /// View: the controller at index i is this + i.
    static constexpr std::uint32_t s_nFirstController = 0x4D630000; // 'Mc' 0 0
    /// Edit: the k-th list command of the menu as it was last made is this + k.
    static constexpr std::uint32_t s_nFirstEditCommand = 0x4D650000; // 'Me' 0 0
    static constexpr std::uint32_t s_nCommandSpan = 0x100;

    // Shortcuts, the layer's key codes (Command is Ctrl on this desktop).
    static constexpr std::uint32_t s_nKeyCommand = 0x20000000;

    explicit MapwrightMenus(MapwrightApp& app);
    ~MapwrightMenus();
    MapwrightMenus(const MapwrightMenus&) = delete;
    MapwrightMenus& operator=(const MapwrightMenus&) = delete;

    /// Builds the menu bar; the application installs it.
    const UIA::HMenuBar& build();
    const UIA::HMenuBar& getMenuBar() const { return m_aMenuBar; }

    /// A command of the menus (event 1200): carried out when it is enabled. False for commands that are not
    /// the menus' (the application's 'quit' among them).
    bool onCommand(std::uint32_t command);
    /// Whether a command of the menus can act now.
    bool isEnabled(std::uint32_t command) const;
    /// Event 1201: the item's state; false for commands that are not the menus'.
    bool onCommandUpdate(const UIA::CommandUpdateEventData& data) const;
    /// Event 1202: the Edit and View menus are made anew as they open.
    void onMenuOpening(const UIA::CommandUpdateEventData& data);

    /// The Edit and View menus made anew from the editor's state.
    void rebuildEditMenu();
    void rebuildViewMenu();

    /// The File menu is the layer's application menu, titled "File" on this desktop.
    const UIA::HMenu& getFileMenu() const { return m_aFile; }
    const UIA::HPopupMenu& getEditMenu() const { return m_aEdit; }
    const UIA::HPopupMenu& getViewMenu() const { return m_aView; }
    const UIA::HPopupMenu& getHelpMenu() const { return m_aHelp; }

private:
    struct tEditCommand
    {
        std::function<void()> m_fnAction;
        bool m_bEnabled = true;
    };

    MainWidget* mainWidget() const;
    static void clear(UIA::HMenu& menu);
    /// One command of the Edit menu; none beyond the span of its ids.
    void addEditCommand(const std::string& title, std::function<void()> action, bool enabled);
    /// The list menu's items under `prefix`, submenus flattened ("Copy To" + unit).
    void addListItems(const TWL::MenuBar& items, const std::string& suffix, const std::string& prefix);
    void showAbout();

    MapwrightApp& m_rApp;
    UIA::HMenuBar m_aMenuBar;
    UIA::HMenu m_aFile;
    UIA::HPopupMenu m_aEdit;
    UIA::HPopupMenu m_aView;
    UIA::HPopupMenu m_aHelp;
    /// The Edit menu's commands as it was last made.
    std::vector<tEditCommand> m_vecEditCommands;
};

} // namespace VX
