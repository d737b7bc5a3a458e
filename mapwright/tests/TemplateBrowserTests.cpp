/*
 * Drives the main widget in a headless pane and checks its template list, page panels, menus and
 * drag and drop against models registered through a binding table. The base fixture builds the
 * registries, the pane, the main widget and the controllers. Tests then select a controller, send
 * mouse events or choose menu entries, and compare the model's names and current index with the
 * list's editing selection. State changes reach the widgets through update passes, so the helpers
 * settle the pane after acting, and a test that changes a model directly must settle before it
 * looks at rows. The derived fixtures add template files to drop, factory templates in the shared
 * folder, and access to the page panels.
 */
#include "StyleRuleValues.h"
#include "StyleTestSupport.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/gp/Message.h"
#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/FileTypes.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/PageList.h"
#include "vx/mapwright/SimplePagePanel.h"
#include "vx/mapwright/TemplateList.h"
#include "vx/mapwright/testing/TestGroupPagesModel.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/mapwright/testing/TestPicture.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/Pane.h"
#include "vx/twl/PopupMenu.h"
#include "vx/twl/Stack.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/TextEdit.h"
#include "vx/twl/testing/TestWidget.h"
#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/DragDropManager.h"
#include "vx/uia/EventData.h"
#include "vx/uia/ExchangeData.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace TemplateBrowserTests
{
namespace
{

using VX::ControllerManager;
using VX::IController;
using VX::MainWidget;
using VX::Model;
using VX::GP::Point;
using VX::TESTING::TestGroupPagesModel;
using VX::TESTING::TestModel;
using Names = std::vector<std::string>;
using Rows = std::set<std::uint64_t>;
namespace TWL = VX::TWL;
namespace UIA = VX::UIA;
using ListBar = VX::IListSupport::ListBar;
namespace ProductDB = VX::HWL2::ProductDB;

/// The test device's model with a standalone mode, whose commits are counted.
class StandaloneModel : public TestModel
{
public:
    // The unit count and instance ID are set after the base class is built, so the one class
    // serves the single "Test Device" (1 unit, ID 0) and the units of "Quad Device" (4 units, the
    // ID its factory is given).
    StandaloneModel(const std::string& name, unsigned units, unsigned id)
        : TestModel(name, 1, ProductDB::eProductDeckoraTrelkinR9)
    {
        setUnits(units);
        setModelInstanceID(id);
    }
    // Off until a test sets the flag, which is why the plain menu of the test device, as the "Copy
    // To" test lists it, has no standalone entry.
    bool supportsStandaloneMode() const override { return m_bStandalone; }
    // Only counts. The base class is not called, so a test can tell that the command came through
    // without anything being committed.
    void commitDefaultTemplate() override { ++m_nCommits; }

    bool m_bStandalone = false;
    int m_nCommits = 0;
};

/// An editor controller over a model; the test device's model gets its picture.
class BrowserController : public IController
{
public:
    explicit BrowserController(VX::tModelHandle<Model> model) : m_pModel(std::move(model)) {}

    // The pointer is borrowed: the model lives as long as the handle this controller holds.
    Model* getModel() const override { return m_pModel.get(); }
    std::string getName() const override { return m_pModel->getControllerName(); }
    // The picture is made only for a model that is a TestModel; otherwise the result is empty. The
    // caller becomes the owner, as the controller keeps just a weak pointer, so getGUI() yields
    // nothing once the caller has dropped the picture.
    std::shared_ptr<VX::ControllerWidget> createGUI() override
    {
        std::shared_ptr<VX::ControllerWidget> picture;
        if (auto* model = dynamic_cast<TestModel*>(m_pModel.get()))
            picture = VX::TESTING::TestPicture::create(*model);
        m_pPicture = picture;
        return picture;
    }
    std::weak_ptr<VX::ControllerWidget> getGUI() const override { return m_pPicture; }
    std::shared_ptr<VX::PreferencePanel> getControllerPreferencePanel() const override { return {}; }

private:
    VX::tModelHandle<Model> m_pModel;
    std::weak_ptr<VX::ControllerWidget> m_pPicture;
};

std::unique_ptr<IController> makeTestDevice(unsigned)
{
    return std::make_unique<BrowserController>(VX::makeModel<StandaloneModel>("Test Device", 1, 0));
}
// The first argument is the only difference in construction from the plain device. With true the
// page tests find a second set, "Pad Pages", that can be switched on and off.
std::unique_ptr<IController> makeGroupDevice(unsigned)
{
    return std::make_unique<BrowserController>(VX::makeModel<TestGroupPagesModel>(true, "Group Device"));
}
std::unique_ptr<IController> makePlainDevice(unsigned)
{
    // With false the model shows a single page set. The product ID set next comes back in the page
    // panel's "DeviceModel" attribute as "X1140", which one of the page tests compares.
    auto model = VX::makeModel<TestGroupPagesModel>(false, "Plain Device");
    model->setUSBProductID(0x1140);
    return std::make_unique<BrowserController>(std::move(model));
}
// Passes its argument on as the instance ID, unlike the other factories, so that the four units of
// one device can be told apart.
std::unique_ptr<IController> makeQuadDevice(unsigned id)
{
    return std::make_unique<BrowserController>(VX::makeModel<StandaloneModel>("Quad Device", 4, id));
}

// The order and the unit counts fix the controller indices: 1 + 1 + 1 + 4 units give the indices 0
// to 6. A new row or another count moves what follows it, and eController must move with it. The
// table has static lifetime because the factory template test registers it a second time.
const std::vector<VX::tControllerModelBinding> s_collBrowserModels = {
    {"Test Device", 1, &makeTestDevice},
    {"Group Device", 1, &makeGroupDevice},
    {"Plain Device", 1, &makePlainDevice},
    {"Quad Device", 4, &makeQuadDevice},
};

enum eController : int
{
    eTestDevice = 0,
    eGroupDevice = 1,
    ePlainDevice = 2,
    // The first of four units. The others are reached by adding to it, so eQuadUnit0 + 2 is index
    // 5, the unit the menu calls "Quad Device - 3".
    eQuadUnit0 = 3,
};

// Takes the direct children only, in their order, so a comparison checks both which widgets are
// there and how they are arranged.
Names childNames(const TWL::Widget& widget)
{
    Names names;
    for (const std::shared_ptr<TWL::Widget>& child : widget.getChildren())
        names.push_back(child->getId().str());
    return names;
}

std::string attribute(const TWL::Widget& widget, const char* name)
{
    const std::string* value = widget.getAttribute(name);
    return value != nullptr ? *value : "<none>";
}

// Separators are items too and appear in the result as "--------".
Names menuTexts(const TWL::MenuBar& menu)
{
    Names texts;
    for (const TWL::MenuBar::tMenuItem& item : menu.getItems())
        texts.push_back(item.text);
    return texts;
}

using StyleRuleValues::backgroundOf;
using StyleRuleValues::pixelsOf;

// Returns the first item of that text, or null. The pointer leads into the menu's own items, so it
// must not be kept across another opening of the menu.
const TWL::MenuBar::tMenuItem* findItem(const TWL::MenuBar& menu, const std::string& text)
{
    for (const TWL::MenuBar::tMenuItem& item : menu.getItems())
        if (item.text == text)
            return &item;
    return nullptr;
}

/// Ports of the test's own, its own preferences and shared folder; file types and the clipboard of a
/// headless user interface.
class BrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder that XDG_CONFIG_HOME names has to exist before the registries start, since
        // the temporary folder begins without it.
        std::filesystem::create_directories(m_aTemp.file("config"));
        ASSERT_TRUE(VX::GP::FileTypeManager::init());
        ASSERT_TRUE(VX::FileTypes::registerTypes());
        VX::GP::Registry2::init();
        ASSERT_TRUE(VX::GP::Registry::init("Mapwright", "Mapwright"));
        m_aPane.setSize(Point{1000, 700});
        m_pMain = MainWidget::create();
        m_aPane.setRoot(m_pMain, "MainWidget");
        ControllerManager::getInstance()->addSupportedControllers(s_collBrowserModels);
        settle();
    }
    // Undoes SetUp from the end backwards: the widget before the controllers, the controllers
    // before the registries, and the file types before their manager.
    void TearDown() override
    {
        // The handlers the tests install capture locals of the test body by reference. Those
        // locals have gone by now, so no message may reach a handler during the rest of the
        // teardown.
        VX::GP::Message::s_showMessageFunctor = nullptr;
        // The pane and the fixture each hold the main widget. Both let go here, before the
        // controller manager is released.
        m_aPane.setRoot(nullptr, "");
        m_pMain.reset();
        ControllerManager::releaseInstance();
        VX::GP::Registry::deInit();
        VX::GP::Registry2::deInit();
        VX::FileTypes::unregisterTypes();
        VX::GP::FileTypeManager::deInit();
    }

    // Runs three update passes, so that what one pass leaves to the next is also done before a
    // test looks. The dirty regions are dropped, as nothing is drawn here.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
        {
            VX::GP::Region dirty;
            m_aPane.update(dirty);
        }
    }

    /// Selects the controller and gives the main widget the pictures.
    Model& select(int index)
    {
        ControllerManager* manager = ControllerManager::getInstance();
        manager->selectController(unsigned(index));
        // The pictures are set up once per test, after the first selection. The flag belongs to
        // the fixture, which googletest builds anew for each test.
        if (!m_bPictures)
            m_pMain->setupControllerWidgets();
        m_bPictures = true;
        settle();
        // The controller owns the model, so the reference ends with the manager's instance. The
        // factory template test therefore fetches its model again after releaseInstance().
        return *manager->getControllerAtIndex(index)->getModel();
    }
    Model& model(int index) const
    {
        return *ControllerManager::getInstance()->getControllerAtIndex(index)->getModel();
    }

    VX::IListSupport::tTemplateList& list() const { return *m_pMain->getTemplateList(); }
    // The cast relies on the list's children being ListBar rows. A row exists only after the pane
    // has settled, and at() throws for an index without one, so tests ask for the row at each use
    // instead of keeping it.
    ListBar& templateRow(std::size_t index) const
    {
        return static_cast<ListBar&>(*list().getWidgets()->getChildren().at(index));
    }
    /// The selected model's templates "T0" ... "T<count - 1>", the first current.
    void makeTemplates(Model& model, unsigned count)
    {
        // A model starts with one template, which is renamed, so a count of 4 adds three more: T1,
        // T2 and T3. Adding a template makes it current, hence the selection of template 0
        // afterwards, which also leaves {0} as the editing selection the tests start from.
        model.setTemplateName(0, "T0");
        for (unsigned i = 1; i < count; ++i)
            model.addTemplate("T" + std::to_string(i));
        model.selectTemplate(0);
        settle();
    }
    Names templateNames(const Model& model) const
    {
        Names names;
        for (unsigned long i = 0; i < model.getNumTemplates(); ++i)
            names.push_back(model.getTemplateName(i));
        return names;
    }

    /// A press of the left or right button on a row, with modifiers.
    void press(ListBar& row, unsigned button, std::uint32_t modifiers = 0)
    {
        // The event goes straight to the row, with a point in the row's own coordinates. The pane
        // takes no part, so its idea of where the mouse is does not change; a test that depends on
        // that must send a move through the pane first.
        UIA::MouseEventData data;
        data.position = Point{4, 4};
        data.modifiers = modifiers;
        // The event code is the press code plus the button number: 1 for the left button, 2 for
        // the right.
        row.onMouse(TWL::Widget::eMousePressed + button, &data);
        settle();
    }

    /// The menu button's menu as it opens.
    const TWL::MenuBar& openMenu(TWL::ButtonMenu& button)
    {
        // openPopup() closes a popup that is already open, so an open one is closed first and then
        // opened again. The items returned thus show the state of this moment, which lets a test
        // ask for the menu repeatedly while it changes the selection.
        if (button.getPopup())
            button.openPopup(nullptr);
        button.openPopup(nullptr);
        settle();
        return *button.getMenuBar();
    }
    /// Chooses an enabled entry of the menu button's open menu.
    void choose(TWL::ButtonMenu& button, const std::string& text)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the test runs on
        // and reports its own mismatches as well.
        const TWL::MenuBar::tMenuItem* item = findItem(openMenu(button), text);
        ASSERT_NE(item, nullptr) << text;
        ASSERT_TRUE(item->enabled) << text;
        button.getPopup()->onMenuItemClicked(*item);
        settle();
    }

    /// A drop event whose point lies at the top of row `before` of the list (below the last row for
    /// the row count), in pane coordinates.
    UIA::DragDropReceiveEventData dropBefore(TWL::VectorBase& vector, int before) const
    {
        // For four rows, a value of 2 gives a point 2 pixels under the top edge of row 2, and a
        // value of 4 gives one 2 pixels above the bottom edge of row 3, which the list takes as
        // the place after it. The list needs at least one row, or at() throws.
        const auto& rows = vector.getWidgets()->getChildren();
        UIA::DragDropReceiveEventData data;
        if (before < vector.getRowCount())
        {
            const auto rect = rows.at(std::size_t(before))->getPaneRect();
            data.position = Point{rect.x1 + 10, rect.y1 + 2};
        }
        else
        {
            const auto rect = rows.at(std::size_t(vector.getRowCount() - 1))->getPaneRect();
            data.position = Point{rect.x1 + 10, rect.y2 - 2};
        }
        return data;
    }

    // Declared first, because the environment variables below take their paths from it while they
    // are initialised. Being first, it is also destroyed last.
    VX::GP::Testing::TempFolder m_aTemp;
    // The process ID in the prefix keeps test processes that run side by side from meeting on the
    // same ports.
    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX", ("mwtmpl" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    VX::GP::Testing::ScopedEnv m_aHome{"HOME", m_aTemp.file("home").c_str()};
    VX::GP::Testing::ScopedEnv m_aConfig{"XDG_CONFIG_HOME", m_aTemp.file("config").c_str()};
    VX::GP::Testing::ScopedEnv m_aSystem{"VX_SYSTEM_CONFIG_DIR", m_aTemp.file("system").c_str()};
    VX::GP::Testing::ScopedEnv m_aShared{"VX_SHARED_DIR", m_aTemp.file("shared").c_str()};
    // Stands before the pane and the main widget, so that the backend is there when they are built
    // and still there when they are destroyed.
    UIA::Testing::ScopedHeadlessBackend m_aBackend;
    TWL::TEST::RegionPool m_aPool;
    TWL::Pane m_aPane;
    std::shared_ptr<MainWidget> m_pMain;
    bool m_bPictures = false;
};

} // namespace

TEST_F(BrowserTest, TheInspectorHoldsTheTemplatesThePagesAndTheAssignmentTabsInOrder)
{
    EXPECT_EQ(childNames(*m_pMain->getInspectorTabStack()),
              (Names{"TemplatesBar", "PagesPanelBackground", "MidiAssignmentPanel"}));
    const auto& templatesBar = m_pMain->getInspectorTabStack()->getChildren().at(0);
    EXPECT_EQ(childNames(*templatesBar),
              (Names{"TemplatesPanel", "TemplatesFactoryIndicator", "TemplateProperties"}));
    EXPECT_EQ(childNames(*templatesBar->getChildren().at(0)), (Names{"TemplateList", "TemplatesMenuPanel"}));
    EXPECT_EQ(m_pMain->getTemplateEditMenu()->getText(), "Edit");
    EXPECT_EQ(m_pMain->getTemplateEditMenu()->getStyle().str(), "TemplateEditStyle");
    EXPECT_EQ(m_pMain->getTemplateFactoryMenu()->getText(), "Factory Templates");
    EXPECT_FALSE(m_pMain->getFactoryIndicator()->isActive());
    const auto& pages = m_pMain->getInspectorTabStack()->getChildren().at(1);
    EXPECT_EQ(childNames(*pages), (Names{"PagesPanelLeft", "ControllerScrollBar"}));
    // The round brackets matter: they build four equal names, one for each page set.
    EXPECT_EQ(childNames(*pages->getChildren().at(0)), Names(4, "PagesPanel"));
    ASSERT_EQ(m_pMain->pagePanels.size(), 4u);
    // No controller has been selected at this point, yet the four panels exist already and carry
    // the sets "PS0" to "PS3".
    for (unsigned set = 0; set < 4; ++set)
    {
        EXPECT_EQ(attribute(*m_pMain->pagePanels[set].lock(), "pageSet"), "PS" + std::to_string(set));
        EXPECT_FALSE(m_pMain->pagePanels[set].lock()->isActive()) << "hidden without a model";
    }
}

TEST_F(BrowserTest, CommandAndShiftClicksExtendTheEditingSelectionAndAPlainClickResetsIt)
{
    Model& test = select(eTestDevice);
    makeTemplates(test, 7);
    ASSERT_EQ(list().getRowCount(), 7);

    // Row 0 is current and so already selected. The Command click adds row 2 and makes it the
    // start of the range, and the Shift click on row 5 then adds rows 2 to 5 without dropping row
    // 0.
    press(templateRow(2), 1, UIA::eModCommand);
    press(templateRow(5), 1, UIA::eModShift);
    EXPECT_EQ(list().editingSelection, (Rows{0, 2, 3, 4, 5}));
    EXPECT_EQ(test.getCurrentTemplateIndex(), 0u) << "the current template stays";
    // Row 0 belongs to the editing selection but is not marked, since it is the current template
    // and shows as selected instead. Only rows 2 to 5 carry the mark.
    for (std::size_t row = 0; row < 7; ++row)
        EXPECT_EQ(attribute(templateRow(row), "editingActive"), row >= 2 && row <= 5 ? "true" : "false")
            << row;
    EXPECT_TRUE(templateRow(0).isSelected());

    press(templateRow(4), 1);
    EXPECT_EQ(test.getCurrentTemplateIndex(), 4u);
    EXPECT_EQ(list().editingSelection, (Rows{4}));
    for (std::size_t row = 0; row < 7; ++row)
        EXPECT_EQ(attribute(templateRow(row), "editingActive"), "false") << row;
    EXPECT_TRUE(templateRow(4).isSelected());
}

TEST_F(BrowserTest, AHardwareTemplateChangeDuringACommandKeepsTheSelectionAnEditorChangeResetsIt)
{
    Model& test = select(eTestDevice);
    makeTemplates(test, 4);
    press(templateRow(1), 1, UIA::eModCommand);
    press(templateRow(3), 1, UIA::eModCommand);
    // A Command click toggles: the selection goes from {0} to {0, 1}, to {0, 1, 3} and then to {1,
    // 3}. Row 0 leaves it although its template stays current, so a reset to the current template
    // would be noticed below.
    press(templateRow(0), 1, UIA::eModCommand);
    ASSERT_EQ(list().editingSelection, (Rows{1, 3}));

    // The device switches the template while "Duplicate" walks the selection.
    Rows seen;
    bool running = false;
    // Connected at the front, so it runs ahead of the slots that were there before and sees the
    // selection while the command is still at work. It acts on the first list change only; after
    // that `seen` is filled.
    boost::signals2::scoped_connection during = test.sigTemplateListChanged.connect(
        [&]
        {
            if (!seen.empty())
                return;
            running = m_pMain->isSelectionOperationRunning();
            test.sigTemplateChanged(true);
            seen = list().editingSelection;
        },
        boost::signals2::at_front);
    m_pMain->duplicateSelection(m_pMain->getTemplateList());
    EXPECT_TRUE(running);
    EXPECT_EQ(seen, (Rows{1, 3})) << "the hardware change waits";
    EXPECT_FALSE(m_pMain->isSelectionOperationRunning());
    during.disconnect();

    // The editor changes the template while "Delete" asks: the selection follows the current template.
    press(templateRow(2), 1, UIA::eModCommand);
    // The duplicates of rows 1 and 3 were placed at 4 and 5 and selected, so adding row 2 makes
    // {2, 4, 5}. More than one row is needed here, because a single one would be deleted without
    // the question that the handler below hooks into.
    ASSERT_EQ(list().editingSelection.size(), 3u);
    VX::GP::Message::s_showMessageFunctor = [&](const VX::GP::CharSequence<char>&, VX::GP::Message::eType,
                                                VX::GP::Message::eButton, VX::GP::Message::eIcon, const char*)
    {
        // Only the signal is sent; the current template does not change. The Cancel returned
        // afterwards keeps the templates as they are.
        test.sigTemplateChanged(false);
        seen = list().editingSelection;
        return VX::GP::Message::eButtonCancel;
    };
    m_pMain->deleteSelection(m_pMain->getTemplateList());
    EXPECT_EQ(seen, (Rows{test.getCurrentTemplateIndex()}));
}

TEST_F(BrowserTest, DraggedRowsMoveTheirTemplatesAndARowDroppedBesideItselfStays)
{
    Model& test = select(eTestDevice);
    makeTemplates(test, 4);
    struct tCase
    {
        int source;
        int before;
        int target;
        Names names;
    };
    // Each case starts from the order the one before it left. The target is the index after the
    // row has been taken out: row 0 dropped before row 2 ends at 2 - 1 = 1, while row 3 dropped
    // before row 0 ends at 0. Row 1 dropped before row 1 or row 2 would not move, which gives -1.
    const tCase cases[] = {
        {0, 2, 1, {"T1", "T0", "T2", "T3"}},
        {3, 0, 0, {"T3", "T1", "T0", "T2"}},
        {1, 1, -1, {"T3", "T1", "T0", "T2"}},
        {1, 2, -1, {"T3", "T1", "T0", "T2"}},
    };
    for (const tCase& c : cases)
    {
        UIA::DragDropReceiveEventData data = dropBefore(list(), c.before);
        data.effect = 99;
        EXPECT_EQ(m_pMain->getDropRow(&data, c.source, m_pMain->getTemplateList()), c.target) << c.source;
        // Set again, so that the effect compared below must come from receiveMoveTemplate() and
        // cannot be left over from getDropRow().
        data.effect = 99;
        m_pMain->receiveMoveTemplate(&data, c.source, m_pMain->getTemplateList());
        settle();
        EXPECT_EQ(data.effect, c.target < 0 ? UIA::DragDropManager::eDropEffectNone
                                            : UIA::DragDropManager::eDropEffectMove)
            << c.source;
        EXPECT_EQ(templateNames(test), c.names) << c.source << " before " << c.before;
    }
}

namespace
{

/// Files dropped before a row, and the templates and the current one after the drop.
struct tDropCase
{
    Names files;
    int before;
    Names names;
    unsigned long current;
};

/// The test device with templates to drop: template files of its type in a folder of their own.
class TemplateDrops : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        Model& test = select(eTestDevice);
        // The folder must be there before the templates are saved into it.
        std::filesystem::create_directories(m_aTemp.file("drops"));
        for (const char* name : {"A", "B"})
        {
            // The same template is renamed and saved twice, so each file holds a template of the
            // file's own name. makeTemplates() later renames it to T0, which leaves "A" and "B"
            // unused in the list; the first import of either therefore keeps its plain name.
            test.setTemplateName(0, name);
            ASSERT_TRUE(test.saveTemplateAtIndexAs(0, fileName(std::string(name) + ".mwt18")));
        }
        m_aTemp.write("drops/notes.txt", "notes");
        makeTemplates(test, 4);
    }

    VX::GP::FileName fileName(const std::string& name) const
    {
        return VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(m_aTemp.file("drops/" + name)));
    }
    /// The files as a desktop drag carries them: one file URL per item.
    UIA::FileListClipBoardFormat fileList(const Names& names) const
    {
        UIA::FileListClipBoardFormat files;
        // The number of items is announced before their data, then one call per item follows.
        files.notifyNumItems(names.size());
        for (const std::string& name : names)
        {
            const std::string url = "file://" + m_aTemp.file("drops/" + name);
            // The length goes along with the bytes, so the URL is passed without its terminating
            // zero.
            files.addRawData(reinterpret_cast<const unsigned char*>(url.data()), long(url.size()));
        }
        return files;
    }
    /// The drag over the list at a pane point; whether the list accepted it.
    bool dragOver(UIA::ExchangeData& exchange, Point at)
    {
        // Sends the request through the pane, which has to find the list under the point by
        // itself. Copy and move are both offered, and the effect the target chose is kept for the
        // caller to check.
        UIA::DragDropRequestEventData request;
        request.position = at;
        request.allowedEffects =
            UIA::DragDropManager::eDropEffectCopy | UIA::DragDropManager::eDropEffectMove;
        request.data = &exchange;
        m_aPane.onEvent(UIA::eEventDragRequest, &request);
        m_nLastEffect = request.chosenEffect;
        // The cast to the base class makes both sides the same pointer type, so that the same
        // object compares equal.
        return request.acceptingTarget == static_cast<UIA::EventTarget*>(&list());
    }
    /// Drags the files over the list to the top of row `before` and drops them there.
    bool drop(const Names& names, int before)
    {
        // Works in two steps, as a real drag does: the request goes through the pane, and only if
        // the list accepted it is the drop sent, this time to the list directly. False means
        // either that the drag was refused or that the list did not handle the drop.
        const UIA::FileListClipBoardFormat files = fileList(names);
        UIA::ExchangeData exchange(files, false);
        UIA::DragDropReceiveEventData data = dropBefore(list(), before);
        if (!dragOver(exchange, data.position))
            return false;
        EXPECT_TRUE(list().getDragLabel()->isVisible()) << "the insertion marker shows";
        EXPECT_EQ(m_nLastEffect, UIA::DragDropManager::eDropEffectCopy);
        data.data = &exchange;
        const bool taken = list().onEvent(UIA::eEventDragReceive, &data);
        settle();
        return taken;
    }

    std::uint32_t m_nLastEffect = 0;
};

} // namespace

TEST_F(TemplateDrops, DroppedTemplateFilesBecomeTemplatesAtTheDropRowInTheirOrder)
{
    Model& test = model(eTestDevice);
    // The cases build on one list. Row 4 of four is the end, so "A" is appended. Two files dropped
    // before row 1 take rows 1 and 2, and the last one imported becomes current: 2. In the last
    // case the text file is passed over, and "B" and "A" keep the order of the drag and are not
    // sorted; "copy" is taken by now, so they become "copy 2".
    const tDropCase cases[] = {
        {{"A.mwt18"}, 4, {"T0", "T1", "T2", "T3", "A"}, 4},
        {{"B.mwt18"}, 2, {"T0", "T1", "B", "T2", "T3", "A"}, 2},
        // A file dropped again is named apart.
        {{"A.mwt18", "B.mwt18"}, 1, {"T0", "A copy", "B copy", "T1", "B", "T2", "T3", "A"}, 2},
        {{"notes.txt", "B.mwt18", "A.mwt18"},
         0,
         {"B copy 2", "A copy 2", "T0", "A copy", "B copy", "T1", "B", "T2", "T3", "A"},
         1},
    };
    for (const tDropCase& c : cases)
    {
        EXPECT_TRUE(drop(c.files, c.before)) << c.files.size() << " before " << c.before;
        EXPECT_EQ(templateNames(test), c.names);
        EXPECT_EQ(test.getCurrentTemplateIndex(), c.current);
        EXPECT_EQ(list().editingSelection, (Rows{c.current}));
    }
}

TEST_F(TemplateDrops, AFileThatCannotBeReadStopsTheImportAndAddsNoTemplate)
{
    Model& test = model(eTestDevice);
    // A file of the type whose content is no template: it is offered like any other.
    m_aTemp.write("drops/Damaged.mwt18", "<vx-controller-midi-map version=\"1\"><midi-map");
    // Template 3 is neither the current one the fixture leaves nor the drop row of either case, so
    // a failed import that moved the current template would show.
    test.selectTemplate(3);
    settle();
    const tDropCase cases[] = {
        {{"Damaged.mwt18"}, 2, {"T0", "T1", "T2", "T3"}, 3},
        // What came before it stays; what comes after it is not imported.
        {{"A.mwt18", "Damaged.mwt18", "B.mwt18"}, 1, {"T0", "A", "T1", "T2", "T3"}, 1},
    };
    for (const tDropCase& c : cases)
    {
        int countChanges = 0;
        // The connection ends with the case, so the counter of one case does not hear the changes
        // of the next.
        const boost::signals2::scoped_connection counted =
            test.sigTemplateListChanged.connect([&countChanges] { ++countChanges; });
        EXPECT_TRUE(drop(c.files, c.before)) << "the drop is handled all the same";
        EXPECT_EQ(templateNames(test), c.names) << c.files.size();
        EXPECT_EQ(test.getCurrentTemplateIndex(), c.current) << c.files.size();
        EXPECT_EQ(list().editingSelection, (Rows{c.current}));
        EXPECT_EQ(list().getRowCount(), int(c.names.size()));
        // The one file imported (appended, then moved to its row); the damaged one counts nothing.
        EXPECT_EQ(countChanges, c.names.size() > 4 ? 2 : 0) << c.files.size();
    }
}

TEST_F(TemplateDrops, ListsWithoutTemplateFilesAndDragsOverTheMarginsAreRefused)
{
    Model& test = model(eTestDevice);
    const Names before = templateNames(test);
    const UIA::FileListClipBoardFormat notes = fileList({"notes.txt"});
    UIA::ExchangeData noTemplates(notes, false);
    // Taken before the margin is set. The point lies inside the rows by 10 pixels across and 2
    // down from the top of row 1, and it is used again below when the drag has to be accepted.
    const Point overRows = dropBefore(list(), 1).position;
    EXPECT_FALSE(dragOver(noTemplates, overRows));
    EXPECT_FALSE(list().getDragLabel()->isVisible());

    const UIA::FileListClipBoardFormat templates = fileList({"A.mwt18"});
    UIA::ExchangeData exchange(templates, false);
    // With a margin of 4 pixels on each side, the list's own top left corner no longer lies over a
    // row. The same files are refused there and accepted over the rows, so the refusal is due to
    // the place alone.
    list().setMargin(TWL::Margin{4, 4, 4, 4});
    settle();
    const auto rect = list().getPaneRect();
    EXPECT_FALSE(dragOver(exchange, Point{rect.x1, rect.y1})) << "the list's margin";
    EXPECT_FALSE(list().getDragLabel()->isVisible());

    // Accepted over the rows; leaving hides the marker again.
    ASSERT_TRUE(dragOver(exchange, overRows));
    EXPECT_TRUE(list().getDragLabel()->isVisible());
    m_pMain->onDragHasLeft(m_pMain->getTemplateList());
    EXPECT_FALSE(list().getDragLabel()->isVisible());
    EXPECT_EQ(templateNames(test), before);

    // A drop that holds no template file imports nothing.
    UIA::DragDropReceiveEventData data = dropBefore(list(), 1);
    // Calls the handler directly with the list of files, because the pane refuses such a drag and
    // would never get as far as a drop.
    EXPECT_FALSE(m_pMain->onDragWillDrop(m_pMain->getTemplateList(), &data, notes));
    EXPECT_EQ(templateNames(test), before);
}

namespace
{

/// Factory templates of the test device in its shared folder, the installed set committed once.
class FactoryTemplates : public BrowserTest
{
protected:
    void install(const std::string& name)
    {
        std::filesystem::create_directories(
            m_aTemp.file("shared/Velmora/Mapwright/Factory Templates/Test Device"));
        // The content is no template. That is enough for a file to be counted and listed by name,
        // but not for it to be loaded.
        m_aTemp.write("shared/Velmora/Mapwright/Factory Templates/Test Device/" + name, "x");
    }
    /// The model's first template as the factory template file `name`, one it can load.
    void installReadable(Model& model, const std::string& name)
    {
        // Creates the folder and a placeholder file first; saving the template then writes to the
        // same path.
        install(name);
        const std::string path =
            m_aTemp.file("shared/Velmora/Mapwright/Factory Templates/Test Device/" + name);
        ASSERT_TRUE(model.saveTemplateAtIndexAs(0, VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(path))));
    }
};

} // namespace

TEST_F(FactoryTemplates, TheIndicatorCountsNewFactoryTemplatesUntilTheMenuOpens)
{
    // One file is counted and committed as known, then three more are added. The indicator must
    // therefore show 3, not the 4 files that are there.
    install("Old.mwt18");
    model(eTestDevice).loadFactoryMap();
    model(eTestDevice).commitCurrentFactoryContentStatistics();
    for (const char* name : {"beta.mwt18", "Alpha.mwt18"})
        install(name);
    installReadable(model(eTestDevice), "Zeta.mwt18");
    // As after a new start of the editor.
    ControllerManager::releaseInstance();
    // The new instance builds new controllers and models, so the earlier references are void. The
    // committed count has to outlive the release, or "Old" would be counted as new as well.
    ControllerManager::getInstance()->addSupportedControllers(s_collBrowserModels);
    model(eTestDevice).loadFactoryMap();

    select(eTestDevice);
    const auto& indicator = m_pMain->getFactoryIndicator();
    EXPECT_EQ(indicator->getText(), "3");
    EXPECT_TRUE(indicator->isActive());
    EXPECT_TRUE(m_pMain->getTemplateFactoryMenu()->isEnabled());

    // The names come without their extension, and capitals sort ahead of small letters, which puts
    // "beta" last.
    EXPECT_EQ(menuTexts(openMenu(*m_pMain->getTemplateFactoryMenu())),
              (Names{"Alpha", "Old", "Zeta", "beta"}));
    EXPECT_FALSE(indicator->isActive());
    // Zeta is the file written by installReadable(); the other three hold no template that could
    // be loaded.
    choose(*m_pMain->getTemplateFactoryMenu(), "Zeta");
    EXPECT_EQ(model(eTestDevice).getNumTemplates(), 2u) << "a factory template loads as a new template";
    EXPECT_EQ(model(eTestDevice).getCurrentTemplateIndex(), 1u);

    // A controller without factory templates.
    select(eGroupDevice);
    EXPECT_FALSE(m_pMain->getTemplateFactoryMenu()->isEnabled());
    EXPECT_FALSE(indicator->isActive());
}

TEST_F(BrowserTest, NewNamesTheTemplateByTheCountAndMakesItCurrentAndAloneSelected)
{
    Model& test = select(eTestDevice);
    // With these two there are three templates, so the new one is named by 3 + 1 although a
    // "Template 4" exists already. Names need not be unique here.
    test.addTemplate("Template 4");
    test.addTemplate("Other");
    // "Other" is current after being added, so this makes the selection {0, 2}. Without it, the
    // check that "New" leaves only its own row selected would prove little.
    press(templateRow(0), 1, UIA::eModCommand);
    choose(*m_pMain->getTemplateEditMenu(), "New");
    EXPECT_EQ(templateNames(test), (Names{"Template 1", "Template 4", "Other", "Template 4"}));
    EXPECT_EQ(test.getCurrentTemplateIndex(), 3u);
    EXPECT_EQ(list().editingSelection, (Rows{3}));
    EXPECT_EQ(list().editingCursor, 3u);
    EXPECT_TRUE(templateRow(3).isSelected());
}

TEST_F(BrowserTest, DeleteIsEnabledBelowTheTemplateCountAndAsksBeforeDeletingSeveral)
{
    Model& test = select(eTestDevice);
    std::vector<std::string> questions;
    VX::GP::Message::eButton answer = VX::GP::Message::eButtonCancel;
    // The handler holds `answer` by reference, so changing the variable later in the test changes
    // the reply from Cancel to OK without installing it again.
    VX::GP::Message::s_showMessageFunctor = [&](const VX::GP::CharSequence<char>& text,
                                                VX::GP::Message::eType type, VX::GP::Message::eButton button,
                                                VX::GP::Message::eIcon, const char* title)
    {
        EXPECT_EQ(type, VX::GP::Message::eTypeOKCancel);
        EXPECT_EQ(button, VX::GP::Message::eButtonOK);
        EXPECT_EQ(title, nullptr);
        questions.push_back(text.toString());
        return answer;
    };
    // Opens the menu afresh and returns a copy of the entry, which stays valid when the next call
    // opens the menu again.
    auto deleteEntry = [this] { return *findItem(openMenu(*m_pMain->getTemplateEditMenu()), "Delete"); };

    EXPECT_FALSE(deleteEntry().enabled) << "one template";
    test.addTemplate("T1");
    settle();
    // T1 became current when it was added, so this selects both templates. Deleting them would
    // leave none, hence the disabled entry. Adding T2 then resets the selection to the new
    // template alone, and one of three may be deleted.
    press(templateRow(0), 1, UIA::eModCommand);
    ASSERT_EQ(list().editingSelection, (Rows{0, 1}));
    EXPECT_FALSE(deleteEntry().enabled) << "both of two selected";
    test.addTemplate("T2");
    settle();
    ASSERT_EQ(list().editingSelection, (Rows{2}));
    EXPECT_TRUE(deleteEntry().enabled);
    choose(*m_pMain->getTemplateEditMenu(), "Delete");
    EXPECT_EQ(templateNames(test), (Names{"Template 1", "T1"}));
    EXPECT_TRUE(questions.empty()) << "one row: no question";

    test.addTemplate("T2");
    settle();
    press(templateRow(0), 1, UIA::eModCommand);
    choose(*m_pMain->getTemplateEditMenu(), "Delete");
    EXPECT_EQ(questions,
              (std::vector<std::string>{"You are about to delete multiple\ntemplates. Are you sure you "
                                        "would\nlike to proceed ?"}));
    EXPECT_EQ(templateNames(test), (Names{"Template 1", "T1", "T2"})) << "Cancel keeps all";
    EXPECT_EQ(list().editingSelection, (Rows{0, 2}));

    // The selection {0, 2} outlived the cancelled attempt. Deleting it now leaves "T1", which
    // moves up to row 0 and is selected there.
    answer = VX::GP::Message::eButtonOK;
    choose(*m_pMain->getTemplateEditMenu(), "Delete");
    EXPECT_EQ(templateNames(test), (Names{"T1"}));
    EXPECT_EQ(list().editingSelection, (Rows{0}));
}

TEST_F(BrowserTest, DuplicateInsertsCopiesAfterTheLastSelectedAndSelectsThem)
{
    Model& test = select(eTestDevice);
    makeTemplates(test, 4);
    press(templateRow(1), 1, UIA::eModCommand);
    press(templateRow(3), 1, UIA::eModCommand);
    // Row 0 is taken out of the selection again but stays current. The copies must follow the
    // selection {1, 3}, not the current template: they go after row 3, to rows 4 and 5. The first
    // copy becomes current and the cursor ends on the last.
    press(templateRow(0), 1, UIA::eModCommand);
    ASSERT_EQ(list().editingSelection, (Rows{1, 3}));
    choose(*m_pMain->getTemplateEditMenu(), "Duplicate");
    EXPECT_EQ(templateNames(test), (Names{"T0", "T1", "T2", "T3", "T1 copy", "T3 copy"}));
    EXPECT_EQ(test.getCurrentTemplateIndex(), 4u);
    EXPECT_EQ(list().editingSelection, (Rows{4, 5}));
    EXPECT_EQ(list().editingCursor, 5u);
    EXPECT_EQ(attribute(templateRow(5), "editingActive"), "true");
    EXPECT_FALSE(m_pMain->isSelectionOperationRunning());
}

TEST_F(BrowserTest, CopyToListsTheOtherUnitsAndAppendsTheSelectedTemplatesThere)
{
    // Index 4, the second unit. It is the source, so the submenu below offers the units 1, 3 and 4
    // but not 2.
    Model& unit1 = select(eQuadUnit0 + 1);
    makeTemplates(unit1, 3);
    press(templateRow(2), 1, UIA::eModCommand);
    const Names before = templateNames(unit1);

    const TWL::MenuBar::tMenuItem* copyTo = findItem(openMenu(*m_pMain->getTemplateEditMenu()), "Copy To");
    ASSERT_NE(copyTo, nullptr);
    ASSERT_TRUE(copyTo->subMenu);
    EXPECT_EQ(menuTexts(*copyTo->subMenu), (Names{"Quad Device - 1", "Quad Device - 3", "Quad Device - 4"}));
    const TWL::MenuBar::tMenuItem* third = findItem(*copyTo->subMenu, "Quad Device - 3");
    ASSERT_NE(third, nullptr);
    // The action is run directly, since choose() searches only the top level of a menu.
    third->action();
    settle();

    Model& unit2 = model(eQuadUnit0 + 2);
    EXPECT_EQ(templateNames(unit2), (Names{"Template 1", "T0", "T2"}));
    EXPECT_EQ(unit2.getCurrentTemplateIndex(), 2u);
    EXPECT_EQ(templateNames(unit1), before) << "the source stays";
    EXPECT_EQ(list().editingSelection, (Rows{0, 2}));
    EXPECT_EQ(templateNames(model(eQuadUnit0)), (Names{"Template 1"}));

    select(eTestDevice);
    EXPECT_EQ(findItem(openMenu(*m_pMain->getTemplateEditMenu()), "Copy To"), nullptr) << "a single unit";
    EXPECT_EQ(menuTexts(*m_pMain->getTemplateEditMenu()->getMenuBar()),
              (Names{"New", "Open", "--------", "Export", "Duplicate", "Delete"}));
}

TEST_F(BrowserTest, SetAsStandaloneDefaultAsksOnThePictureAndYesCommits)
{
    // The cast holds because makeTestDevice() builds a StandaloneModel for this index.
    auto& test = static_cast<StandaloneModel&>(select(eTestDevice));
    test.m_bStandalone = true;
    test.setDeviceAvailable(true);
    test.addTemplate("T1");
    settle();
    // Gives null when the menu has no such entry. The test needs the difference: without the
    // device focus the entry is there but disabled, and with two templates selected it is left
    // out.
    auto entry = [this]
    { return findItem(openMenu(*m_pMain->getTemplateEditMenu()), "Set as Standalone Default"); };

    ASSERT_NE(entry(), nullptr);
    EXPECT_FALSE(entry()->enabled) << "without the device focus";
    test.setFocus(true);
    ASSERT_NE(entry(), nullptr);
    EXPECT_TRUE(entry()->enabled);
    press(templateRow(0), 1, UIA::eModCommand);
    EXPECT_EQ(entry(), nullptr) << "two selected";
    // The second Command click takes row 0 out again, which leaves the added and current template
    // 1 as the only one selected, so the entry is back.
    press(templateRow(0), 1, UIA::eModCommand);

    choose(*m_pMain->getTemplateEditMenu(), "Set as Standalone Default");
    const auto picture = m_pMain->getShownPicture();
    ASSERT_NE(picture, nullptr);
    // Asked over the whole window, for the shown picture.
    const std::shared_ptr<VX::IModalOverlay> overlay = m_pMain->getErrorMessage();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(picture->isMessageOverlayShowing());
    EXPECT_EQ(overlay->getTitleLabel()->getText(), "Standalone Mode");
    EXPECT_EQ(childNames(*overlay->getButtonBar()).size(), 2u);
    EXPECT_EQ(test.m_nCommits, 0);
    overlay->onButtonClicked("Yes", 1);
    EXPECT_EQ(test.m_nCommits, 1);
}

TEST_F(BrowserTest, ARightClickOpensTheContextMenuAtTheMouseAndKeepsTheSelection)
{
    Model& test = select(eTestDevice);
    makeTemplates(test, 4);
    press(templateRow(3), 1, UIA::eModCommand);
    const auto rect = templateRow(1).getPaneRect();
    // press() does not tell the pane where the mouse is, so the move goes through the pane first.
    // The menu takes its place from there, not from the point in the press event.
    UIA::MouseEventData move;
    move.position = Point{rect.x1 + 30, rect.y1 + 5};
    m_aPane.onEvent(UIA::eEventMouseMove, &move);
    // Row 1 is not in the selection {0, 3}. The right click neither adds it nor makes its template
    // current.
    press(templateRow(1), 2);

    const auto menu = std::dynamic_pointer_cast<TWL::PopupMenu>(m_pMain->getContextMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getId().str(), "pContextMenu");
    EXPECT_EQ(menu->getStyle().str(), "TemplateEditStyle");
    // At the mouse less 6 pixels each way, in the main widget's coordinates (the popup then keeps inside
    // the window).
    const Point main = m_pMain->getPanePos();
    // The move was to x1 + 30 and y1 + 5; less 6 each way that is x1 + 24 and y1 - 1, then shifted
    // by the main widget's position. The rectangle has no extent: the anchor is a point.
    EXPECT_EQ(menu->getAnchor(), (VX::GP::Rect{rect.x1 + 24 - main.x, rect.y1 - 1 - main.y,
                                               rect.x1 + 24 - main.x, rect.y1 - 1 - main.y}));
    EXPECT_EQ(menuTexts(*menu->getMenuBar()), (Names{"Export", "Duplicate", "Delete"}));
    EXPECT_EQ(list().editingSelection, (Rows{0, 3}));
    EXPECT_EQ(test.getCurrentTemplateIndex(), 0u);
}

TEST_F(BrowserTest, CommandsWhoseListHasGoneDoNothing)
{
    Model& test = select(eTestDevice);
    makeTemplates(test, 2);
    std::weak_ptr<TWL::Vector<ListBar>> gone;
    {
        // The only owner is this local, so the list is destroyed at the end of the block and
        // `gone` has expired when the commands get it.
        auto list = std::make_shared<VX::IListSupport::tPageList>(0);
        gone = list;
    }
    m_pMain->duplicateSelection(gone);
    m_pMain->deleteSelection(gone);
    m_pMain->copySelection(gone, nullptr);
    m_pMain->exportSelection(gone);
    m_pMain->pasteSelection(gone, nullptr);
    EXPECT_EQ(templateNames(test), (Names{"T0", "T1"}));
    EXPECT_FALSE(m_pMain->isSelectionOperationRunning());
}

// --- pages ---

namespace
{

// Reaches the page panels by set number. A test selects a controller first and then calls
// showPages(), so that the panels have a model and their tab is in front.
class PagePanels : public BrowserTest
{
protected:
    std::shared_ptr<VX::IListSupport::tSimplePagePanel> panel(unsigned set) const
    {
        return m_pMain->pagePanels.at(set).lock();
    }
    // The pointer from panel() is temporary, so the reference is good only because the main
    // widget's tree keeps the panel alive.
    VX::IListSupport::tPageList& pages(unsigned set) const { return *panel(set)->pageList; }
    ListBar& pageRow(unsigned set, std::size_t index) const
    {
        return static_cast<ListBar&>(*pages(set).getWidgets()->getChildren().at(index));
    }
    Names rowLabels(unsigned set) const
    {
        Names labels;
        // Counts the rows by the list's page names, one label for each name. A name without a row
        // would make at() throw.
        for (std::size_t row = 0; row < pages(set).pageNames.size(); ++row)
            labels.push_back(pageRow(set, row).leftLabel->getText());
        return labels;
    }
    Names pageNames(const Model& model, unsigned set) const
    {
        Names names;
        model.getAllPageNames(set, names);
        return names;
    }
    void showPages()
    {
        m_pMain->selectInspectorTab(MainWidget::eTabPages, m_pMain->getInspectorTabs());
        settle();
    }
};

} // namespace

TEST_F(PagePanels, TheDefaultPageSupportShowsOneSetTitledPages)
{
    select(ePlainDevice);
    showPages();
    EXPECT_TRUE(panel(0)->isActive());
    for (unsigned set = 1; set < 4; ++set)
        EXPECT_FALSE(panel(set)->isActive()) << set;
    EXPECT_EQ(panel(0)->heading->getText(), "Pages");
    EXPECT_FALSE(panel(0)->enableSwitch->isActive());
    EXPECT_EQ(attribute(*panel(0), "PageEnabled"), "true");
    EXPECT_EQ(attribute(*panel(0), "DeviceModel"), "X1140");
    EXPECT_TRUE(panel(0)->editMenu->isActive());
    EXPECT_FALSE(panel(0)->optionMenu->isActive());
    EXPECT_FALSE(panel(0)->optionLabel->isActive());
    EXPECT_TRUE(pageRow(0, 0).canDragStart(Point{2, 2}));
    EXPECT_TRUE(m_pMain->getInspectorTabs()->getChildren().at(MainWidget::eTabPages)->isEnabled());
}

TEST_F(PagePanels, ShiftPagesShowTheShiftModeMenuAndStayInPlace)
{
    Model& test = select(eTestDevice);
    // The rest depends on this property: it is what replaces the edit menu with the option menu on
    // this device.
    ASSERT_TRUE(test.queryTemplatePropertySupport(VX::HWL2::kMapPropShiftMode, true));
    test.addPage(0, "Page 2");
    showPages();
    EXPECT_FALSE(panel(0)->editMenu->isActive());
    EXPECT_TRUE(panel(0)->pageButtons->isActive());
    EXPECT_TRUE(panel(0)->optionLabel->isActive());
    EXPECT_EQ(panel(0)->optionLabel->getText(), "Shift Mode");
    EXPECT_TRUE(panel(0)->optionMenu->isActive());
    EXPECT_EQ(panel(0)->optionMenu->getText(), "Gate");

    ASSERT_EQ(test.getSelectedPageIndex(0), 1u) << "the added page is current";
    // Stands for a click that adds a row without a range: {1} becomes {0, 1}. The selection does
    // grow, but the rows are neither marked nor draggable, and a right click opens no menu.
    pageRow(0, 0).extendSignal.emit(false);
    settle();
    EXPECT_EQ(pages(0).editingSelection, (Rows{0, 1}));
    for (std::size_t row = 0; row < 2; ++row)
    {
        EXPECT_EQ(attribute(pageRow(0, row), "editingActive"), "false") << row;
        EXPECT_FALSE(pageRow(0, row).canDragStart(Point{2, 2})) << row;
    }
    press(pageRow(0, 1), 2);
    EXPECT_EQ(m_pMain->getContextMenu(), nullptr);

    EXPECT_EQ(menuTexts(openMenu(*panel(0)->optionMenu)), (Names{"Gate", "Toggle"}));
    choose(*panel(0)->optionMenu, "Toggle");
    // The stored value matches the entry's place in the menu: 0 for "Gate", which is also the
    // default asked for here, and 1 for "Toggle".
    EXPECT_EQ(test.getTemplateIntegerProperty(VX::HWL2::kMapPropShiftMode, 0), 1u);
    EXPECT_EQ(panel(0)->optionMenu->getText(), "Toggle");
    // Another template and back: the button reads the template's value.
    test.addTemplate("Second");
    settle();
    EXPECT_EQ(panel(0)->optionMenu->getText(), "Gate");
    test.selectTemplate(0);
    settle();
    EXPECT_EQ(panel(0)->optionMenu->getText(), "Toggle");
}

TEST_F(PagePanels, NewDeleteCopyAndPasteWorkOnTheEditingSelection)
{
    Model& group = select(eGroupDevice);
    showPages();
    ASSERT_EQ(pageNames(group, 0), (Names{"Page 1", "Page 2"}));

    choose(*panel(0)->editMenu, "New");
    EXPECT_EQ(pageNames(group, 0), (Names{"Page 1", "Page 2", "Page 3"}));
    EXPECT_EQ(group.getSelectedPageIndex(0), 2u);
    EXPECT_EQ(pages(0).editingSelection, (Rows{2}));
    EXPECT_EQ(rowLabels(0), (Names{"1", "2", "3"}));

    // Delete: not with all pages selected, nor with one page.
    pageRow(0, 0).extendSignal.emit(false);
    // The new page 2 was selected alone, so the two signals give {2}, {0, 2} and {0, 1, 2}. With
    // all three pages selected, "Delete" would leave none and is disabled.
    pageRow(0, 1).extendSignal.emit(false);
    EXPECT_FALSE(findItem(openMenu(*panel(0)->editMenu), "Delete")->enabled);
    // Sent a second time, the signal takes row 0 out. {1, 2} remain, so "Delete" asks once and
    // leaves "Page 1".
    pageRow(0, 0).extendSignal.emit(false);
    int questions = 0;
    VX::GP::Message::s_showMessageFunctor = [&](const VX::GP::CharSequence<char>& text,
                                                VX::GP::Message::eType, VX::GP::Message::eButton,
                                                VX::GP::Message::eIcon, const char*)
    {
        ++questions;
        EXPECT_EQ(text.toString(),
                  "You are about to delete multiple\npages. Are you sure you would\nlike to proceed ?");
        return VX::GP::Message::eButtonOK;
    };
    choose(*panel(0)->editMenu, "Delete");
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(pageNames(group, 0), (Names{"Page 1"}));
    EXPECT_FALSE(findItem(openMenu(*panel(0)->editMenu), "Delete")->enabled);

    // The pad pages: copy one, paste it before the first page, then after page 4 of {1, 4}.
    const Names labels = rowLabels(1);
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_EQ(Names(labels.begin(), labels.begin() + 3), (Names{"A", "B", "C"}));
    group.setPageName(1, 2, "Copied");
    settle();
    press(pageRow(1, 2), 1);
    EXPECT_FALSE(findItem(openMenu(*panel(1)->editMenu), "Paste")->enabled) << "nothing copied yet";
    choose(*panel(1)->editMenu, "Copy");
    // Cleared directly, since a click always leaves a row selected. With no selection the paste
    // goes to the front, at index 0.
    pages(1).editingSelection.clear();
    choose(*panel(1)->editMenu, "Paste");
    Names names = pageNames(group, 1);
    EXPECT_EQ(names.size(), 9u);
    // The set has a page of that name: the copy is named as a new page there.
    EXPECT_EQ(names.at(0), "Pad Page 1");
    EXPECT_EQ(group.getSelectedPageIndex(1), 0u);
    EXPECT_EQ(pages(1).editingSelection, (Rows{0}));

    // Row 0 was selected by the paste, so this signal removes it, and the next two build {1, 4}.
    // The paste lands after the last selected row, at index 5, and is named by its place: "Pad
    // Page 6", as the one at index 0 became "Pad Page 1".
    pageRow(1, 0).extendSignal.emit(false);
    pageRow(1, 1).extendSignal.emit(false);
    pageRow(1, 4).extendSignal.emit(false);
    ASSERT_EQ(pages(1).editingSelection, (Rows{1, 4}));
    choose(*panel(1)->editMenu, "Paste");
    names = pageNames(group, 1);
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names.at(5), "Pad Page 6");
    EXPECT_EQ(group.getSelectedPageIndex(1), 5u);
    EXPECT_EQ(pages(1).editingSelection, (Rows{5}));
}

TEST_F(PagePanels, ARowDroppedBeforeALaterRowLandsAboveIt)
{
    Model& group = select(eGroupDevice);
    showPages();
    const Names before = pageNames(group, 1);
    UIA::DragDropReceiveEventData data = dropBefore(pages(1), 3);
    m_pMain->receiveMoveSet(&data, 0, panel(1)->pageList);
    settle();
    const Names after = pageNames(group, 1);
    // Row 0 dropped before row 3 ends at index 2, because taking it out moves the rows behind it
    // up by one. The former row 1 is first now.
    EXPECT_EQ(after.at(2), before.at(0));
    EXPECT_EQ(after.at(0), before.at(1));
    EXPECT_EQ(pages(1).pageNames, after);

    // Before row 3 is where row 2 already stands, so nothing moves and the effect is none.
    UIA::DragDropReceiveEventData beside = dropBefore(pages(1), 3);
    m_pMain->receiveMoveSet(&beside, 2, panel(1)->pageList);
    EXPECT_EQ(beside.effect, UIA::DragDropManager::eDropEffectNone);
    EXPECT_EQ(pageNames(group, 1), after);
}

TEST_F(PagePanels, SwitchingASetOffHidesItsListAndButtons)
{
    Model& group = select(eGroupDevice);
    showPages();
    EXPECT_TRUE(panel(1)->isActive());
    EXPECT_TRUE(panel(1)->enableSwitch->isActive());
    EXPECT_EQ(panel(1)->heading->getText(), "Pad Pages");
    EXPECT_TRUE(pages(1).isActive());
    EXPECT_TRUE(panel(1)->pageButtons->isActive());
    EXPECT_EQ(attribute(*panel(1), "PageEnabled"), "true");

    // Acts as the user's switch would: the value 0 must reach the model as well as the widgets,
    // which the next check reads from the model itself.
    panel(1)->enableSwitch->setValue(0, true);
    settle();
    EXPECT_FALSE(group.getPagesOfTypeEnabled(VX::IPagesSupport::eSetGroups));
    EXPECT_FALSE(pages(1).isActive());
    EXPECT_FALSE(panel(1)->pageButtons->isActive());
    EXPECT_FALSE(panel(1)->heading->isEnabled());
    for (const auto& child : pages(1).getChildren())
        EXPECT_FALSE(child->isEnabled()) << child->getId().str();
    EXPECT_EQ(attribute(*panel(1), "PageEnabled"), "false");
    EXPECT_TRUE(pages(0).isActive()) << "set 0 stays";

    panel(1)->enableSwitch->setValue(1, true);
    settle();
    EXPECT_TRUE(pages(1).isActive());
    EXPECT_EQ(attribute(*panel(1), "PageEnabled"), "true");
}

TEST_F(PagePanels, TheSkinMarksSwitchedOffSetsTheInsertionMarkerAndTheBrowsersMenuButtons)
{
    // Made before the sheet is read, so that it catches the errors reported while reading.
    StyleTestSupport::ErrorSink errors;
    TWL::StyleSheet sheet(nullptr);
    ASSERT_TRUE(StyleRuleValues::readSkinSheet("editor_lists.css", sheet));
    EXPECT_EQ(errors.m_vecTexts, Names{});
    m_aPane.setStyleSheet(&sheet);
    select(eGroupDevice);
    showPages();

    const std::uint32_t on = backgroundOf(*panel(1));
    // backgroundOf() gives 0 when no rule applies, so this makes sure the sheet has a colour for
    // the set before the two states are compared.
    EXPECT_NE(on, 0u);
    panel(1)->enableSwitch->setValue(0, true);
    settle();
    EXPECT_NE(backgroundOf(*panel(1)), on) << "a set switched off looks so";
    EXPECT_EQ(backgroundOf(*list().getDragLabel()), 0xFF3D8FD6u) << "the insertion marker";
    EXPECT_EQ(pixelsOf(*m_pMain->getTemplateEditMenu(), "min-height"), 20);
    EXPECT_EQ(pixelsOf(*panel(0)->editMenu, "min-width"), 60);
    EXPECT_EQ(pixelsOf(*panel(0)->optionMenu, "min-width"), 80);
    // The sheet is a local of this test and is destroyed before TearDown() runs, so the pane must
    // let go of it here.
    m_aPane.setStyleSheet(nullptr);
}

} // namespace TemplateBrowserTests
