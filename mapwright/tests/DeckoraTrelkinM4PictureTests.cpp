// The Deckora Trelkin M4 picture as the editor shows it: its controller made by a controller manager of the
// test's own, the picture on a main widget in the project's skin. Its tree of strips, rows and elements,
// the style classes of every kind of element, which elements show their selection themselves and which the
// main window frames, the page menu, and the painted strips and selected look.
#include "vx/gp/testing/ReadFile.h"
#include "vx/mapwright/testing/PictureTree.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"

#include "vx/gp/testing/ScopedEnv.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControlDisplayName.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraHandBuiltPicture.h"
#include "vx/mapwright/DeckoraMixerBindings.h"
#include "vx/mapwright/DeckoraTrelkinM4Widget.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace DeckoraTrelkinM4PictureTests
{
namespace
{

using Names = std::vector<std::string>;
using PictureTree::at;
using PictureTree::collectElements;
using PictureTree::findNamed;
using VX::GP::Point;
using VX::GP::Rect;
using VX::UIA::Testing::countPixels;
namespace TWL = VX::TWL;
using tButtonElement = VX::AssignableWidget<TWL::Button>;

/// The controls in the order the picture makes them: left FX, left EQ, middle, right EQ, right FX.
const Names kM4Ids = {"DwAC",     "FxAC",   "SelectAC", "DeckC",   "LoopAC", "FocusC",   "FocusA", "Pad1AC",
                      "Pad2AC",   "Pad3AC", "Pad4AC",   "MacroAC", "GainAC", "HiAC",     "MidAC",  "LowAC",
                      "FilterAC", "FX1AC",  "FX2AC",    "FaderAC", "Snap",   "Quantize", "Browse", "LoadA",
                      "LoadB",    "RelA",   "RelB",     "SyncA",   "SyncB",  "XFader",   "GainBD", "HiBD",
                      "MidBD",    "LowBD",  "FilterBD", "FX1BD",   "FX2BD",  "FaderBD",  "DwBD",   "FxBD",
                      "SelectBD", "DeckD",  "LoopBD",   "FocusB",  "FocusD", "Pad1BD",   "Pad2BD", "Pad3BD",
                      "Pad4BD",   "MacroBD"};
/// The label elements (no inner control).
const Names kLabelIds = {"SelectAC", "Pad1AC",   "Pad2AC", "Pad3AC", "Pad4AC", "MacroAC", "FaderAC", "XFader",
                         "FaderBD",  "SelectBD", "Pad1BD", "Pad2BD", "Pad3BD", "Pad4BD",  "MacroBD"};
// The elements that mark their own selection, in the order in which the picture lists them. They
// stand in the same order in kM4Ids, and the list is compared as a whole, so moving one in the
// picture means moving it here.
const Names kSelfSelecting = {"FocusC", "FocusA", "FX1AC", "FX2AC", "FX1BD", "FX2BD", "FocusB", "FocusD"};

// The one binding the tests register, so the controller is reached at index 0 throughout. It
// stands at namespace scope and therefore outlives the managers that the tests make.
const std::vector<VX::tControllerModelBinding> s_collM4 = {
    {"Deckora Trelkin M4", 1, &VX::makeDeckoraTrelkinM4Controller},
};

// Used both for the skinned pane and for the main widget placed at its origin, so the main widget
// fills the pane.
constexpr Point kSize{1400, 900};

// The picture is not built by hand here: the manager makes the controller, the main widget sets up
// the controller widgets, and the fixture then fetches the picture from the controller. The tests
// can so act on the picture directly or through the main widget and compare the two.
class M4PictureTest : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    // The order matters: the main widget must be in the skinned tree before it sets up the
    // controller widgets, and the manager must have its controller made and selected before that
    // call. The model and the picture are fetched last, once the controller exists.
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        useProjectSkin(kSize, "default.css");
        m_pMain = VX::MainWidget::create();
        m_pRoot->insertChild(m_pMain, "MainWidget");
        m_pMain->setPos(Point{0, 0});
        m_pMain->setSize(kSize);
        VX::ControllerManager* manager = VX::ControllerManager::getInstance();
        manager->addSupportedControllers(s_collM4);
        manager->initControllers(nullptr);
        manager->selectController(0);
        m_pMain->setupControllerWidgets();
        m_pModel = manager->getControllerAtIndex(0)->getModel();
        // The controller hands out its widget as a weak pointer. Locking it gives the fixture a
        // share in the picture, which TearDown has to give back. The cast yields null if the
        // widget is gone or of another type.
        m_pPicture = std::dynamic_pointer_cast<VX::DeckoraTrelkinM4Widget>(
            manager->getControllerAtIndex(0)->getGUI().lock());
        // Ends SetUp on a null picture, so that the tests, which use m_pPicture without checking
        // it, don't run.
        ASSERT_NE(m_pPicture, nullptr);
        // Lays out and paints once, so the tests start from a settled picture.
        paintSettled();
    }
    // Takes things down from the inside out: the fixture's share in the picture, then the
    // controllers, then the widget tree and the main widget, and the manager's single instance
    // last. Since that instance is shared by the process, leaving it would carry this test's
    // controllers into the next one.
    void TearDown() override
    {
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        m_pPicture.reset();
        VX::ControllerManager::getInstance()->deinitControllers();
        m_pRoot->clearChildren();
        m_pMain.reset();
        VX::ControllerManager::releaseInstance();
        ProjectSkinPane::TearDown();
    }

    // Searches the whole tree below the picture, because the elements lie at different depths: a
    // knob directly in its strip, a small button in a row within the strip.
    std::vector<VX::AssignableWidgetBase*> elements() const
    {
        std::vector<VX::AssignableWidgetBase*> found;
        collectElements(*m_pPicture, found);
        return found;
    }
    VX::AssignableWidgetBase& element(const std::string& id) const
    {
        return PictureTree::elementNamed(elements(), id);
    }
    /// The controls whose elements are selected, in tree order.
    Names selectedElements() const
    {
        Names ids;
        for (VX::AssignableWidgetBase* e : elements())
            if (e->isSelected())
                ids.push_back(e->getAssignmentName());
        return ids;
    }
    // The ids of the controls that the main widget frames at the moment. Frames that exist but are
    // hidden are passed over, and the attribute is read only on visible ones.
    Names shownFrames() const
    {
        Names ids;
        for (const auto& frame : m_pMain->getSelectionFrames())
            if (frame->isVisible())
                ids.push_back(*frame->getAttribute("AssignmentId"));
        return ids;
    }

    // The process id makes the prefix differ between test processes that run at the same time:
    // process 4321 would use "m4pic4321". Both variables are set when the fixture is constructed,
    // before SetUp makes any controller, and last until the other members below are gone.
    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX", ("m4pic" + std::to_string(::getpid())).c_str()};
    // Names a path that is not expected to exist, so the tests don't depend on what is installed
    // on the machine.
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    std::shared_ptr<VX::MainWidget> m_pMain;
    // Borrowed from the controller and not owned here; it is for use between SetUp and the call to
    // deinitControllers().
    VX::Model* m_pModel = nullptr;
    std::shared_ptr<VX::DeckoraTrelkinM4Widget> m_pPicture;
};

/// The names of the widget's children, less the main widget's selection frame, which lies among the
/// children of the selected control's nearest panel that holds it whole.
Names childNames(const TWL::Widget& widget)
{
    Names names;
    for (const auto& child : widget.getChildren())
        if (child->getId().str() != "SelectionWidget")
            names.push_back(child->getId().str());
    return names;
}

/// The bars below `widget` that are neither elements nor parts of one, with their names.
void collectPanels(const TWL::Widget& widget, std::vector<const TWL::Bar*>& out)
{
    // Walks depth first and lists a bar before the bars inside it, so FXPanelLeft comes directly
    // before its row ButtonsAC. The expected list in the test follows this order.
    for (const auto& child : widget.getChildren())
    {
        // Skips the element together with everything below it, so bars that make up an element are
        // not taken for panels.
        if (dynamic_cast<const VX::AssignableWidgetBase*>(child.get()) != nullptr)
            continue;
        if (const auto* bar = dynamic_cast<const TWL::Bar*>(child.get());
            bar != nullptr && child->getId().str() != "SelectionWidget")
            out.push_back(bar);
        // Also reached for widgets that were not listed, so a panel below something other than a
        // bar would still be found.
        collectPanels(*child, out);
    }
}

std::string labelOf(const VX::AssignableWidgetBase& element)
{
    return element.getTextEdit()->getButton()->getText();
}

} // namespace

TEST_F(M4PictureTest, FramesStripsRowsAndTheirOrder)
{
    EXPECT_EQ(m_pPicture->getStyle().str(), "Group");
    EXPECT_EQ(m_pPicture->getAlignment(), TWL::eAlignTopToBottom);
    std::vector<const TWL::Bar*> panels;
    collectPanels(*m_pPicture, panels);
    Names panelNames;
    for (const TWL::Bar* panel : panels)
    {
        SCOPED_TRACE(panel->getId().str());
        panelNames.push_back(panel->getId().str());
        EXPECT_EQ(panel->getStyle().str(), "SubPanel");
        EXPECT_TRUE(panel->isLengthByExtent());
    }
    // "ButtonsFX" appears twice, once in each EQ strip, so the name alone doesn't identify the
    // row; the paths further down name the strip as well.
    EXPECT_EQ(panelNames,
              (Names{"MainPanel", "MenuPanel", "ItemPanel", "FXPanelLeft", "ButtonsAC", "EqPanelLeft",
                     "ButtonsFX", "MiddlePanel", "ButtonsTop", "ButtonsLoad", "ButtonsRel", "ButtonsSync",
                     "EqPanelRight", "ButtonsFX", "FXPanelRight", "ButtonsBD"}));

    // A path names the widgets to pass on the way down and may leave out levels: "ItemPanel" is
    // looked up by itself although it lies inside MainPanel and MenuPanel.
    struct tCase
    {
        Names path;
        TWL::eWidgetAlignment alignment;
        Names children;
    };
    const tCase cases[] = {
        {{"MainPanel"}, TWL::eAlignTopToBottom, {"MenuPanel"}},
        {{"MainPanel", "MenuPanel"}, TWL::eAlignTopToBottom, {"PageSelectionMenu", "ItemPanel"}},
        {{"ItemPanel"},
         TWL::eAlignLeftToRight,
         {"FXPanelLeft", "EqPanelLeft", "MiddlePanel", "EqPanelRight", "FXPanelRight"}},
        {{"FXPanelLeft"},
         TWL::eAlignTopToBottom,
         {"KnobDW", "KnobFX", "ButtonSelect", "KnobDeckC", "Dial", "ButtonsAC", "Button1", "Button2",
          "Button3", "Button4", "ButtonMacro"}},
        {{"FXPanelRight"},
         TWL::eAlignTopToBottom,
         {"KnobDW", "KnobFX", "ButtonSelect", "KnobDeckD", "Dial", "ButtonsBD", "Button1", "Button2",
          "Button3", "Button4", "ButtonMacro"}},
        {{"FXPanelLeft", "ButtonsAC"}, TWL::eAlignTopToBottom, {"ButtonC", "ButtonA"}},
        {{"FXPanelRight", "ButtonsBD"}, TWL::eAlignTopToBottom, {"ButtonD", "ButtonB"}},
        {{"EqPanelLeft"},
         TWL::eAlignTopToBottom,
         {"KnobGain", "KnobHi", "KnobMid", "KnobLow", "KnobFilter", "ButtonsFX", "Fader"}},
        {{"EqPanelRight", "ButtonsFX"}, TWL::eAlignTopToBottom, {"ButtonFX1", "ButtonFX2"}},
        {{"MiddlePanel"},
         TWL::eAlignTopToBottom,
         {"ButtonsTop", "Dial", "ButtonsLoad", "ButtonsRel", "ButtonsSync", "XFader"}},
        {{"MiddlePanel", "ButtonsTop"}, TWL::eAlignLeftToRight, {"ButtonSnap", "ButtonQuantize"}},
        {{"MiddlePanel", "ButtonsSync"}, TWL::eAlignLeftToRight, {"ButtonSyncA", "ButtonSyncB"}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.path.back());
        // A bar is needed for the alignment check, so a widget of another kind at that path fails
        // in the same way as a missing one.
        auto bar = std::dynamic_pointer_cast<TWL::Bar>(at(*m_pPicture, c.path));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getAlignment(), c.alignment);
        EXPECT_EQ(childNames(*bar), c.children);
    }

    auto menu =
        std::dynamic_pointer_cast<TWL::ButtonMenu>(at(*m_pPicture, {"MenuPanel", "PageSelectionMenu"}));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getStyle().str(), "GVXPageSelectionStyle");
    // The main window names the menu after the current page; until then it reads "Page1".
    const auto fresh = std::make_shared<VX::DeckoraTrelkinM4Widget>(m_pModel);
    // This second picture is never put in the main window, so nothing has renamed its menu, and
    // the text it was built with can still be read.
    EXPECT_EQ(fresh->getPageMenu(0)->getText(), "Page1");
    EXPECT_EQ(m_pPicture->getPageMenu(0), menu);
    EXPECT_EQ(m_pPicture->getPageMenu(7), menu);
    EXPECT_NE(findNamed(*m_pPicture, "BoxDragger"), nullptr) << "a box drawn on the picture selects";
}

// The elements are told apart by type: those with an inner button, and those that are only a
// label. Of the 50 controls, 15 are in kLabelIds, which leaves 35 with a button.
TEST_F(M4PictureTest, FiftyElementsBoundFiledAndWithoutCaption)
{
    Names ids;
    Names labelOnly;
    for (VX::AssignableWidgetBase* e : elements())
    {
        SCOPED_TRACE(e->getAssignmentName());
        ids.push_back(e->getAssignmentName());
        // The control's name in a label of its own after the drawing, none on the drawing.
        if (auto* button = dynamic_cast<tButtonElement*>(e))
        {
            // One child more than the label elements have, whose two children are listed in the
            // other branch. The count is an ASSERT, so a different make-up ends the test here.
            ASSERT_EQ(e->getChildren().size(), 3u);
            EXPECT_EQ(button->getControl()->getText(), "") << "the drawing carries no text";
        }
        else
        {
            EXPECT_EQ(childNames(*e), (Names{"Label", "Name"}));
            labelOnly.push_back(e->getAssignmentName());
        }
        const VX::TWL::Label* name = VX::DETAIL::getControlNameLabel(*e);
        ASSERT_NE(name, nullptr);
        // The expected text is worked out from the model's readable name by the same caption
        // function, so a change of the naming rules needs no change here.
        EXPECT_EQ(name->getText(),
                  VX::getPictureCaption(m_pModel->getReadableAssignmentName(e->getAssignmentName())));
        EXPECT_TRUE(e->isLengthByExtent());
        EXPECT_EQ(m_pPicture->getAssignablePageElementsForPageSet(VX::IControllerWidget::kNoPageSet, 0)
                      .at(e->getAssignmentName())
                      .get(),
                  e);
        EXPECT_FALSE(e->isSelected());
    }
    EXPECT_EQ(ids, kM4Ids);
    // Checks the split in both directions: a control that wrongly gained or lost its inner button
    // changes this list.
    EXPECT_EQ(labelOnly, kLabelIds);
    // The dials' pushes are special actions of their dials.
    for (const char* push : {"BrowsePush", "LoopACPush", "LoopBDPush"})
        EXPECT_EQ(
            m_pPicture->getAssignablePageElementsForPageSet(VX::IControllerWidget::kNoPageSet, 0).count(push),
            0u);

    // "Dial" three times, told apart by its control.
    Names dials;
    for (VX::AssignableWidgetBase* e : elements())
        if (e->getId().str() == "Dial")
            dials.push_back(e->getAssignmentName());
    EXPECT_EQ(dials, (Names{"LoopAC", "Browse", "LoopBD"}));
    // The element's name and its control differ here: the element "ButtonD" is bound to FocusB,
    // and "ButtonB" below to FocusD. Look elements up by control id when the control is meant, and
    // by path when the place is meant.
    EXPECT_EQ(static_cast<VX::AssignableWidgetBase&>(*at(*m_pPicture, {"FXPanelRight", "ButtonD"}))
                  .getAssignmentName(),
              "FocusB");
    EXPECT_EQ(static_cast<VX::AssignableWidgetBase&>(*at(*m_pPicture, {"FXPanelRight", "ButtonB"}))
                  .getAssignmentName(),
              "FocusD");
}

// The rows are samples, picked so that the table covers the different class sets and not all 50
// controls. A changed class for a kind of element has to be changed here and in the stylesheets.
TEST_F(M4PictureTest, EachKindOfElementWearsTheClassesOfItsRow)
{
    // A null control stands for a label element, which has no inner button to check. An empty text
    // means that the slot must not carry a class of the M4's own.
    struct tCase
    {
        const char* id;
        TWL::eWidgetAlignment alignment;
        const char* bar;
        const char* label; ///< "" keeps the framework's look
        const char* control;
        const char* face;
        const char* editor;
    };
    // Buttons of one pair can differ: FocusC runs top to bottom with the "down_left" label, FocusA
    // bottom to top with the "up_right" one. On the right side, FocusB takes the same classes as
    // FocusC.
    const tCase cases[] = {
        {"FocusC", TWL::eAlignTopToBottom, "M4_bar_btn_small", "M4_label_down_left", "M4_btn_small_left",
         "M4_textbutton_down", "M4_textedit_down"},
        {"FocusA", TWL::eAlignBottomToTop, "M4_bar_btn_small", "M4_label_up_right", "M4_btn_small_right",
         "M4_textbutton_up", "M4_textedit_up"},
        {"FocusB", TWL::eAlignTopToBottom, "M4_bar_btn_small", "M4_label_down_left", "M4_btn_small_left",
         "M4_textbutton_down", "M4_textedit_down"},
        {"FX2BD", TWL::eAlignBottomToTop, "M4_bar_btn_small", "M4_label_up_right", "M4_btn_small_right",
         "M4_textbutton_up", "M4_textedit_up"},
        {"DwBD", TWL::eAlignBottomToTop, "M4_bar_knob", "M4_label_knob", "M4_knob", "", ""},
        {"DeckC", TWL::eAlignBottomToTop, "M4_bar_knob", "M4_label_knob", "M4_knob", "", ""},
        {"GainAC", TWL::eAlignBottomToTop, "M4_bar_knob", "M4_label_knob", "M4_knob", "", ""},
        {"FilterAC", TWL::eAlignBottomToTop, "M4_bar_knob", "M4_label_knob_big", "M4_knob", "", ""},
        {"LoopBD", TWL::eAlignBottomToTop, "M4_bar_dial", "M4_label_knob_big", "M4_dial", "", ""},
        {"Browse", TWL::eAlignBottomToTop, "M4_bar_dial", "M4_label_knob_big", "M4_dial", "", ""},
        {"SelectAC", TWL::eAlignBottomToTop, "M4_bar_btn", "M4_label_OnButton", nullptr, "", ""},
        {"Pad3BD", TWL::eAlignBottomToTop, "M4_bar_btn_big", "", nullptr, "", ""},
        {"MacroAC", TWL::eAlignBottomToTop, "M4_bar_btn", "", nullptr, "", ""},
        {"FaderBD", TWL::eAlignBottomToTop, "M4_bar_fader", "M4_label_Fader", nullptr, "M4_textbutton_fader",
         "M4_textedit_fader"},
        {"Snap", TWL::eAlignBottomToTop, "M4_bar_btn_small", "M4_label_up_mid", "M4_btn_small",
         "M4_textbutton_up", "M4_textedit_up"},
        {"SyncB", TWL::eAlignBottomToTop, "M4_bar_btn_small", "M4_label_up_mid", "M4_btn_small",
         "M4_textbutton_up", "M4_textedit_up"},
        {"XFader", TWL::eAlignBottomToTop, "M4_bar_xfader", "M4_label_Xfader", nullptr, "", ""},
    };
    // A slot left empty keeps what the framework gave, never an M4 class.
    auto expectClass = [](const TWL::Widget& widget, const char* expected)
    {
        // For an empty expectation, rfind with position 0 tests only the start of the class name:
        // it returns 0 for a name that begins with "M4_" and something else for any other name, an
        // empty one included.
        const std::string actual = widget.getStyle().str();
        if (*expected != 0)
            EXPECT_EQ(actual, expected) << widget.getId().str();
        else
            EXPECT_NE(actual.rfind("M4_", 0), 0u) << widget.getId().str() << " " << actual;
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.id);
        VX::AssignableWidgetBase& e = element(c.id);
        EXPECT_EQ(e.getAlignment(), c.alignment);
        expectClass(e, c.bar);
        const auto& label = e.getTextEdit();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getId().str(), "Label");
        expectClass(*label, c.label);
        expectClass(*label->getButton(), c.face);
        expectClass(*label->getTextEdit(), c.editor);
        auto* button = dynamic_cast<tButtonElement*>(&e);
        // Compares two yes-or-no answers, so it fails both when an expected inner button is
        // missing and when a label element has one.
        ASSERT_EQ(button != nullptr, c.control != nullptr);
        if (button != nullptr)
            expectClass(*button->getControl(), c.control);
    }
}

// Covers the division of work from both sides: first the picture alone, by what it answers and
// which elements it selects, then the main window, which must frame exactly those controls that
// don't mark themselves.
TEST_F(M4PictureTest, TheColumnsShowTheirSelectionTheMainWindowFramesTheRest)
{
    Names listed;
    for (const auto& e : m_pPicture->getSelfSelectingElements())
        listed.push_back(e->getAssignmentName());
    EXPECT_EQ(listed, kSelfSelecting);

    // Whatever is not one of the self-selecting controls gets a frame, including a dial's push, an
    // empty id and "focusc", which shows that upper and lower case count.
    const std::pair<const char*, bool> frames[] = {{"FocusB", false}, {"FX2AC", false}, {"FocusD", false},
                                                   {"Snap", true},    {"XFader", true}, {"BrowsePush", true},
                                                   {"", true},        {"focusc", true}, {"DwAC", true}};
    for (const auto& [id, framed] : frames)
    {
        EXPECT_EQ(m_pPicture->useAutoSelectionFrameForAssignment(id), framed) << id;
        // The answer is no even for the self-selecting controls. This differs from the M3 picture,
        // which says yes for its controls.
        EXPECT_FALSE(m_pPicture->wantsSelectionHandling(id)) << id;
    }

    struct tCase
    {
        const char* select;
        Names selected;
    };
    // SyncA has an element and BrowsePush has none, yet for both the picture selects nothing and
    // leaves it to the main window.
    const tCase cases[] = {
        {"FX1BD", {"FX1BD"}},
        {"SyncA", {}},
        {"BrowsePush", {}},
        {"FocusB", {"FocusB"}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.select);
        // Starts the case with nothing selected, so an empty result means that the call itself
        // selected nothing.
        m_pPicture->deselectAssignment();
        m_pPicture->selectAssignment(c.select);
        EXPECT_EQ(selectedElements(), c.selected);
    }
    // Relies on the last case of the table having left FocusB selected; a case added after it
    // would break this line.
    EXPECT_TRUE(at(*m_pPicture, {"FXPanelRight", "ButtonD"})->isSelected()) << "FocusB's element";
    // The second call finds nothing selected and must do no harm.
    m_pPicture->deselectAssignment();
    m_pPicture->deselectAssignment();
    EXPECT_EQ(selectedElements(), Names{});

    // The main window: a column button selects itself, a knob is framed.
    m_pMain->setAssignmentSelection({"FocusC", "DwAC"});
    // With two controls selected at once, each shows up in just one of the two lists, so no
    // control is marked twice or left unmarked.
    EXPECT_EQ(selectedElements(), Names{"FocusC"});
    EXPECT_EQ(shownFrames(), Names{"DwAC"});
    // A new selection replaces the old one: FocusC's own mark has to go, and the frame has to move
    // from DwAC to SyncA.
    m_pMain->setAssignmentSelection({"SyncA"});
    EXPECT_EQ(selectedElements(), Names{});
    EXPECT_EQ(shownFrames(), Names{"SyncA"});
}

TEST_F(M4PictureTest, PageEntriesLeaveTheLabelsThePageListRenamesTheMenu)
{
    for (VX::AssignableWidgetBase* e : elements())
        e->setLabelText("stale");
    // Set 0 and a higher number are both tried; neither call may touch the labels.
    for (unsigned set : {0u, 3u})
        m_pPicture->updatePageEntries(set);
    for (VX::AssignableWidgetBase* e : elements())
        EXPECT_EQ(labelOf(*e), "stale") << e->getAssignmentName() << ": the M4 has no page entries";
    m_pPicture->updateAssignmentLabels();
    // Shows that the marker can be overwritten at all; without this, the check above would also
    // hold for labels that never change.
    EXPECT_NE(labelOf(element("XFader")), "stale");

    const auto menu = m_pPicture->getPageMenu(0);
    for (const char* name : {"Warm-up", ""})
    {
        // Renames the page that is selected at the moment, since that is the one whose name the
        // menu shows. The menu follows only after the page list is updated.
        m_pModel->setPageName(0, unsigned(m_pModel->getSelectedPageIndex(0)), name);
        m_pMain->updatePageListContent(0, false);
        EXPECT_EQ(menu->getText(), *name != 0 ? name : "<unnamed>");
    }
}

TEST_F(M4PictureTest, TheSkinHasARuleForEveryClassThePictureWears)
{
    std::set<std::string> classes;
    // Held in a std::function because the lambda calls itself, which needs a name that it can
    // capture by reference.
    std::function<void(const TWL::Widget&)> walk = [&](const TWL::Widget& widget)
    {
        const std::string styleClass = widget.getStyle().str();
        if (styleClass.rfind("M4_", 0) == 0 || styleClass == "GVXPageSelectionStyle")
            classes.insert(styleClass);
        for (const auto& child : widget.getChildren())
            walk(*child);
    };
    walk(*m_pPicture);
    // Bars, labels, controls, faces and editors of the tables, and the page menu's.
    EXPECT_EQ(classes.size(), 27u);
    std::string sheets;
    for (const char* name : {"deckora_mixers.css", "deckora_addons.css"})
    {
        // Both sheets are joined into one text, so a rule in either of them is enough.
        sheets += VX::GP::Testing::readWholeFile(std::string(VX_MAPWRIGHT_SKIN_DIR) + "/stylesheets/" + name);
    }
    // The pattern asks for a dot before the class and a character after it that can't continue the
    // name. Without the latter, a rule for ".M4_btn_small_left" would pass as one for
    // "M4_btn_small". The class names hold only letters, digits and underscores, so they need no
    // escaping.
    for (const std::string& styleClass : classes)
        EXPECT_TRUE(std::regex_search(sheets, std::regex("\\." + styleClass + "[^A-Za-z0-9_]")))
            << "no rule names " << styleClass;
}

TEST_F(M4PictureTest, PaintedTheStripsLieLeftToRightAndAColumnButtonShowsItsSelection)
{
    paintSettled();
    // Starts at -1 so that the first strip may begin at the pane's left edge. From then on a strip
    // may touch the one before it but not overlap it.
    int right = -1;
    for (const char* strip : {"FXPanelLeft", "EqPanelLeft", "MiddlePanel", "EqPanelRight", "FXPanelRight"})
    {
        const Rect area = paneRect(*findNamed(*m_pPicture, strip));
        EXPECT_GT(area.getWidth(), 40) << strip;
        EXPECT_GE(area.x1, right) << strip << " lies right of the strip before it";
        right = area.x2;
    }

    // deckora_mixers.css: the ring round a small button's plate, selected and not.
    constexpr std::uint32_t kRing = 0xFF1C1D21;
    constexpr std::uint32_t kSelectedRing = 0xFF24466A;
    auto& buttonD = *at(*m_pPicture, {"FXPanelRight", "ButtonD"});
    const Rect area = paneRect(buttonD);
    // A strip along the button's upper edge, starting one pixel in from the top and from both
    // sides, so it lies on the ring and not on the pixels around it.
    const Rect ring{area.x1 + 1, area.y1 + 1, area.x2 - 1, area.y1 + 2};
    struct tCase
    {
        bool selected;
        std::uint32_t shown;
        std::uint32_t other;
    };
    // Selected, unselected and selected again: the third case shows that the look also returns
    // after it has been taken away once.
    const tCase cases[] = {
        {true, kSelectedRing, kRing}, {false, kRing, kSelectedRing}, {true, kSelectedRing, kRing}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.selected);
        // The unselected case selects FocusD, the other button of the same row, instead of
        // clearing the selection, so it also shows that a selected neighbour doesn't colour this
        // button.
        m_pMain->setAssignmentSelection({c.selected ? "FocusB" : "FocusD"});
        // Marks the button for redrawing, so that the pixels counted below are from after the
        // change of selection.
        buttonD.setInvalid();
        const VX::UIA::Picture& painted = paintSettled();
        // The ring's colour has to fill more than half of the button's width: for a button 30
        // wide, more than 15 pixels. That leaves room for rounded corners, while a few stray
        // pixels are not enough.
        EXPECT_GT(countPixels(painted, ring, c.shown), std::size_t(area.getWidth() / 2));
        EXPECT_EQ(countPixels(painted, ring, c.other), 0u);
        EXPECT_EQ(shownFrames(), Names{}) << "the column buttons get no frame";
    }
}

} // namespace DeckoraTrelkinM4PictureTests
