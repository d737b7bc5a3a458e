/*
 * Drives controller pictures with synthetic mouse events in an in-memory pane and checks what
 * reaches the model, the picture's signals and its widgets. One base fixture owns the model, the
 * pane and the signal counters; the derived fixtures add either a hand-built row of elements or a
 * ready-made picture of three sections. A test builds or takes its picture, shows it, and lets the
 * layout settle, because the mouse helpers aim at pane positions that exist only after layout.
 * Events then enter through the pane, so hit testing, the rubber-band box and overlays take part
 * as they do for a real click. Expectations read the result back from the model's selection and
 * labels, from widget attributes and from the recorded signals.
 */
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/CustomBoxDragger.h"
#include "vx/mapwright/IGuiMultipleSectionSupport.h"
#include "vx/mapwright/IGuiPageSupport.h"
#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/INavigationWidget.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/mapwright/testing/TestPicture.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/Pane.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/twl/TextEdit.h"
#include "vx/twl/testing/TestWidget.h"
#include "vx/uia/EventData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ControllerPictureTests
{
namespace
{

using VX::AssignableWidget;
using VX::AssignableWidgetBase;
using VX::ControllerWidget;
using VX::IAssignmentSupport;
using VX::IControllerWidget;
using VX::GP::Point;
using VX::GP::Rect;
using VX::TESTING::TestModel;
using VX::TESTING::TestPicture;
using Names = std::vector<std::string>;
namespace TWL = VX::TWL;
namespace UIA = VX::UIA;

// The toggling modifier is the command bit, not eModControl. The mode table further down has a
// case proving that eModControl alone still replaces the selection.
constexpr std::uint32_t kCtrl = UIA::eModCommand;
constexpr std::uint32_t kShift = UIA::eModShift;

/// A pane of 600 x 400 whose root is a controller picture over a test model.
class PictureTest : public ::testing::Test
{
protected:
    // The section count has to be fixed here, since the model is made before a derived fixture's
    // body or SetUp() runs. Fixtures that need several sections pass the number up.
    explicit PictureTest(unsigned sections = 1)
        : m_pOwnedModel(VX::makeModel<TestModel>("Test Device", sections))
    {
        m_aModel.sigSelectionChanged.connect([this] { ++m_nSelectionChanged; });
    }

    // Derived fixtures call this first, so the pane has its size before a picture becomes its root
    // and is laid out against it.
    void SetUp() override { m_aPane.setSize(Point{600, 400}); }

    // Connects the recorders before the picture becomes the root, so a signal sent during the
    // first layout is counted too. Call it once for a picture: a second call would connect the
    // lambdas again and double the counts.
    void show(const std::shared_ptr<ControllerWidget>& picture)
    {
        picture->sigSwitchToAssignmentView.connect([this] { ++m_nAssignmentViews; });
        picture->sigBoxSelectionIds.connect([this](const Names& ids) { m_vecTracked.push_back(ids); });
        picture->sigBoxSelectionRefresh.connect([this] { ++m_nRefreshes; });
        m_aPane.setRoot(picture, "Picture");
        settle();
    }

    // Runs several update passes so that a size or position changed by one pass can be taken up by
    // the next. Call it after changing the widget tree or the pane size and before reading
    // positions; otherwise the helpers aim at the old layout.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
        {
            // The region is collected afresh for each pass and dropped, as the tests look at
            // geometry and state and not at painting.
            VX::GP::Region dirty;
            m_aPane.update(dirty);
        }
    }

    // Sends one button event in pane coordinates. As the callers use it, state 1 is a press, 2 a
    // release and 3 the second press of a double-click, so a full double-click is the sequence 1,
    // 2, 3, 2.
    void button(Point p, std::uint32_t state, std::uint32_t modifiers = 0)
    {
        UIA::MouseButtonEventData data;
        data.position = p;
        data.button = 1;
        data.state = state;
        data.modifiers = modifiers;
        m_aPane.onEvent(UIA::eEventMouseButton, &data);
    }
    // Press and release fall on the same point with no drag between them. An element already
    // selects on the press, so the release matters mainly for ending the gesture cleanly before
    // the next one.
    void click(Point p, std::uint32_t modifiers = 0)
    {
        button(p, 1, modifiers);
        button(p, 2, modifiers);
    }
    // The event carries no button state, so a box needs a press through button() before this and a
    // release after it. Tests that check the state in the middle of a drag call the three steps
    // themselves instead of box().
    void dragTo(Point p, std::uint32_t modifiers = 0)
    {
        UIA::MouseEventData data;
        data.position = p;
        data.modifiers = modifiers;
        m_aPane.onEvent(UIA::eEventMouseDrag, &data);
    }
    /// A box from one pane point to another, released there.
    void box(Point from, Point to, std::uint32_t modifiers = 0)
    {
        button(from, 1, modifiers);
        dragTo(to, modifiers);
        button(to, 2, modifiers);
    }

    // Gives pane coordinates, which is what the mouse events expect, with integer halves: a widget
    // at x 10 that is 60 wide gives x 40. The value is only useful after settle().
    static Point centreOf(const TWL::Widget& widget)
    {
        return Point{widget.getPanePos().x + widget.getSize().x / 2,
                     widget.getPanePos().y + widget.getSize().y / 2};
    }
    // Casting to a reference throws std::bad_cast when the element is of another type, so a test
    // stops there instead of going on with a null pointer. The returned reference does not keep
    // the element alive.
    static AssignableWidgetBase& element(const std::shared_ptr<VX::IAssignable>& assignable)
    {
        return dynamic_cast<AssignableWidgetBase&>(*assignable);
    }
    /// The element's part below its label: the disabled inner control, where a press reaches the element.
    static Point facePoint(const AssignableWidgetBase& widget)
    {
        // Child 0 is the label and child 1 the inner control. An element made by
        // insertAssignableWidgetSimple() has the label alone, and at(1) throws for it.
        return centreOf(*widget.getChildren().at(1));
    }

    // Reads the selection of the model's current device section, so after a section switch it
    // reports another list. The rows' order is kept, which means comparisons also check the order
    // of selecting: Knob2 and then Ctrl on Knob1 gives Knob2, Knob1.
    Names selected() const
    {
        Names names;
        const IAssignmentSupport::tSectionSelection* selection =
            m_aModel.getSectionSelection(m_aModel.getCurrentDeviceSection());
        for (const IAssignmentSupport::tSelectionRow& row : selection->m_vecRows)
            names.push_back(row.getName());
        return names;
    }

    // Declared first so that it is constructed before the model and the pane and destroyed after
    // them.
    VX::TWL::TEST::RegionPool m_aPool;
    VX::tModelHandle<TestModel> m_pOwnedModel = VX::makeModel<TestModel>();
    // Bound to the object the handle above owns, so the handle must stay declared before it.
    TestModel& m_aModel = *m_pOwnedModel;
    // Declared after the model, so the pane and the root it holds are torn down while the model
    // still exists.
    TWL::Pane m_aPane;
    // The test framework builds a new fixture object for each test, so the counters start at zero
    // without being reset.
    int m_nSelectionChanged = 0;
    int m_nAssignmentViews = 0;
    int m_nRefreshes = 0;
    // Gets one entry per box signal, so back() is the latest state of the drag and an empty vector
    // means that no box reported anything. An entry may itself be empty, when the box covers no
    // assignable element.
    std::vector<Names> m_vecTracked;
};

/// A plain picture with a horizontal bar "Row" at the top holding the elements.
class ControllerWidgetTest : public PictureTest
{
protected:
    // Leaves the picture unshown, so that a test can add its elements and set their state first
    // and then call show() once.
    void SetUp() override
    {
        PictureTest::SetUp();
        m_pPicture = std::make_shared<ControllerWidget>(&m_aModel);
        m_pPicture->style(TWL::eAlignTopToBottom, nullptr);
        m_pRow = std::make_shared<TWL::Bar>();
        m_pPicture->insertChild(m_pRow, "Row").style(TWL::eAlignLeftToRight, nullptr);
        // The row is kept at the top with room for elements 50 high. The pane below it stays
        // empty, and presses there, such as at (590, 390), can start a box.
        m_pRow->setMinSize(Point{0, 60});
    }

    /// A button element in the row, filed unless unbound; its child name is the control name unless given.
    std::shared_ptr<AssignableWidgetBase> add(const std::string& name, const std::string& caption,
                                              bool unbound = false, const std::string& childName = "")
    {
        // The control name is the key for the model and the filing map, while the child name
        // becomes the widget's id. The last argument is the unbound flag; the four before it are
        // sizing flags, of which the fourth is set here.
        auto assignable = m_pPicture->insertAssignableWidget<TWL::Button>(
            m_pRow, name, caption, childName.empty() ? name : childName, TWL::eAlignTopToBottom, false, false,
            false, true, unbound);
        auto widget = std::dynamic_pointer_cast<AssignableWidgetBase>(assignable);
        // Explicit minimum sizes give the label and the inner control an area of their own to
        // press: two parts of 20 fit into the 50 of the element, the inner one below the label.
        widget->setMinSize(Point{60, 50});
        widget->getTextEdit()->setMinSize(Point{60, 20});
        widget->getChildren().at(1)->setMinSize(Point{60, 20});
        return widget;
    }

    // Takes the key first and the section second, the reverse of
    // insertAssignableWidgetForSection(). Elements inserted without a section are found under key
    // 8, section 0.
    const IControllerWidget::tElementMap& filed(unsigned key, unsigned section)
    {
        return m_pPicture->getAssignablePageElementsForPageSet(key, section);
    }

    std::shared_ptr<ControllerWidget> m_pPicture;
    std::shared_ptr<TWL::Bar> m_pRow;
};

} // namespace

TEST_F(ControllerWidgetTest, ButtonElementHoldsLabelAndDisabledCaptionAndIsFiled)
{
    // The child name differs from the control name on purpose, so the checks below can tell which
    // of the two ends up as the id (K1) and which as the assignment name and map key (Knob1).
    auto knob = add("Knob1", "cutoff", false, "K1");
    show(m_pPicture);

    EXPECT_EQ(knob->getId().str(), "K1");
    ASSERT_EQ(knob->getChildren().size(), 2u);
    const auto& label = knob->getChildren()[0];
    const auto& inner = knob->getChildren()[1];
    EXPECT_EQ(label->getId().str(), "Label");
    EXPECT_EQ(label->getClass(), "SelectableTextEdit");
    EXPECT_EQ(inner->getId().str(), "Button");
    EXPECT_EQ(inner->getClass(), "Button");
    // The inner control is disabled so that a press on it reaches the surrounding element, which
    // does the selecting.
    EXPECT_FALSE(inner->isEnabled());
    EXPECT_EQ(static_cast<TWL::Button&>(*inner).getText(), "CUTOFF");
    // getAttribute() gives a null pointer for an attribute that is not set, so the assertion has
    // to stop the test before the value is read.
    ASSERT_NE(knob->getAttribute("mouseInput"), nullptr);
    EXPECT_EQ(*knob->getAttribute("mouseInput"), "true");
    ASSERT_NE(label->getAttribute("mouseInput"), nullptr);
    EXPECT_EQ(*label->getAttribute("mouseInput"), "true");
    EXPECT_EQ(knob->getAssignmentName(), "Knob1");
    EXPECT_EQ(knob->getTextEdit()->getButton()->getText(), m_aModel.getAssignmentLabel("Knob1"));
    // Without this, the comparison above would also hold if both texts were empty.
    EXPECT_FALSE(m_aModel.getAssignmentLabel("Knob1").empty());
    EXPECT_EQ(filed(8, 0).at("Knob1"), knob);
}

TEST_F(ControllerWidgetTest, PressSelectsWithTheModeOfTheModifierKeys)
{
    struct tCase
    {
        std::uint32_t modifiers;
        IAssignmentSupport::eSelectMode mode;
    };
    // Ctrl is tested before Shift, so both together toggle and do not extend a range. A modifier
    // outside the two constants counts as none.
    const tCase cases[] = {{0, IAssignmentSupport::eSelectReplace},
                           {kShift, IAssignmentSupport::eSelectRange},
                           {kCtrl, IAssignmentSupport::eSelectAddToggle},
                           {kCtrl | kShift, IAssignmentSupport::eSelectAddToggle},
                           {UIA::eModControl, IAssignmentSupport::eSelectReplace}};
    for (const tCase& c : cases)
        EXPECT_EQ(AssignableWidgetBase::selectModeForModifiers(c.modifiers), c.mode)
            << std::hex << c.modifiers;

    auto knob1 = add("Knob1", "k1");
    auto knob2 = add("Knob2", "k2");
    auto knob3 = add("Knob3", "k3");
    Names range{"Knob1", "Knob2", "Knob3"};
    // Gives the test model the row of names a Shift range runs along; the model has no knowledge
    // of where the elements sit in the picture.
    m_aModel.addShiftRange(range);
    show(m_pPicture);

    click(facePoint(*knob2));
    EXPECT_EQ(selected(), (Names{"Knob2"}));
    click(centreOf(*knob1->getTextEdit()), kCtrl);
    EXPECT_EQ(selected(), (Names{"Knob2", "Knob1"})) << "the label's face selects too";
    click(facePoint(*knob1), kCtrl | kShift);
    EXPECT_EQ(selected(), (Names{"Knob2"})) << "Ctrl before Shift: toggled off";
    // Knob2 is the one selected name at this point, so the range runs from Knob2 to Knob3 and
    // leaves out Knob1, although Knob1 is in the list too.
    click(facePoint(*knob3), kShift);
    EXPECT_EQ(selected(), (Names{"Knob2", "Knob3"})) << "Shift: the range from the nearest selected";
    click(facePoint(*knob1));
    EXPECT_EQ(selected(), (Names{"Knob1"}));
}

TEST_F(ControllerWidgetTest, DoubleClickAsksForTheAssignmentViewAndALabelEditRenames)
{
    auto knob = add("Knob1", "cutoff");
    show(m_pPicture);

    // The whole sequence has to give one request: neither the first click nor the final release
    // may ask for the view a second time.
    button(facePoint(*knob), 1);
    button(facePoint(*knob), 2);
    button(facePoint(*knob), 3);
    button(facePoint(*knob), 2);
    EXPECT_EQ(m_nAssignmentViews, 1);

    const auto edit = knob->getTextEdit();
    edit->switchToTextEdit();
    EXPECT_EQ(m_nAssignmentViews, 2) << "the label's editor opening";
    edit->getTextEdit()->setText("Bass", false);
    // Closing the editor is what carries the text to the model; setText() by itself is not the
    // step being checked.
    edit->switchToButton();
    EXPECT_EQ(m_aModel.getAssignmentLabel("Knob1"), "Bass");

    // An edit that keeps the text writes nothing.
    m_aModel.setAssignmentLabel("Knob1", "Other");
    // The model changed without updateAssignmentLabels(), so the editor opens on its own text,
    // Bass. If closing wrote the text regardless of a change, Bass would overwrite Other in the
    // model.
    edit->switchToTextEdit();
    edit->switchToButton();
    EXPECT_EQ(m_aModel.getAssignmentLabel("Knob1"), "Other");
}

TEST_F(ControllerWidgetTest, UnboundElementIsNotFiledHasNoLabelAndSelectsNothing)
{
    // Unbound elements still stand in the row and show their caption, but have no tie to the
    // model: no entry in the map, an empty label, and no reaction to the click or the double-click
    // sent below.
    auto knob = add("Knob1", "cutoff", true);
    show(m_pPicture);
    EXPECT_EQ(filed(8, 0).count("Knob1"), 0u);
    EXPECT_EQ(knob->getTextEdit()->getButton()->getText(), "");
    click(facePoint(*knob));
    button(facePoint(*knob), 3);
    button(facePoint(*knob), 2);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(m_nAssignmentViews, 0);
    EXPECT_EQ(static_cast<TWL::Button&>(*knob->getChildren()[1]).getText(), "CUTOFF");
}

TEST_F(ControllerWidgetTest, ElementKindsAndFiling)
{
    auto& label = element(m_pPicture->insertAssignableWidget<TWL::Label>(
        m_pRow, "Knob1", "cutoff", "L1", TWL::eAlignTopToBottom, 0, 0, 0, 1, 0));
    ASSERT_EQ(label.getChildren().size(), 2u);
    EXPECT_EQ(label.getChildren()[1]->getClass(), "Label");
    // The inner id is Button for a Label as well, so code looking for the inner control by id
    // cannot tell these two kinds apart; the class can. A Dragger has an id of its own.
    EXPECT_EQ(label.getChildren()[1]->getId().str(), "Button");
    EXPECT_FALSE(label.getChildren()[1]->isEnabled());
    EXPECT_EQ(static_cast<TWL::Label&>(*label.getChildren()[1]).getText(), "CUTOFF");

    auto& dragger = element(m_pPicture->insertAssignableWidget<TWL::Dragger>(
        m_pRow, "Knob2", "reso", "D1", TWL::eAlignTopToBottom, 0, 0, 0, 1, 0));
    ASSERT_EQ(dragger.getChildren().size(), 2u);
    EXPECT_EQ(dragger.getChildren()[1]->getClass(), "Dragger");
    EXPECT_EQ(dragger.getChildren()[1]->getId().str(), "Dragger");
    EXPECT_FALSE(dragger.getChildren()[1]->isEnabled());
    EXPECT_EQ(static_cast<TWL::Dragger&>(*dragger.getChildren()[1]).getText(), "RESO");

    // The simple form takes no caption and creates no inner control, but its label is filled from
    // the model in the same way.
    auto& simple = element(m_pPicture->insertAssignableWidgetSimple(m_pRow, "Button1", "S1",
                                                                    TWL::eAlignTopToBottom, 0, 0, 0, 1, 0));
    ASSERT_EQ(simple.getChildren().size(), 1u);
    EXPECT_EQ(simple.getChildren()[0]->getId().str(), "Label");
    EXPECT_EQ(simple.getTextEdit()->getButton()->getText(), m_aModel.getAssignmentLabel("Button1"));

    // Sizing: the first flag set applies.
    auto& sized = element(m_pPicture->insertAssignableWidget<TWL::Button>(
        m_pRow, "Knob3", "", "Z1", TWL::eAlignTopToBottom, 0, 1, 1, 0, 0));
    // The second and third flags are both set, and the second takes effect. With the third alone,
    // as in the next element, the length follows the extent.
    EXPECT_FALSE(sized.isLengthByExtent());
    auto& extent = element(m_pPicture->insertAssignableWidget<TWL::Button>(
        m_pRow, "Knob4", "", "Z2", TWL::eAlignTopToBottom, 0, 0, 1, 0, 0));
    EXPECT_TRUE(extent.isLengthByExtent());

    // Section 2 and key 0 go in, in that order, so the element is found by filed(0, 2). It is
    // filed a second time under key 8, section 0, like an element without a section.
    auto first = m_pPicture->insertAssignableWidgetForSection(2, 0, m_pRow, "Pad1", "pad", "P1",
                                                              TWL::eAlignTopToBottom);
    EXPECT_EQ(filed(0, 2).at("Pad1").get(), &element(first));
    EXPECT_EQ(filed(8, 0).at("Pad1").get(), &element(first));
    EXPECT_EQ(static_cast<TWL::Button&>(*element(first).getChildren()[1]).getText(), "PAD");

    // The last filing of a name wins, also under key 8.
    auto again = m_pPicture->insertAssignableWidget<TWL::Button>(m_pRow, "Knob1", "cutoff", "K1b",
                                                                 TWL::eAlignTopToBottom, 0, 0, 0, 1, 0);
    // Knob1 was filed at the start of this test by the Label element, so the entry must now point
    // to the new Button element.
    EXPECT_EQ(filed(8, 0).at("Knob1").get(), &element(again));
}

TEST_F(ControllerWidgetTest, HooksLayerAndLabels)
{
    auto knob = add("Knob1", "cutoff");
    int notified = 0;
    // Set before show(), so the first alignment already reports. The expectation asks for more
    // than zero calls and no exact number, because settling runs several passes.
    m_pPicture->setMainGuiNotification([&notified] { ++notified; });
    show(m_pPicture);
    EXPECT_GT(notified, 0) << "called after the picture's children were aligned";
    EXPECT_TRUE(m_pPicture->useAutoSelectionFrameForAssignment("Knob1"));
    EXPECT_FALSE(m_pPicture->wantsSelectionHandling("Knob1"));
    EXPECT_FALSE(m_pPicture->supportsLabelVisibility("Knob1"));
    // The picture itself is the layer whatever the id, and Knob2, which was not added here, gets
    // the same answer through the const overload.
    EXPECT_EQ(m_pPicture->getSelectionWidgetLayerForId("Knob1"), m_pPicture);
    EXPECT_EQ(std::as_const(*m_pPicture).getSelectionWidgetLayerForId("Knob2"), m_pPicture);
    EXPECT_EQ(m_pPicture->getModel(), &m_aModel);

    const Rect rect = m_pPicture->getGuiElementRectForAssignment("Knob1");
    EXPECT_EQ(rect.x1, knob->getPanePos().x);
    EXPECT_EQ(rect.getWidth(), knob->getSize().x);
    // A name without an element gives an empty rectangle, which callers can test for, and not an
    // error.
    EXPECT_TRUE(m_pPicture->getGuiElementRectForAssignment("Knob2").isEmpty());

    m_aModel.setAssignmentLabel("Knob1", "Sweep");
    // The picture does not follow label changes in the model by itself; the text stays old until
    // updateAssignmentLabels() reads the labels again.
    EXPECT_NE(knob->getTextEdit()->getButton()->getText(), "Sweep");
    m_pPicture->updateAssignmentLabels();
    EXPECT_EQ(knob->getTextEdit()->getButton()->getText(), "Sweep");
}

TEST_F(ControllerWidgetTest, PageMenuListsThePagesAndSelectsOne)
{
    m_aModel.setPageName(0, 0, "A");
    m_aModel.addPage(0, "");
    // Starts from the first page, so that running the second entry's action shows as a change of
    // the index from 0 to 1.
    m_aModel.selectPage(0, 0);
    auto menu = std::make_shared<TWL::ButtonMenu>();
    // An entry left from earlier must go when the menu is filled; with it the list would have
    // three items instead of two.
    menu->getMenuBar()->addItem("stale", [] {});
    m_pPicture->setupPageMenuEntries(0, menu);
    const auto& items = menu->getMenuBar()->getItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "A");
    EXPECT_EQ(items[1].text, "<unnamed>");
    items[1].action();
    EXPECT_EQ(m_aModel.getSelectedPageIndex(0), 1u);

    // The menu is handed over as a weak pointer, which has expired by the time of the call. The
    // call must then return without touching the page selection.
    std::weak_ptr<TWL::ButtonMenu> gone;
    {
        auto temporary = std::make_shared<TWL::ButtonMenu>();
        gone = temporary;
    }
    m_pPicture->setupPageMenuEntries(0, gone);
    EXPECT_EQ(m_aModel.getSelectedPageIndex(0), 1u);
}

namespace
{

/// Knob1, Knob2, Button1 in a row at the top, then Pad1 (hidden), Pad2 (disabled), Pad3 ("ignoreWidget"),
/// under the rubber-band box; the space below the row is empty.
class BoxSelectionTest : public ControllerWidgetTest
{
protected:
    // The order matters: the elements get their state first, the box dragger goes in after the row
    // so that it is the picture's last child, and show() comes at the end. Since show() is called
    // here, the tests of this fixture must not call it again. The index in m_vecElements follows
    // the name list, so 0 is Knob1 and 5 is Pad3.
    void SetUp() override
    {
        ControllerWidgetTest::SetUp();
        for (const char* name : {"Knob1", "Knob2", "Button1", "Pad1", "Pad2", "Pad3"})
            m_vecElements.push_back(add(name, name));
        m_vecElements[3]->setVisible(false);
        m_vecElements[4]->setEnabled(false);
        m_vecElements[5]->setAttribute("ignoreWidget", "true");
        m_pPicture->insertBoxDragger();
        show(m_pPicture);
        // Relies on the dragger being the last child. A failed cast leaves a null pointer, which
        // the first test below checks for.
        m_pDragger = std::dynamic_pointer_cast<VX::CustomBoxDragger>(m_pPicture->getChildren().back());
    }

    std::vector<std::shared_ptr<AssignableWidgetBase>> m_vecElements;
    std::shared_ptr<VX::CustomBoxDragger> m_pDragger;
};

} // namespace

TEST_F(BoxSelectionTest, DraggerIsTheLastChild)
{
    ASSERT_NE(m_pDragger, nullptr);
    EXPECT_EQ(m_pDragger->getId().str(), "BoxDragger");
    EXPECT_EQ(m_pDragger->getStyle().str(), "BoxDragger");
    // Covering the whole picture lets a box start in empty space anywhere in it; presses over
    // elements are left to the elements by the hit test.
    EXPECT_EQ(m_pDragger->getSize(), m_pPicture->getSize());
}

TEST_F(BoxSelectionTest, BoxOverElementsSignalsTheGroupAndSelectsItOnRelease)
{
    // From the empty space below the row up over every element.
    button(Point{590, 390}, 1);
    // The drag runs up and to the left, so the end point is smaller than the start on both axes
    // and the box still has to cover what lies between.
    dragTo(Point{0, 0});
    ASSERT_FALSE(m_vecTracked.empty());
    // The box covers two knobs and one button that can be hit. The knobs form the larger group, so
    // Button1 is dropped, and the pads do not count because of their states.
    EXPECT_EQ(m_vecTracked.back(), (Names{"Knob1", "Knob2"})) << "the largest group of one control type";
    EXPECT_TRUE(selected().empty()) << "nothing selected while dragging";
    button(Point{0, 0}, 2);
    EXPECT_EQ(selected(), (Names{"Knob1", "Knob2"}));
    EXPECT_EQ(m_nRefreshes, 0);

    // Only the hidden, disabled and ignored elements under the box: nothing hits.
    const Rect pads = m_vecElements[3]->getSelectableRect();
    const Rect lastPad = m_vecElements[5]->getSelectableRect();
    // Ends one pixel inside Pad1's label, so the box reaches from Pad1 to the right and down and
    // leaves the knobs and the button on its left untouched.
    box(Point{590, 390}, Point{pads.x1 + 1, pads.y1 + 1});
    EXPECT_EQ(m_vecTracked.back(), Names{});
    EXPECT_EQ(m_nRefreshes, 1) << "over nothing assigned: the selection is shown again";
    EXPECT_EQ(selected(), (Names{"Knob1", "Knob2"}));
    Names hits;
    // Asks the hit test directly over the three pad labels, which shows that the empty result
    // comes from the elements' states and not from the way the drag went.
    m_pPicture->hitTestAssignmentWidgets(Rect{pads.x1, pads.y1, lastPad.x2, lastPad.y2}, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(BoxSelectionTest, BoxesHitTheLabelOnly)
{
    const Rect label = m_vecElements[1]->getSelectableRect();
    const Point inner = facePoint(*m_vecElements[1]);
    // Guards the checks that follow: they depend on an area that belongs to the inner control and
    // lies outside the label.
    ASSERT_GE(inner.y, label.y2) << "the inner control lies below the label";

    // A zero-width box down a column of Knob2's label hits it.
    m_pPicture->selectBoxedWidgetsLocal(m_pDragger, Rect{label.x1 + 3, label.y1, label.x1 + 3, label.y2},
                                        false);
    EXPECT_EQ(selected(), (Names{"Knob2"}));
    Names hits;
    // Begins exactly at the label's lower edge and still misses, so y2 is not part of the label.
    // The next box starts one pixel higher and one pixel left of the right edge, and hits.
    m_pPicture->hitTestAssignmentWidgets(Rect{label.x1, label.y2, label.x2, label.y2 + 20}, hits);
    EXPECT_TRUE(hits.empty()) << "the inner control is not tested";
    m_pPicture->hitTestAssignmentWidgets(Rect{label.x2 - 1, label.y2 - 1, label.x2, label.y2 + 1}, hits);
    EXPECT_EQ(hits, Names{"Knob2"}) << "a corner meets the label";
}

TEST_F(BoxSelectionTest, PressOnAnElementStartsNoBox)
{
    // The drag ends in empty space, where a press would start a box. Where the press landed
    // decides, not where the pointer goes afterwards.
    button(centreOf(*m_vecElements[0]->getTextEdit()), 1);
    dragTo(Point{590, 390});
    EXPECT_FALSE(m_pDragger->isDragging());
    EXPECT_TRUE(m_vecTracked.empty());
    button(Point{590, 390}, 2);
    EXPECT_EQ(selected(), (Names{"Knob1"})) << "the press selected the element";

    // The same must hold over the disabled inner control, where the element and not the control
    // takes the press.
    button(facePoint(*m_vecElements[1]), 1);
    EXPECT_FALSE(m_pDragger->isDragging());
    button(facePoint(*m_vecElements[1]), 2);
    // The ignored element keeps its presses too; a press in empty space starts the box.
    EXPECT_FALSE(VX::hitTestFromBoxDragger(*m_pDragger, centreOf(*m_vecElements[5])));
    // hitTestFromBoxDragger() answers whether the dragger takes a press at this pane point: false
    // over an element, true in empty space.
    EXPECT_TRUE(VX::hitTestFromBoxDragger(*m_pDragger, Point{590, 390}));
    auto menu = std::make_shared<TWL::ButtonMenu>();
    m_pRow->insertChild(menu, "Menu").style("", nullptr);
    menu->setMinSize(Point{40, 40});
    // The menu was added after the picture was shown, so it has no position to aim at until the
    // layout has run again.
    settle();
    EXPECT_FALSE(VX::hitTestFromBoxDragger(*m_pDragger, centreOf(*menu)))
        << "a button menu keeps its presses";
}

namespace
{

/// The test picture of three sections over a model of three sections.
class SectionPictureTest : public PictureTest
{
protected:
    // Connected before the picture exists, so a section signal sent while the picture is built or
    // shown would be recorded too. The tests expect exactly one entry after the first switch and
    // so also prove that starting up sends none.
    SectionPictureTest() : PictureTest(3)
    {
        m_aModel.sigDeviceSectionChanged.connect([this](unsigned section)
                                                 { m_vecSectionSignals.push_back(section); });
    }

    void SetUp() override
    {
        PictureTest::SetUp();
        m_pPicture = TestPicture::create(m_aModel);
        show(m_pPicture);
    }

    // The parameters are in another order than in the picture's own method, which wants the key
    // before the section. A name that is not filed makes at() throw, which ends the test at once.
    AssignableWidgetBase& filedElement(const std::string& name, unsigned section, unsigned key = 8)
    {
        return *m_pPicture->getAssignablePageElementsForPageSet(key, section).at(name);
    }
    // Looks up the menu of page set 0; the sections have separate menus for the same page set.
    TWL::ButtonMenu& pageMenu(unsigned section)
    {
        return *m_pPicture->getAssignablePageMenuForPageSet(0, section);
    }
    // Replaces a null pointer by a text that matches no expected value, so an attribute that is
    // not set fails as a readable comparison.
    static std::string attribute(const TWL::Widget& widget, const char* key)
    {
        const std::string* value = widget.getAttribute(key);
        return value != nullptr ? *value : "<none>";
    }

    std::shared_ptr<TestPicture> m_pPicture;
    std::vector<unsigned> m_vecSectionSignals;
};

} // namespace

TEST_F(SectionPictureTest, ReleaseOnOneElementSelectsAsAClick)
{
    // Something has to be selected beforehand, or adding and replacing would give the same result.
    // Had the box replaced the selection, Encoder1 would be left alone.
    m_aModel.setOrAddAssignmentSelection("Knob1", IAssignmentSupport::eSelectReplace);
    const Rect label = filedElement("Encoder1", 0).getSelectableRect();
    // A box from the empty part of the section up to the last element's label, with Ctrl: added as a
    // click adds (a box of several would replace the selection).
    const auto& section = *m_pPicture->getSectionBar(0);
    // Lies near the lower left corner of the section, clear of the elements, so the press starts a
    // box.
    const Point empty{section.getPanePos().x + 2, section.getPanePos().y + section.getSize().y - 3};
    // Stops two pixels above the label's lower edge, just enough to meet that one label and no
    // other. Ctrl is sent with the press, the drag and the release.
    box(empty, Point{label.x1 + 2, label.y2 - 2}, kCtrl);
    EXPECT_EQ(selected(), (Names{"Knob1", "Encoder1"}));
    EXPECT_EQ(m_nRefreshes, 0);
}

TEST_F(SectionPictureTest, SectionSupportShowsTheSelectionItself)
{
    // These three answers are the opposite of the plain picture's: with section support the
    // picture marks selected elements itself and can hide labels.
    EXPECT_FALSE(m_pPicture->useAutoSelectionFrameForAssignment("Knob1"));
    EXPECT_TRUE(m_pPicture->wantsSelectionHandling("Knob1"));
    EXPECT_TRUE(m_pPicture->supportsLabelVisibility("Knob1"));

    auto& knob1 = filedElement("Knob1", 0);
    auto& knob2 = filedElement("Knob2", 0);
    auto& button1 = filedElement("Button1", 0);
    // Clears the marks first, so that Knob2 carries an explicit false and not an unset attribute
    // when Knob1 is selected.
    m_pPicture->deselectAssignment();
    m_pPicture->selectAssignment("Knob1");
    EXPECT_EQ(attribute(knob1, "selected"), "true");
    EXPECT_EQ(attribute(knob2, "selected"), "false");
    // A name without an element must pass without an error.
    m_pPicture->selectAssignment("Unknown");

    // The switch shows or hides labels only: every enabled control stays drawn.
    button1.setEnabled(false);
    // Three states meet here: Knob1 is selected and keeps its label, Knob2 is deselected and loses
    // only the label, and Button1 is disabled and is not drawn at all. Showing the labels again
    // brings back Knob2's label but not Button1.
    m_pPicture->setLabelVisibility(false);
    EXPECT_TRUE(knob1.isVisible());
    EXPECT_TRUE(knob1.isLabelShown()) << "selected";
    EXPECT_TRUE(knob2.isVisible()) << "drawn although deselected";
    EXPECT_FALSE(knob2.isLabelShown()) << "deselected";
    EXPECT_FALSE(button1.isVisible()) << "disabled";
    m_pPicture->setLabelVisibility(true);
    EXPECT_TRUE(knob2.isVisible());
    EXPECT_TRUE(knob2.isLabelShown());
    EXPECT_FALSE(button1.isVisible()) << "disabled stays hidden";
}

TEST_F(SectionPictureTest, PageMenuTitleAndPageSets)
{
    TWL::ButtonMenu& menu = pageMenu(0);
    // An empty page name is shown as a placeholder, the same one the page menu's entries use.
    m_pPicture->updatePageMenuTitle(0, "");
    EXPECT_EQ(menu.getText(), "<unnamed>");
    m_pPicture->updatePageMenuTitle(0, "Page 1");
    EXPECT_EQ(menu.getText(), "Page 1");
    m_pPicture->enablePageSet(0, false);
    EXPECT_FALSE(menu.isVisible());
    m_pPicture->enablePageSet(0, true);
    EXPECT_TRUE(menu.isVisible());
    // A page set without a menu: nothing.
    m_pPicture->updatePageMenuTitle(3, "");
    m_pPicture->enablePageSet(3, false);
    EXPECT_EQ(m_pPicture->getPageMenu(3), nullptr);

    m_aModel.setAssignmentLabel("Knob1", "Low");
    // Reads the labels again for the elements filed under key 8; the model's change alone would
    // leave the old text on the element.
    m_pPicture->updatePageEntries(8);
    EXPECT_EQ(filedElement("Knob1", 0).getTextEdit()->getButton()->getText(), "Low");
}

TEST_F(SectionPictureTest, SwitchingSectionsShowsOnlyTheCurrentOne)
{
    // The attribute counts from one while section numbers count from zero: section 0 is S1,
    // section 1 is S2.
    EXPECT_EQ(attribute(*m_pPicture, "section"), "S1");
    EXPECT_TRUE(pageMenu(0).isActive());
    EXPECT_FALSE(pageMenu(1).isActive());

    m_pPicture->switchToWidgetForSection(1, true, true, false);
    EXPECT_EQ(attribute(*m_pPicture, "section"), "S2");
    EXPECT_EQ(m_pPicture->getCurrentSection(), 1u);
    for (const char* name : {"Knob3"})
        EXPECT_TRUE(filedElement(name, 1).isVisible() && filedElement(name, 1).isEnabled()) << name;
    EXPECT_TRUE(filedElement("Pad1", 1, 0).isVisible());
    // The condition joins both states with "or", so each element of the section left behind must
    // be hidden and also disabled.
    for (const char* name : {"Knob1", "Knob2", "Button1", "Encoder1"})
        EXPECT_FALSE(filedElement(name, 0).isVisible() || filedElement(name, 0).isEnabled()) << name;
    EXPECT_FALSE(filedElement("Knob4", 2).isVisible()) << "filed under 0 and 2";
    EXPECT_EQ(m_pPicture->getNavigationWidget()->getSelectedSection(), 1u);
    // With three sections the strip marks section 1 as the middle and section 2 as the right; for
    // section 0 both marks are false.
    EXPECT_EQ(attribute(*m_pPicture->getNavigationWidget(), "isMiddle"), "true");
    EXPECT_FALSE(pageMenu(0).isActive());
    EXPECT_TRUE(pageMenu(1).isActive());
    EXPECT_FALSE(pageMenu(2).isActive());
    EXPECT_EQ(attribute(pageMenu(1), "section"), "S2");
    EXPECT_EQ(m_aModel.getCurrentDeviceSection(), 1u);
    // A switch from the picture also moves the model, and the model's answering signal must not
    // start a second switch: one change, one entry.
    EXPECT_EQ(m_vecSectionSignals, std::vector<unsigned>{1});

    // The current section again, and a section the model does not have: nothing.
    m_pPicture->switchToWidgetForSection(1, true, true, false);
    // Valid sections are 0 to 2, so 3 is the first number out of range. It must leave the
    // attribute, the current section and the signals as they were.
    m_pPicture->switchToWidgetForSection(3, true, true, true);
    EXPECT_EQ(m_pPicture->getCurrentSection(), 1u);
    EXPECT_EQ(attribute(*m_pPicture, "section"), "S2");
    EXPECT_EQ(m_vecSectionSignals, std::vector<unsigned>{1});

    // Without following the model.
    m_pPicture->switchToWidgetForSection(2, false, false, false);
    EXPECT_TRUE(filedElement("Knob4", 2).isVisible());
    // With these flags off, the picture shows section 2 while the model stays at 1, so the two may
    // differ and neither can stand in for the other.
    EXPECT_EQ(m_aModel.getCurrentDeviceSection(), 1u);
}

namespace
{

/// A picture with one page menu that always shows.
class SinglePagePicture : public ControllerWidget, public VX::IGuiSinglePageSupport
{
public:
    // Both bases need the model: the widget for its elements, the page support for the labels it
    // writes.
    explicit SinglePagePicture(VX::Model* model) : ControllerWidget(model), IGuiSinglePageSupport(model) {}

    // Ignores the page set number, as the one menu serves whatever is asked for.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned) override { return m_pMenu; }

    std::shared_ptr<TWL::ButtonMenu> m_pMenu = std::make_shared<TWL::ButtonMenu>();
};

} // namespace

TEST_F(ControllerWidgetTest, SinglePageAndSingleSectionPictures)
{
    auto single = std::make_shared<SinglePagePicture>(&m_aModel);
    single->updatePageMenuTitle(0, "");
    EXPECT_EQ(single->m_pMenu->getText(), "<unnamed>");
    single->enablePageSet(0, false);
    EXPECT_TRUE(single->m_pMenu->isVisible()) << "one page menu always shows";
    // The last flag makes the element unbound, so it is not filed and starts with an empty label.
    // The test enters it into the page entries by hand, and updatePageEntries() then fills the
    // label from the model.
    auto knob = single->insertAssignableWidget<TWL::Button>(single, "Knob1", "", "K1", TWL::eAlignTopToBottom,
                                                            0, 0, 0, 0, 1);
    single->getPageEntries()["Knob1"] = knob;
    single->updatePageEntries(0);
    EXPECT_EQ(knob->getTextEdit()->getButton()->getText(), m_aModel.getAssignmentLabel("Knob1"));

    // A separate model of two sections is needed, as the fixture's has one. The handle is declared
    // before the picture, so the model outlives it.
    auto sectionsHandle = VX::makeModel<TestModel>("Test Device", 2);
    TestModel& sections = *sectionsHandle;
    auto picture = std::make_shared<VX::IGuiSingleSectionSupport>(&sections);
    auto menu0 = std::make_shared<TWL::ButtonMenu>();
    auto menu1 = std::make_shared<TWL::ButtonMenu>();
    // The arguments after the menu are the page set, the section and whether the menu starts
    // active.
    picture->setPageMenu(menu0, 0, 0, true);
    picture->setPageMenu(menu1, 0, 1, false);
    EXPECT_TRUE(menu0->isActive());
    EXPECT_FALSE(menu1->isActive());
    EXPECT_EQ(picture->getPageMenu(0), menu0);
    // Only the model is switched here. getPageMenu() looks up the current section at the time of
    // the call, so the answer changes without a new setPageMenu().
    sections.selectDeviceSection(1);
    EXPECT_EQ(picture->getPageMenu(0), menu1) << "the model's current section";
    EXPECT_EQ(picture->getPageMenu(1), nullptr);
    picture->enablePageSet(0, false);
    // Page set 0 now means the menu of section 1, so that is the one hidden.
    EXPECT_FALSE(menu1->isVisible());
}

TEST_F(SectionPictureTest, TheStripSwitchesSections)
{
    const auto& strip = *m_pPicture->getNavigationWidget();
    EXPECT_EQ(attribute(strip, "isMiddle"), "false");
    EXPECT_EQ(attribute(strip, "isRight"), "false");
    // Two pixels from the right edge is in the last part of the strip, so the picture goes from
    // section 0 straight to 2, with a single signal and no stop at 1.
    click(Point{strip.getPanePos().x + strip.getSize().x - 2, strip.getPanePos().y + 2});
    EXPECT_EQ(m_pPicture->getCurrentSection(), 2u);
    EXPECT_EQ(attribute(*m_pPicture, "section"), "S3");
    EXPECT_EQ(m_aModel.getCurrentDeviceSection(), 2u);
    EXPECT_EQ(m_vecSectionSignals, std::vector<unsigned>{2});
    EXPECT_EQ(attribute(strip, "isRight"), "true");
    EXPECT_TRUE(filedElement("Knob4", 2).isVisible());
}

TEST_F(ControllerWidgetTest, OverlayCoversThePictureUntilAButtonClosesIt)
{
    auto knob = add("Knob1", "cutoff");
    // The dragger is present so that the box drawn under the overlay below would report itself if
    // the press came through.
    m_pPicture->insertBoxDragger();
    show(m_pPicture);
    int okCalls = 0;
    auto overlay = std::make_shared<VX::IModalOverlay>();
    overlay->setTitleText("Note");
    overlay->setBodyText({"pos one", "pos two"});
    overlay->addButton(
        "OK", [&okCalls](int) { ++okCalls; }, true);
    EXPECT_FALSE(m_pPicture->isMessageOverlayShowing());
    m_pPicture->showMessageOverlay(overlay);
    settle();

    // The background and the bar must be the last two children, in this order, to lie above the
    // row and the dragger. An ASSERT that fails in here leaves only the lambda, and the test goes
    // on after the call.
    auto expectCovered = [&](Point size)
    {
        const auto& children = m_pPicture->getChildren();
        ASSERT_GE(children.size(), 2u);
        const auto& background = children[children.size() - 2];
        const auto& bar = children.back();
        EXPECT_EQ(background->getId().str(), "ControllerWidgetOverlayBackground");
        EXPECT_EQ(bar->getId().str(), "ControllerWidgetOverlayBar");
        EXPECT_EQ(background->getSize(), size);
        EXPECT_EQ(bar->getSize(), size);
        EXPECT_EQ(background->getPanePos(), (Point{0, 0}));
        EXPECT_EQ(overlay->getParent(), bar);
        EXPECT_EQ(overlay->getId().str(), "ControllerWidgetOverlay");
        const Point o = overlay->getSize();
        EXPECT_GT(o.y, 0);
        // The expected place uses integer halves: an overlay of 200 x 100 in a picture of 600 x
        // 400 stands at (200, 150).
        EXPECT_EQ(overlay->getPanePos(), (Point{(size.x - o.x) / 2, (size.y - o.y) / 2})) << "centred";
    };
    expectCovered(Point{600, 400});
    EXPECT_TRUE(m_pPicture->isMessageOverlayShowing());

    // The picture below takes no input.
    click(facePoint(*knob));
    // The same drag without an overlay would cross the whole picture and send box signals, so
    // empty records show that the cover holds back drags as well as clicks.
    box(Point{590, 390}, Point{0, 0});
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(m_vecTracked.empty());

    // The overlay stays open during the resize. The covering widgets have to take the new size, or
    // an uncovered strip would let presses through to the picture.
    m_aPane.setSize(Point{800, 500});
    settle();
    expectCovered(Point{800, 500});

    const auto& okButton = overlay->getButtonBar()->getChildren().front();
    // Goes through the pane, which also shows that the overlay's own button can still be reached
    // while the picture cannot.
    click(centreOf(*okButton));
    EXPECT_EQ(okCalls, 1);
    EXPECT_FALSE(m_pPicture->isMessageOverlayShowing());
    settle();
    EXPECT_EQ(m_pPicture->getChildren().back()->getId().str(), "BoxDragger") << "the bars went";
    click(facePoint(*knob));
    EXPECT_EQ(selected(), (Names{"Knob1"}));

    // A second overlay replaces a shown one; closing without one does nothing.
    auto first = std::make_shared<VX::IModalOverlay>();
    auto second = std::make_shared<VX::IModalOverlay>();
    m_pPicture->showMessageOverlay(first);
    m_pPicture->showMessageOverlay(second);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(m_pPicture->getChildren().size(), 4u) << "Row, BoxDragger and one pair of bars";
    m_pPicture->closeMessageOverlay();
    m_pPicture->closeMessageOverlay();
    EXPECT_EQ(m_pPicture->getChildren().size(), 2u);
    // The replaced overlay is no longer tied to the picture, so a late click on one of its buttons
    // must not close or remove anything.
    first->onButtonClicked("Close", 1);
    EXPECT_EQ(m_pPicture->getChildren().size(), 2u);
}

TEST(MessageOverlayKeys, ReturnClicksTheDefaultButtonEscapeTheCancellingOne)
{
    struct tCase
    {
        const char* m_szWhat;
        // The order counts, since Return falls back on the first of them.
        Names m_vecButtons;
        std::string m_strDefault;
        bool m_bEscape;
        /// The button whose callback runs; empty for none.
        std::string m_strClicked;
    };
    // Return takes the named default if such a button exists and otherwise the first, so Later
    // falls back to Download. Escape takes No or Close, or a button that stands alone; with Save
    // and Discard no callback runs, as neither choice may be made for the user.
    const std::vector<tCase> cases = {
        {"an alert: Return", {"Close"}, "", false, "Close"},
        {"an alert: Escape", {"Close"}, "", true, "Close"},
        {"a question: Return takes the first", {"Yes", "No"}, "", false, "Yes"},
        {"a question: Escape says no", {"Yes", "No"}, "", true, "No"},
        {"a notice: its default", {"Download", "Close"}, "Close", false, "Close"},
        {"a notice: Escape closes", {"Download", "Close"}, "", true, "Close"},
        {"a default that is no button", {"Download", "Close"}, "Later", false, "Download"},
        {"two other buttons: Escape runs neither", {"Save", "Discard"}, "", true, ""},
        {"a single other button: Escape takes it", {"Retry"}, "", true, "Retry"},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.m_szWhat);
        auto overlay = std::make_shared<VX::IModalOverlay>();
        Names clicked;
        // The text is captured by copy because the loop variable is a reference that ends with its
        // round, while the callback runs after the loop.
        for (const std::string& text : c.m_vecButtons)
            overlay->addButton(
                text, [&clicked, text](int) { clicked.push_back(text); }, true);
        // The checkbox is added like a button but must not be counted as one: with Retry and the
        // checkbox, Escape still treats Retry as the single button.
        overlay->addButton(
            VX::IModalOverlay::s_strDontShowAgain, [&clicked](int) { clicked.push_back("checkbox"); }, true);
        if (!c.m_strDefault.empty())
            overlay->setDefaultButton(c.m_strDefault);
        int closeRequests = 0;
        overlay->sigCloseRequested.connect([&closeRequests] { ++closeRequests; });
        if (c.m_bEscape)
            overlay->pressCancelButton();
        else
            EXPECT_TRUE(overlay->pressDefaultButton());
        EXPECT_EQ(clicked, c.m_strClicked.empty() ? Names{} : Names{c.m_strClicked});
        // Holds for every case in the table, including the one where Escape runs no callback: the
        // overlay goes away even if no button was chosen.
        EXPECT_EQ(closeRequests, 1) << "the overlay asks to close";
    }
    // Without buttons Return does nothing.
    VX::IModalOverlay empty;
    EXPECT_FALSE(empty.pressDefaultButton());
}

TEST_F(ControllerWidgetTest, AHostShowsThePicturesOverlaysOverTheWholeWindow)
{
    show(m_pPicture);
    std::vector<std::shared_ptr<VX::IModalOverlay>> hosted;
    // The three functions show an overlay, close it and tell whether it is showing, in this order.
    // The list stands in for the window.
    m_pPicture->setMessageOverlayHost(
        {[&](const std::shared_ptr<VX::IModalOverlay>& overlay) { hosted.push_back(overlay); },
         [&](const std::shared_ptr<VX::IModalOverlay>& overlay)
         { hosted.erase(std::remove(hosted.begin(), hosted.end(), overlay), hosted.end()); },
         [&](const std::shared_ptr<VX::IModalOverlay>& overlay)
         { return std::find(hosted.begin(), hosted.end(), overlay) != hosted.end(); }});
    auto overlay = std::make_shared<VX::IModalOverlay>();
    overlay->addCloseButton();
    m_pPicture->showMessageOverlay(overlay);
    EXPECT_EQ(hosted, std::vector<std::shared_ptr<VX::IModalOverlay>>{overlay});
    EXPECT_EQ(m_pPicture->getChildren().size(), 1u) << "the row alone, no bars over the picture";
    EXPECT_TRUE(m_pPicture->isMessageOverlayShowing());
    // The host replaced it (an alert over the window): the picture no longer counts it as shown.
    hosted.clear();
    // The picture asks the host at the time of the call and keeps no answer of its own, so it
    // notices that the overlay was taken away from outside.
    EXPECT_FALSE(m_pPicture->isMessageOverlayShowing());
    hosted.push_back(overlay);
    // Its button closes it through the host.
    overlay->pressDefaultButton();
    // The press makes the overlay ask to close, the picture passes this on to the host's close
    // function, and that function removes the entry from the list.
    EXPECT_TRUE(hosted.empty());
    EXPECT_FALSE(m_pPicture->isMessageOverlayShowing());
}

} // namespace ControllerPictureTests
