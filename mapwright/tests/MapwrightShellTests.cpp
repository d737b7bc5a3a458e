/*
 * Drives the editor's shell inside the test process, without a native window, service or device:
 * menus are opened and chosen as the desktop would do it, and the effects are read from the
 * models, the widgets and the recorded alerts. The fixture builds the application, controllers,
 * window and menus in a fixed order and takes them down from the users to what they use. A file
 * command travels from the menu through the application to the test's file panel, which answers
 * with m_strNextFile, and then to the shown controller's model. Tests that use other models
 * replace the list the fixture asks for. The caption fitting and the service watch are tested
 * alone, with a made-up text width and made-up probes.
 */
#include "vx/gp/FileName.h"
#include "vx/gp/Region.h"
#include "vx/gp/Registry.h"
#include "vx/gp/testing/PreferenceTesting.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerChooser.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/ListBar.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/mapwright/MapwrightMenus.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/PageList.h"
#include "vx/mapwright/PreferenceWidget.h"
#include "vx/mapwright/ServiceWatch.h"
#include "vx/mapwright/SimplePagePanel.h"
#include "vx/mapwright/StatusLine.h"
#include "vx/mapwright/TemplateList.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/mapwright/testing/TestModelController.h"
#include "vx/mapwright/testing/TestPicture.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Lib.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Stack.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/EventData.h"
#include "vx/uia/backend/NativeMenu.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace MapwrightShellTests
{
namespace
{

using VX::ControllerManager;
using VX::MapwrightApp;
using VX::MapwrightMenus;
using VX::Model;
using VX::TESTING::TestModel;
using VX::UIA::DETAIL::NativeMenu;
using VX::UIA::DETAIL::tNativeMenuItem;
using Names = std::vector<std::string>;

/// The editor's application without its start-up, as the module's application: the menu bar's events
/// reach it as in the program.
class ShellApp : public MapwrightApp
{
public:
    // Success without doing anything: the fixture carries out the parts of the start-up it needs,
    // in its own order.
    bool init() override { return true; }
    void deInit(bool) override {}
};

class ShellModule : public VX::UIA::AppModule
{
public:
    bool init() override { return true; }
    // Ends the application the module owns. The fixture holds just a plain pointer to it, so work
    // through m_pApp has to come before this.
    void deInit(bool) override { destroyApplication(); }
};

/// The test picture, unbuilt, that shows its controls' labels on request.
class LabelPicture : public VX::TESTING::TestPicture
{
public:
    explicit LabelPicture(TestModel& model) : TestPicture(model) {}
    // True for every control, which makes the label switch and its menu item active in the tests.
    bool supportsLabelVisibility(const std::string&) const override { return true; }
};

using ShellController = VX::TESTING::TestModelController<LabelPicture>;

std::unique_ptr<VX::IController> makeSingle(unsigned id)
{
    // The second argument is the number of units, matching the count in the binding table below; a
    // mismatch would upset the names with unit numbers that the tests expect.
    return std::make_unique<ShellController>("Single", 1, id);
}
std::unique_ptr<VX::IController> makePair(unsigned id)
{
    return std::make_unique<ShellController>("Pair", 2, id);
}

/// "Single" (index 0), then "Pair" units 1 and 2 (indexes 1, 2).
const std::vector<VX::tControllerModelBinding> s_collModels = {{"Single", 1, &makeSingle},
                                                               {"Pair", 2, &makePair}};

/// The application as the module's, the three controllers, the main window (no native window) with the
/// main widget showing the first controller, and the menu bar installed. Files go through a file panel
/// that answers what the test queues; alerts are recorded.
class ShellTest : public VX::GP::Testing::PreferencesFixture
{
protected:
    // Each step leans on the ones before it: the toolkit and registry come ahead of the module,
    // the application ahead of the controllers whose events it receives, a selected controller
    // ahead of the widgets that show it, and the menus last.
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        // The toolkit (and the foundation library under it) for the window's widgets.
        VX::TWL::Lib::init(0x10000, 69);
        ASSERT_TRUE(VX::GP::Registry::init("Mapwright", "Mapwright"));
        m_pModule = std::make_unique<ShellModule>();
        ASSERT_TRUE(VX::UIA::DETAIL::AppModuleStartup::init());
        auto app = std::make_unique<ShellApp>();
        // Taken before the move, because ownership goes to the module in the next statement.
        m_pApp = app.get();
        ASSERT_TRUE(m_pModule->attachApplication(std::move(app)));
        ControllerManager* manager = ControllerManager::getInstance();
        // models() is virtual. It is asked here and not in a constructor, where a derived
        // fixture's list would not be reached yet.
        manager->addSupportedControllers(models());
        // Connects every unit's model to the application; an arriving or leaving device is acted
        // on when the application handles its queued events.
        for (unsigned i = 0; i < manager->getNumControllers(); ++i)
            manager->getControllerAtIndex(int(i))->getModel()->attachAsynchronousEventListener(m_pApp);
        auto window = std::make_unique<VX::MapwrightWindow>();
        m_pMain = VX::MainWidget::create();
        // Names the pane's own setSize explicitly, so no override of the window class runs. The
        // size gives the layout room although there is no native window.
        window->VX::TWL::Pane::setSize(VX::GP::Point{1000, 700});
        window->setRoot(m_pMain, "MainWidget");
        manager->selectController(0);
        m_pMain->setupControllerWidgets();
        // The window moves into the application next; the pointer stays usable until TearDown
        // attaches a null window.
        m_pWindow = window.get();
        m_pApp->attachMainWindow(std::move(window));
        // An alert is kept as one string, "title: line | line", so tests can compare it whole.
        m_pApp->setAlert([this](const std::string& title, const Names& lines)
                         { m_vecAlerts.push_back(title + ": " + join(lines)); });
        // Stands in for the desktop's file dialog. The call is recorded before the answer is
        // decided, so a cancelled panel leaves its entry too.
        m_pApp->setFilePanel(
            [this](int action, const std::string& caption, Model&, const VX::GP::FileName&,
                   VX::GP::FileName& file)
            {
                m_vecPanels.push_back(std::to_string(action) + " " + caption);
                // An empty name plays the user who cancels: the command gets false and no file.
                if (m_strNextFile.empty())
                    return false;
                // The tests keep POSIX paths, while the file name class is built from the HFS form
                // here.
                file = VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(m_strNextFile));
                return true;
            });
        m_pApp->installMenus();
    }
    /// The controllers of the window: the test's own models unless a test names others.
    virtual const std::vector<VX::tControllerModelBinding>& models() const { return s_collModels; }

    void TearDown() override
    {
        // The test's own reference to the main widget goes first, so that it does not outlive the
        // window and the controllers. Then follow the window, the controllers, the module with its
        // application, and the toolkit.
        if (m_pMain)
            m_pMain.reset();
        m_pApp->attachMainWindow(nullptr);
        ControllerManager::releaseInstance();
        VX::UIA::DETAIL::AppModuleStartup::deInit();
        m_pModule.reset();
        VX::TWL::Lib::deInit();
        PreferencesFixture::TearDown();
    }

    // Puts " | " between the lines: {"a", "b"} becomes "a | b", and no lines give an empty string.
    static std::string join(const Names& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += (text.empty() ? "" : " | ") + line;
        return text;
    }
    Model& model(unsigned index) const
    {
        // The index is the position in the manager's list: for the standard models 0 is "Single",
        // 1 and 2 are the "Pair" units. It must be in range, as the result is dereferenced at
        // once.
        return *ControllerManager::getInstance()->getControllerAtIndex(int(index))->getModel();
    }

    /// The menu bar's item at the path ("Edit/Duplicate Template"), opened as the desktop opens menus:
    /// each menu announced (1202), then the item asked whether it is enabled (1201). Null when there is
    /// none; `enabled` tells its state.
    struct tFound
    {
        // Sharing ownership keeps the menu alive for a later itemClicked(), even after the walk
        // that found it has ended.
        std::shared_ptr<NativeMenu> m_pMenu;
        std::size_t m_nIndex = 0;
        bool m_bEnabled = false;
    };
    // Walks one menu level per round. For "Edit/Duplicate Template" the first round opens the bar,
    // finds "Edit" and steps into its submenu; the second opens that, finds the item and, as no
    // slash is left, asks for its state and returns.
    tFound find(const std::string& path) const
    {
        std::shared_ptr<NativeMenu> menu = m_pApp->getMenus()->getMenuBar().getNativeMenu();
        std::string rest = path;
        while (menu)
        {
            const std::size_t slash = rest.find('/');
            // Without a slash the position is npos, and substr then takes the whole rest.
            const std::string title = rest.substr(0, slash);
            // Announced before the search, so that the titles and checks compared are those of the
            // freshly opened menu.
            menu->willOpen();
            std::size_t index = 0;
            while (index < menu->getItemCount() && menu->getItem(index).title != title)
                ++index;
            // An unknown title ends the walk with an empty result, whose null menu callers have to
            // check.
            if (index == menu->getItemCount())
                return {};
            if (slash == std::string::npos)
                return tFound{menu, index, menu->validateItem(index)};
            rest = rest.substr(slash + 1);
            // An item without a submenu gives null here, which ends the loop: a path that goes on
            // below a plain command is not found.
            menu = menu->getItem(index).submenu;
        }
        return {};
    }
    /// Chooses the item as a user does: only an enabled one. False when it is missing or disabled.
    bool choose(const std::string& path)
    {
        const tFound found = find(path);
        // A click is sent only after this check; itemClicked() itself is not relied on to refuse a
        // disabled item.
        if (!found.m_pMenu || !found.m_bEnabled)
            return false;
        found.m_pMenu->itemClicked(found.m_nIndex);
        return true;
    }
    /// The titles of a menu of the bar after it opened, a checked item with "[x] " before it.
    Names titles(const std::string& menuTitle) const
    {
        const tFound found = find(menuTitle);
        Names names;
        if (!found.m_pMenu)
            return names;
        // find() has opened the bar but not the menu itself, so that is opened here before its
        // items are read. The title must name an entry that has a submenu.
        const std::shared_ptr<NativeMenu> menu = found.m_pMenu->getItem(found.m_nIndex).submenu;
        menu->willOpen();
        for (std::size_t i = 0; i < menu->getItemCount(); ++i)
        {
            const tNativeMenuItem& item = menu->getItem(i);
            if (item.kind == tNativeMenuItem::eKind::eSeparator)
                names.push_back("-");
            else
                names.push_back((item.checked ? "[x] " : "") + item.title);
        }
        return names;
    }
    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_aFiles.file(name);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a command opens it. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The process id in the prefix keeps test programs running at the same time off each other's
    // ports.
    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX",
                                         ("mwshell" + std::to_string(::getpid())).c_str()};
    // A path where no program is: the editor cannot bring up a real service, and the About test
    // relies on getting no answer.
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    VX::GP::Testing::TempFolder m_aFiles;
    std::unique_ptr<ShellModule> m_pModule;
    ShellApp* m_pApp = nullptr;
    VX::MapwrightWindow* m_pWindow = nullptr;
    std::shared_ptr<VX::MainWidget> m_pMain;
    Names m_vecAlerts;
    Names m_vecPanels;
    // Stays set until a test changes it, so several commands in a row can work on the same file.
    std::string m_strNextFile;
};

} // namespace

TEST_F(ShellTest, TheMenuBarHoldsFileEditViewAndHelpWithTheirShortcuts)
{
    const std::shared_ptr<NativeMenu> bar = m_pApp->getMenus()->getMenuBar().getNativeMenu();
    Names menus;
    for (std::size_t i = 0; i < bar->getItemCount(); ++i)
        menus.push_back(bar->getItem(i).title);
    EXPECT_EQ(menus, (Names{"File", "Edit", "View", "Help"}));
    // Compares the whole menu, with order and separators, so an added, moved or renamed item shows
    // up here.
    EXPECT_EQ(titles("File"), (Names{"New Template", "Open Template...", "Import Into Current Template...",
                                     "Export Template...", "-", "Preferences...", "-", "Quit Mapwright"}));
    EXPECT_EQ(titles("Help"), Names{"About Mapwright"});
    // GNOME's keys: Ctrl+N, Ctrl+O, Ctrl+E, Ctrl+comma, Ctrl+Q.
    const auto key = [&](const std::string& path)
    { return find(path).m_pMenu->getItem(find(path).m_nIndex).key; };
    EXPECT_EQ(key("File/New Template").keyval, std::uint32_t('n'));
    EXPECT_EQ(key("File/Open Template...").keyval, std::uint32_t('o'));
    EXPECT_EQ(key("File/Export Template...").keyval, std::uint32_t('e'));
    EXPECT_EQ(key("File/Preferences...").keyval, std::uint32_t(','));
    EXPECT_EQ(key("File/Quit Mapwright").keyval, std::uint32_t('q'));
    EXPECT_EQ(key("File/Preferences...").mask, VX::UIA::DETAIL::tKeyEquivalent::s_nMaskCtrl);
}

TEST_F(ShellTest, FileCommandsAddOpenImportAndExportTemplatesOfTheShownController)
{
    Model& shown = model(0);
    // The counts below build on this: one template at the start, two after New, three after Open,
    // and still three after Import.
    ASSERT_EQ(shown.getNumTemplates(), 1u);
    ASSERT_TRUE(choose("File/New Template"));
    EXPECT_EQ(shown.getNumTemplates(), 2u);

    // Export writes the selected template; Open reads it back as a new template, Import into the current.
    shown.setTemplateName(shown.getCurrentTemplateIndex(), "Exported");
    // The name was set in the model directly; this brings the template list up to date with it
    // before the export.
    m_pMain->updateTemplatePanel(false);
    // One path for three commands: the export writes the file that Open and Import then read.
    m_strNextFile = m_aFiles.file("exported.mwt0");
    ASSERT_TRUE(choose("File/Export Template..."));
    ASSERT_TRUE(std::ifstream(m_strNextFile).good()) << "the export wrote the file";
    ASSERT_TRUE(choose("File/Open Template..."));
    EXPECT_EQ(shown.getNumTemplates(), 3u);
    ASSERT_TRUE(choose("File/Import Into Current Template..."));
    EXPECT_EQ(shown.getNumTemplates(), 3u);
    // The number in front is the action handed to the panel: 1 when saving, 0 when opening.
    EXPECT_EQ(m_vecPanels, (Names{"1 Save template", "0 Open template", "0 Import into current template"}));
    // The import says what it did.
    EXPECT_EQ(m_vecAlerts, Names{"Template imported: " + m_strNextFile +
                                 " | Its assignments and pages now make up the template \"exported\"."});
}

TEST_F(ShellTest, ExportIsEnabledOnlyWhileATemplateIsSelected)
{
    EXPECT_TRUE(find("File/Export Template...").m_bEnabled);
    // Empties the list's selection while the model keeps its current template; the command's state
    // follows the list.
    m_pMain->getTemplateList()->editingSelection.clear();
    EXPECT_FALSE(find("File/Export Template...").m_bEnabled);
    EXPECT_FALSE(choose("File/Export Template..."));
    // The refused choice must not have reached the file panel.
    EXPECT_EQ(m_vecPanels, Names{}) << "nothing asked";
    EXPECT_TRUE(find("File/New Template").m_bEnabled);
}

TEST_F(ShellTest, PreferencesOpenFromTheMenuOnTheShownConnectedControllersTab)
{
    std::vector<int> shownTabs;
    // Replaces the dialog's own event loop. The function runs while the dialog counts as open, so
    // the selected tab and the disabled command can be looked at from inside it.
    m_pWindow->setModalRunner(
        [&](VX::TWL::Dialog&, const VX::UIA::Dialog::CreateData&)
        {
            // Records the position of the selected tab button. Two openings with one selected tab
            // each give two entries.
            const auto& buttons = m_pWindow->getPreferenceWidget()->getTabButtons();
            for (std::size_t k = 0; k < buttons.size(); ++k)
                if (buttons[k]->isSelected())
                    shownTabs.push_back(int(k));
            // While it is open, the command is off: one dialog at a time.
            EXPECT_FALSE(find("File/Preferences...").m_bEnabled);
            return true;
        });
    ASSERT_TRUE(choose("File/Preferences..."));
    // The shown controller's device is away: its tab is not active, "General" shows.
    model(2).setDeviceAvailable(true);
    // The controller has to be both available and selected for its tab to be chosen on opening.
    ControllerManager::getInstance()->selectController(2);
    ASSERT_TRUE(choose("File/Preferences..."));
    // Tab 0 is "General" and the controllers follow it, so the controller with index 2 has tab 3.
    EXPECT_EQ(shownTabs, (std::vector<int>{0, 3})) << "General, then the second Pair unit's tab";
}

TEST_F(ShellTest, ViewListsEveryControllerCheckedWhileConnectedAndShowsTheChosenOne)
{
    model(1).setDeviceAvailable(true);
    // Just the unit made available carries the check. "Single" has one unit and shows no number,
    // while the units of "Pair" are told apart by theirs.
    EXPECT_EQ(titles("View"), (Names{"Show All Labels", "-", "Single", "[x] Pair - 1", "Pair - 2"}));
    // A controller that is not connected can be chosen as well; the check mark tells of the
    // connection, not of the selection.
    ASSERT_TRUE(choose("View/Pair - 2"));
    EXPECT_EQ(ControllerManager::getInstance()->getSelectedControllerIndex(), 2);
    // Selecting must also change the picture: the one shown has to be the very object kept for the
    // selected controller.
    EXPECT_EQ(m_pMain->getShownPicture(),
              m_pMain->getPictureOf(ControllerManager::getInstance()->getSelectedController()));
    // The chooser names it, the status line says it is not connected.
    m_pApp->updateShellState();
    EXPECT_EQ(m_pMain->getControllerChooser()->getButton()->getText(), "Pair - 2");
    // Searches for a part of the text, since the status line holds other messages too.
    EXPECT_NE(m_pMain->getStatusLine()->getText().find("Shown: Pair - 2, not connected."), std::string::npos)
        << m_pMain->getStatusLine()->getText();
}

TEST_F(ShellTest, ShowAllLabelsIsACheckItemEnabledWhileThePictureShowsLabels)
{
    // A precondition: the switch is active because LabelPicture reports support for labels.
    ASSERT_TRUE(m_pMain->getShowLabelsSwitch()->isActive());
    EXPECT_TRUE(find("View/Show All Labels").m_bEnabled);
    // The starting state is read and not assumed, so the test holds with either default.
    const bool before = m_pApp->getShowAllLabels();
    ASSERT_TRUE(choose("View/Show All Labels"));
    EXPECT_NE(m_pApp->getShowAllLabels(), before);
    // The state has flipped: if labels were shown before, the item is now unchecked and the
    // expected text has no mark.
    EXPECT_EQ(titles("View").front(), std::string(before ? "" : "[x] ") + "Show All Labels");
    EXPECT_EQ(m_pMain->getShowLabelsSwitch()->getValue(), before ? 0 : 1) << "the switch follows";
}

TEST_F(ShellTest, EditOffersTheListsCommandsAndCarriesThemOut)
{
    const Names edit = titles("Edit");
    ASSERT_FALSE(edit.empty());
    EXPECT_NE(std::find(edit.begin(), edit.end(), "Duplicate Template"), edit.end()) << join(edit);
    EXPECT_NE(std::find(edit.begin(), edit.end(), "Delete Template"), edit.end()) << join(edit);
    ASSERT_TRUE(choose("Edit/Duplicate Template"));
    EXPECT_EQ(model(0).getNumTemplates(), 2u);
    // Deleting the only template is not offered; with two it is.
    m_pMain->getTemplateList()->editingSelection = {1};
    ASSERT_TRUE(choose("Edit/Delete Template"));
    EXPECT_EQ(model(0).getNumTemplates(), 1u);
    // Back at one template, the command has to be off again.
    EXPECT_FALSE(find("Edit/Delete Template").m_bEnabled);
}

// Rename is the lists' in-place editing of the current template's or page's name, as a double click starts
// it: the list's tab comes up and a current row out of view is scrolled to before its editing starts, so
// that the edit holds that template's name and the new name goes to it.
TEST_F(ShellTest, RenameEditsTheNameOfTheCurrentTemplateOrPageInItsRowBroughtIntoView)
{
    Model& shown = model(0);
    // Adds 39 templates to the existing "Template 1". The name's number is one above the index, so
    // index 37 is "Template 38".
    for (int i = 2; i <= 40; ++i)
        shown.addTemplate("Template " + std::to_string(i));
    shown.selectTemplate(37);
    const auto& list = m_pMain->getTemplateList();
    // Runs the window's pending layout, in which the list places its row widgets. Without it the
    // checks would see the rows from before the last change.
    const auto align = [this]
    {
        VX::GP::Region dirty;
        m_pWindow->update(dirty);
    };
    // Begins on another tab, so that Rename has to bring up the templates tab by itself.
    m_pMain->selectInspectorTab(VX::MainWidget::eTabAssign, m_pMain->getInspectorTabs());
    align();
    // Scrolling to the top moves row 37 out of view, which the next check confirms by its missing
    // row widget.
    list->getScrollbar()->setValue(0, true);
    align();
    ASSERT_EQ(list->rowWidgetOf(37), nullptr) << "the current template is out of view";

    ASSERT_TRUE(find("Edit/Rename Template...").m_bEnabled);
    ASSERT_TRUE(choose("Edit/Rename Template..."));
    // The row exists and takes the keyboard after this layout, not yet when the command returns.
    align();
    EXPECT_EQ(m_pMain->getInspectorTabStack()->getTopIndex(), int(VX::MainWidget::eTabTemplates));
    // Row widgets come as a general type; the cast reaches the name's edit field and gives null
    // for any other kind of row.
    auto* row = dynamic_cast<VX::IListSupport::ListBar*>(list->rowWidgetOf(37));
    ASSERT_NE(row, nullptr) << "the row came into view";
    EXPECT_EQ(row->rightEdit->getText(), "Template 38");
    EXPECT_TRUE(row->rightEdit->isEnabled());
    EXPECT_EQ(m_pWindow->getInputWidget(), row->rightEdit.get()) << "the keyboard types into the name";
    // Another alignment leaves the editing alone.
    list->setAlign();
    align();
    // Checks that a repeated layout neither ends the editing nor moves the keyboard elsewhere.
    EXPECT_EQ(m_pWindow->getInputWidget(), row->rightEdit.get());

    row->rightEdit->setText("Renamed", false);
    // Taking the keyboard away from the field ends the editing, and this is what carries the typed
    // name into the model.
    m_pWindow->resetInput();
    EXPECT_EQ(shown.getTemplateName(37), "Renamed");
    // Index 0 was at the top of the view when Rename was chosen; its unchanged name shows that the
    // edit did not land on a visible row.
    EXPECT_EQ(shown.getTemplateName(0), "Template 1");

    // A page of the shown set the same way, on the Pages tab.
    const std::shared_ptr<VX::IListSupport::tSimplePagePanel> pages = m_pMain->pagePanels.at(0).lock();
    ASSERT_NE(pages, nullptr);
    // Noted before the command, so that the checks stay on the page that was current when the
    // renaming began.
    const unsigned long current = pages->pageList->selectedPage;
    ASSERT_TRUE(choose("Edit/Rename Page (Pages)..."));
    align();
    EXPECT_EQ(m_pMain->getInspectorTabStack()->getTopIndex(), int(VX::MainWidget::eTabPages));
    auto* pageRow = dynamic_cast<VX::IListSupport::ListBar*>(pages->pageList->rowWidgetOf(int(current)));
    ASSERT_NE(pageRow, nullptr);
    EXPECT_EQ(m_pWindow->getInputWidget(), pageRow->rightEdit.get());
    pageRow->rightEdit->setText("Page renamed", false);
    m_pWindow->resetInput();
    // Another layout after the editing, before the list's own copy of the names is read.
    align();
    EXPECT_EQ(pages->pageList->pageNames.at(current), "Page renamed");
}

TEST_F(ShellTest, AboutNamesTheEditorsVersionAndThatTheServiceDidNotAnswer)
{
    ASSERT_TRUE(choose("Help/About Mapwright"));
    // Checked with ASSERT because the lines below index the first alert.
    ASSERT_EQ(m_vecAlerts.size(), 1u);
    EXPECT_NE(m_vecAlerts[0].find("About Mapwright: Mapwright 2.1"), std::string::npos) << m_vecAlerts[0];
    // No service runs under this test's port prefix, so the question for its version gets no
    // reply.
    EXPECT_NE(m_vecAlerts[0].find("did not answer"), std::string::npos) << m_vecAlerts[0];
}

TEST_F(ShellTest, QuitFromTheMenuEndsTheApplication)
{
    EXPECT_FALSE(m_pApp->getQuitFlag());
    ASSERT_TRUE(choose("File/Quit Mapwright"));
    EXPECT_TRUE(m_pApp->getQuitFlag());
}

// Files that are not readable templates of the shown controller: an alert naming the file and the
// reason, the template list unchanged.
TEST_F(ShellTest, AFileThatIsNoTemplateOfTheShownControllerBringsAnAlertAndChangesNothing)
{
    // A complete, readable template. Cut in half it is the first bad case, and whole it is the
    // counter-check at the end.
    const std::string good =
        "<vx-controller-midi-map version='1'><midi-map type='TestDevice' name='T'><controls>"
        "<pedal id='Pedal'><controller>20</controller></pedal></controls></midi-map>"
        "</vx-controller-midi-map>";
    struct tCase
    {
        const char* m_szFile;
        std::string m_strBytes;
        const char* m_szReason;
    };
    // The binary case passes its length, 18, explicitly: it contains zero bytes, and a plain C
    // string would end after the first 8. The cases cover different stages of reading, from files
    // that are no readable XML through a foreign device type and an unsupported version to single
    // values out of range or not numeric.
    const tCase cases[] = {
        {"cut.mwt0", good.substr(0, good.size() / 2), "cut short"},
        {"malformed.mwt0", "<vx-controller-midi-map version='1'><midi-map></pages></midi-map>",
         "not well-formed"},
        {"binary.mwt0", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0", 18), "binary"},
        {"other.mwt0",
         "<vx-controller-midi-map version='1'><midi-map type='OtherDevice'/></vx-controller-midi-map>",
         "\"OtherDevice\""},
        {"future.mwt0",
         "<vx-controller-midi-map version='7'><midi-map type='TestDevice'/></vx-controller-midi-map>",
         "unsupported version 7"},
        {"cc300.mwt0",
         "<vx-controller-midi-map version='1'><midi-map type='TestDevice'><controls><pedal "
         "id='Pedal'><controller>300</controller></pedal></controls></midi-map></vx-controller-midi-map>",
         "<controller> at byte"},
        {"text.mwt0",
         "<vx-controller-midi-map version='1'><midi-map type='TestDevice'><controls><pedal "
         "id='Pedal'><controller>abc</controller></pedal></controls></midi-map></vx-controller-midi-map>",
         "\"abc\" is not a MIDI number"},
        {"channel.mwt0",
         "<vx-controller-midi-map version='1'><midi-map type='TestDevice'><controls><pedal "
         "id='Pedal'><channel>16</channel></pedal></controls></midi-map></vx-controller-midi-map>",
         "channels 1-16"},
    };
    Model& shown = model(0);
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.m_szFile);
        // Emptied for each case, so that exactly one alert belongs to it.
        m_vecAlerts.clear();
        // Taken anew in each round: the comparison is with the count just before this file, not
        // with a fixed number.
        const unsigned long before = shown.getNumTemplates();
        m_strNextFile = writeFile(c.m_szFile, c.m_strBytes);
        ASSERT_TRUE(choose("File/Open Template..."));
        EXPECT_EQ(shown.getNumTemplates(), before) << "nothing added";
        ASSERT_EQ(m_vecAlerts.size(), 1u);
        // The alert must start its text with the full path, directly after the title.
        EXPECT_NE(m_vecAlerts[0].find("The template cannot be opened: " + m_strNextFile), std::string::npos)
            << m_vecAlerts[0];
        EXPECT_NE(m_vecAlerts[0].find(c.m_szReason), std::string::npos) << m_vecAlerts[0];
    }
    // The same template whole is read.
    m_vecAlerts.clear();
    // Shows that the refusals above come from the defects in the files and not from the common
    // wrapper around them.
    m_strNextFile = writeFile("good.mwt0", good);
    ASSERT_TRUE(choose("File/Open Template..."));
    EXPECT_EQ(m_vecAlerts, Names{});
}

// The test's models share one template type, as the Pipsa's and the Grovelle Controller's do: a file of
// another type names the model it was opened for, whichever of them is shown, and the alert's trace line
// keeps its sentences apart.
TEST_F(ShellTest, AFileOfAnotherTypeNamesTheShownModelAndTheTraceKeepsTheSentencesApart)
{
    struct tShown
    {
        unsigned m_nIndex;
        const char* m_szName;
    };
    // The first controller is deliberately not the first case: a message that always named the
    // controller at index 0 would fail at once. Both "Pair" units are named without their number.
    for (const tShown& shown : {tShown{1, "Pair"}, tShown{0, "Single"}, tShown{2, "Pair"}})
    {
        SCOPED_TRACE(shown.m_nIndex);
        ControllerManager::getInstance()->selectController(shown.m_nIndex);
        m_vecAlerts.clear();
        // Written anew in each round under the same name, as the path is part of the expected
        // texts.
        m_strNextFile = writeFile(
            "other.mwt0",
            "<vx-controller-midi-map version='1'><midi-map type='OtherDevice'/></vx-controller-midi-map>");
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(choose("File/Open Template..."));
        // The capture encloses just the command, so the text holds what opening this file has
        // traced.
        const std::string traced = ::testing::internal::GetCapturedStderr();
        const std::string reason =
            std::string("the file holds a template for \"OtherDevice\", not the ") + shown.m_szName;
        // The whole list is compared: one alert, made of the path, the reason and the assurance,
        // joined by " | ".
        EXPECT_EQ(m_vecAlerts, Names{"The template cannot be opened: " +
                                     join({m_strNextFile, reason, "Nothing was changed."})});
        // In the trace the same three parts are separated by a full stop and a space, and the line
        // ends with a newline.
        const std::string line = "Mapwright: The template cannot be opened: " + m_strNextFile + ". " +
                                 reason + ". Nothing was changed.\n";
        EXPECT_NE(traced.find(line), std::string::npos) << traced;
    }
}

/// The shell over the editor's own Grovelle Controller, Pipsa and Pipsa MK2: the first two's templates
/// are of one type.
class GrovelleShellTest : public ShellTest
{
protected:
    const std::vector<VX::tControllerModelBinding>& models() const override
    {
        // Built once, on the first call, and kept for the whole run, because a reference to it is
        // returned.
        static const std::vector<VX::tControllerModelBinding> s_collGrovelles = []
        {
            std::vector<VX::tControllerModelBinding> rows;
            // The outer loop goes over the names, so the indexes follow this list whatever the
            // order of the editor's own table: 0 Grovelle Controller, 1 Pipsa, 2 Pipsa MK2.
            for (const char* name : {"Grovelle Controller", "Grovelle Pipsa", "Grovelle Pipsa MK2"})
                for (const VX::tControllerModelBinding& row : VX::getControllerModelBindings())
                    if (std::string(row.m_szName) == name)
                        rows.push_back(row);
            return rows;
        }();
        return s_collGrovelles;
    }
};

TEST_F(GrovelleShellTest, ThePipsaMK2sTemplateOpenedForThePipsaNamesBoth)
{
    // A name not found in the editor's table would be left out silently and shift the indexes, so
    // the count is checked first.
    ASSERT_EQ(ControllerManager::getInstance()->getNumControllers(), 3u);
    // The case rests on this: with one type shared by two controllers, the type name alone does
    // not tell which of them the file was opened for.
    ASSERT_EQ(model(0).getMap()->getCurMapUnlocked()->getTypeName(),
              model(1).getMap()->getCurMapUnlocked()->getTypeName())
        << "the Pipsa's templates are of the Grovelle Controller's type";
    m_strNextFile = m_aFiles.file("pipsa-mk2.mwt");
    // Saves through the model itself, so the MK2 need not be selected and no file panel is asked.
    ASSERT_TRUE(
        model(2).saveTemplateAtIndexAs(0, VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(m_strNextFile))));
    ControllerManager::getInstance()->selectController(1);
    m_vecAlerts.clear();
    ASSERT_TRUE(choose("File/Open Template..."));
    ASSERT_EQ(m_vecAlerts.size(), 1u);
    // The separator at the end belongs to the search: it makes sure that the name stops after
    // "Pipsa" and is not followed by "MK2".
    EXPECT_NE(m_vecAlerts[0].find("holds a template for the Grovelle Pipsa MK2, not the Grovelle Pipsa |"),
              std::string::npos)
        << m_vecAlerts[0];
}

TEST_F(ShellTest, AnArrivingDeviceIsAnnouncedAndShownOnlyWhenNothingConnectedOrChosenIsShown)
{
    auto* manager = ControllerManager::getInstance();
    // The change of the device is queued for the application, which acts on it when it handles its
    // hardware events; without that second call nothing would be selected or announced.
    const auto arrive = [&](unsigned index)
    {
        model(index).deviceChanged(true);
        m_pApp->handleHWEvents();
    };
    // The start shows the first controller, not connected: the arriving Pair unit takes its place.
    arrive(1);
    EXPECT_EQ(manager->getSelectedControllerIndex(), 1);
    EXPECT_EQ(m_pApp->getAnnouncement(), "Pair - 1 was connected.");
    EXPECT_NE(m_pMain->getStatusLine()->getText().find("Pair - 1 was connected."), std::string::npos);
    // A connected one shown stays.
    arrive(2);
    // The announcement comes for every arrival, while the selection moves only in the case above.
    EXPECT_EQ(manager->getSelectedControllerIndex(), 1);
    EXPECT_EQ(m_pApp->getAnnouncement(), "Pair - 2 was connected.");
    // Chosen by hand, an unconnected one stays too.
    m_pApp->chooseController(0);
    // The unit has to leave first, and the application has to handle that, so that its return is a
    // new arrival.
    model(1).deviceChanged(false);
    m_pApp->handleHWEvents();
    arrive(1);
    EXPECT_EQ(manager->getSelectedControllerIndex(), 0);
    EXPECT_EQ(m_pApp->getAnnouncement(), "Pair - 1 was connected.");
    // Connected units carry the mark after their name. The selected "Single" has none, as being
    // shown does not make it connected.
    EXPECT_EQ(VX::ControllerChooser::makeEntries(*manager),
              (Names{"Single", "Pair - 1  (connected)", "Pair - 2  (connected)"}));
}

// The chooser's caption in a button too narrow for it: the name gives way, the connected state stays.
TEST(ControllerChooserCaption, ALongNameIsShortenedAndTheStateKept)
{
    // Every character 7 pixels wide, the ellipsis too.
    const auto width = [](const std::string& text)
    {
        int count = 0;
        for (const char c : text)
            count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        return count * 7;
    };
    const std::string mark = VX::ControllerChooser::s_strConnectedMark;
    struct tCase
    {
        std::string m_strCaption;
        int m_nRoom;
        std::string m_strShown;
    };
    // The name has 23 characters, the shortened state with its space 12, the ellipsis 1. A room of
    // 30 leaves 30 - 12 - 1 = 17 for the name, "Grovelle Controll". A room of 22 leaves 9, whose
    // last is the space that is dropped. With room for 5 the name vanishes altogether, yet the
    // state still stands, although it is wider than the button.
    const tCase cases[] = {
        {"Grovelle Controller MK2" + mark, 36 * 7, "Grovelle Controller MK2" + mark},
        {"Grovelle Controller MK2" + mark, 30 * 7, "Grovelle Controll\u2026 (connected)"},
        {"Grovelle Controller MK2" + mark, 23 * 7, "Grovelle C\u2026 (connected)"},
        // No space left before the ellipsis.
        {"Grovelle Controller MK2" + mark, 22 * 7, "Grovelle\u2026 (connected)"},
        {"Grovelle Controller MK2" + mark, 5 * 7, "\u2026 (connected)"},
        {"Grovelle Controller MK2", 12 * 7, "Grovelle Co\u2026"},
        // A name of several bytes a character is cut between characters.
        {"Zentro \u00c4\u00d6\u00dc" + mark, 21 * 7, "Zentro \u00c4\u2026 (connected)"},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.m_strCaption + " in " + std::to_string(c.m_nRoom));
        // The width function is passed in, so the fitting is tested without a font or a display.
        EXPECT_EQ(VX::ControllerChooser::fitCaption(c.m_strCaption, c.m_nRoom, width), c.m_strShown);
    }
}

// The service's state: each change said once; what the editor does about a missing service.
TEST(ServiceWatchTest, StatesFollowTheServiceAndEachChangeIsCountedOnce)
{
    // The probes capture these flags by reference: the test changes the service's condition
    // between two checks by setting them.
    bool answers = false;
    bool runs = false;
    bool startWorks = true;
    int starts = 0;
    // The three functions tell whether the service answers, tell whether its process runs, and
    // start it. A start that works sets only "runs", so the service is up but still silent.
    VX::ServiceWatch watch(VX::ServiceWatch::tProbe{[&] { return answers; }, [&] { return runs; },
                                                    [&]
                                                    {
                                                        ++starts;
                                                        runs = startWorks;
                                                    }});
    EXPECT_EQ(watch.check(), VX::ServiceWatch::eStarting) << "started, not answering yet";
    EXPECT_EQ(starts, 1);
    // The process runs now, so the watch waits for it and does not start another.
    EXPECT_EQ(watch.check(), VX::ServiceWatch::eNotAnswering) << "runs: no second start";
    EXPECT_EQ(starts, 1);
    answers = true;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(watch.check(), VX::ServiceWatch::eAnswering);
    // Counted are the moves to starting, to not answering and to answering; the four further
    // checks add nothing.
    EXPECT_EQ(watch.getChangeCount(), 3u) << "repeated checks of one state change nothing";
    // Killed: gone, and the program cannot be started.
    answers = false;
    runs = false;
    startWorks = false;
    EXPECT_EQ(watch.check(), VX::ServiceWatch::eCannotStart);
    EXPECT_EQ(watch.check(), VX::ServiceWatch::eCannotStart);
    // One start at the beginning and one for each of the two checks since the service was lost.
    EXPECT_EQ(starts, 3) << "tried again on each check";
    // The three from before, then starting and cannot start. The second failed attempt passes
    // through no new state.
    EXPECT_EQ(watch.getChangeCount(), 5u) << "gone (starting it), then cannot start; said once";
    // Only leaving the answering state counts as a loss; the silence before the first answer does
    // not.
    EXPECT_EQ(watch.getLossCount(), 1u);
    // Killed and back within the start's own wait: the loss is said and the status line keeps it.
    std::vector<int> seen;
    // The start function refers to the watch being constructed. That is allowed because it is
    // called from check(), after the construction has finished.
    VX::ServiceWatch quick(VX::ServiceWatch::tProbe{[&] { return answers; }, [&] { return runs; },
                                                    [&]
                                                    {
                                                        seen.push_back(quick.getState());
                                                        // The service answers before the start returns, so a
                                                        // single check sees both the loss and the recovery.
                                                        answers = true;
                                                    }});
    answers = true;
    ASSERT_EQ(quick.check(), VX::ServiceWatch::eAnswering);
    // Before a loss the status text is the plain description; the comparison further down shows
    // what a loss adds to it.
    EXPECT_EQ(quick.describeForStatus(), VX::ServiceWatch::describe(VX::ServiceWatch::eAnswering));
    answers = false;
    // This one call goes from answering to starting and back. Its result alone hides the loss,
    // which is why the states seen and the count are checked next.
    EXPECT_EQ(quick.check(), VX::ServiceWatch::eAnswering);
    EXPECT_EQ(seen, std::vector<int>{VX::ServiceWatch::eStarting}) << "said gone before the start";
    // The first answer, the move to starting and the return to answering.
    EXPECT_EQ(quick.getChangeCount(), 3u);
    EXPECT_NE(quick.describeForStatus().find("stopped answering once and was started again"),
              std::string::npos)
        << quick.describeForStatus();
    // These texts are what the user reads, so they have to say that the editor is acting on the
    // missing service.
    EXPECT_NE(VX::ServiceWatch::describe(VX::ServiceWatch::eCannotStart).find("retrying"), std::string::npos);
    EXPECT_NE(VX::ServiceWatch::describe(VX::ServiceWatch::eStarting).find("starting it"), std::string::npos);
}

} // namespace MapwrightShellTests
