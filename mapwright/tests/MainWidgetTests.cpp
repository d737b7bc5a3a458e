/*
 * Runs the editor's main widget in a pane without a real screen and checks what it shows for the
 * controllers, the selection, the labels, the tabs, the scroll bars and the template's properties.
 * The fixtures put a MainWidget into a pane, register controllers with the ControllerManager
 * singleton, select one and have the widget set up its pictures. A test then changes the model,
 * the picture or the pane and reads the widget back after settle() or a paint, since geometry is
 * current only then. Teardown drops the widget before it releases the manager, so the next test
 * starts with a fresh one.
 */
#include "MenuChoice.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/testing/TestMapHandler.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerChooser.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/PageList.h"
#include "vx/mapwright/PictureBackfill.h"
#include "vx/mapwright/SimplePagePanel.h"
#include "vx/mapwright/TemplateList.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/mapwright/testing/TestDeviceBinding.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/mapwright/testing/TestPicture.h"
#include "vx/mapwright/testing/TestUnitController.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Stack.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/TextEdit.h"
#include "vx/twl/testing/TestWidget.h"
#include "vx/uia/AsyncEventTarget.h"
#include "vx/uia/DisplayManager.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Picture.h"
#include "vx/uia/Window.h"
#include "vx/uia/testing/HeadlessBackend.h"
#include "vx/uia/testing/PixelProbe.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace MainWidgetTests
{
namespace
{

using MenuChoice::chooseMenuEntry;
using VX::ControllerManager;
using VX::ControllerWidget;
using VX::IController;
using VX::MainWidget;
using VX::GP::Point;
using VX::GP::Rect;
using VX::TESTING::TestModel;
using VX::TESTING::TestPicture;
using Names = std::vector<std::string>;
namespace TWL = VX::TWL;

/// A picture whose answers to the main widget are set by the test and which logs the main widget's
/// calls ("deselect", "select:<id>", "labels:<0|1>", "template").
class ScriptedPicture : public ControllerWidget
{
public:
    // The picture needs one child of its own: the frame tests check that a selection frame lies
    // behind the picture's children, which says something only if there is one.
    explicit ScriptedPicture(VX::Model* model) : ControllerWidget(model)
    {
        style(TWL::eAlignTopToBottom, "ScriptedPicture");
        auto filler = std::make_shared<TWL::Bar>();
        insertChild(filler, "Filler").style(TWL::eAlignTopToBottom, nullptr);
    }

    // The main widget asks this per id. An id in this set and not in m_setWants gets a frame and
    // no call to selectAssignment().
    bool useAutoSelectionFrameForAssignment(const std::string& name) const override
    {
        return m_setAutoFrame.count(name) != 0;
    }
    // An id in this set is framed and also handed to selectAssignment(). One that is in neither
    // set, such as Pad1, is only handed over.
    bool wantsSelectionHandling(const std::string& name) const override
    {
        return m_setWants.count(name) != 0;
    }
    // One answer for every name, so a test turns label support on or off for the whole picture
    // with a single flag.
    bool supportsLabelVisibility(const std::string&) const override { return m_bLabels; }
    // This and the overrides beside it only log and do not call the base class, so the log holds
    // the main widget's calls in their order and nothing else changes in the picture.
    void selectAssignment(const std::string& name) override { m_vecLog.push_back("select:" + name); }
    void deselectAssignment() override { m_vecLog.push_back("deselect"); }
    void setLabelVisibility(bool show) override { m_vecLog.push_back(show ? "labels:1" : "labels:0"); }
    // An unknown name gives an empty rectangle, as for a control without an element to put a frame
    // around.
    Rect getGuiElementRectForAssignment(const std::string& name) const override
    {
        const auto it = m_mapRects.find(name);
        return it != m_mapRects.end() ? it->second : Rect{};
    }
    void onTemplateChanged() override { m_vecLog.push_back("template"); }

    // With these defaults both knobs are framed and nothing is passed to selectAssignment(). Tests
    // that need the other ways overwrite the sets.
    std::set<std::string> m_setAutoFrame{"Knob1", "Knob2"};
    std::set<std::string> m_setWants;
    bool m_bLabels = false;
    std::map<std::string, Rect> m_mapRects{{"Knob1", Rect{10, 20, 50, 40}}, {"Knob2", Rect{60, 20, 100, 40}}};
    Names m_vecLog;
};

/// An editor controller over a test model named as the test asks, with the test device's picture or a
/// scripted one.
class PictureController : public IController
{
public:
    // The name is also what the main widget derives the picture's child id from: "Test Device"
    // shows up as "TestDevicePanel".
    PictureController(const std::string& name, bool scripted)
        : m_pModel(VX::makeModel<TestModel>(name)), m_bScripted(scripted)
    {
    }

    VX::Model* getModel() const override { return m_pModel.get(); }
    std::string getName() const override { return m_pModel->getControllerName(); }
    std::shared_ptr<ControllerWidget> createGUI() override
    {
        // Only a weak pointer is kept, so getGUI() also tells whether the picture has been made
        // yet. The tests of pictures made on demand read it that way.
        std::shared_ptr<ControllerWidget> picture;
        if (m_bScripted)
            picture = std::make_shared<ScriptedPicture>(m_pModel.get());
        else
            picture = TestPicture::create(*m_pModel);
        m_pPicture = picture;
        return picture;
    }
    std::weak_ptr<ControllerWidget> getGUI() const override { return m_pPicture; }
    std::shared_ptr<VX::PreferencePanel> getControllerPreferencePanel() const override { return {}; }
    // Gives the model in its own type, for the signals and page calls that the tests use directly.
    TestModel& model() const { return *m_pModel; }

private:
    VX::tModelHandle<TestModel> m_pModel;
    bool m_bScripted;
    std::weak_ptr<ControllerWidget> m_pPicture;
};

std::unique_ptr<IController> makeTestDevice(unsigned)
{
    return std::make_unique<PictureController>("Test Device", false);
}
std::unique_ptr<IController> makeScriptedDevice(unsigned)
{
    return std::make_unique<PictureController>("Scripted Device", true);
}

// The position is the controller's index throughout these tests: 0 has the test picture, 1 the
// scripted one.
const std::vector<VX::tControllerModelBinding> s_collMainWidgetModels = {
    {"Test Device", 1, &makeTestDevice},
    {"Scripted Device", 1, &makeScriptedDevice},
};

// Searches depth first and returns the first match; the root itself is not compared. With the same
// name in two branches the earlier child's branch wins. Null means not found.
std::shared_ptr<TWL::Widget> findChild(const TWL::Widget& root, const std::string& name)
{
    for (const std::shared_ptr<TWL::Widget>& child : root.getChildren())
    {
        if (child->getId().str() == name)
            return child;
        if (auto found = findChild(*child, name))
            return found;
    }
    return nullptr;
}

// Direct children only, in their order in the parent, so it shows the order of insertion as well
// as the names.
Names childNames(const TWL::Widget& widget)
{
    Names names;
    for (const std::shared_ptr<TWL::Widget>& child : widget.getChildren())
        names.push_back(child->getId().str());
    return names;
}

/// The widget's rectangle in window coordinates, measured as the pictures measure their elements.
Rect windowRect(const TWL::Widget& widget)
{
    // The widget's origin is taken back out, so a scrolled widget still gives its own place: for
    // an origin of (0, -100) the conversion starts at the local point (0, 100).
    const Point p = widget.getTranslatedLocalToWindow(Point{-widget.getOrigin().x, -widget.getOrigin().y});
    return Rect{p.x, p.y, p.x + widget.getSize().x, p.y + widget.getSize().y};
}

/// The two test controllers on a controller manager of the test's own whose service does not answer,
/// their pictures in the main widget, the controller `selected` selected (none for -1).
void installControllers(MainWidget& main, int selected)
{
    // getInstance() makes the manager where there is none yet, so each fixture has to end with
    // releaseInstance() or the next test would find these controllers still registered.
    ControllerManager* manager = ControllerManager::getInstance();
    manager->addSupportedControllers(s_collMainWidgetModels);
    // The test for a negative index comes before the cast, as -1 turned into unsigned would be a
    // huge index and not "none".
    if (selected >= 0)
        manager->selectController(unsigned(selected));
    main.setupControllerWidgets();
}

PictureController& controllerAt(int index)
{
    // The cast is unchecked and holds only while the manager was filled from
    // s_collMainWidgetModels. The tests of the property bars have a lookup of their own.
    return static_cast<PictureController&>(*ControllerManager::getInstance()->getControllerAtIndex(index));
}

/// Ports of the test's own; the service program cannot start.
struct tManagerEnvironment
{
    // The process id makes the prefix differ between test programs that run at the same time.
    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX", ("mwmain" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
};

/// A main widget as the root of an 1000 x 700 pane.
class MainWidgetTest : public ::testing::Test
{
protected:
    // No controllers yet: the widget is built and laid out empty, and a test adds what it needs
    // with setUpControllers().
    void SetUp() override
    {
        m_aPane.setSize(Point{1000, 700});
        m_pMain = MainWidget::create();
        m_aPane.setRoot(m_pMain, "MainWidget");
        settle();
    }
    // The pane's reference goes first, so that reset() drops the last one the fixture knows of and
    // the widget ends before the manager whose controllers it follows.
    void TearDown() override
    {
        m_aPane.setRoot(nullptr, "");
        m_pMain.reset();
        ControllerManager::releaseInstance();
    }

    // Changes made by one update can need another to take effect, so three are run. Call it after
    // any change whose geometry a test reads.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
        {
            VX::GP::Region dirty;
            m_aPane.update(dirty);
        }
    }

    /// The two test controllers, their pictures in the main widget, the controller `selected` selected.
    void setUpControllers(int selected)
    {
        installControllers(*m_pMain, selected);
        settle();
    }
    PictureController& controller(int index) const { return controllerAt(index); }
    ScriptedPicture& scripted() const
    {
        // Controller 1's picture must exist already, as the locked pointer is dereferenced
        // unchecked. Another type of picture throws std::bad_cast.
        return dynamic_cast<ScriptedPicture&>(*controller(1).getGUI().lock());
    }
    /// The shown selection frames: (AssignmentId, window rectangle).
    std::vector<std::pair<std::string, Rect>> shownFrames() const
    {
        // The main widget keeps its frames for reuse and hides the unused ones, so the invisible
        // ones are left out here.
        std::vector<std::pair<std::string, Rect>> frames;
        for (const auto& frame : m_pMain->getSelectionFrames())
            if (frame->isVisible())
            {
                const std::string* id = frame->getAttribute("AssignmentId");
                frames.emplace_back(id != nullptr ? *id : "", windowRect(*frame));
            }
        return frames;
    }

    // First member, so its variables are in place before anything below can make the controller
    // manager, and last to be undone.
    tManagerEnvironment m_aEnvironment;
    VX::TWL::TEST::RegionPool m_aPool;
    TWL::Pane m_aPane;
    std::shared_ptr<MainWidget> m_pMain;
};

/// A pane whose native window the window system made: a window in memory on the headless backend.
class NativeWindowPane : public TWL::Pane
{
public:
    // The window is made first and the pane then takes the same size, so both agree before the
    // first layout.
    explicit NativeWindowPane(Point size)
    {
        VX::UIA::Window::CreateData data;
        data.flags = VX::UIA::WindowBase::eFlagSize;
        data.rect = Rect{0, 0, size.x, size.y};
        m_aWindow.create(data);
        setSize(size);
    }
    // Without this the main widget would find no window to resize. The member is mutable because a
    // const method has to hand out a pointer that can change the window.
    VX::UIA::WindowBase* getWindow() const override { return &m_aWindow; }
    /// What the window's resize does to its pane.
    void followWindow() { setSize(m_aWindow.getSize(true)); }
    Point contentSize() const { return m_aWindow.getSize(true); }

private:
    mutable VX::UIA::StandaloneWindow m_aWindow;
};

/// The main widget as the root of a 1400 x 700 pane with a native window on one display, the scripted
/// picture shown.
class MainWindowLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pMain = MainWidget::create();
        m_aPane.setRoot(m_pMain, "MainWidget");
        // Top 5 and bottom 7 add 12 to the height the window needs: a picture 500 high leads to a
        // window content of 512.
        m_pMain->setMargin(TWL::Margin{0, 5, 0, 7});
        installControllers(*m_pMain, 1);
        settle();
    }
    void TearDown() override
    {
        m_aPane.setRoot(nullptr, "");
        m_pMain.reset();
        ControllerManager::releaseInstance();
        // The next user of the display list scans its own backend's screens.
        VX::UIA::DisplayManager::init();
        VX::UIA::DisplayManager::deInit();
    }

    void settle()
    {
        for (int i = 0; i < 3; ++i)
        {
            VX::GP::Region dirty;
            m_aPane.update(dirty);
        }
    }
    /// One display whose visible area, below a 40-pixel panel, is `width` x `height`.
    void useDisplay(int width, int height)
    {
        // The first rectangle is the whole screen, the second its usable part. For 2000 x 800 the
        // screen is 840 high and the usable part runs from y 40 to 840.
        m_aBackend->setScreens({{Rect{0, 0, width, height + 40}, Rect{0, 40, width, height + 40}}});
        m_aBackend->setActiveScreen(0);
        // The display manager has to be told, as it goes on using the list it read before until
        // then.
        VX::UIA::DisplayManager::onDisplayChange();
    }
    /// The picture is `height` high (0: as high as the room it is given) and the window, 1400 wide, is to
    /// be sized again; the pane then takes the window's new size, as the window's resize gives it.
    void resizeFor(int height)
    {
        // Starts each run from the same pane width, whatever the window became in the run before.
        m_aPane.setSize(Point{1400, 700});
        // An equal least and greatest height pins the picture to that height. For 0 both limits
        // are off, and it takes what it gets.
        scripted().setMaxSize(Point{0, height});
        scripted().setMinSize(Point{0, height});
        // The flag has the next layout size the window and is cleared by it. setAlign() asks for
        // that layout; without either call the window would keep its size.
        m_pMain->setResizePending(true);
        m_pMain->setAlign();
        settle();
        // The window in memory does not pass its new size on to the pane, so it is done here. The
        // second settle() lays the widget out in that size and decides whether the scroll bar
        // shows.
        m_aPane.followWindow();
        settle();
    }
    ScriptedPicture& scripted() const
    {
        return dynamic_cast<ScriptedPicture&>(*controllerAt(1).getGUI().lock());
    }
    std::shared_ptr<TWL::Scrollbar> scrollbar() const
    {
        return std::dynamic_pointer_cast<TWL::Scrollbar>(findChild(*m_pMain, "ControllerScrollBar"));
    }

    tManagerEnvironment m_aEnvironment;
    VX::TWL::TEST::RegionPool m_aPool;
    // Must stand before the pane, whose constructor already makes a window on this backend.
    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
    NativeWindowPane m_aPane{Point{1400, 700}};
    std::shared_ptr<MainWidget> m_pMain;
};

/// The skin's frame colour of the selection.
constexpr std::uint32_t s_nSelectionFrame = 0xFFF5A623;
/// The selection colour of default.css, under the white text of the shown tab's button.
constexpr std::uint32_t s_nSelection = 0xFF2F6FA8;

/// A main widget of 900 x 500 in a pane styled by a copy of the project's skin, with the test picture's
/// sheet after the default one.
class MainWidgetSkin : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        // The sheet has to be written before useProjectSkin() reads it. The picture's sheet is
        // imported second, so at equal weight its rules win over the default ones.
        writeSheet("main_window.css", "@import url('default.css');\n@import url('test_picture.css');\n");
        useProjectSkin(Point{900, 500}, "main_window.css");
        m_pMain = MainWidget::create();
        // Here the widget is a child of the pane's root and not the root itself, so its position
        // and size are set by hand.
        m_pRoot->insertChild(m_pMain, "MainWidget");
        m_pMain->setPos(Point{0, 0});
        m_pMain->setSize(Point{900, 500});
    }
    void TearDown() override
    {
        m_pRoot->clearChildren();
        m_pMain.reset();
        ControllerManager::releaseInstance();
        ProjectSkinPane::TearDown();
    }

    tManagerEnvironment m_aEnvironment;
    std::shared_ptr<MainWidget> m_pMain;
};

/// The test device's map handler; the templates seem to lack the properties the test hides.
class BarsMapHandler : public VX::HWL2::TESTING::TestMapHandler
{
public:
    BarsMapHandler(VX::HWL2::ControllerBase* controller, unsigned) : TestMapHandler(controller, 1) {}
    // Hiding wins over the base class's answer; an id that is not hidden is answered as usual. The
    // stored values are left alone, so a property can be hidden and shown again within one test.
    bool queryTemplatePropertySupport(unsigned id, bool lock) const override
    {
        return m_setHidden.count(id) == 0 && TestMapHandler::queryTemplatePropertySupport(id, lock);
    }
    std::set<unsigned> m_setHidden;
};

class BarsModel
    : public VX::IModelWithControllerAndMap<VX::Model, VX::TESTING::TestUnitController, BarsMapHandler, 1>
{
public:
    BarsModel()
        : VX::IModelWithControllerAndMap<VX::Model, VX::TESTING::TestUnitController, BarsMapHandler, 1>(
              VX::HWL2::ProductDB::eProductNone, 0)
    {
    }
    // The test model's product id, so the device is known by the same number while its name and
    // map handler differ.
    std::uint32_t getUSBProductID() const override { return VX::TESTING::TestModel::kUSBProductID; }
    std::string getControllerName() const override { return "Bars Device"; }
    // Reports success without setting anything up, as the tests work on the map in memory only.
    bool initControllerAndMapping() override { return true; }
    // Decides alone whether the port bar shows. Unlike the velocity and transport bars, that bar
    // does not depend on the hidden properties in the tested cases.
    bool isMidiPortSettingEditable() const override { return m_bPortEditable; }

    bool m_bPortEditable = true;
};

// It overrides neither createGUI() nor getGUI(): these tests look at the property bars only and
// need no picture.
class BarsController : public VX::IController
{
public:
    VX::Model* getModel() const override { return m_pModel.get(); }
    std::string getName() const override { return m_pModel->getControllerName(); }
    std::shared_ptr<VX::PreferencePanel> getControllerPreferencePanel() const override { return {}; }
    BarsModel& model() const { return *m_pModel; }

private:
    VX::tModelHandle<BarsModel> m_pModel = VX::makeModel<BarsModel>();
};

std::unique_ptr<VX::IController> makeBarsController(unsigned)
{
    return std::make_unique<BarsController>();
}

const std::vector<VX::tControllerModelBinding> s_collBarsModels = {{"Bars Device", 1, &makeBarsController}};

/// The main widget over the selected "Bars Device", whose template has the MIDI port 'MpMp'.
class TemplatePropertyBarsTest : public MainWidgetTest
{
protected:
    void SetUp() override
    {
        MainWidgetTest::SetUp();
        ControllerManager* manager = ControllerManager::getInstance();
        manager->addSupportedControllers(s_collBarsModels);
        // Written before the controller is selected, so the bars are filled from a valid port: 1
        // reads as "Internal", while 0 would give "<Invalid>". The controllers are registered
        // first, since model() looks the controller up in the manager.
        model().setTemplateIntegerProperty(VX::HWL2::kMapPropMidiPort, 1, 0);
        manager->selectController(0);
        m_pMain->setupControllerWidgets();
        settle();
    }
    static BarsModel& model()
    {
        // Index 0 is the one controller of s_collBarsModels, which makes the unchecked cast hold.
        return static_cast<BarsController&>(*ControllerManager::getInstance()->getControllerAtIndex(0))
            .model();
    }
    // Reads the value of template 0 straight from the model, so the tests compare what was stored
    // and not what a menu shows.
    static unsigned property(std::uint32_t code) { return model().getTemplateIntegerProperty(code, 0); }
    static std::string highlight(const TWL::Widget& widget)
    {
        // A missing attribute reads "unset", which keeps it apart from an explicit "false".
        const std::string* value = widget.getAttribute("isHighlighted");
        return value != nullptr ? *value : "unset";
    }
    // The switch and its label must change together, so both are read as one text: "true/true" or
    // "false/false".
    std::string highlights() const
    {
        return highlight(*m_pMain->getTransportSwitch()) + "/" + highlight(*m_pMain->getTransportModeLabel());
    }
};

/// The same in the project's skin, 600 pixels high so that the property bars show.
class TemplatePropertyBarsSkin : public MainWidgetSkin
{
protected:
    void SetUp() override
    {
        MainWidgetSkin::SetUp();
        // Canvas, pane and widget are three separate sizes. All of them have to grow to 600, or
        // the bars would be laid out beyond the painted area.
        m_aCanvas.onSize(Point{900, 600});
        m_pPane->setSize(Point{900, 600});
        m_pMain->setSize(Point{900, 600});
        ControllerManager* manager = ControllerManager::getInstance();
        manager->addSupportedControllers(s_collBarsModels);
        manager->selectController(0);
        m_pMain->setupControllerWidgets();
    }
};

/// The pixels of the rectangle tinted towards the skin's highlight colour of text ($accentText of
/// default.css, 0xFF62AEF0; the text's edges blend it with the background): blue well above red. The
/// skin's greys have none.
std::size_t countHighlightTinted(const VX::UIA::Picture& picture, const VX::GP::Rect& rect)
{
    // The highlight colour has blue 0xF0 and red 0x62, a difference of 142, against a limit of
    // 0x40, which is 64. A text edge mixed half with grey still has about 71 and counts. Both
    // parts are cast to int because an unsigned difference would wrap to a huge number where red
    // is the larger.
    std::size_t count = 0;
    for (int y = rect.y1; y < rect.y2; ++y)
        for (int x = rect.x1; x < rect.x2; ++x)
            if (const auto colour = VX::UIA::Testing::pixelAt(picture, x, y))
                count += (int(*colour & 0xFF) - int((*colour >> 16) & 0xFF)) > 0x40 ? 1 : 0;
    return count;
}

// The first two fields are what the model is set to, the other four which bars must then be
// active. The rows of the cases fill them in this order.
struct tSupportCase
{
    std::set<unsigned> m_setHidden;
    bool m_bPortEditable;
    bool m_bVelocity, m_bPort, m_bTransport, m_bFrame;
};

} // namespace

TEST_F(MainWidgetSkin, TheSelectedControlIsRingedByTheFrameColour)
{
    installControllers(*m_pMain, 0);
    controllerAt(0).model().setAssignmentSelectionTo("Knob1");
    // The first paint lays the widgets out, and only then is the control's rectangle right. The
    // second one gives the picture that is probed.
    paint();
    const Rect knob = controllerAt(0).getGUI().lock()->getGuiElementRectForAssignment("Knob1");
    ASSERT_GT(knob.getWidth(), 10);
    const VX::UIA::Picture& picture = paint();

    // x2 and y2 lie one past the control's last pixel. Two pixels of frame are therefore x1 - 2
    // and x1 - 1 on the left, x2 and x2 + 1 on the right. Probing at the middle of each side keeps
    // clear of the corners.
    const int midX = (knob.x1 + knob.x2) / 2;
    const int midY = (knob.y1 + knob.y2) / 2;
    // Two pixels of the frame colour on every side of the control, none further out or inside.
    EXPECT_EQ(VX::UIA::Testing::checkPixels(picture, {{knob.x1 - 1, midY, s_nSelectionFrame},
                                                      {knob.x1 - 2, midY, s_nSelectionFrame},
                                                      {knob.x2, midY, s_nSelectionFrame},
                                                      {knob.x2 + 1, midY, s_nSelectionFrame},
                                                      {midX, knob.y1 - 1, s_nSelectionFrame},
                                                      {midX, knob.y1 - 2, s_nSelectionFrame},
                                                      {midX, knob.y2, s_nSelectionFrame},
                                                      {midX, knob.y2 + 1, s_nSelectionFrame}}),
              "");
    using VX::UIA::Testing::countPixels;
    // Covers the columns x1 - 6 to x1 - 3, as the right edge is excluded, and so begins directly
    // outside the frame.
    EXPECT_EQ(countPixels(picture, Rect{knob.x1 - 6, knob.y1, knob.x1 - 2, knob.y2}, s_nSelectionFrame), 0u);
    EXPECT_EQ(countPixels(picture, knob, s_nSelectionFrame), 0u);

    // The shown tab's button has the selection colour.
    const Rect button =
        m_pMain->getInspectorTabs()->getChildren().at(MainWidget::eTabTemplates)->getPaneRect();
    // Three pixels in from the corner, to stay on the button's plain ground, off its edge and its
    // text.
    EXPECT_EQ(VX::UIA::Testing::checkPixels(picture, {{button.x1 + 3, button.y1 + 3, s_nSelection}}), "");
    EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
}

TEST_F(MainWidgetSkin, TheTestBindingsPictureRingsTheSelectedControlInTheFrameColour)
{
    ControllerManager* manager = ControllerManager::getInstance();
    manager->addSupportedControllers(VX::TESTING::getTestDeviceBindings());
    // The controllers are started before one is selected, and deinitControllers() at the end of
    // the test is the counterpart of this call.
    manager->initControllers(nullptr);
    manager->selectController(0);
    m_pMain->setupControllerWidgets();
    const auto picture = manager->getControllerAtIndex(0)->getGUI().lock();
    ASSERT_NE(std::dynamic_pointer_cast<VX::TESTING::TestTransportPicture>(picture), nullptr);
    EXPECT_EQ(findChild(*m_pMain->getControllerStack(), "TestDevicePanel"), picture);

    // The default control on the picture, a transport button on its panel.
    for (const char* control : {"Knob1", "Button1"})
    {
        manager->getControllerAtIndex(0)->getModel()->setAssignmentSelectionTo(control);
        paintSettled();
        // Read again for each control after settling, since Button1 sits on another panel than
        // Knob1.
        const Rect element = picture->getGuiElementRectForAssignment(control);
        ASSERT_GT(element.getWidth(), 10) << control;
        const VX::UIA::Picture& shot = paintSettled();
        const Rect outer{element.x1 - 2, element.y1 - 2, element.x2 + 2, element.y2 + 2};
        using VX::UIA::Testing::countPixels;
        // The outer area less the control's own: a control of 60 x 50 gives 64 * 54 - 60 * 50 =
        // 456 pixels.
        const std::size_t ring =
            std::size_t(outer.getWidth() * outer.getHeight() - element.getWidth() * element.getHeight());
        EXPECT_EQ(countPixels(shot, outer, s_nSelectionFrame), ring) << control << ": the whole ring";
        // The same count in a rectangle two pixels larger on each side means that the added border
        // holds no frame colour.
        EXPECT_EQ(countPixels(shot, Rect{outer.x1 - 2, outer.y1 - 2, outer.x2 + 2, outer.y2 + 2},
                              s_nSelectionFrame),
                  ring)
            << control << ": nothing beyond it";
    }
    manager->deinitControllers();
}

TEST_F(MainWidgetTest, BuildsItsChildrenAndShowsNoPictureWithoutControllers)
{
    for (const char* name :
         {"Controller", "ControllerPanel", "ControllerScrollBar", "InspectorTabs", "InspectorTabStack",
          "AboutPanel", "ShowLabelsBar", "PagesPanelLeft", "TemplateList"})
        EXPECT_NE(findChild(*m_pMain, name), nullptr) << name;
    EXPECT_EQ(childNames(*m_pMain->getInspectorTabs()),
              (Names{"TemplatesTabButton", "PagesTabButton", "AssignTabButton"}));
    EXPECT_NE(std::dynamic_pointer_cast<TWL::Stack>(findChild(*m_pMain, "Controller")), nullptr);
    // -1 means that the stack shows none of its children.
    EXPECT_EQ(m_pMain->getControllerStack()->getTopIndex(), -1);
    EXPECT_FALSE(m_pMain->isSelectionOperationRunning());
    // The flag is up from the start, so the first layout with a picture may size the window.
    EXPECT_TRUE(m_pMain->isResizePending());
    EXPECT_EQ(m_pMain->getInspectorTabStack()->getTopIndex(), MainWidget::eTabTemplates);
    EXPECT_EQ(m_pMain->getSelectedModel(), nullptr);

    // Controllers, none selected: still no picture.
    setUpControllers(-1);
    // setupControllerWidgets() makes the pictures of all controllers, whether one is selected or
    // not. Only showing one waits for a selection.
    EXPECT_EQ(childNames(*m_pMain->getControllerStack()), (Names{"TestDevicePanel", "ScriptedDevicePanel"}));
    EXPECT_EQ(m_pMain->getControllerStack()->getTopIndex(), -1);
    EXPECT_EQ(m_pMain->getShownPicture(), nullptr);
}

TEST_F(MainWidgetTest, OnDemandOnlyTheSelectedControllersPictureIsMadeTheOthersWhenAsked)
{
    // The return value tells whether a picture was made, so false also means that none is waiting.
    EXPECT_FALSE(m_pMain->buildPendingPicture()) << "nothing waits before the set-up";
    ControllerManager* manager = ControllerManager::getInstance();
    manager->addSupportedControllers(s_collMainWidgetModels);
    m_pMain->setupControllerWidgetsOnDemand();
    settle();
    EXPECT_EQ(childNames(*m_pMain->getControllerStack()), Names{}) << "none selected: none made";
    EXPECT_EQ(m_pMain->getShownPicture(), nullptr);

    // Selecting is enough: the main widget makes the missing picture in answer to the change and
    // shows it.
    manager->selectController(1);
    settle();
    const auto scriptedPicture = controller(1).getGUI().lock();
    ASSERT_NE(scriptedPicture, nullptr);
    EXPECT_EQ(controller(0).getGUI().lock(), nullptr) << "only the selected one";
    EXPECT_EQ(childNames(*m_pMain->getControllerStack()), Names{"ScriptedDevicePanel"});
    EXPECT_EQ(m_pMain->getShownPicture(), scriptedPicture);
    EXPECT_TRUE(scriptedPicture->isActive());

    EXPECT_TRUE(m_pMain->buildPendingPicture());
    EXPECT_FALSE(m_pMain->buildPendingPicture()) << "each is made once";
    settle();
    const auto testPicture = controller(0).getGUI().lock();
    ASSERT_NE(testPicture, nullptr);
    // The order in the stack is the order of making, here 1 before 0. With pictures made on demand
    // a controller's index is therefore not its index in the stack.
    EXPECT_EQ(childNames(*m_pMain->getControllerStack()), (Names{"ScriptedDevicePanel", "TestDevicePanel"}));
    EXPECT_EQ(m_pMain->getShownPicture(), scriptedPicture) << "a picture made later does not take over";
    EXPECT_TRUE(scriptedPicture->isActive());
    EXPECT_FALSE(testPicture->isActive());

    manager->selectController(0);
    settle();
    EXPECT_EQ(m_pMain->getShownPicture(), testPicture);
    EXPECT_TRUE(testPicture->isActive());
    // Exactly one picture is active at a time, so the one shown before has to be switched off as
    // the other comes on.
    EXPECT_FALSE(scriptedPicture->isActive());
    EXPECT_EQ(controller(1).getGUI().lock(), scriptedPicture) << "not made again";
}

TEST_F(MainWidgetTest, TheBackfillMakesTheWaitingPicturesOnTheMainLoopAndThenStops)
{
    // Another test in the same program may have set up the hand-off already. Only a test that did
    // so itself takes it down again at the end.
    const bool ownHandOff = !VX::UIA::AsyncEventTargetImpl::isInitialized();
    if (ownHandOff)
    {
        ASSERT_TRUE(VX::UIA::AsyncEventTargetImpl::init());
    }
    ControllerManager* manager = ControllerManager::getInstance();
    manager->addSupportedControllers(s_collMainWidgetModels);
    manager->selectController(0);
    m_pMain->setupControllerWidgetsOnDemand();
    {
        // The inner scope ends the backfill before the rest of the checks, so whatever they find
        // was made by the loop below and not later.
        VX::PictureBackfill backfill(m_pMain);
        EXPECT_FALSE(backfill.isRunning());
        backfill.start();
        // start() only queues the work. The pictures are made one after another while the main
        // loop runs, which pumpUntil() does here.
        EXPECT_EQ(controller(1).getGUI().lock(), nullptr) << "nothing is made inside the start";
        EXPECT_TRUE(VX::UIA::Testing::pumpUntil([&] { return !backfill.isRunning(); }));
    }
    settle();
    EXPECT_EQ(childNames(*m_pMain->getControllerStack()), (Names{"TestDevicePanel", "ScriptedDevicePanel"}));
    EXPECT_EQ(m_pMain->getShownPicture(), controller(0).getGUI().lock());
    EXPECT_FALSE(controller(1).getGUI().lock()->isActive());
    // No picture is left waiting, so the backfill stopped because it was done.
    EXPECT_FALSE(m_pMain->buildPendingPicture());
    if (ownHandOff)
        VX::UIA::AsyncEventTargetImpl::deInit();
}

TEST_F(MainWidgetTest, ShowsTheSelectedControllersPictureAndFollowsTheSelection)
{
    setUpControllers(0);
    const auto testPicture = controller(0).getGUI().lock();
    ASSERT_NE(std::dynamic_pointer_cast<TestPicture>(testPicture), nullptr);
    EXPECT_EQ(findChild(*m_pMain->getControllerStack(), "TestDevicePanel"), testPicture);
    EXPECT_EQ(m_pMain->getControllerStack()->getTopIndex(), 0);
    EXPECT_EQ(m_pMain->getShownPicture(), testPicture);
    EXPECT_TRUE(testPicture->isActive());
    EXPECT_EQ(m_pMain->getSelectedModel(), &controller(0).model());

    // Lowered by hand, because the flag is up from the beginning and the selection's effect on it
    // could not be seen otherwise.
    m_pMain->setResizePending(false);
    ControllerManager::getInstance()->selectController(1);
    settle();
    EXPECT_EQ(m_pMain->getControllerStack()->getTopIndex(), 1);
    EXPECT_EQ(m_pMain->getShownPicture(), controller(1).getGUI().lock());
    EXPECT_FALSE(testPicture->isActive());
    // Another picture can need another window size, so a change of controller asks for the window
    // to be sized again.
    EXPECT_TRUE(m_pMain->isResizePending());
}

TEST_F(MainWidgetTest, FramesTheSelectedElementGrownByTwoPixels)
{
    setUpControllers(1);
    ScriptedPicture& picture = scripted();
    // Setting up the controllers already calls the picture. The log is emptied so that it holds
    // only what the selection below causes.
    picture.m_vecLog.clear();

    m_pMain->setAssignmentSelection({"Knob1"});
    settle();
    ASSERT_EQ(shownFrames().size(), 1u);
    // Knob1's rectangle (10, 20, 50, 40) grown by two on each side is (8, 18, 52, 42).
    EXPECT_EQ(shownFrames()[0], std::make_pair(std::string("Knob1"), Rect{8, 18, 52, 42}));
    const auto& frame = m_pMain->getSelectionFrames().at(0);
    EXPECT_EQ(frame->getId().str(), "SelectionWidget");
    // The frame is a child of the picture, so it scrolls and disappears together with it.
    EXPECT_EQ(frame->getParent().get(), static_cast<TWL::Widget*>(&picture));
    EXPECT_EQ(picture.recreateChildrenByZIndexCollection().front(), frame) << "behind the layer's children";
    EXPECT_EQ(picture.m_vecLog, (Names{"deselect"})) << "an automatic frame only";
}

TEST_F(MainWidgetTest, FramesOrSelectsEachIdAsThePictureAsks)
{
    setUpControllers(1);
    ScriptedPicture& picture = scripted();
    picture.m_setAutoFrame = {"Knob1"};
    picture.m_setWants = {"Knob2"};

    struct tCase
    {
        Names ids;
        std::vector<std::pair<std::string, Rect>> frames;
        Names log;
    };
    const tCase cases[] = {
        {{"Knob1", "Knob2", "Pad1"},
         {{"Knob1", Rect{8, 18, 52, 42}}, {"Knob2", Rect{58, 18, 102, 42}}},
         {"deselect", "select:Knob2", "select:Pad1"}},
        // The frames of before are hidden; the pool's first frame serves again.
        {{"Knob2"}, {{"Knob2", Rect{58, 18, 102, 42}}}, {"deselect", "select:Knob2"}},
        {{"Pad1"}, {}, {"deselect", "select:Pad1"}},
        {{}, {}, {"deselect"}},
    };
    // The cases run on one widget in turn, so each one also shows that the frames and calls of the
    // case before leave nothing behind. Every change starts with "deselect", even one to an empty
    // selection.
    for (const tCase& c : cases)
    {
        picture.m_vecLog.clear();
        m_pMain->setAssignmentSelection(c.ids);
        settle();
        EXPECT_EQ(shownFrames(), c.frames) << c.ids.size();
        EXPECT_EQ(picture.m_vecLog, c.log) << c.ids.size();
    }
    // Two was the most shown at once; the later cases reused these frames instead of adding new
    // ones.
    EXPECT_EQ(m_pMain->getSelectionFrames().size(), 2u) << "frames are pooled";
}

TEST_F(MainWidgetTest, TheLabelSwitchIsActiveExactlyWhenThePictureHasLabels)
{
    // Holds the setting that the label switch shows and changes. It has to exist before the
    // controllers are set up, since the main widget reads the setting from it.
    VX::MapwrightApp app;
    setUpControllers(1);
    ScriptedPicture& picture = scripted();
    const auto& labelSwitch = m_pMain->getShowLabelsSwitch();

    for (const bool labels : {false, true})
        for (const bool showAll : {false, true})
        {
            picture.m_bLabels = labels;
            app.setShowAllLabels(showAll ? 1 : 0);
            picture.m_vecLog.clear();
            m_pMain->setAssignmentSelection({"Knob1"});
            EXPECT_EQ(labelSwitch->isActive(), labels);
            EXPECT_EQ(labelSwitch->isEnabled(), labels);
            // A picture without labels is not told about them at all. One with labels hears of the
            // setting on every change of selection, after the "deselect".
            const Names expected =
                labels ? Names{"deselect", showAll ? "labels:1" : "labels:0"} : Names{"deselect"};
            EXPECT_EQ(picture.m_vecLog, expected) << labels << showAll;
            if (labels)
            {
                EXPECT_EQ(labelSwitch->getValue(), showAll ? 1 : 0);
            }
        }

    // The switch sets the application's setting, which the picture follows.
    picture.m_vecLog.clear();
    // The second argument makes the switch report the change as a user's click does. The loop
    // ended with the setting on, so 0 and then 1 are both real changes.
    labelSwitch->setValue(0, true);
    EXPECT_FALSE(app.getShowAllLabels());
    labelSwitch->setValue(1, true);
    EXPECT_TRUE(app.getShowAllLabels());
    EXPECT_EQ(picture.m_vecLog, (Names{"labels:0", "labels:1"}));

    // No picture: no switch.
    ControllerManager::getInstance()->selectController(0);
    // Called directly with no controller, which is the state the switch must go inactive for.
    m_pMain->onControllerSelected(nullptr);
    EXPECT_FALSE(labelSwitch->isActive());
}

TEST_F(MainWidgetTest, TheTestPictureFramesTheModelsSelection)
{
    setUpControllers(0);
    TestModel& model = controller(0).model();
    const auto picture = controller(0).getGUI().lock();

    model.setAssignmentSelectionTo("Knob1");
    settle();
    Rect element = picture->getGuiElementRectForAssignment("Knob1");
    // An empty rectangle would be framed nowhere, and the comparison below would test nothing.
    ASSERT_FALSE(element.isEmpty());
    EXPECT_EQ(shownFrames(),
              (std::vector<std::pair<std::string, Rect>>{
                  {"Knob1", Rect{element.x1 - 2, element.y1 - 2, element.x2 + 2, element.y2 + 2}}}));
    // The section pictures handle labels.
    EXPECT_TRUE(m_pMain->getShowLabelsSwitch()->isActive());

    // A box over Knob2 while dragging frames it; a box that selected nothing shows the model's again.
    picture->sigBoxSelectionIds.emit(Names{"Knob2"});
    // The box's ids frame controls without a change to the model's selection. That is why the
    // refresh further down can bring Knob1 back.
    settle();
    ASSERT_EQ(shownFrames().size(), 1u);
    EXPECT_EQ(shownFrames()[0].first, "Knob2");
    picture->sigBoxSelectionRefresh.emit();
    settle();
    ASSERT_EQ(shownFrames().size(), 1u);
    EXPECT_EQ(shownFrames()[0].first, "Knob1");
}

TEST_F(MainWidgetTest, TheAssignmentViewRequestShowsTheAssignTab)
{
    setUpControllers(0);
    controller(0).getGUI().lock()->emitSwitchToAssignmentView();
    EXPECT_EQ(m_pMain->getInspectorTabStack()->getTopIndex(), MainWidget::eTabAssign);
    // All selected buttons are collected, not just the expected one, so a tab button that stayed
    // selected would be noticed too.
    Names selected;
    for (const auto& button : m_pMain->getInspectorTabs()->getChildren())
        if (button->isSelected())
            selected.push_back(button->getId().str());
    EXPECT_EQ(selected, (Names{"AssignTabButton"}));

    // The inspector's panel takes tab 2 and stays shown.
    auto panel = std::make_shared<TWL::Bar>();
    // The new panel takes the place of the one at index 2 and is not added as a fourth child. The
    // stack shows its children by index, so every tab keeps its page.
    m_pMain->setAssignmentPanel(panel);
    EXPECT_EQ(findChild(*m_pMain->getInspectorTabStack(), "MidiAssignmentPanel"), panel);
    EXPECT_EQ(m_pMain->getInspectorTabStack()->getChildren().size(), 3u);
    EXPECT_EQ(m_pMain->getInspectorTabStack()->getChildren().at(2), panel);
    EXPECT_EQ(m_pMain->getInspectorTabStack()->getTopIndex(), MainWidget::eTabAssign);
}

TEST_F(MainWidgetTest, ATemplateChangeReachesThePictureAndRenewsTheSelection)
{
    setUpControllers(1);
    ScriptedPicture& picture = scripted();
    picture.m_vecLog.clear();
    // The model's signal is raised directly, with no change to a template, so the log shows the
    // reactions to the signal alone.
    controller(1).model().sigTemplateChanged(false);
    // The page panel's refresh tells the picture first, then the main widget.
    EXPECT_EQ(picture.m_vecLog, (Names{"template", "template", "deselect"}));

    // Another controller's model does not reach the shown picture.
    picture.m_vecLog.clear();
    // The main widget follows the model of the selected controller only, here controller 1.
    controller(0).model().sigTemplateChanged(false);
    EXPECT_TRUE(picture.m_vecLog.empty());
}

TEST_F(MainWidgetTest, TheControllerScrollBarShowsWhileThePictureIsTaller)
{
    setUpControllers(1);
    scripted().setMinSize(Point{0, 900});
    const int area = m_pMain->getControllerStack()->getSize().y;
    ASSERT_LT(area, 900);
    // The argument is the height there is for the picture: 900 is more than the area, so the bar
    // comes on.
    m_pMain->checkShowScrollbar(area);
    const auto scrollbar =
        std::dynamic_pointer_cast<TWL::Scrollbar>(findChild(*m_pMain, "ControllerScrollBar"));
    ASSERT_NE(scrollbar, nullptr);
    EXPECT_TRUE(scrollbar->isActive());
    EXPECT_EQ(scrollbar->getScope(), area) << "the bar scrolls the area the picture shows in";
    scrollbar->setValue(100, true);
    EXPECT_EQ(m_pMain->getControllerStack()->getOrigin(), (Point{0, -100})) << "the picture moves up";

    // 900 fits in 1000. The bar goes, and the scrolled origin must go back to 0 with it, or the
    // picture would stay shifted with no bar to move it back.
    m_pMain->checkShowScrollbar(1000);
    EXPECT_FALSE(scrollbar->isActive());
    EXPECT_EQ(m_pMain->getControllerStack()->getOrigin(), (Point{0, 0}));

    // The strip above the picture (the area's top margin, where the labels switch lies) is no room for it:
    // a picture that fits the area only with that strip scrolls, its foot not hidden below the area.
    TWL::Margin strip = m_pMain->getControllerStack()->getMargin();
    // With 30 taken by the strip, 950 needs 980 and fits in 1000, while 980 needs 1010 and has to
    // scroll.
    strip.top = 30;
    m_pMain->getControllerStack()->setMargin(strip);
    for (const auto& [height, shown] : {std::pair<int, bool>{950, false}, {980, true}})
    {
        scripted().setMinSize(Point{0, height});
        m_pMain->checkShowScrollbar(1000);
        EXPECT_EQ(scrollbar->isActive(), shown) << height << " high below a 30 high strip in 1000";
    }
}

TEST_F(MainWindowLayoutTest, TheWindowTakesThePicturesSizeBesideTheInspectorAsFarAsTheDisplayAllows)
{
    struct tCase
    {
        int displayWidth;
        int pictureHeight;
        Point content;
        bool scrollbar;
    };
    // The visible area is 800 high; the main widget's margins add 12 to the picture, so that one of 789
    // does not fit. The picture asks for no width of its own: the window keeps its width (1400) where the
    // display is as wide, and narrows to a narrower display.
    const tCase cases[] = {
        {1000, 500, Point{1000, 512}, false},
        {2000, 500, Point{1400, 512}, false},
        {2000, 900, Point{1400, 800}, true},
        {1000, 788, Point{1000, 800}, false},
        {1000, 789, Point{1000, 800}, true},
        // A picture without a height of its own takes the room it has: the window stays as it was.
        {2000, 0, Point{1000, 800}, false},
    };
    // The rows share one window and their order matters: the last one expects 1000 x 800 because
    // the row before left the window so. 788 + 12 is exactly 800 and fits, 789 + 12 is one too
    // many and brings the bar.
    for (const tCase& c : cases)
    {
        useDisplay(c.displayWidth, 800);
        resizeFor(c.pictureHeight);
        // The layout that sizes the window uses the flag up, so later layouts leave the window
        // alone.
        EXPECT_FALSE(m_pMain->isResizePending()) << c.pictureHeight;
        EXPECT_EQ(m_aPane.contentSize(), c.content) << c.displayWidth << " wide, picture " << c.pictureHeight;
        EXPECT_EQ(scrollbar()->isActive(), c.scrollbar) << c.pictureHeight;
    }

    // Without the flag the window keeps its size.
    scripted().setMaxSize(Point{0, 300});
    scripted().setMinSize(Point{0, 300});
    m_pMain->setAlign();
    settle();
    // The picture is only 300 high now, and the window still has the size of the last case.
    EXPECT_EQ(m_aPane.contentSize(), (Point{1000, 800}));

    // A picture wider than the window shows: the window grows to show it beside the inspector, as far as
    // the display's work area allows.
    useDisplay(2000, 800);
    m_aPane.setSize(Point{1400, 700});
    scripted().setMaxSize(Point{0, 300});
    scripted().setMinSize(Point{1500, 300});
    m_pMain->setResizePending(true);
    m_pMain->setAlign();
    settle();
    m_aPane.followWindow();
    settle();
    // The width the main widget uses for everything but the picture. It is measured and not
    // written out, as it depends on the inspector's size.
    const int beside = m_pMain->getSize().x - m_pMain->getControllerStack()->getSize().x;
    // The picture's 1500 plus the part beside it, at most the display's 2000. The height is 300 +
    // 12 = 312.
    EXPECT_EQ(m_aPane.contentSize(), (Point{std::min(1500 + beside, 2000), 312}));
}

TEST_F(MainWindowLayoutTest, TheScrollBarLiesAlongThePicturesRightEdgeAndScrollsItsHeight)
{
    useDisplay(2000, 800);
    // 1500 is far more than the display's 800, so the bar is certain to show.
    resizeFor(1500);
    const auto bar = scrollbar();
    ASSERT_TRUE(bar->isActive());
    const auto& stack = *m_pMain->getControllerStack();
    ASSERT_GT(stack.getSize().x, 0);
    EXPECT_TRUE(bar->isNoAlign()) << "over the picture, not beside it";
    // The bar's right edge meets the picture area's right edge, and both start at the same height.
    EXPECT_EQ(bar->getPos(),
              (Point{stack.getPos().x + stack.getSize().x - bar->getSize().x, stack.getPos().y}));
    EXPECT_EQ(bar->getSize().y, stack.getSize().y) << "as long as the picture area";
    EXPECT_EQ(bar->getScope(), stack.getSize().y);
    // Where the two overlap, the last child in this order is painted on top, so the bar has to be
    // the last.
    const auto& zOrder = bar->getParent()->recreateChildrenByZIndexCollection();
    EXPECT_EQ(zOrder.back(), bar) << "in front of the picture";
    bar->setValue(200, true);
    EXPECT_EQ(stack.getOrigin(), (Point{0, -200}));

    // Another picture that fits: the bar goes and the picture is back at its top.
    resizeFor(400);
    EXPECT_FALSE(bar->isActive());
    // The picture was scrolled to 200 before. If that offset stayed, the new picture would lose
    // its top edge.
    EXPECT_EQ(stack.getOrigin(), (Point{0, 0}));
}

TEST_F(MainWindowLayoutTest, TheLabelsSwitchSitsAboveThePicturesTopRightCorner)
{
    useDisplay(2000, 800);
    scripted().m_bLabels = true;
    // The picture's answer changed without a signal, so the main widget has to be told to ask for
    // it again before the layout.
    m_pMain->onLabelVisibilityChanged();
    m_pMain->setAlign();
    settle();
    const auto bar = findChild(*m_pMain, "ShowLabelsBar");
    ASSERT_NE(bar, nullptr);
    const auto panel = findChild(*m_pMain, "ControllerPanel");
    EXPECT_EQ(bar->getParent(), panel);
    // Without a width the check of the position would pass for a switch that cannot be seen.
    ASSERT_GT(bar->getSize().x, 0) << "as wide as the switch";
    // In the strip the panel keeps above the picture (its top margin, the skin's; the project's skin audit
    // finds it over no control).
    EXPECT_EQ(bar->getPos(), (Point{panel->getSize().x - 24 - bar->getSize().x,
                                    std::max(0, (panel->getMargin().top - bar->getSize().y) / 2)}));

    // It follows the panel's width.
    m_aPane.setSize(Point{1100, 700});
    // The bar keeps its 24 pixels from the right edge: in a panel 800 wide a bar of 100 lies at x
    // 676.
    settle();
    EXPECT_EQ(bar->getPos().x, panel->getSize().x - 24 - bar->getSize().x);
}

TEST_F(MainWidgetTest, AnErrorMessageCoversTheMainWidgetUntilClosed)
{
    auto overlay = std::make_shared<VX::IModalOverlay>();
    overlay->setTitleText("Error");
    overlay->addCloseButton();
    m_pMain->showErrorMessage(overlay);
    settle();
    ASSERT_TRUE(m_pMain->isErrorMessageShowing());
    const auto bar = findChild(*m_pMain, "MainWidgetOverlayBar");
    ASSERT_NE(bar, nullptr);
    // The bar behind the message is as large as the main widget, so nothing beneath it stays
    // reachable beside the message.
    EXPECT_EQ(bar->getSize(), m_pMain->getSize());
    EXPECT_EQ(overlay->getParent(), bar);

    // Closing takes away the message and the covering bar. A bar left behind would go on covering
    // the main widget.
    overlay->onButtonClicked("Close", 1);
    EXPECT_FALSE(m_pMain->isErrorMessageShowing());
    EXPECT_EQ(findChild(*m_pMain, "MainWidgetOverlayBar"), nullptr);
}

/// The keys of an alert: Tab and Shift+Tab walk its buttons (framed), Space and Return press the focused
/// one, Return without one its default button; as it closes the focus goes back where it was.
TEST_F(MainWidgetTest, TheKeysWalkAnAlertsButtonsAndPressTheFocusedOne)
{
    // A widget outside the alert gets the focus first, so there is a known place for it to return
    // to.
    VX::TWL::Widget& chooser = *m_pMain->getControllerChooser()->getButton();
    chooser.setFocus();
    ASSERT_EQ(m_aPane.getFocusWidget(), &chooser);
    // The names of the pressed buttons in order. The callbacks hold this list by reference, so it
    // must outlive every alert shown below.
    std::vector<std::string> pressed;
    // "Download" is added first and is therefore the default button, although "Close" is laid out
    // to its left. The walk goes by the places on the screen, the default by the order of adding.
    const auto show = [&]
    {
        auto overlay = std::make_shared<VX::IModalOverlay>();
        overlay->setTitleText("New Features");
        overlay->addButton(
            "Download", [&](int) { pressed.push_back("Download"); }, true);
        overlay->addButton(
            "Close", [&](int) { pressed.push_back("Close"); }, true);
        m_pMain->showErrorMessage(overlay);
        // Without the skin the overlay and its buttons take no room of their own: given some, all show.
        overlay->setMinSize(Point{300, 60});
        overlay->getButtonBar()->setMinSize(Point{300, 20});
        for (const auto& button : overlay->getButtonBar()->getChildren())
            button->setMinSize(Point{60, 20});
        settle();
        return overlay;
    };
    const auto focusText = [&]
    {
        // "none" covers both no focus at all and a focus on something that is not a button.
        const auto* button = dynamic_cast<const VX::TWL::Button*>(m_aPane.getFocusWidget());
        return button != nullptr ? button->getText() : std::string("none");
    };
    constexpr std::uint32_t tab = 3;
    constexpr std::uint32_t space = 0x20;
    constexpr std::uint32_t enter = 5;
    constexpr std::uint32_t shift = 0x10000000u;

    const std::shared_ptr<VX::IModalOverlay> overlay = show();
    const struct
    {
        std::uint32_t key;
        std::string focus;
    } walk[] = {// As the screen shows them: "Close" left of "Download".
                {tab, "Close"},         {tab, "Download"}, {tab, "Close"}, {shift | tab, "Download"},
                {shift | tab, "Close"}, {tab, "Download"}};
    for (const auto& step : walk)
    {
        // True means that the alert took the key. The walk runs in a ring: Tab from the last
        // button goes to the first, and Shift+Tab from the first to the last.
        EXPECT_TRUE(m_pMain->onErrorMessageKey(step.key));
        EXPECT_EQ(focusText(), step.focus) << step.key;
    }
    EXPECT_TRUE(m_aPane.isFocusMarkShown());
    // The second argument is false for a repeat of a key held down. The alert takes it, so it goes
    // nowhere else, but it presses nothing.
    EXPECT_TRUE(m_pMain->onErrorMessageKey(space, false)) << "a held Space";
    EXPECT_TRUE(pressed.empty());
    EXPECT_TRUE(m_pMain->onErrorMessageKey(space));
    EXPECT_EQ(pressed, (std::vector<std::string>{"Download"})) << "Space pressed the focused button";
    // The button's callback only logs; the alert closes by itself once a button has been pressed.
    EXPECT_FALSE(m_pMain->isErrorMessageShowing());
    EXPECT_EQ(m_aPane.getFocusWidget(), &chooser) << "the focus went back";

    // Return presses the focused button too, and the default one (the first) without a focus inside.
    show();
    // The first Tab comes from outside the alert and lands on its leftmost button, "Close".
    m_pMain->onErrorMessageKey(tab);
    ASSERT_EQ(focusText(), "Close");
    m_pMain->onErrorMessageKey(enter);
    EXPECT_EQ(pressed.back(), "Close");
    // Shown anew and without a Tab, so no button has the focus and Return has to fall back to the
    // default.
    show();
    m_pMain->onErrorMessageKey(enter);
    EXPECT_EQ(pressed.back(), "Download");
    // One press per alert: "Download", "Close", "Download". A larger count would mean that a key
    // had pressed twice.
    EXPECT_EQ(pressed.size(), 3u);
}

} // namespace MainWidgetTests

namespace MainWidgetTests
{

TEST_F(MainWidgetTest, ThePagesTabShowsTheSelectedModelsPagesAndSelectsThem)
{
    setUpControllers(0);
    TestModel& model = controller(0).model();
    // The model begins with one page, so the two added here make three, and "Chorus" is at index
    // 2.
    model.addPage(0, "Verse");
    model.addPage(0, "Chorus");
    m_pMain->selectInspectorTab(MainWidget::eTabPages, m_pMain->getInspectorTabs());
    settle();

    // The main widget holds its page panels by weak pointers, as the widget tree owns them; each
    // has to be locked before use.
    ASSERT_EQ(m_pMain->pagePanels.size(), 4u);
    const auto panel = m_pMain->pagePanels[0].lock();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), findChild(*m_pMain, "PagesPanelLeft"));
    EXPECT_TRUE(panel->isActive());
    std::vector<std::string> names;
    model.getAllPageNames(0, names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(panel->pageList->pageNames, names) << "added pages reach the list";

    // Looks the row up at each call, so no reference is kept while the list renews its rows after
    // a change.
    auto rowAt = [&](std::size_t index) -> VX::IListSupport::ListBar& {
        return static_cast<VX::IListSupport::ListBar&>(
            *panel->pageList->getWidgets()->getChildren().at(index));
    };
    ASSERT_EQ(panel->pageList->getWidgets()->getChildren().size(), 3u);
    EXPECT_EQ(rowAt(2).rightEdit->getText(), "Chorus");

    // Raising the row's signal takes the way of a click: the row tells the list, the model stores
    // the page, and the model's change comes back to mark the row.
    rowAt(2).selectSignal.emit();
    settle();
    EXPECT_EQ(model.getSelectedPageIndex(0), 2u);
    EXPECT_EQ(panel->pageList->selectedPage, 2u);
    EXPECT_TRUE(rowAt(2).isSelected());
    EXPECT_FALSE(rowAt(0).isSelected());

    rowAt(1).nameChangedSignal.emit(std::string("Bridge"));
    model.getAllPageNames(0, names);
    EXPECT_EQ(names.at(1), "Bridge");

    // Another controller: its model's pages.
    ControllerManager::getInstance()->selectController(1);
    settle();
    // The same panel goes on with the other model's pages, so a pointer to it stays good across a
    // change of controller.
    EXPECT_EQ(m_pMain->pagePanels[0].lock(), panel) << "the panels stay";
    // The scripted device's model got no further pages and shows only the one it began with.
    EXPECT_EQ(panel->pageList->pageNames.size(), 1u);
}

TEST_F(MainWidgetTest, TheTemplateListShowsTheSelectedModelsTemplatesAndSelectsThem)
{
    setUpControllers(0);
    TestModel& model = controller(0).model();
    model.addTemplate("Live");
    settle();
    const auto list =
        std::dynamic_pointer_cast<VX::IListSupport::tTemplateList>(findChild(*m_pMain, "TemplateList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list, m_pMain->templateList.lock());
    // Taken from the model and not written as a number, as the list must have a row for every
    // template whatever the model starts with.
    ASSERT_EQ(list->getRowCount(), int(model.getNumTemplates()));
    auto& row = static_cast<VX::IListSupport::ListBar&>(*list->getWidgets()->getChildren().at(1));
    EXPECT_EQ(row.rightEdit->getText(), model.getTemplateNameForGUI(1));
    // As with the pages, the signal goes through the list to the model, and the selected row is
    // marked in return.
    row.selectSignal.emit();
    settle();
    EXPECT_EQ(model.getCurrentTemplateIndex(), 1u);
    EXPECT_TRUE(row.isSelected());
}

TEST_F(MainWidgetTest, TheWheelScrollsThePictureOrThePagesUnderThePointer)
{
    setUpControllers(1);
    // The width the skin gives the inspector.
    findChild(*m_pMain, "InspectorPanel")->setMinSize(Point{260, 0});
    scripted().setMinSize(Point{0, 1500});
    TestModel& model = controller(1).model();
    // Sixty more pages than the one the model has, enough to make the list longer than any place
    // it gets in a window 700 high.
    for (int page = 0; page < 60; ++page)
        model.addPage(0, "P" + std::to_string(page));
    settle();
    const auto controllerBar =
        std::dynamic_pointer_cast<TWL::Scrollbar>(findChild(*m_pMain, "ControllerScrollBar"));
    const auto pagesBar = m_pMain->pagesScrollbar.lock();
    ASSERT_TRUE(controllerBar && pagesBar);
    ASSERT_TRUE(controllerBar->isActive()) << "the picture is taller than the window";

    // The pointer is moved first, so that the pane knows which widget lies under it when the wheel
    // turns. Axis 1 is the vertical wheel, 0 the sideways one.
    auto wheel = [this](Point at, int steps, std::uint32_t axis = 1)
    {
        VX::UIA::MouseEventData move;
        move.position = at;
        m_aPane.onEvent(VX::UIA::eEventMouseMove, &move);
        VX::UIA::MouseWheelEventData data;
        data.position = at;
        data.delta = -steps; // the pane turns the window system's sign around
        data.axis = axis;
        m_aPane.onEvent(VX::UIA::eEventMouseWheel, &data);
        settle();
    };
    const Rect picture = m_pMain->getControllerStack()->getPaneRect();
    wheel(Point{picture.x1 + 20, picture.y1 + 50}, 2);
    EXPECT_GT(controllerBar->getValue(), 0);
    EXPECT_EQ(m_pMain->getControllerStack()->getOrigin().y, -controllerBar->getValue());

    // The pages area while the templates tab is shown: nothing moves.
    const int pictureValue = controllerBar->getValue();
    m_pMain->selectInspectorTab(MainWidget::eTabTemplates, m_pMain->getInspectorTabs());
    settle();
    const Rect inspector = m_pMain->getInspectorTabStack()->getPaneRect();
    wheel(Point{inspector.x1 + 20, inspector.y1 + 30}, 2);
    // The pages are not shown on this tab, so their bar must not move unseen either.
    EXPECT_EQ(pagesBar->getValue(), 0);

    m_pMain->selectInspectorTab(MainWidget::eTabPages, m_pMain->getInspectorTabs());
    settle();
    ASSERT_TRUE(pagesBar->isActive()) << "61 pages do not fit";
    wheel(Point{inspector.x1 + 20, inspector.y1 + 30}, 2);
    // Two notches of the wheel's rule for the pages' shown length (the toolkit's), more than two steps
    // of the bar's 16 pixels.
    EXPECT_EQ(pagesBar->getValue(), int(2 * pagesBar->getWheelStep()));
    // The bar's own step would give 32 for two notches; the wheel has to go further than that.
    EXPECT_GT(pagesBar->getValue(), 2 * 16);
    EXPECT_EQ(controllerBar->getValue(), pictureValue);

    // A picture wider than the area: a sideways wheel over it moves it sideways only.
    scripted().setMinSize(Point{3000, 1500});
    settle();
    const auto sideways =
        std::dynamic_pointer_cast<TWL::Scrollbar>(findChild(*m_pMain, "ControllerHScrollBar"));
    ASSERT_TRUE(sideways && sideways->isActive());
    wheel(Point{picture.x1 + 20, picture.y1 + 50}, 2, 0);
    EXPECT_GT(sideways->getValue(), 0);
    // x changes alone, and y keeps the offset of the first wheel turn.
    EXPECT_EQ(m_pMain->getControllerStack()->getOrigin(), (Point{-sideways->getValue(), -pictureValue}));
    EXPECT_EQ(controllerBar->getValue(), pictureValue);
}

TEST_F(MainWidgetTest, APictureThatOutlivesTheMainWidgetNoLongerReachesIt)
{
    setUpControllers(0);
    // A strong pointer, so the picture lives on when the main widget that owned it is gone.
    const std::shared_ptr<ControllerWidget> picture = controller(0).getGUI().lock();
    m_aPane.setRoot(nullptr, "");
    m_pMain.reset();
    ASSERT_EQ(controller(0).getGUI().lock(), picture) << "held by the test only";
    // From here on the picture and the model raise everything the main widget was connected to.
    // The test has no check after this: it passes if no call reaches the destroyed widget, which
    // means its connections must end with it.
    picture->emitSwitchToAssignmentView();
    picture->sigBoxSelectionIds.emit(Names{"Knob1"});
    picture->sigBoxSelectionRefresh.emit();
    picture->onChildsAligned();
    controller(0).model().setAssignmentSelectionTo("Knob2");
}

TEST_F(TemplatePropertyBarsTest, EachBarShowsForTheModelsWhoseTemplatesHaveItsProperty)
{
    // Velocity and transport each follow their own property, the port only the editable flag. The
    // frame around them shows as long as one of the three does, and goes in the fourth row, where
    // all are off.
    const std::vector<tSupportCase> cases = {
        {{}, true, true, true, true, true},
        {{VX::HWL2::kMapPropVelocityCurve}, true, false, true, true, true},
        {{VX::HWL2::kMapPropVelocityCurve, VX::HWL2::kMapPropHandleTransport},
         true,
         false,
         true,
         false,
         true},
        {{VX::HWL2::kMapPropVelocityCurve, VX::HWL2::kMapPropHandleTransport},
         false,
         false,
         false,
         false,
         false},
        {{VX::HWL2::kMapPropHandleTransport}, false, true, false, false, true},
    };
    for (const tSupportCase& entry : cases)
    {
        model().getMapHandler().m_setHidden = entry.m_setHidden;
        model().m_bPortEditable = entry.m_bPortEditable;
        // The hidden set and the flag change without a signal, so the main widget has to be told
        // to ask the model again.
        m_pMain->checkTemplateAndPageSupport();
        settle();
        EXPECT_EQ(m_pMain->getVeloCurveBar()->isActive(), entry.m_bVelocity);
        EXPECT_EQ(m_pMain->getMidiPortBar()->isActive(), entry.m_bPort);
        EXPECT_EQ(m_pMain->getTransportModeBar()->isActive(), entry.m_bTransport);
        EXPECT_EQ(m_pMain->getTemplateProperties()->isActive(), entry.m_bFrame);
    }
}

TEST_F(TemplatePropertyBarsTest, TheVelocityMenuStoresTheCurvesInItsOrder)
{
    TWL::ButtonMenu& menu = *m_pMain->getVeloCurveMenu();
    EXPECT_EQ(menu.getStyle().str(), "VeloCurveEditStyle");
    std::vector<std::string> entries;
    for (const auto& item : menu.getMenuBar()->getItems())
        entries.push_back(item.text);
    // The position in the menu is the stored number: "Soft 3" is 0, "Linear" 3 and "Hard 3" 6.
    // Reordering the menu would change what existing templates mean.
    const std::vector<std::string> curves = {"Soft 3", "Soft 2", "Soft 1", "Linear",
                                             "Hard 1", "Hard 2", "Hard 3"};
    EXPECT_EQ(entries, curves);
    for (unsigned curve = 0; curve < curves.size(); ++curve)
    {
        chooseMenuEntry(menu, curves[curve]);
        // Read back from the template, so the choice was stored and not just shown as the menu's
        // text.
        EXPECT_EQ(property(VX::HWL2::kMapPropVelocityCurve), curve);
        EXPECT_EQ(menu.getText(), curves[curve]);
    }
    model().getMapHandler().m_setHidden = {VX::HWL2::kMapPropVelocityCurve};
    chooseMenuEntry(menu, "Soft 3");
    // Shown again before it is read back. 6 is the "Hard 3" of the loop's last round, so the
    // choice of "Soft 3", which would be 0, left no trace.
    model().getMapHandler().m_setHidden.clear();
    EXPECT_EQ(property(VX::HWL2::kMapPropVelocityCurve), 6u) << "not written without the property";
}

TEST_F(TemplatePropertyBarsTest, CaptionsFollowTheTemplateAndValuesOutsideTheTablesReadInvalid)
{
    struct tCase
    {
        std::uint32_t m_nCode;
        unsigned m_nValue;
        const char* m_szCaption;
    };
    // The port knows 1 and 2 only, so the values on both sides of them, 0 and 3, are tried. The
    // shift mode starts at 0, and the curves end at 6.
    const tCase cases[] = {
        {VX::HWL2::kMapPropMidiPort, 0, "<Invalid>"},      {VX::HWL2::kMapPropMidiPort, 1, "Internal"},
        {VX::HWL2::kMapPropMidiPort, 2, "External"},       {VX::HWL2::kMapPropMidiPort, 3, "<Invalid>"},
        {VX::HWL2::kMapPropShiftMode, 0, "Gate"},          {VX::HWL2::kMapPropShiftMode, 1, "Toggle"},
        {VX::HWL2::kMapPropShiftMode, 5, "<Invalid>"},     {VX::HWL2::kMapPropVelocityCurve, 3, "Linear"},
        {VX::HWL2::kMapPropVelocityCurve, 9, "<Invalid>"},
    };
    for (const tCase& entry : cases)
    {
        // As an opened template file holds it: set on the template, not through the bars.
        model().getMap()->setTemplateProperty(
            VX::HWL2::MapProperty::makeInteger(entry.m_nCode, entry.m_nValue, 0));
        // Writing to the map directly tells nobody, so the captions are renewed by hand.
        m_pMain->updateOptionalTemplateMenus();
        // Port and velocity have menus on the main widget, while the shift mode is shown by the
        // option menu of the first page panel. A panel that is gone leaves the caption empty, and
        // the comparison fails.
        std::string caption;
        if (entry.m_nCode == VX::HWL2::kMapPropMidiPort)
            caption = m_pMain->getMidiPortMenu()->getText();
        else if (entry.m_nCode == VX::HWL2::kMapPropVelocityCurve)
            caption = m_pMain->getVeloCurveMenu()->getText();
        else if (auto panel = m_pMain->pagePanels.at(0).lock())
            caption = panel->optionMenu->getText();
        EXPECT_EQ(caption, entry.m_szCaption)
            << VX::HWL2::MapProperty::makeInteger(entry.m_nCode, 0, 0).m_nId << " " << entry.m_nValue;
    }
}

TEST_F(TemplatePropertyBarsTest, TransportControlAndTheExternalPortNeverRunTogether)
{
    model().getMap()->setTemplateProperty(
        VX::HWL2::MapProperty::makeInteger(VX::HWL2::kMapPropHandleTransport, 1, 0));
    // Taken after the direct write above, so any difference found later comes from the refresh
    // alone.
    const std::uint64_t edits = model().getMappingEditCount(true);
    m_pMain->updateOptionalTemplateMenus();
    EXPECT_EQ(m_pMain->getTransportSwitch()->getValue(), 1);
    EXPECT_EQ(highlights(), "true/true");
    EXPECT_EQ(model().getMappingEditCount(true), edits) << "a refresh writes nothing";

    // Choosing the external port has to write two properties, the port and the transport, and
    // bring the switch and its highlight along.
    chooseMenuEntry(*m_pMain->getMidiPortMenu(), "External");
    EXPECT_EQ(property(VX::HWL2::kMapPropMidiPort), 2u);
    EXPECT_EQ(property(VX::HWL2::kMapPropHandleTransport), 0u) << "transport off";
    EXPECT_EQ(m_pMain->getTransportSwitch()->getValue(), 0);
    EXPECT_EQ(highlights(), "false/false");

    m_pMain->getTransportSwitch()->setValue(1, true); // the user switches transport on
    EXPECT_EQ(property(VX::HWL2::kMapPropHandleTransport), 1u);
    // The rule works the other way too: turning transport on takes the port from 2 back to 1. The
    // one chosen last wins.
    EXPECT_EQ(property(VX::HWL2::kMapPropMidiPort), 1u) << "the port back to internal";
    EXPECT_EQ(m_pMain->getMidiPortMenu()->getText(), "Internal");
    EXPECT_EQ(highlights(), "true/true");

    // Run a second time, because the port was now set back by the rule and not by a user. The menu
    // must still treat "External" as a change.
    chooseMenuEntry(*m_pMain->getMidiPortMenu(), "External");
    EXPECT_EQ(property(VX::HWL2::kMapPropHandleTransport), 0u) << "\"External\" again: transport off";
    EXPECT_EQ(m_pMain->getTransportSwitch()->getValue(), 0);
    EXPECT_EQ(highlights(), "false/false");
    EXPECT_EQ(m_pMain->getMidiPortMenu()->getText(), "External");
}

TEST_F(TemplatePropertyBarsSkin, TheTransportLabelIsPaintedInTheHighlightColourWhileTransportControlIsOn)
{
    const auto highlightPixels = [this](bool on)
    {
        m_pMain->setTransportModeEnabled(on ? 1 : 0);
        // The first call lets the new state settle, and the second gives the picture that is
        // counted.
        paintSettled();
        const VX::UIA::Picture& picture = paintSettled();
        const TWL::Label& label = *m_pMain->getTransportModeLabel();
        // An empty label would have no pixels to count, and the checks for zero would then pass
        // for the wrong reason.
        EXPECT_GT(label.getSize().x, 20) << label.getDebugInfo();
        return countHighlightTinted(picture, paneRect(label));
    };
    EXPECT_EQ(highlightPixels(false), 0u);
    EXPECT_GT(highlightPixels(true), 20u) << "the label's text in the highlight colour";
    // Off once more after on: the label has to lose the colour again, which the first check, made
    // before it was ever on, cannot show.
    EXPECT_EQ(highlightPixels(false), 0u);
}

} // namespace MainWidgetTests
