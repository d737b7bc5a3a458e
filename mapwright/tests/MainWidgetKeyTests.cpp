// The main window's picture area by keys, painted headless: with the focus on it, the arrow keys, Home and
// End pick the shown picture's controls as a click does (the model's selection, the frame and the
// inspector follow) and scroll the one picked into view, Page Up and Page Down scroll by a view, Return and
// Space show the Assign tab; the section strip inside a picture is the next stop of Tab and switches the
// sections with its own keys.
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/mapwright/testing/TestPicture.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Stack.h"
#include "vx/twl/testing/TestWidget.h"
#include "vx/uia/EventData.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace MainWidgetKeyTests
{
namespace
{

using VX::AssignableWidgetBase;
using VX::ControllerManager;
using VX::ControllerWidget;
using VX::MainWidget;
using VX::GP::Point;
using VX::GP::Rect;
using VX::TESTING::TestModel;
using Names = std::vector<std::string>;
namespace TWL = VX::TWL;
namespace UIA = VX::UIA;

// Plain key codes as KeyDownEventData::key carries them. The tests OR a modifier such as
// UIA::eModShift on top, so one number holds both the key and its modifiers.
constexpr std::uint32_t s_nReturn = 5;
constexpr std::uint32_t s_nTab = 3;
constexpr std::uint32_t s_nHome = 10;
constexpr std::uint32_t s_nEnd = 11;
constexpr std::uint32_t s_nPageUp = 12;
constexpr std::uint32_t s_nPageDown = 13;
constexpr std::uint32_t s_nUp = 14;
constexpr std::uint32_t s_nDown = 15;
constexpr std::uint32_t s_nLeft = 16;
constexpr std::uint32_t s_nRight = 17;
constexpr std::uint32_t s_nSpace = ' ';

/// Three knobs at the top and two pads far below them (out of a 700 high window's sight), placed by hand;
/// `size` is the picture's least size.
class GridPicture : public ControllerWidget
{
public:
    // A least size of 0 on an axis asks for no room there: {0, 1400} makes the picture too tall
    // only, {3000, 0} too wide only.
    GridPicture(VX::Model* model, Point size) : ControllerWidget(model)
    {
        style(TWL::eAlignTopToBottom, "GridPicture");
        setMinSize(size);
    }

    // Call it only once a shared_ptr holds the picture: shared_from_this() throws
    // std::bad_weak_ptr inside a constructor, which is why createGUI() makes the picture first and
    // builds it afterwards.
    void build()
    {
        // Each element is 60 x 50. The pads have the x ranges of Knob1 and Knob2, so Down from
        // Knob1 finds Pad1 straight below it; they end at y 1350, within the default least height
        // of 1400, so scrolling can show them whole.
        const std::pair<const char*, Rect> elements[] = {{"Knob1", Rect{20, 20, 80, 70}},
                                                         {"Knob2", Rect{100, 20, 160, 70}},
                                                         {"Knob3", Rect{180, 20, 240, 70}},
                                                         {"Pad1", Rect{20, 1300, 80, 1350}},
                                                         {"Pad2", Rect{100, 1300, 160, 1350}}};
        for (const auto& [name, rect] : elements)
        {
            auto element =
                std::dynamic_pointer_cast<AssignableWidgetBase>(insertAssignableWidget<TWL::Button>(
                    shared_from_this(), name, name, name, TWL::eAlignTopToBottom, false, false, false, true,
                    false));
            // Takes the element out of the automatic alignment, so that the position and size set
            // below stay as the table gives them. The tests for Up, Down and scrolling depend on
            // these exact places.
            element->setNoAlign(true);
            element->setMinSize(Point{});
            element->setPos(Point{rect.x1, rect.y1});
            element->setSize(Point{rect.getWidth(), rect.getHeight()});
        }
    }
};

/// A controller over a test model with three device sections: the grid picture, or the test device's
/// picture in three sections with its strip.
class KeyController : public VX::IController
{
public:
    // The flag decides both the model's name and, later in createGUI(), the kind of picture. Both
    // kinds get three device sections.
    explicit KeyController(bool sections)
        : m_pModel(VX::makeModel<TestModel>(sections ? "Test Device" : "Grid Device", 3)),
          m_bSections(sections)
    {
    }

    VX::Model* getModel() const override { return m_pModel.get(); }
    std::string getName() const override { return m_pModel->getControllerName(); }
    std::shared_ptr<ControllerWidget> createGUI() override
    {
        // The caller gets the owning pointer and the controller keeps a weak one, so getGUI()
        // yields an expired pointer before the first call and again once the picture's owner has
        // dropped it.
        std::shared_ptr<ControllerWidget> picture;
        if (m_bSections)
            picture = VX::TESTING::TestPicture::create(*m_pModel);
        else
        {
            // The static size is read here, at creation. A test that wants another size has to set
            // it before show(), since a picture already made does not look at it again.
            auto grid = std::make_shared<GridPicture>(m_pModel.get(), s_ptGridSize);
            grid->build();
            picture = grid;
        }
        m_pPicture = picture;
        return picture;
    }
    std::weak_ptr<ControllerWidget> getGUI() const override { return m_pPicture; }
    std::shared_ptr<VX::PreferencePanel> getControllerPreferencePanel() const override { return {}; }

    /// The grid picture's least size, for the pictures made from now on.
    static inline Point s_ptGridSize{0, 1400};

private:
    // The controller owns the model. getModel() and the picture work with plain pointers to it,
    // which hold only while this handle lives.
    VX::tModelHandle<TestModel> m_pModel;
    bool m_bSections;
    std::weak_ptr<ControllerWidget> m_pPicture;
};

// The order gives the index that show() takes: 0 makes the grid picture, 1 the test picture with
// its section strip.
const std::vector<VX::tControllerModelBinding> s_collKeyModels = {
    {"Grid Device", 1,
     [](unsigned) -> std::unique_ptr<VX::IController> { return std::make_unique<KeyController>(false); }},
    {"Test Device", 1,
     [](unsigned) -> std::unique_ptr<VX::IController> { return std::make_unique<KeyController>(true); }},
};

/// The widget's rectangle in window coordinates, measured as the pictures measure their elements.
Rect windowRect(const TWL::Widget& widget)
{
    // Starting from minus the origin cancels the widget's own scroll offset. With an origin of (0,
    // -100) the local point is (0, 100), so the result is the place of the widget itself and not
    // of its shifted content.
    const Point p = widget.getTranslatedLocalToWindow(Point{-widget.getOrigin().x, -widget.getOrigin().y});
    return Rect{p.x, p.y, p.x + widget.getSize().x, p.y + widget.getSize().y};
}

// Shared edges count as inside, so an element scrolled just far enough to touch the border of the
// view passes as wholly shown.
bool inside(const Rect& inner, const Rect& outer)
{
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

/// A main widget in a 1000 x 700 pane with the grid device (0) and the test device (1); the controller
/// `selected` shows.
class MainWidgetKeyTest : public ::testing::Test
{
protected:
    // The pane gets its size before the root is set, so the first layout already works with 1000 x
    // 700.
    void SetUp() override
    {
        m_aPane.setSize(Point{1000, 700});
        m_pMain = MainWidget::create();
        m_aPane.setRoot(m_pMain, "MainWidget");
        settle();
    }
    // The pane lets go of the widget first, then the test does, and the manager goes last, since
    // the widget shows that manager's controllers. The grid size is static and would otherwise
    // carry over into the next test.
    void TearDown() override
    {
        m_aPane.setRoot(nullptr, "");
        m_pMain.reset();
        ControllerManager::releaseInstance();
        KeyController::s_ptGridSize = Point{0, 1400};
    }

    // The controllers must be registered before one can be selected by index, and the selection
    // stands before the pictures are set up. The model pointer is borrowed from the selected
    // controller, so it is fetched anew on each call.
    void show(unsigned selected)
    {
        ControllerManager* manager = ControllerManager::getInstance();
        manager->addSupportedControllers(s_collKeyModels);
        manager->selectController(selected);
        m_pMain->setupControllerWidgets();
        settle();
        m_pModel = manager->getSelectedController()->getModel();
    }
    // Several passes, because the layout of one pass can ask for another. The count is fixed, so a
    // layout that does not come to rest fails a check instead of hanging the test.
    void settle()
    {
        for (int i = 0; i < 4; ++i)
        {
            VX::GP::Region dirty;
            m_aPane.update(dirty);
        }
    }
    /// A key pressed, as the window hands it to the pane; whether something took it.
    bool key(std::uint32_t value)
    {
        // The pane is settled before the return, so callers can measure frames, scroll values and
        // elements directly after a key.
        UIA::KeyDownEventData data;
        data.key = value;
        const bool taken = m_aPane.onKey(UIA::eEventKeyDown, &data);
        settle();
        return taken;
    }
    ControllerWidget& picture() const { return *m_pMain->getShownPicture(); }
    AssignableWidgetBase& element(const std::string& name) const
    {
        // The result is dereferenced unchecked: a controller must be shown and the name must be
        // one its picture knows.
        return *picture().findElementForAssignment(name);
    }
    // Reads the selection of the current device section only. A picked control without an
    // assignment has no row; its name is kept apart and appended here, so both kinds compare
    // alike. Nothing picked gives an empty list.
    Names selected() const
    {
        Names names;
        const auto* selection = m_pModel->getSectionSelection(m_pModel->getCurrentDeviceSection());
        for (const auto& row : selection->m_vecRows)
            names.push_back(row.getName());
        if (!selection->m_strUnassignedControl.empty())
            names.push_back(selection->m_strUnassignedControl);
        return names;
    }
    /// The shown selection frames: (AssignmentId, window rectangle).
    std::vector<std::pair<std::string, Rect>> shownFrames() const
    {
        // Hidden frames stay in the main widget's list for later use, so visibility decides what
        // counts. A frame without the attribute gives an empty id, which then fails the comparison
        // instead of crashing.
        std::vector<std::pair<std::string, Rect>> frames;
        for (const auto& frame : m_pMain->getSelectionFrames())
            if (frame->isVisible())
            {
                const std::string* id = frame->getAttribute("AssignmentId");
                frames.emplace_back(id != nullptr ? *id : "", windowRect(*frame));
            }
        return frames;
    }
    /// Where the picture area shows the picture, in window coordinates.
    Rect view() const
    {
        // The margins are taken off because they hold no picture: an area from y 0 to 700 with a
        // top margin of 30 shows the picture from y 30 only.
        const TWL::Widget& stack = *m_pMain->getControllerStack();
        const Rect box = windowRect(stack);
        const TWL::Margin& margin = stack.getMargin();
        return Rect{box.x1 + margin.left, box.y1 + margin.top, box.x2 - margin.right, box.y2 - margin.bottom};
    }
    TWL::Scrollbar& bar(const char* name) const
    {
        // Searches only the children of the main widget's first child. A wrong name throws, which
        // fails the test at once, and the cast relies on the name belonging to a scroll bar.
        for (const auto& child : m_pMain->getChildren().front()->getChildren())
            if (child->getId().str() == name)
                return static_cast<TWL::Scrollbar&>(*child);
        throw std::runtime_error(name);
    }
    std::string focusName() const
    {
        const TWL::Widget* focus = m_aPane.getFocusWidget();
        return focus == nullptr ? "none" : focus->getId().str();
    }

    // Declared first, so the variables are set before the pane and the main widget exist and are
    // restored after both are gone. The process id in the prefix keeps test programs running at
    // the same time apart.
    struct
    {
        VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX",
                                             ("mwkeys" + std::to_string(::getpid())).c_str()};
        VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    } m_aEnvironment;
    // Stands before the pane so that it is constructed earlier and destroyed later.
    VX::TWL::TEST::RegionPool m_aPool;
    TWL::Pane m_aPane;
    std::shared_ptr<MainWidget> m_pMain;
    VX::Model* m_pModel = nullptr;
};

} // namespace

// End reaches Pad2 and Left then Pad1, although both start out of sight, so the keys walk all the
// picture's controls and not just the visible ones. Only the very first key, with nothing
// selected, starts from what is in view.
TEST_F(MainWidgetKeyTest, ArrowsPickTheControlsAsAClickDoesWithTheFrameAndTheInspectorFollowing)
{
    show(0);
    m_pMain->getControllerStack()->setFocus();
    const struct
    {
        std::uint32_t key;
        const char* selected;
        const char* named; ///< as the inspector names it
    } steps[] = {
        {s_nRight, "Knob1", "Knob 1"}, // nothing selected: the first in view
        {s_nRight, "Knob2", "Knob 2"}, {s_nEnd, "Pad2", "Pad 2"},
        {s_nLeft, "Pad1", "Pad 1"},    {s_nHome, "Knob1", "Knob 1"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::string("key ") + std::to_string(step.key) + " to " + step.selected);
        EXPECT_TRUE(key(step.key));
        EXPECT_EQ(selected(), Names{step.selected});
        // Measured after the key, because picking a pad scrolls the picture and moves every
        // element in the window. The frame is two pixels larger on each side: a 60 x 50 knob gets
        // one of 64 x 54.
        const Rect rect = windowRect(element(step.selected));
        EXPECT_EQ(shownFrames(),
                  (std::vector<std::pair<std::string, Rect>>{
                      {step.selected, Rect{rect.x1 - 2, rect.y1 - 2, rect.x2 + 2, rect.y2 + 2}}}))
            << "framed as a click frames it";
        EXPECT_EQ(m_pMain->getAssignmentPanel()->getControlNameLabel()->getText(), step.named);
        EXPECT_EQ(focusName(), "Controller") << "the keys stay with the picture";
    }

    // A click on the third knob gives the same as the keys, and the keys go on from it.
    element("Knob3").select(VX::IAssignmentSupport::eSelectReplace);
    // select() goes past key(), so the layout pass that places the frame has to be run by hand
    // before it is read.
    settle();
    const auto clicked = shownFrames();
    EXPECT_TRUE(key(s_nLeft));
    EXPECT_EQ(selected(), Names{"Knob2"});
    EXPECT_TRUE(key(s_nRight));
    EXPECT_EQ(shownFrames(), clicked);
    EXPECT_EQ(m_pMain->getAssignmentPanel()->getControlNameLabel()->getText(), "Knob 3");

    // Shortcuts and Shift are not the picture's.
    for (const std::uint32_t modified :
         {s_nRight | UIA::eModCommand, s_nRight | UIA::eModAlt, s_nRight | UIA::eModShift})
    {
        // An untaken key returns false, which leaves it free for whoever handles it next, and the
        // selection stays on Knob3.
        EXPECT_FALSE(key(modified)) << modified;
        EXPECT_EQ(selected(), Names{"Knob3"});
    }
}

TEST_F(MainWidgetKeyTest, APickedControlOutOfSightIsScrolledIntoViewWhole)
{
    show(0);
    TWL::Scrollbar& vertical = bar("ControllerScrollBar");
    // Without an active bar there would be nothing to scroll, and the checks below would say
    // nothing about scrolling into view.
    ASSERT_TRUE(vertical.isActive()) << "the grid is taller than the window";
    m_pMain->getControllerStack()->setFocus();
    ASSERT_TRUE(key(s_nHome));
    EXPECT_EQ(vertical.getValue(), 0);
    ASSERT_FALSE(inside(windowRect(element("Pad1")), view())) << "the pads lie out of sight";

    ASSERT_TRUE(key(s_nDown));
    EXPECT_EQ(selected(), Names{"Pad1"});
    EXPECT_GT(vertical.getValue(), 0);
    // The picture moves by the stack's origin, which is the bar's value with its sign turned: a
    // value of 700 gives an origin of -700.
    EXPECT_EQ(m_pMain->getControllerStack()->getOrigin().y, -vertical.getValue());
    EXPECT_TRUE(inside(windowRect(element("Pad1")), view())) << "the picked pad shows whole";

    ASSERT_TRUE(key(s_nUp));
    EXPECT_EQ(selected(), Names{"Knob1"});
    EXPECT_TRUE(inside(windowRect(element("Knob1")), view()));
}

TEST_F(MainWidgetKeyTest, PageUpAndPageDownScrollThePictureByAView)
{
    show(0);
    TWL::Scrollbar& vertical = bar("ControllerScrollBar");
    ASSERT_TRUE(vertical.isActive());
    m_pMain->getControllerStack()->setFocus();
    // The bar's scope is the length it shows at once, and so the distance one page key covers.
    const int page = vertical.getScope();
    ASSERT_GT(page, 0);
    // Both ends clamp. With a page of 650 and a maximum of 750 the values run 650, 750, 750, 100,
    // 0. The last row needs a range no longer than two pages, otherwise two steps up would not
    // reach the top.
    const struct
    {
        std::uint32_t key;
        int value;
    } steps[] = {{s_nPageDown, std::min(page, vertical.getMaxValue())},
                 {s_nPageDown, std::min(2 * page, vertical.getMaxValue())},
                 {s_nPageDown, vertical.getMaxValue()},
                 {s_nPageUp, std::max(vertical.getMaxValue() - page, 0)},
                 {s_nPageUp, 0}};
    for (const auto& step : steps)
    {
        EXPECT_TRUE(key(step.key));
        EXPECT_EQ(vertical.getValue(), step.value);
        EXPECT_EQ(m_pMain->getControllerStack()->getOrigin().y, -step.value);
    }
    EXPECT_TRUE(selected().empty()) << "paging picks nothing";

    // A picture that is only too wide scrolls sideways.
    TearDown();
    // Set between the two calls on purpose: TearDown() puts the default size back, and show()
    // makes the picture that reads the new one.
    KeyController::s_ptGridSize = Point{3000, 0};
    SetUp();
    show(0);
    TWL::Scrollbar& sideways = bar("ControllerHScrollBar");
    ASSERT_TRUE(sideways.isActive());
    // With no vertical range the page keys have only the sideways bar left to move.
    ASSERT_FALSE(bar("ControllerScrollBar").isActive());
    m_pMain->getControllerStack()->setFocus();
    EXPECT_TRUE(key(s_nPageDown));
    EXPECT_EQ(sideways.getValue(), std::min(sideways.getScope(), sideways.getMaxValue()));
    EXPECT_EQ(m_pMain->getControllerStack()->getOrigin().x, -sideways.getValue());
    EXPECT_TRUE(key(s_nPageUp));
    EXPECT_EQ(sideways.getValue(), 0);
}

TEST_F(MainWidgetKeyTest, ReturnAndSpaceShowTheSelectedControlsAssignment)
{
    show(0);
    // Another tab is opened first, as a switch to the Assign tab could not be told from one that
    // was already there. The focus goes back to the picture afterwards, so that the keys reach it.
    m_pMain->selectInspectorTab(MainWidget::eTabTemplates, m_pMain->getInspectorTabs());
    m_pMain->getControllerStack()->setFocus();
    EXPECT_TRUE(key(s_nReturn));
    EXPECT_EQ(m_pMain->getInspectorTabStack()->getTopIndex(), MainWidget::eTabTemplates)
        << "nothing selected, nothing to show";
    for (const std::uint32_t pressed : {s_nReturn, s_nSpace})
    {
        m_pMain->selectInspectorTab(MainWidget::eTabTemplates, m_pMain->getInspectorTabs());
        // Home picks a control, so this time Return and Space have an assignment to show.
        ASSERT_TRUE(key(s_nHome));
        EXPECT_TRUE(key(pressed));
        EXPECT_EQ(m_pMain->getInspectorTabStack()->getTopIndex(), MainWidget::eTabAssign) << pressed;
        EXPECT_TRUE(m_pMain->getInspectorTabs()->getChildren().at(2)->isSelected());
        EXPECT_EQ(focusName(), "Controller");
    }
}

TEST_F(MainWidgetKeyTest, TheSectionStripIsTheStopAfterThePictureAndSwitchesTheSections)
{
    show(1);
    // The stops come in the order Tab visits them, so the entry after the picture area is where
    // the next Tab must land.
    const std::vector<TWL::Widget*> stops = m_aPane.getFocusStops();
    const auto area = std::find(stops.begin(), stops.end(), m_pMain->getControllerStack().get());
    ASSERT_NE(area, stops.end());
    // Checked before the entry is read: were the picture area the last stop, area + 1 would be the
    // end and must not be dereferenced.
    ASSERT_NE(area + 1, stops.end());
    auto* strip = dynamic_cast<VX::ThreeEqualSectionsNavigationWidget*>(*(area + 1));
    ASSERT_NE(strip, nullptr) << "the picture's strip follows the picture area";
    m_pMain->getControllerStack()->setFocus();
    ASSERT_TRUE(key(s_nTab));
    ASSERT_EQ(m_aPane.getFocusWidget(), strip);

    // Starting at section 0, Return and Space go on to the next section and wrap from 2 to 0,
    // while the arrows stop at the ends: Right stays on 2 and Left on 0.
    const struct
    {
        std::uint32_t key;
        unsigned section;
    } steps[] = {{s_nReturn, 1}, {s_nRight, 2}, {s_nRight, 2}, {s_nSpace, 0},
                 {s_nLeft, 0},   {s_nEnd, 2},   {s_nHome, 0},  {s_nSpace, 1}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::string("key ") + std::to_string(step.key));
        EXPECT_TRUE(key(step.key));
        // The model, the picture and the strip each report the current section. All three are
        // compared, since a switch that missed one would leave the wrong controls on show.
        EXPECT_EQ(m_pModel->getCurrentDeviceSection(), step.section);
        EXPECT_EQ(picture().getCurrentSection(), step.section);
        EXPECT_EQ(strip->getSelectedSection(), step.section);
        EXPECT_EQ(m_aPane.getFocusWidget(), strip) << "the strip keeps the keys";
    }
    // The strip's keys are its own: Up and Down pick no control while it has the focus.
    EXPECT_FALSE(key(s_nDown));
    EXPECT_TRUE(selected().empty());

    // Back on the picture, the keys pick the shown section's controls.
    ASSERT_TRUE(key(s_nTab | UIA::eModShift));
    EXPECT_EQ(focusName(), "Controller");
    EXPECT_TRUE(key(s_nHome));
    // The steps above ended with Space from 0 to 1, so section 1 is shown and its first control is
    // Knob3, not Knob1.
    EXPECT_EQ(selected(), Names{"Knob3"});
    ASSERT_TRUE(key(s_nTab));
    ASSERT_TRUE(key(s_nTab));
    // The first of the two Tabs returns from the picture to the strip, the second has to leave it.
    EXPECT_NE(m_aPane.getFocusWidget(), strip) << "Tab goes on past the strip";
}

} // namespace MainWidgetKeyTests
