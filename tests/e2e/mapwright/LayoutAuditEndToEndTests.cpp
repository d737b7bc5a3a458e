// The layout audit of the editor's windows outside the controller pictures, in the project's skin, on the
// real service with every controller: the main window at its default size and at 1600 x 1000 with each
// controller shown (each device section), each inspector tab, the "Assign" tab with a control of each kind
// selected (each of its actions); the alerts over the main window (the about text, a template that cannot
// be read); the device-conflict dialog in each of its modes; the preferences dialog with its "General"
// page and every controller's device page. What lies inside a controller picture is audited with the
// pictures.
#include "EditorEndToEndFixture.h"

#include "vx/gp/FileName.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/IMultiInstanceDialog.h"
#include "vx/mapwright/MapwrightMenus.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/PreferenceWidget.h"
#include "vx/twl/Button.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Stack.h"
#include "vx/twl/Window.h"
#include "vx/uia/testing/PngEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace LayoutAuditEndToEndTests
{
namespace
{

using VX::TESTING::tLayoutFault;

/// The window sizes every view is looked at in: the main window's default and a large screen's.
const VX::GP::Point s_aViewSizes[] = {{1000, 700}, {1600, 1000}};
/// The main window is also looked at at the least size a user can shrink it to.
const VX::GP::Point s_aMainWindowSizes[] = {
    s_aViewSizes[0], s_aViewSizes[1], {VX::MapwrightWindow::s_nMinWidth, VX::MapwrightWindow::s_nMinHeight}};

/// The main window's pane, which can also show another view (a dialog's content) as its root.
class AuditRig : public EditorEndToEnd::MainWindowRig
{
public:
    /// `view` as the pane's root at `size`, painted until settled.
    void show(const std::shared_ptr<VX::TWL::Widget>& view, const char* name, VX::GP::Point size)
    {
        m_pPane->setRoot(view, name);
        resize(size);
    }
    /// The main widget as the root again at `size`.
    void showMain(VX::GP::Point size) { show(main().shared_from_this(), "MainWidget", size); }
    /// The faults of the root `view` and, with `paint`, of the whole paint, each path led by `name`; the
    /// insides of `leftOut` are not looked at, the children of `scrolling` may reach beyond it.
    std::vector<tLayoutFault> audit(const VX::TWL::Widget& view, const std::string& name,
                                    const std::vector<const VX::TWL::Widget*>& leftOut,
                                    const std::vector<const VX::TWL::Widget*>& scrolling, bool paint = true)
    {
        VX::TESTING::LayoutAudit audit(*manager().getStyleSheetManager());
        for (const VX::TWL::Widget* widget : leftOut)
            audit.leaveOutInside(*widget);
        for (const VX::TWL::Widget* widget : scrolling)
            audit.scrollsInside(*widget);
        std::vector<tLayoutFault> faults = audit.auditTree(view);
        if (paint)
            for (tLayoutFault& fault : VX::TESTING::LayoutAudit::auditPaint(picture()))
                faults.push_back(std::move(fault));
        for (tLayoutFault& fault : faults)
            fault.path = name + ": " + fault.path;
        return faults;
    }
    /// The last paint as "<name>.png" in the test artefacts' layout folder, for a person to look at.
    void keep(const std::string& name)
    {
        const std::filesystem::path folder =
            std::filesystem::path(VX_MAPWRIGHT_ARTEFACT_DIR).parent_path() / "layout";
        std::filesystem::create_directories(folder);
        std::string file = name;
        std::replace_if(
            file.begin(), file.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '-'; }, '_');
        const auto png = VX::UIA::Testing::encodePng(picture());
        std::ofstream(folder / (file + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
};

/// The first widget of that name under `root`; null when none.
const VX::TWL::Widget* findNamed(const VX::TWL::Widget& root, const std::string& name)
{
    if (root.getId().str() == name)
        return &root;
    for (const auto& child : root.getChildren())
        if (const VX::TWL::Widget* found = findNamed(*child, name))
            return found;
    return nullptr;
}

/// Whether the widget and every ancestor are visible.
bool shown(const VX::TWL::Widget& widget)
{
    for (const VX::TWL::Widget* w = &widget; w != nullptr; w = w->getParent().get())
        if (!w->isVisible() || !w->isActive())
            return false;
    return true;
}

void collectShownElements(const VX::TWL::Widget& widget, std::vector<std::string>& names)
{
    for (const auto& child : widget.getChildren())
    {
        if (auto* element = dynamic_cast<VX::AssignableWidgetBase*>(child.get()))
            if (shown(*element))
                names.push_back(element->getAssignmentName());
        collectShownElements(*child, names);
    }
}

std::string fileName(std::string name)
{
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

class LayoutAuditEndToEndTest : public EditorEndToEnd::EditorEndToEndTest
{
protected:
    /// The main widget with every controller's picture, the first shown, in the audit's pane.
    void openAuditedWindow()
    {
        auto rig = std::make_unique<AuditRig>();
        m_pRig = rig.get();
        m_pWindow = std::move(rig);
        m_pWindow->open();
        VX::ControllerManager::getInstance()->selectController(0);
        m_pWindow->main().setupControllerWidgets();
        m_pWindow->refresh();
    }
    /// The main widget's faults, the pictures' insides left out; with `paint` also the whole window's
    /// paint.
    void auditMain(const std::string& name, bool paint = true)
    {
        VX::MainWidget& main = m_pWindow->main();
        m_pWindow->refresh();
        m_pWindow->refresh();
        std::vector<const VX::TWL::Widget*> pictures;
        for (const auto& picture : main.getControllerStack()->getChildren())
            pictures.push_back(picture.get());
        // The page-set panels scroll with the pages' scroll bar, a picture larger than its area with the
        // area's scroll bars.
        add(m_pRig->audit(main, name, pictures,
                          {findNamed(main, "PagesPanelLeft"), main.getControllerStack().get()}, paint));
    }
    void add(std::vector<tLayoutFault> faults)
    {
        for (tLayoutFault& fault : faults)
            m_vecFaults.push_back(std::move(fault));
    }
    /// The "Assign" tab with one control of each kind of the shown section selected, each of its actions
    /// shown in turn (the window's paint is looked at with each tab).
    void auditEachKind(VX::Model& model, const std::string& name, std::set<int>& kinds)
    {
        VX::MainWidget& main = m_pWindow->main();
        const std::shared_ptr<VX::ControllerWidget> picture = main.getShownPicture();
        if (!picture)
            return;
        std::vector<std::string> elements;
        collectShownElements(*picture, elements);
        for (const std::string& element : elements)
        {
            model.setAssignmentSelectionTo(element);
            const int kind = int(model.getTypeForCurrentAssignment(VX::IAssignmentSupport::eActionMain));
            if (!kinds.insert(kind).second)
                continue;
            main.selectInspectorTab(VX::MainWidget::eTabAssign, main.getInspectorTabs());
            const std::shared_ptr<VX::MidiAssignmentPanel> panel = main.getAssignmentPanel();
            for (int action = 0; action < int(VX::IAssignmentSupport::kActionCount); ++action)
            {
                if (!panel || !panel->getParameterPanel(VX::IAssignmentSupport::eActionType(action)))
                    continue;
                panel->setAssignmentPage(VX::IAssignmentSupport::eActionType(action), panel->getTabBar());
                auditMain(name + " " + element + " action " + std::to_string(action), false);
                m_pRig->keep(name + "-assign-" + std::to_string(kind) + "-" + std::to_string(action));
            }
        }
    }

    AuditRig* m_pRig = nullptr;
    std::vector<tLayoutFault> m_vecFaults;
};

} // namespace

// Each window size is a test of its own, and so are the preferences: the audit paints every view many
// times, and three tests spread over the shards of the run where one would hold a shard alone.
class LayoutAuditAtSizeTest : public LayoutAuditEndToEndTest,
                              public ::testing::WithParamInterface<VX::GP::Point>
{
};

TEST_P(LayoutAuditAtSizeTest, TheMainWindowAndItsAlertsHaveNoFaultOutsideThePictures)
{
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openAuditedWindow();
    VX::ControllerManager* manager = VX::ControllerManager::getInstance();
    VX::MainWidget& main = m_pWindow->main();
    const VX::GP::Point size = GetParam();
    const std::string sizeName = std::to_string(size.x) + "x" + std::to_string(size.y);

    // The main window: every model (the first unit of a model edited several at once), each device
    // section, each inspector tab; the "Assign" tab with a control of each kind.
    m_pWindow->resize(size);
    std::set<std::string> models;
    for (unsigned index = 0; index < manager->getNumControllers(); ++index)
    {
        VX::IController* controller = manager->getControllerAtIndex(int(index));
        if (!models.insert(controller->getName()).second)
            continue;
        manager->selectController(index);
        VX::Model& model = *controller->getModel();
        std::set<int> kinds;
        for (unsigned section = 0; section < std::max(model.getNumberOfDeviceSections(), 1u); ++section)
        {
            model.selectDeviceSection(section);
            const std::string name =
                fileName(controller->getName()) + "-" + std::to_string(section) + "-" + sizeName;
            for (int tab = 0; tab < 3; ++tab)
            {
                main.selectInspectorTab(tab, main.getInspectorTabs());
                auditMain(name + " tab " + std::to_string(tab));
                if (section == 0)
                    m_pRig->keep(name + "-tab" + std::to_string(tab));
            }
            // The inspector column is as wide at both sizes, only taller: its content is looked at with
            // each kind of control at the default size.
            if (size == s_aViewSizes[0])
                auditEachKind(model, name, kinds);
        }
    }

    // The alerts over the main window, as the application shows them: the about text, a template file
    // that cannot be read.
    std::vector<std::pair<std::string, std::vector<std::string>>> alerts;
    m_pApp->setAlert([&](const std::string& title, const std::vector<std::string>& lines)
                     { alerts.emplace_back(title, lines); });
    VX::MapwrightMenus menus(*m_pApp);
    ASSERT_TRUE(menus.onCommand(VX::MapwrightMenus::s_nHelpAbout));
    const std::filesystem::path damaged = std::filesystem::path(::testing::TempDir()) / "damaged.mwt5";
    std::ofstream(damaged) << "not a template";
    EXPECT_FALSE(m_pApp->loadTemplateFile(*manager->getControllerAtIndex(0)->getModel(),
                                          VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(damaged.string())),
                                          true));
    ASSERT_EQ(alerts.size(), 2u);
    for (const auto& [title, lines] : alerts)
    {
        auto overlay = std::make_shared<VX::IModalOverlay>();
        overlay->setTitleText(title);
        overlay->setBodyText(lines);
        overlay->addCloseButton();
        main.showErrorMessage(overlay);
        const std::string name = "alert " + title + " " + sizeName;
        auditMain(name);
        m_pRig->keep(name);
        main.closeErrorMessage();
    }

    EXPECT_TRUE(m_vecFaults.empty()) << VX::TESTING::describe(m_vecFaults);
}

INSTANTIATE_TEST_SUITE_P(EachSize, LayoutAuditAtSizeTest, ::testing::ValuesIn(s_aMainWindowSizes),
                         [](const ::testing::TestParamInfo<VX::GP::Point>& info)
                         { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });

TEST_F(LayoutAuditEndToEndTest, ThePreferencesDialogHasNoFaultOnAnyPage)
{
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openAuditedWindow();

    // "General", then every controller's device page.
    VX::TWL::Dialog dialog;
    auto preferences = std::make_shared<VX::PreferenceWidget>(dialog);
    // The dialog opens as large as its content asks (the skin's least size of the root).
    m_pRig->show(preferences, "PreferenceRoot", s_aViewSizes[0]);
    m_pRig->resize(preferences->getMinSize());
    for (std::size_t tab = 0; tab < preferences->getTabButtons().size(); ++tab)
    {
        // Each controller's tab as it shows with its device connected.
        for (std::size_t other = 1; other < preferences->getTabButtons().size(); ++other)
            preferences->getTabButtons()[other]->setActive(other == tab);
        preferences->selectTab(int(tab));
        m_pWindow->refresh();
        m_pWindow->refresh();
        const std::string name =
            "preferences tab " + std::to_string(tab) + " " + preferences->getTabButtons()[tab]->getText();
        // A device page taller than the dialog shows scrolls in the controller stack with the scroll bar.
        std::vector<const VX::TWL::Widget*> scrolling;
        if (preferences->getScrollBar()->isActive())
            scrolling.push_back(preferences->getControllerStack().get());
        add(m_pRig->audit(*preferences, name, {}, scrolling));
        // A page draws its rows inside its own margins: the lowest row must end above the bottom one.
        if (const VX::PreferencePanel* page = preferences->getShownPanel(); page != nullptr && tab > 0)
            for (const std::shared_ptr<VX::TWL::Widget>& row : page->getChildren())
                if (row->isActive())
                {
                    EXPECT_LE(page->getMargin().top + row->getPos().y + row->getSize().y +
                                  row->getOuterMargin().bottom,
                              page->getSize().y - page->getMargin().bottom)
                        << name << ": row " << row->getId().str() << " ends in the page's bottom margin";
                }
        m_pRig->keep(name);
    }
    preferences->onPreferenceDialogClosed();
    m_pRig->showMain(s_aViewSizes[0]);

    EXPECT_TRUE(m_vecFaults.empty()) << VX::TESTING::describe(m_vecFaults);
}

TEST_F(LayoutAuditEndToEndTest, TheDeviceConflictDialogHasNoFaultInAnyMode)
{
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openAuditedWindow();
    VX::ControllerManager* manager = VX::ControllerManager::getInstance();

    // The device-conflict dialog in each of its modes, at the size it opens with; the window system draws
    // its frame and title bar around that.
    for (const std::int32_t mode :
         {VX::IMultiInstanceDialog::eModeNameChanged, VX::IMultiInstanceDialog::eModeNameConflict,
          VX::IMultiInstanceDialog::eModeSingleUnitConflict})
    {
        VX::IMultiInstanceDialog dialog(mode, manager->getControllerAtIndex(0)->getModel());
        dialog.constructDialog();
        const std::shared_ptr<VX::TWL::Widget> root = dialog.getRoot();
        ASSERT_NE(root, nullptr);
        const VX::GP::Point size{VX::IMultiInstanceDialog::s_nWidth,
                                 mode == VX::IMultiInstanceDialog::eModeNameChanged
                                     ? VX::IMultiInstanceDialog::s_nHeightNameChanged
                                     : VX::IMultiInstanceDialog::s_nHeightConflict};
        m_pRig->show(root, "MultiInstanceRoot", size);
        const std::string name = "device conflict dialog mode " + std::to_string(mode);
        add(m_pRig->audit(*root, name, {}, {}));
        m_pRig->keep(name);
        m_pRig->showMain(s_aViewSizes[0]);
    }

    EXPECT_TRUE(m_vecFaults.empty()) << VX::TESTING::describe(m_vecFaults);
}

} // namespace LayoutAuditEndToEndTests
