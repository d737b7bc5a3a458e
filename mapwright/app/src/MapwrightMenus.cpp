/*
 * Builds the menu bar and keeps the Edit and View menus in step with what the window shows. Both
 * are emptied and refilled when they open, so their items follow the current selection and
 * controllers. A command number is either a fixed command or an offset into a span, and the offset
 * picks an entry of m_vecEditCommands or a controller. Updates and commands go through the same
 * isEnabled test, so a shortcut cannot run what the menu shows as disabled.
 */
#include "vx/mapwright/MapwrightMenus.h"

#include "vx/uia/AppModule.h"

#include "vx/gp/FourCC.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/SimplePagePanel.h"
#include "vx/mapwright/TemplateList.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Switcher.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/EventData.h"
#include "vx/uia/backend/ModalLoop.h"
#include "vx/uia/backend/NativeMenu.h"

namespace VX
{

namespace
{

constexpr std::uint32_t s_nMenuAbout = GP::makeFourCC("abou");
constexpr std::uint32_t s_nMenuPreferences = GP::makeFourCC("pref");
// A shortcut is the modifier flag combined with the code of the capital letter.
constexpr std::uint32_t s_nMenuKeyN = MapwrightMenus::s_nKeyCommand | 'N';
constexpr std::uint32_t s_nMenuKeyO = MapwrightMenus::s_nKeyCommand | 'O';
constexpr std::uint32_t s_nMenuKeyE = MapwrightMenus::s_nKeyCommand | 'E';
/// The page sets a model can have.
constexpr unsigned s_nMenuPageSets = 4;

// The range is half open: first itself belongs to it, first + s_nCommandSpan does not.
bool isMenuCommandIn(std::uint32_t command, std::uint32_t first)
{
    return command >= first && command < first + MapwrightMenus::s_nCommandSpan;
}

Model* menuTargetModel()
{
    ControllerManager* manager = ControllerManager::getExistingInstance();
    IController* selected = manager != nullptr ? manager->getSelectedController() : nullptr;
    return selected != nullptr ? selected->getModel() : nullptr;
}

/// "Duplicate" of the template list reads "Duplicate Template"; "Copy To" + unit "Copy Template To ...".
std::string listCommandTitle(const std::string& text, const std::string& noun, const std::string& suffix)
{
    // The noun goes before the first " To", and at the end when there is none: "Delete" with
    // "Page" and " (Knobs)" gives "Delete Page (Knobs)".
    const std::size_t to = text.find(" To");
    const std::string title =
        to == std::string::npos ? text + " " + noun : text.substr(0, to) + " " + noun + text.substr(to);
    return title + suffix;
}

} // namespace

MapwrightMenus::MapwrightMenus(MapwrightApp& app) : m_rApp(app) {}

MapwrightMenus::~MapwrightMenus() = default;

// Looked up anew at each call and not stored, as the window may be absent or its root may be
// another widget. Callers have to expect null in both cases.
MainWidget* MapwrightMenus::mainWidget() const
{
    MapwrightWindow* window = m_rApp.getMainWindow();
    return window != nullptr ? dynamic_cast<MainWidget*>(window->getRoot().get()) : nullptr;
}

const UIA::HMenuBar& MapwrightMenus::build()
{
    // The layer's application menu is the File menu here: Preferences and Quit stay in it, About goes to
    // Help, as a desktop editor has them. Built once per process; a second build keeps it.
    m_aFile = UIA::HMenuBar::getApplicationMenu();
    const std::shared_ptr<UIA::DETAIL::NativeMenu>& file = m_aFile.getNativeMenu();
    // The Preferences item added below doubles as the mark that the File menu is done. Without
    // this test a second build would insert all its commands twice.
    if (file->findTag(s_nMenuPreferences) < 0)
    {
        m_aFile.insertCommandAt(-1, "Pre&ferences...", int(s_nMenuPreferences), 0, 0);
        const int about = file->findTag(s_nMenuAbout);
        if (about >= 0)
        {
            // The separator goes first because removing an item moves the later ones up. With
            // About at 2, items 3 and then 2 are removed; in the other order, index 3 would hit
            // the item after the separator.
            m_aFile.destroyItemAt(about + 1); // its separator
            m_aFile.destroyItemAt(about);
        }
        // Each insert returns the position it used, and adding one gives the place for the next.
        // The new commands thus stand in this order at the top, ahead of the items already there.
        int at = 0;
        at = m_aFile.insertCommandAt(at, "&New Template", int(s_nNewTemplate), 0, s_nMenuKeyN) + 1;
        at = m_aFile.insertCommandAt(at, "&Open Template...", int(s_nOpenTemplate), 0, s_nMenuKeyO) + 1;
        at =
            m_aFile.insertCommandAt(at, "&Import Into Current Template...", int(s_nImportTemplate), 0, 0) + 1;
        at = m_aFile.insertCommandAt(at, "&Export Template...", int(s_nExportTemplate), 0, s_nMenuKeyE) + 1;
        m_aFile.insertSeparatorAt(at);
        file->setTitle("File");
    }

    m_aEdit.create();
    m_aView.create();
    m_aHelp.create();
    rebuildEditMenu();
    rebuildViewMenu();
    m_aHelp.insertCommandAt(-1, "&About Mapwright", int(s_nHelpAbout), 0, 0);

    m_aMenuBar.create();
    // A pop-up without items is not inserted: each gets one placeholder until it opens.
    for (UIA::HPopupMenu* menu : {&m_aEdit, &m_aView})
        if (menu->getItemCount() == 0)
            menu->insertCommandAt(-1, "(nothing to do)", int(s_nFirstEditCommand + s_nCommandSpan - 1),
                                  UIA::HMenu::eItemDisabled, 0);
    m_aMenuBar.insertSubMenuAt(-1, "&Edit", m_aEdit);
    m_aMenuBar.insertSubMenuAt(-1, "&View", m_aView);
    m_aMenuBar.insertSubMenuAt(-1, "&Help", m_aHelp);
    return m_aMenuBar;
}

// Removes from the end, so no remaining item changes its index. An empty menu is left alone.
void MapwrightMenus::clear(UIA::HMenu& menu)
{
    while (menu.getItemCount() > 0)
        menu.destroyItemAt(menu.getItemCount() - 1);
}

// The command number is the entry's index in m_vecEditCommands plus s_nFirstEditCommand, so the
// entry is stored before the item is inserted. The third command gets offset 2. Once
// s_nCommandSpan - 1 entries exist, further commands are dropped without notice, which keeps their
// numbers apart from the placeholder's.
void MapwrightMenus::addEditCommand(const std::string& title, std::function<void()> action, bool enabled)
{
    // The last id of the span is the placeholder's.
    if (m_vecEditCommands.size() + 1 >= s_nCommandSpan)
        return;
    m_vecEditCommands.push_back(tEditCommand{std::move(action), enabled});
    m_aEdit.insertCommandAt(-1, title.c_str(), int(s_nFirstEditCommand + m_vecEditCommands.size() - 1),
                            enabled ? 0u : std::uint32_t(UIA::HMenu::eItemDisabled), 0);
}

// Flattens a list's menu into single commands. Separators are dropped, and a submenu becomes one
// command per plain item in it, one level deep: "Copy To" with the unit "3" and the noun
// "Template" gives "Copy Template To 3".
void MapwrightMenus::addListItems(const TWL::MenuBar& items, const std::string& suffix,
                                  const std::string& noun)
{
    for (const TWL::MenuBar::tMenuItem& item : items.getItems())
    {
        if (item.type == TWL::MenuBar::eSeparator)
            continue;
        if (item.type == TWL::MenuBar::eSubMenu)
        {
            if (item.subMenu)
                for (const TWL::MenuBar::tMenuItem& unit : item.subMenu->getItems())
                    if (unit.type == TWL::MenuBar::eItem)
                        addEditCommand(listCommandTitle(item.text + " " + unit.text, noun, suffix),
                                       unit.action, unit.enabled);
            continue;
        }
        addEditCommand(listCommandTitle(item.text, noun, suffix), item.action, item.enabled);
    }
}

// Does nothing until build has created the menu. The template commands come first, then one group
// for each active page panel that offers entries.
void MapwrightMenus::rebuildEditMenu()
{
    if (!m_aEdit.getNativeMenu())
        return;
    clear(m_aEdit);
    // Menu and vector are emptied together, because the numbers of the items are indexes into the
    // vector. Clearing just one would make items run the wrong action.
    m_vecEditCommands.clear();
    MainWidget* main = mainWidget();
    if (main == nullptr || menuTargetModel() == nullptr)
    {
        // The number lies past the entries addEditCommand can create, so isEnabled finds no action
        // for it and keeps the item disabled.
        m_aEdit.insertCommandAt(-1, "(no controller shown)", int(s_nFirstEditCommand + s_nCommandSpan - 1),
                                UIA::HMenu::eItemDisabled, 0);
        return;
    }
    // The template list's commands, as its "Edit" menu offers them for its selection.
    auto templates = std::make_shared<TWL::MenuBar>();
    // The temporary menu bar is needed just to collect the entries. Their actions are copied into
    // m_vecEditCommands and stay usable after it is gone, but the rename actions hold main as a
    // plain pointer and must not outlive that widget.
    main->fillTemplateEditMenuEntries(templates);
    addListItems(*templates, "", "Template");
    // Renaming is the lists' in-place editing of a name, which their menus do not offer.
    addEditCommand(
        "Rename Template...", [main] { main->renameCurrentTemplate(); }, main->canRenameCurrentTemplate());
    // Each page list's, as its "Edit" menu offers them.
    for (unsigned set = 0; set < s_nMenuPageSets && set < main->pagePanels.size(); ++set)
    {
        // The panels are held weakly, so one that was destroyed is skipped. The index set still
        // names the same page set for the calls below.
        const std::shared_ptr<IListSupport::tSimplePagePanel> panel = main->pagePanels[set].lock();
        if (!panel || !panel->isActive())
            continue;
        auto pages = std::make_shared<TWL::MenuBar>();
        main->fillPageMenuEntries(pages, set);
        // Leaving here, before the separator, keeps a page set without entries from adding an
        // empty group with a lone rename command.
        if (pages->getItems().empty())
            continue;
        m_aEdit.insertSeparatorAt(-1);
        // The heading tells apart the commands of several page lists: with "Knobs", renaming reads
        // "Rename Page (Knobs)...". Without a heading label or text the suffix is empty.
        const std::string heading = panel->heading ? panel->heading->getText() : std::string();
        const std::string suffix = heading.empty() ? "" : " (" + heading + ")";
        addListItems(*pages, suffix, "Page");
        addEditCommand(
            "Rename Page" + suffix + "...", [main, set] { main->renameCurrentPage(set); },
            main->canRenameCurrentPage(set));
    }
}

// The labels switch is listed even without controllers; the separator and the controller items
// need at least one.
void MapwrightMenus::rebuildViewMenu()
{
    if (!m_aView.getNativeMenu())
        return;
    clear(m_aView);
    m_aView.insertCommandAt(-1, "Show All &Labels", int(s_nShowAllLabels),
                            m_rApp.getShowAllLabels() ? std::uint32_t(UIA::HMenu::eItemChecked) : 0u, 0);
    ControllerManager* manager = ControllerManager::getExistingInstance();
    if (manager == nullptr || manager->getNumControllers() == 0)
        return;
    m_aView.insertSeparatorAt(-1);
    // The offset from s_nFirstController is the controller's index, which onCommand passes to
    // chooseController. Controllers beyond the span are not listed, as their numbers would leave
    // it.
    for (unsigned i = 0; i < manager->getNumControllers() && i < s_nCommandSpan; ++i)
    {
        const IController* controller = manager->getControllerAtIndex(int(i));
        const Model* model = controller->getModel();
        // The check mark shows that the device is available. It does not show which controller is
        // selected.
        const bool connected = model != nullptr && model->isDeviceAvailable();
        // The display name carries no mnemonic: an ampersand in it stays.
        std::string title = controller->getDisplayName();
        // Doubling makes the menu draw a plain ampersand: "A & B" becomes "A && B". The search
        // goes on two places further, past the pair; one place further would find the same
        // ampersand again and never end.
        for (std::size_t at = title.find('&'); at != std::string::npos; at = title.find('&', at + 2))
            title.insert(at, "&");
        m_aView.insertCommandAt(-1, title.c_str(), int(s_nFirstController + i),
                                connected ? std::uint32_t(UIA::HMenu::eItemChecked) : 0u, 0);
    }
}

// Decides for the menu items as well as for execution. onCommand relies on the null tests made
// here and does not repeat them, so a command that uses main or the window needs its test in this
// method.
bool MapwrightMenus::isEnabled(std::uint32_t command) const
{
    const Model* model = menuTargetModel();
    const MainWidget* main = mainWidget();
    // An alert or notice over the window, or a dialog running, holds every command of the menus and
    // their shortcuts until it is answered.
    if ((main != nullptr && main->isErrorMessageShowing()) || UIA::DETAIL::isModalLoopRunning())
        return false;
    if (command == s_nNewTemplate || command == s_nOpenTemplate || command == s_nImportTemplate)
        return model != nullptr && main != nullptr;
    if (command == s_nExportTemplate)
        return model != nullptr && main != nullptr && main->getTemplateList() &&
               !main->getTemplateList()->editingSelection.empty();
    // Not available while the preferences widget is already open.
    if (command == s_nMenuPreferences)
        return m_rApp.getMainWindow() != nullptr && !m_rApp.getMainWindow()->getPreferenceWidget();
    if (command == s_nShowAllLabels)
        return main != nullptr && main->getShowLabelsSwitch() && main->getShowLabelsSwitch()->isActive();
    if (command == s_nHelpAbout || command == s_nMenuAbout)
        return true;
    if (isMenuCommandIn(command, s_nFirstController))
    {
        const ControllerManager* manager = ControllerManager::getExistingInstance();
        // The count is read again because it may differ from the one at the time the menu was
        // filled.
        return manager != nullptr && command - s_nFirstController < manager->getNumControllers();
    }
    if (isMenuCommandIn(command, s_nFirstEditCommand))
    {
        const std::size_t index = command - s_nFirstEditCommand;
        // Covers numbers without an entry, entries stored as disabled, and empty functions. The
        // placeholder fails the first test.
        return index < m_vecEditCommands.size() && m_vecEditCommands[index].m_bEnabled &&
               m_vecEditCommands[index].m_fnAction;
    }
    return false;
}

// False means that the command is not one of these menus'. A known command returns true even when
// it ends up disabled.
bool MapwrightMenus::onCommandUpdate(const UIA::CommandUpdateEventData& data) const
{
    const std::uint32_t command = data.command;
    const bool ours =
        command == s_nNewTemplate || command == s_nOpenTemplate || command == s_nImportTemplate ||
        command == s_nExportTemplate || command == s_nMenuPreferences || command == s_nShowAllLabels ||
        command == s_nHelpAbout || command == s_nMenuAbout || isMenuCommandIn(command, s_nFirstController) ||
        isMenuCommandIn(command, s_nFirstEditCommand);
    if (!ours)
        return false;
    data.enableItem(isEnabled(command));
    return true;
}

void MapwrightMenus::onMenuOpening(const UIA::CommandUpdateEventData& data)
{
    // Compares the native menus behind the handles, so it works for any handle to the same menu. A
    // menu other than Edit or View is left unchanged.
    const UIA::DETAIL::NativeMenu* opening =
        data.menu != nullptr ? data.menu->getNativeMenu().get() : nullptr;
    if (opening == nullptr)
        return;
    if (opening == m_aEdit.getNativeMenu().get())
        rebuildEditMenu();
    else if (opening == m_aView.getNativeMenu().get())
        rebuildViewMenu();
}

// A known but disabled command still returns true. It is used up without effect and does not
// travel on to the application's default handling.
bool MapwrightMenus::onCommand(std::uint32_t command)
{
    const bool known =
        command == s_nNewTemplate || command == s_nOpenTemplate || command == s_nImportTemplate ||
        command == s_nExportTemplate || command == s_nMenuPreferences || command == s_nShowAllLabels ||
        command == s_nHelpAbout || command == s_nMenuAbout || isMenuCommandIn(command, s_nFirstController) ||
        isMenuCommandIn(command, s_nFirstEditCommand);
    if (!known)
        return false;
    if (!isEnabled(command))
        return true;
    // May be null here, for instance for About. The branches that use it have passed isEnabled,
    // which requires it for them.
    MainWidget* main = mainWidget();
    if (command == s_nNewTemplate)
        main->createAndAddTemplate();
    else if (command == s_nOpenTemplate)
        m_rApp.openTemplate(true);
    else if (command == s_nImportTemplate)
        m_rApp.openTemplate(false);
    else if (command == s_nExportTemplate)
        main->exportSelection(main->getTemplateList());
    else if (command == s_nMenuPreferences)
        m_rApp.getMainWindow()->showPreferencesDialog();
    else if (command == s_nShowAllLabels)
    {
        // The labels switch and the pictures follow the setting.
        m_rApp.setShowAllLabels(m_rApp.getShowAllLabels() ? 0 : 1);
        // Must follow the change of the setting, because the widget and the rebuilt menu, with its
        // check mark, show the new value.
        main->onLabelVisibilityChanged();
        rebuildViewMenu();
    }
    else if (command == s_nHelpAbout || command == s_nMenuAbout)
        showAbout();
    else if (isMenuCommandIn(command, s_nFirstController))
        m_rApp.chooseController(command - s_nFirstController);
    else
    {
        // The list's command may change the lists: the menu is made anew when it opens next.
        const std::function<void()> action = m_vecEditCommands[command - s_nFirstEditCommand].m_fnAction;
        action();
    }
    return true;
}

namespace
{

/// " " and the service's own version: it is built with the editor, and both programs' version facts name
/// the project's version (the service's start line shows its own). Empty when the editor's are not there.
/// What the service answers to the version request is the version of its message protocol.
std::string serviceOwnVersion()
{
    // The result brings its own leading space, so the caller can append it directly and an absent
    // version leaves no gap.
    std::string version;
    const UIA::AppModule* module = UIA::AppModule::getCurrentModule();
    return module != nullptr && module->getVersionInfo(version) && !version.empty() ? " " + version
                                                                                    : std::string();
}

} // namespace

void MapwrightMenus::showAbout()
{
    const ControllerManager* manager = ControllerManager::getExistingInstance();
    // A missing manager and an unanswered request both give 0, which selects the text without
    // version numbers.
    const std::uint32_t service = manager != nullptr ? manager->getServiceVersion() : 0;
    // The protocol version is unpacked from three bytes, highest first: 0x00010203 reads "1.2.3".
    // Bits above the lowest 24 are ignored.
    std::vector<std::string> lines = {
        "Mapwright " + std::to_string(MapwrightApp::s_nVersionMajor) + "." +
            std::to_string(MapwrightApp::s_nVersionMinor) +
            ", the editor of the controllers' MIDI templates.",
        service != 0 ? "Hubvane" + serviceOwnVersion() + ", the hardware service (message protocol " +
                           std::to_string((service >> 16) & 0xFF) + "." +
                           std::to_string((service >> 8) & 0xFF) + "." + std::to_string(service & 0xFF) + ")."
                     : "Hubvane, the hardware service, did not answer when Mapwright started."};
    m_rApp.showAlert("About Mapwright", lines);
}

} // namespace VX
