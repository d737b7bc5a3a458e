/*
 * Drives the template and page lists, the page panels and the scrolling page area through a test
 * pane, with a test model and a stub owner in place of the main widget. Tests send presses and
 * keys, let the layout settle, then read selection, cursor, scroll value, model index or a log of
 * calls. The current item lives in the model, while the editing selection and its cursor live in
 * the list, and several tests check that one changes without the other. Layout changes need
 * update() turns before positions and row widgets are read.
 */
#include "StyleRuleValues.h"
#include "StyleTestSupport.h"
#include "vx/hwl2/testing/TestMapHandler.h"
#include "vx/mapwright/IListSupport.h"
#include "vx/mapwright/ListBar.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/PageList.h"
#include "vx/mapwright/SimplePagePanel.h"
#include "vx/mapwright/TemplateList.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/Property.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Slider.h"
#include "vx/twl/StyleParser2.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/TextEdit.h"
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>
#include <vector>

namespace ListWidgetTests
{
namespace
{

using VX::IListSupport;
using VX::GP::Point;
using VX::TESTING::TestModel;
using VX::TWL::TEST::PaneTest;
namespace TWL = VX::TWL;
namespace UIA = VX::UIA;

using tRows = std::set<std::uint64_t>;
using tLog = std::vector<std::string>;

constexpr std::uint64_t s_nNone = IListSupport::tTemplateList::kNoCursor;
constexpr std::uint32_t s_nKeyEscape = 1;
constexpr std::uint32_t s_nKeyReturn = 5;
constexpr std::uint32_t s_nKeyHome = 10;
constexpr std::uint32_t s_nKeyUp = 14;
constexpr std::uint32_t s_nKeyDown = 15;
// Modifier bits are ORed into a key's value for key(), as in s_nKeyUp | s_nShift, while a mouse
// press takes them as an argument of their own.
constexpr std::uint32_t s_nShift = UIA::eModShift;
constexpr std::uint32_t s_nCommand = UIA::eModCommand;

/// The main widget's side as the lists see it: the model they show and a log of the calls that reach it.
class TestListOwner : public IListSupport
{
public:
    // Fills a row with the page name at the index, or with a question mark once the list is gone.
    // The at() throws for an index past the names, so a load beyond the list fails the test.
    void loadPage(std::weak_ptr<tPageList> list, ListBar& row, unsigned long index) override
    {
        auto page = list.lock();
        row.rightEdit->setText(page ? page->pageNames.at(index) : std::string("?"), false);
        ++m_nLoads;
    }
    void updatePageList(unsigned int, bool) override {}
    void updatePageListContent(unsigned int set, bool deferrable) override
    {
        m_vecLog.push_back("content:" + std::to_string(set) + (deferrable ? ":1" : ":0"));
    }
    void receiveMoveSet(UIA::DragDropReceiveEventData*, int row, std::weak_ptr<tPageList>) override
    {
        m_vecLog.push_back("move:" + std::to_string(row));
    }
    void setupPageEditMenuEntries(std::weak_ptr<TWL::ButtonMenu> menu, unsigned int set) override
    {
        m_vecLog.push_back("edit:" + std::to_string(set) + ":" + (menu.lock() ? menu.lock()->getText() : ""));
    }
    void setupPageOptionalMenuEntries(std::weak_ptr<TWL::ButtonMenu> menu, unsigned int set) override
    {
        m_vecLog.push_back("option:" + std::to_string(set) + ":" +
                           (menu.lock() ? menu.lock()->getText() : ""));
    }
    VX::Model* getSelectedModel() const override { return m_pModel; }

    VX::Model* m_pModel = nullptr;
    int m_nLoads = 0;
    tLog m_vecLog;
};

/// A pane with a template list at (10, 10), 200 x 65, of `m_nRows` rows 200 x 20 (three fit), whose rows
/// log their signals as "select:<row>", "extend:<row>:<range>", "context:<row>", "name:<row>:<text>". The
/// model (five templates, "T0" to "T4", the fourth current) is the list's through the owner.
class TemplateListTest : public PaneTest
{
protected:
    TemplateListTest() : PaneTest(Point{300, 300}) {}

    void SetUp() override
    {
        PaneTest::SetUp();
        // The model starts with one template, which takes the name T0; four more make five, with
        // index 3 current.
        m_aModel.setTemplateName(0, "T0");
        for (int i = 1; i < 5; ++i)
            m_aModel.addTemplate("T" + std::to_string(i));
        m_aModel.selectTemplate(3);
        m_aOwner.m_pModel = &m_aModel;

        auto& list = m_pRoot->insertChild(m_pList, "TemplateList");
        list.style(false, nullptr);
        // With no minimum size the size set here holds. 65 pixels show three rows of 20, with 5
        // left over.
        list.setMinSize(Point{});
        list.setPos(Point{10, 10});
        list.setSize(Point{200, 65});
        // This function and the next look up their value at each call, so a test can clear the
        // owner's model or change m_nRows later and the list sees it on its next call.
        list.modelSource = [this] { return m_aOwner.getSelectedModel(); };
        list.countFunction = [this] { return m_nRows; };
        list.initFunction = [](IListSupport::ListBar& row)
        {
            row.setMinSize(Point{});
            row.setSize(Point{200, 20});
        };
        list.loadFunction = [this](IListSupport::ListBar& row, unsigned long index)
        {
            row.rightEdit->setText("T" + std::to_string(index), false);
            // Loading may run again for the same row widget, and for another index. Without the
            // resets a press would then log once per load, with old indexes among the entries.
            row.selectSignal.reset();
            row.selectSignal.connect([this, index]
                                     { m_vecLog.push_back("select:" + std::to_string(index)); });
            row.extendSignal.reset();
            row.extendSignal.connect(
                [this, index](bool range)
                {
                    m_vecLog.push_back("extend:" + std::to_string(index) + (range ? ":range" : ":toggle"));
                    // A row only signals the press. The selection changes because this slot calls
                    // the list, so a log entry and a changed selection come together here.
                    m_pList->changeEditingSelection(index, range);
                });
            row.contextMenuSignal.reset();
            row.contextMenuSignal.connect([this, index]
                                          { m_vecLog.push_back("context:" + std::to_string(index)); });
            row.nameChangedSignal.reset();
            row.nameChangedSignal.connect(
                [this, index](const std::string& name)
                { m_vecLog.push_back("name:" + std::to_string(index) + ":" + name); });
        };
        settle();
    }

    void settle()
    {
        for (int i = 0; i < 4; ++i)
            update();
    }
    IListSupport::ListBar& row(std::size_t index) const
    {
        return static_cast<IListSupport::ListBar&>(*m_pList->getWidgets()->getChildren().at(index));
    }
    /// The pane point inside a shown row (first shown row 0), left of its middle.
    Point rowPoint(int shown) const { return Point{60, 10 + shown * 20 + 10}; }
    /// A key down to the list, which has the focus.
    bool key(std::uint32_t value)
    {
        // Focus is taken only when nothing has it. During a rename the name's edit has the input,
        // and focusing the list would take the key from it.
        if (m_aPane.getInputWidget() == nullptr && m_aPane.getFocusWidget() == nullptr)
            m_pList->setFocus();
        UIA::KeyDownEventData data;
        data.key = value;
        const bool handled = m_aPane.onEvent(UIA::eEventKeyDown, &data);
        settle();
        return handled;
    }
    void type(const std::string& text)
    {
        UIA::TextEventData data;
        data.text = text;
        m_aPane.onEvent(UIA::eEventText, &data);
    }
    tLog take()
    {
        // Hands out the log and empties it, so the next check sees only what came after this one.
        tLog log;
        log.swap(m_vecLog);
        return log;
    }
    int scrollValue() const { return m_pList->getScrollbar()->getValue(); }

    VX::tModelHandle<TestModel> m_pOwnedModel = VX::makeModel<TestModel>();
    // Bound to the owned model, so it has to be declared after the handle: members are initialised
    // in the order of their declaration.
    TestModel& m_aModel = *m_pOwnedModel;
    TestListOwner m_aOwner;
    unsigned long m_nRows = 5;
    tLog m_vecLog;
    std::shared_ptr<IListSupport::tTemplateList> m_pList = std::make_shared<IListSupport::tTemplateList>();
};

} // namespace

TEST_F(TemplateListTest, RowsAndListsGoByTheNamesTheSkinUses)
{
    IListSupport::ListBar& first = row(0);
    EXPECT_EQ(first.getClass(), "Bar");
    EXPECT_EQ(m_pList->getClass(), "Vector<Bar>");
    EXPECT_EQ(first.leftLabel->getId().str(), "LeftLabel");
    EXPECT_EQ(first.rightEdit->getId().str(), "RightEdit");
    EXPECT_FALSE(first.leftLabel->isEnabled());
    EXPECT_FALSE(first.rightEdit->isEnabled());
    EXPECT_EQ(*first.getAttribute("mouseInput"), "true");
    EXPECT_EQ(*first.getAttribute("editingActive"), "false");
    EXPECT_EQ(first.getFlex(), 1) << "the name takes the width the number leaves";
    EXPECT_TRUE(first.canFocus());
}

TEST_F(TemplateListTest, PressesEmitByButtonAndModifier)
{
    struct tCase
    {
        std::uint32_t button;
        std::uint32_t modifiers;
        const char* expected;
    };
    // Shift wins over Command when both are held. The last button signals nothing, yet it still
    // has to move the focus to the list.
    const tCase cases[] = {
        {1, 0, "select:1"},
        {1, s_nShift, "extend:1:range"},
        {1, s_nCommand, "extend:1:toggle"},
        {1, s_nShift | s_nCommand, "extend:1:range"},
        {2, 0, "context:1"},
        {4, 0, nullptr},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.button) + " " + std::to_string(c.modifiers));
        // Without this the focus left by the case before would satisfy the focus check of the next
        // one.
        m_aPane.clearFocus();
        // State 1 is the press, 2 the release and 3 a double click. One log entry for the pair
        // means that the release signals nothing.
        sendButton(rowPoint(1), c.button, 1, c.modifiers);
        sendButton(rowPoint(1), c.button, 2, c.modifiers);
        EXPECT_EQ(take(), c.expected != nullptr ? tLog{c.expected} : tLog{});
        EXPECT_EQ(m_aPane.getFocusWidget(), m_pList.get()) << "every press gives the list the keys";
    }
}

TEST_F(TemplateListTest, OnlyAPlainPressArmsTheRowsDrag)
{
    IListSupport::ListBar& dragged = row(1);
    std::vector<Point> asked;
    // The function agrees to any drag, so a row that stays unarmed was not asked, which the empty
    // list of points confirms.
    dragged.setDragSourceFunction(
        [&asked](const Point& p)
        {
            asked.push_back(p);
            return true;
        },
        nullptr);
    for (std::uint32_t modifiers : {s_nShift, s_nCommand})
    {
        sendButton(rowPoint(1), 1, 1, modifiers);
        EXPECT_FALSE(dragged.isArmed()) << modifiers;
        sendButton(rowPoint(1), 1, 2, modifiers);
    }
    EXPECT_TRUE(asked.empty()) << "the row's own source never asks on a press";
    sendButton(rowPoint(1), 1, 1);
    EXPECT_TRUE(dragged.isArmed());
    EXPECT_EQ(asked, (std::vector<Point>{Point{50, 10}})) << "at the press point, local to the row";
    EXPECT_EQ(take(), (tLog{"extend:1:range", "extend:1:toggle", "select:1"}));
}

TEST_F(TemplateListTest, ShiftAndCommandPressesChangeTheEditingSelection)
{
    m_nRows = 8;
    // All eight rows must show for the presses below: 8 * 20 = 160 fits into 165.
    m_pList->setSize(Point{200, 165});
    m_pList->setAlign();
    settle();
    // The plain click on row 5 leaves the cursor at 2, as the test's select slot only logs. The
    // Shift press therefore ranges from 2 to 5 and moves the cursor to 5, from where the next one
    // runs down to 0.
    m_pList->editingCursor = 2;
    sendClick(rowPoint(5), 1, 1);
    m_vecLog.clear();
    sendButton(rowPoint(5), 1, 1, s_nShift);
    sendButton(rowPoint(5), 1, 2, s_nShift);
    EXPECT_EQ(m_pList->editingSelection, (tRows{2, 3, 4, 5}));
    EXPECT_EQ(m_pList->editingCursor, 5u);
    sendButton(rowPoint(0), 1, 1, s_nShift);
    sendButton(rowPoint(0), 1, 2, s_nShift);
    EXPECT_EQ(m_pList->editingSelection, (tRows{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(m_pList->editingCursor, 0u);

    // Command on the cursor row drops it and the cursor; on another row adds it as the cursor.
    sendButton(rowPoint(0), 1, 1, s_nCommand);
    sendButton(rowPoint(0), 1, 2, s_nCommand);
    EXPECT_EQ(m_pList->editingSelection, (tRows{1, 2, 3, 4, 5}));
    EXPECT_EQ(m_pList->editingCursor, s_nNone);
    m_pList->changeEditingSelection(7, false);
    EXPECT_EQ(m_pList->editingSelection, (tRows{1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(m_pList->editingCursor, 7u);
    m_pList->changeEditingSelection(3, false);
    EXPECT_EQ(m_pList->editingSelection, (tRows{1, 2, 4, 5, 7}));
    EXPECT_EQ(m_pList->editingCursor, 7u) << "another row's toggle keeps the cursor";
}

TEST_F(TemplateListTest, AShiftPressWithoutCursorCountsFromTheCurrentItemWithinTheRows)
{
    // The cursor went with a Command-press; the range starts at the current template (3).
    m_pList->changeEditingSelection(1, false);
    // The first toggle adds row 1 and puts the cursor there, the second takes both away.
    m_pList->changeEditingSelection(1, false);
    ASSERT_EQ(m_pList->editingCursor, s_nNone);
    m_pList->changeEditingSelection(0, true);
    EXPECT_EQ(m_pList->editingSelection, (tRows{0, 1, 2, 3}));
    EXPECT_EQ(m_pList->editingCursor, 0u);

    // A current item or cursor beyond the rows (a shorter list) reaches only to the last row.
    m_pList->editingSelection.clear();
    m_pList->editingCursor = s_nNone;
    m_nRows = 2;
    // The current template is still 3, but with two rows the range starts at row 1, the last one,
    // and runs to 0.
    m_pList->changeEditingSelection(0, true);
    EXPECT_EQ(m_pList->editingSelection, (tRows{0, 1}));
    // The range is cut to row 1 alone. Row 0 is still selected because a range adds to the
    // selection and does not replace it; the cut also keeps a far-off cursor from adding rows that
    // do not exist.
    m_pList->editingCursor = 1000000;
    m_pList->changeEditingSelection(1, true);
    EXPECT_EQ(m_pList->editingSelection, (tRows{0, 1}));
    EXPECT_EQ(m_pList->editingCursor, 1u);

    // Without a model the press selects its own row only.
    m_aOwner.m_pModel = nullptr;
    m_pList->editingSelection.clear();
    m_pList->editingCursor = s_nNone;
    m_pList->changeEditingSelection(1, true);
    EXPECT_EQ(m_pList->editingSelection, (tRows{1}));
    EXPECT_EQ(m_pList->editingCursor, 1u);
}

TEST_F(TemplateListTest, ShiftArrowsGrowAndShrinkAroundTheCurrentTemplate)
{
    const std::uint32_t up = s_nKeyUp | s_nShift;
    const std::uint32_t down = s_nKeyDown | s_nShift;
    std::vector<tRows> seen;
    // The cursor starts at the current template, 3, as none is set. A step away from it adds the
    // row reached: 2 gives {2}, 1 gives {1, 2}. A step back drops the row left: at 2 again {2}
    // remains, and at 3 row 2 goes and 3 itself is selected.
    for (std::uint32_t k : {up, up, down, down})
    {
        EXPECT_TRUE(key(k));
        seen.push_back(m_pList->editingSelection);
    }
    EXPECT_EQ(seen, (std::vector<tRows>{{2}, {1, 2}, {2}, {3}}));
    EXPECT_EQ(m_pList->editingCursor, 3u);
    EXPECT_EQ(m_aModel.getCurrentTemplateIndex(), 3u) << "the current template stays";

    // Command works the same; at the last row Down stops.
    EXPECT_TRUE(key(s_nKeyDown | s_nCommand));
    EXPECT_EQ(m_pList->editingSelection, (tRows{3, 4}));
    EXPECT_TRUE(key(down));
    EXPECT_EQ(m_pList->editingSelection, (tRows{3, 4}));
    EXPECT_EQ(m_pList->editingCursor, 4u);
}

TEST_F(TemplateListTest, ShiftUpOnRowZeroChangesNothing)
{
    m_aModel.selectTemplate(0);
    m_pList->editingSelection = {0};
    EXPECT_TRUE(key(s_nKeyUp | s_nShift));
    EXPECT_EQ(m_pList->editingSelection, tRows{0});
    // No cursor was set before. The key puts it on the current template, 0, and then finds no row
    // above.
    EXPECT_EQ(m_pList->editingCursor, 0u);
}

TEST_F(TemplateListTest, ArrowsSelectTemplatesAndScrollTheCurrentRowIntoView)
{
    // The test's map handler counts the steps and leaves the current template where the test puts it.
    auto& map = m_aModel.getTestMap();
    m_aModel.selectTemplate(4);
    // Selecting in the model alone does not scroll the list; the arrow key does. Row 4 becomes the
    // last of the three shown, so the top row is 4 - 3 + 1 = 2.
    ASSERT_EQ(scrollValue(), 0);
    EXPECT_TRUE(key(s_nKeyDown));
    EXPECT_EQ(map.m_nNextTemplate.load(), 1);
    EXPECT_EQ(scrollValue(), 2) << "rows 2 to 4 show";
    m_aModel.selectTemplate(0);
    EXPECT_TRUE(key(s_nKeyUp));
    EXPECT_EQ(map.m_nPreviousTemplate.load(), 1);
    EXPECT_EQ(scrollValue(), 0);
    EXPECT_TRUE(m_pList->editingSelection.empty()) << "plain arrows leave the editing selection alone";
    EXPECT_EQ(m_pList->editingCursor, 4u) << "an arrow sets a missing cursor to the current item first";

    // The keyboard extension scrolls its cursor into view.
    m_aModel.selectTemplate(2);
    // Without a cursor the extension starts at 2: row 3 needs the top row 3 - 3 + 1 = 1, row 4
    // needs 2. The step counter stays at 1 because extending does not step the template.
    m_pList->editingCursor = s_nNone;
    EXPECT_TRUE(key(s_nKeyDown | s_nShift));
    EXPECT_EQ(scrollValue(), 1);
    EXPECT_TRUE(key(s_nKeyDown | s_nShift));
    EXPECT_EQ(m_pList->editingCursor, 4u);
    EXPECT_EQ(scrollValue(), 2);
    EXPECT_EQ(map.m_nNextTemplate.load(), 1);
}

// Home, End, Page Up and Page Down choose a template as a click on its row would, a page being the rows
// the list shows (three), and scroll it into view (from the top: rows 0 to 2 show).
TEST_F(TemplateListTest, HomeEndAndThePageKeysChooseTheTemplateTheyReach)
{
    constexpr std::uint32_t end = 11, pageUp = 12, pageDown = 13;
    // Each entry gives the current template before the key, the key, the template it must reach
    // and the top row then shown. Page Down from 0 reaches 0 + 3 = 3 and scrolls to 3 - 2 = 1;
    // from 3 it would reach 6 and stops at 4. Page Up from 4 reaches 1, which shows without
    // scrolling. Shift on Home and Command on End make no difference.
    const struct
    {
        unsigned long from;
        std::uint32_t key;
        unsigned long current;
        int scroll;
    } table[] = {
        {3, s_nKeyHome, 0, 0},       {1, end, 4, 2},    {0, pageDown, 3, 1},
        {3, pageDown, 4, 2},         {4, pageUp, 1, 0}, {1, pageUp, 0, 0},
        {0, pageUp, 0, 0},           {3, end, 4, 2},    {2, s_nKeyHome | s_nShift, 0, 0},
        {2, end | s_nCommand, 4, 2},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(std::to_string(row.from) + " key " + std::to_string(row.key));
        m_aModel.selectTemplate(row.from);
        m_pList->getScrollbar()->setValue(0, true);
        m_pList->setFocus();
        settle();
        EXPECT_TRUE(key(row.key));
        EXPECT_EQ(m_aModel.getCurrentTemplateIndex(), row.current);
        EXPECT_EQ(scrollValue(), row.scroll);
        EXPECT_EQ(m_aPane.getFocusWidget(), m_pList.get()) << "the list keeps the keys";
    }
    EXPECT_TRUE(take().empty()) << "no row's click was faked";
}

TEST_F(TemplateListTest, ArrowsWithoutModelAreTakenOtherKeysNeedTheRowFunctions)
{
    m_aOwner.m_pModel = nullptr;
    m_pList->setFocus();
    EXPECT_TRUE(key(s_nKeyDown));
    EXPECT_TRUE(key(s_nKeyUp | s_nShift));
    // With no model there is no current item to start from, so the missing cursor stays missing
    // although the keys are taken.
    EXPECT_EQ(m_pList->editingCursor, s_nNone);
    EXPECT_TRUE(m_pList->editingSelection.empty());
    EXPECT_TRUE(key(s_nKeyHome)) << "the list's own keys";

    m_pList->countFunction = nullptr;
    EXPECT_FALSE(key(s_nKeyHome));
    EXPECT_TRUE(key(s_nKeyDown));
}

TEST_F(TemplateListTest, DoubleClickRenamesAndReportsOnlyAChangedName)
{
    sendClick(rowPoint(1), 1, 1);
    // The double click turns the row over to its edit: the row's mouseInput goes off, the edit is
    // enabled and takes the input with the whole name, characters 0 to 2 of T1, selected, so typed
    // text replaces it.
    sendClick(rowPoint(1), 1, 3);
    IListSupport::ListBar& renamed = row(1);
    EXPECT_EQ(*renamed.getAttribute("mouseInput"), "false");
    EXPECT_TRUE(renamed.rightEdit->isEnabled());
    EXPECT_EQ(m_aPane.getInputWidget(), renamed.rightEdit.get());
    EXPECT_EQ(renamed.rightEdit->getSelectionStart(), 0);
    EXPECT_EQ(renamed.rightEdit->getSelectionEnd(), 2);
    take();

    // A right press while renaming asks for no context menu and keeps the renaming.
    UIA::MouseButtonEventData right;
    right.button = 2;
    right.state = 1;
    renamed.onMouse(TWL::Widget::eMousePressed + 2, &right);
    EXPECT_EQ(take(), tLog{});
    EXPECT_EQ(m_aPane.getInputWidget(), renamed.rightEdit.get());

    type("Lead");
    EXPECT_TRUE(key(s_nKeyReturn));
    EXPECT_EQ(take(), tLog{"name:1:Lead"});
    EXPECT_EQ(*renamed.getAttribute("mouseInput"), "true");
    EXPECT_FALSE(renamed.rightEdit->isEnabled());

    // Escape, or the same text again, reports nothing.
    sendClick(rowPoint(2), 1, 1);
    sendClick(rowPoint(2), 1, 3);
    type("X");
    EXPECT_TRUE(key(s_nKeyEscape));
    sendClick(rowPoint(2), 1, 1);
    sendClick(rowPoint(2), 1, 3);
    EXPECT_TRUE(key(s_nKeyReturn));
    // Four clicks, four selects: each rename here takes a click and a double click, and both
    // signal a select. No name entry follows Escape, nor Return on the unchanged T2.
    EXPECT_EQ(take(), (tLog{"select:2", "select:2", "select:2", "select:2"}));
    EXPECT_FALSE(row(2).rightEdit->isEnabled());
    EXPECT_EQ(*row(2).getAttribute("mouseInput"), "true");
}

TEST_F(TemplateListTest, RenamingOutlastsTheListsAlignments)
{
    EXPECT_TRUE(key(s_nKeyHome)) << "the list's own cursor on row 0";
    sendClick(rowPoint(1), 1, 1);
    sendClick(rowPoint(1), 1, 3);
    // The realignment falls between the double click and the typing. It must neither take the
    // input from the edit nor end the rename, or the typed name would not be reported.
    m_pList->setAlign();
    settle();
    EXPECT_EQ(m_aPane.getInputWidget(), row(1).rightEdit.get());
    type("Lead");
    EXPECT_TRUE(key(s_nKeyReturn));
    EXPECT_EQ(take(), (tLog{"select:1", "select:1", "name:1:Lead"}));
}

TEST_F(TemplateListTest, ADoubleClickWithShiftOnlyExtends)
{
    m_pList->editingCursor = 0;
    // Sent without a click before it, so the one log entry comes from the double click itself:
    // Shift turns it into an extension, and no rename starts.
    sendButton(rowPoint(1), 1, 3, s_nShift);
    sendButton(rowPoint(1), 1, 2, s_nShift);
    EXPECT_EQ(take(), tLog{"extend:1:range"});
    EXPECT_FALSE(row(1).rightEdit->isEnabled());
    EXPECT_EQ(*row(1).getAttribute("mouseInput"), "true");
}

TEST_F(TemplateListTest, TheWheelGoesToTheRowsSlotElseNowhere)
{
    UIA::MouseWheelEventData wheel;
    wheel.axis = 1;
    wheel.delta = 1;
    IListSupport::ListBar& first = row(0);
    // The row has no slot yet and does not fall back to the list, so the event ends here. Once
    // connected, the slot gets the event once; sent to the list itself, the same event moves the
    // top row by one.
    first.onWheel(&wheel);
    EXPECT_EQ(scrollValue(), 0) << "a row without a wheel slot passes nothing on";
    int wheels = 0;
    first.wheelSignal.connect([&wheels](UIA::MouseWheelEventData*) { ++wheels; });
    first.onWheel(&wheel);
    EXPECT_EQ(wheels, 1);
    m_pList->onWheel(&wheel);
    EXPECT_EQ(scrollValue(), 1) << "the template list scrolls itself";
}

// --- page lists, panels and the page area ---

namespace
{

/// Page-set panels built by a test owner over a test model; the panels' rows are 20 pixels high.
class PagePanelTest : public PaneTest
{
protected:
    PagePanelTest() : PaneTest(Point{400, 400}) {}

    void SetUp() override
    {
        PaneTest::SetUp();
        m_aOwner.m_pModel = &m_aModel;
    }

    std::shared_ptr<IListSupport::tSimplePagePanel> makePanel(unsigned set, const std::string& name)
    {
        auto panel = std::make_shared<IListSupport::tSimplePagePanel>(&m_aOwner, "ShiftMode", "Gate", set);
        m_pRoot->insertChild(panel, name);
        panel->pageList->initFunction = [](IListSupport::ListBar& row)
        {
            row.setMinSize(Point{});
            row.setSize(Point{150, 20});
        };
        return panel;
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            update();
    }
    // Unlike the template list's helper this one does not set the focus: the test must have given
    // it to the page list before the first key.
    bool key(std::uint32_t value)
    {
        UIA::KeyDownEventData data;
        data.key = value;
        const bool handled = m_aPane.onEvent(UIA::eEventKeyDown, &data);
        settle();
        return handled;
    }

    VX::tModelHandle<TestModel> m_pOwnedModel = VX::makeModel<TestModel>();
    TestModel& m_aModel = *m_pOwnedModel;
    TestListOwner m_aOwner;
};

} // namespace

TEST_F(PagePanelTest, APanelBuildsItsNamedPartsForItsPageSet)
{
    auto panel = makePanel(2, "Panel");
    EXPECT_EQ(panel->getClass(), "Bar");
    EXPECT_EQ(*panel->getAttribute("pageSet"), "PS2");
    std::vector<std::string> names;
    for (const auto& child : panel->getChildren())
        names.push_back(child->getId().str());
    EXPECT_EQ(names, (std::vector<std::string>{"PagesHeader", "PageList", "PageButtons"}));
    EXPECT_EQ(panel->heading->getId().str(), "PagesHeading");
    EXPECT_EQ(panel->enableSwitch->getId().str(), "EnablePagesButton");
    EXPECT_EQ(panel->enableSwitch->getCount(), 2);
    EXPECT_EQ(panel->pageList->pageSet, 2u);
    EXPECT_EQ(panel->pageList->getClass(), "Vector<Bar>");
    EXPECT_TRUE(panel->pageList->canFocus());
    EXPECT_EQ(panel->editMenu->getId().str(), "PageEditMenu");
    EXPECT_EQ(panel->editMenu->getText(), "Edit");
    EXPECT_EQ(panel->editMenu->getStyle().str(), "PageEditStyle");
    // The name ShiftMode goes into the ids of label and menu, into their style names and, with a
    // space put in, into the label's text. Gate is the menu's text.
    EXPECT_EQ(panel->optionLabel->getId().str(), "ShiftModeLabel");
    EXPECT_EQ(panel->optionLabel->getText(), "Shift Mode");
    EXPECT_EQ(panel->optionLabel->getStyle().str(), "ShiftModeLabel");
    EXPECT_EQ(panel->optionMenu->getId().str(), "ShiftModeMenu");
    EXPECT_EQ(panel->optionMenu->getText(), "Gate");
    EXPECT_EQ(panel->optionMenu->getStyle().str(), "ShiftModeStyle");
    EXPECT_TRUE(panel->optionMenu->isAutoTextFromMenu());

    // Opening a menu calls the owner to fill it, and the page set goes along, so one owner can
    // tell several panels apart. The switch's handler asks for a content update that may not be
    // deferred, hence the final 0 in the log.
    panel->editMenu->openPopup(nullptr);
    panel->optionMenu->openPopup(nullptr);
    panel->onPagesEnabledStateChanged();
    EXPECT_EQ(m_aOwner.m_vecLog, (tLog{"edit:2:Edit", "option:2:Gate", "content:2:0"}));
}

TEST_F(PagePanelTest, APageListIsAsTallAsItsRows)
{
    auto panel = makePanel(0, "Panel");
    IListSupport::tPageList& list = *panel->pageList;
    int sizeChanges = 0;
    list.sizeChangedSignal.connect([&sizeChanges] { ++sizeChanges; });
    list.setSize(Point{150, 7});
    settle();
    EXPECT_EQ(list.getSize().y, 7) << "no row widget yet: the height stays";
    EXPECT_EQ(sizeChanges, 0);

    list.pageNames = {"A", "B", "C"};
    // The list is told to align after its names changed. Three rows of 20 then give a height of
    // 60, reached in one change of size.
    list.setAlign();
    settle();
    EXPECT_EQ(list.getSize().y, 60);
    EXPECT_EQ(sizeChanges, 1);
    EXPECT_EQ(m_aOwner.m_nLoads >= 3, true);
    EXPECT_FALSE(list.getScrollbar()->isActive()) << "a list as tall as its rows does not scroll";
}

TEST_F(PagePanelTest, APanelIsAsTallAsItsShownParts)
{
    auto panel = makePanel(0, "Panel");
    panel->setMargin(TWL::Margin{0, 3, 0, 5});
    panel->setSpacing(2);
    panel->header->setMinSize(Point{});
    panel->header->setSize(Point{150, 18});
    panel->pageList->pageNames = {"A", "B"};
    // A hidden part takes neither height nor spacing. Two parts show, so there is one spacing of
    // 2: 3 + 5 + 18 + 40 + 2 = 68. With the list hidden as well no spacing is left, which gives
    // 26.
    panel->pageButtons->setActive(false);
    int sizeChanges = 0;
    panel->sizeChangedSignal.connect([&sizeChanges] { ++sizeChanges; });
    panel->setAlign();
    settle();
    EXPECT_EQ(panel->pageList->getSize().y, 40);
    EXPECT_EQ(panel->getSize().y, 3 + 5 + 18 + 40 + 2);

    panel->pageList->setActive(false);
    settle();
    EXPECT_EQ(panel->getSize().y, 3 + 5 + 18) << "both hidden: margins and header";
    EXPECT_GE(sizeChanges, 2);
}

TEST_F(PagePanelTest, PageListArrowsMoveTheSetsPageOrTheEditingCursor)
{
    m_aModel.addPage(0, "B");
    m_aModel.addPage(0, "C");
    m_aModel.addPage(0, "D");
    ASSERT_EQ(m_aModel.getNumPages(0), 4u);
    auto panel = makePanel(0, "Panel");
    panel->pageList->pageNames = {"A", "B", "C", "D"};
    m_aModel.selectPage(0, 2);
    settle();
    panel->pageList->setFocus();
    EXPECT_TRUE(key(s_nKeyUp | s_nShift));
    EXPECT_EQ(panel->pageList->editingSelection, tRows{1});
    EXPECT_TRUE(key(s_nKeyDown | s_nShift));
    EXPECT_TRUE(key(s_nKeyDown | s_nCommand));
    EXPECT_EQ(panel->pageList->editingSelection, (tRows{2, 3}));
    EXPECT_EQ(panel->pageList->editingCursor, 3u);
    EXPECT_TRUE(key(s_nKeyDown | s_nShift)) << "the last page";
    EXPECT_EQ(panel->pageList->editingSelection, (tRows{2, 3}));
    EXPECT_EQ(m_aModel.getSelectedPageIndex(0), 2u);

    // Plain arrows step the page set (the test's map handler counts them).
    auto& map = m_aModel.getTestMap();
    EXPECT_TRUE(key(s_nKeyDown));
    EXPECT_TRUE(key(s_nKeyUp));
    EXPECT_TRUE(key(s_nKeyUp));
    EXPECT_EQ(map.m_nNextPage.load(), 1);
    EXPECT_EQ(map.m_nPreviousPage.load(), 2);

    // Home and End choose the first and the last page; the list shows all its rows, so the page keys reach
    // as far.
    const struct
    {
        unsigned long from;
        std::uint32_t key;
        unsigned long page;
    } table[] = {{2, 10, 0}, {1, 11, 3}, {0, 13, 3}, {3, 12, 0}};
    // The keys are 10 for Home, 11 for End, 12 for Page Up and 13 for Page Down, as in the
    // template list's table. Four rows show, so Page Down from 0 stops at 3 and Page Up from 3
    // reaches 0.
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.key);
        m_aModel.selectPage(0, row.from);
        EXPECT_TRUE(key(row.key));
        EXPECT_EQ(m_aModel.getSelectedPageIndex(0), row.page);
    }
}

TEST_F(PagePanelTest, ThePageAreaScrollsWhenThePanelsDoNotFit)
{
    auto container = std::make_shared<TWL::Bar>();
    m_pRoot->insertChild(container, "PagesContainer");
    container->setMinSize(Point{});
    container->setSpacing(4);
    container->setPos(Point{0, 0});
    container->setSize(Point{200, 300});
    auto scrollbar = std::make_shared<TWL::Scrollbar>();
    m_pRoot->insertChild(scrollbar, "PagesScrollBar");
    scrollbar->style(false, 0, 1, nullptr);
    m_aOwner.setPagesScrollBar(scrollbar, container);
    auto panelA = std::make_shared<IListSupport::tSimplePagePanel>(&m_aOwner, "ShiftMode", "Gate", 0);
    auto panelB = std::make_shared<IListSupport::tSimplePagePanel>(&m_aOwner, "ShiftMode", "Gate", 1);
    container->insertChild(panelA, "PS0");
    container->insertChild(panelB, "PS1");
    m_aOwner.pagePanels = {panelA, panelB};
    // Only the headers show, 100 and 150 high: the panels take their heights.
    for (const auto& [panel, height] : {std::make_pair(panelA, 100), std::make_pair(panelB, 150)})
    {
        panel->pageList->setActive(false);
        panel->pageButtons->setActive(false);
        panel->header->setMinSize(Point{});
        panel->header->setSize(Point{200, height});
        panel->setMinSize(Point{});
    }
    settle();
    ASSERT_EQ(panelA->getSize().y, 100);
    ASSERT_EQ(panelB->getSize().y, 150);

    // Each shown panel counts its height plus the spacing of 4, and one more spacing is added: 4 +
    // 104 + 154 = 262.
    EXPECT_EQ(m_aOwner.getFullPageListHeight(), 262u);
    // An offset as scrolling leaves it. 262 fits into 300, so the check has to switch the bar off
    // and also put the origin back to 0, or the top 12 pixels would stay out of sight.
    container->setOrigin(Point{0, -12});
    m_aOwner.checkActivatePagesScrollbar();
    EXPECT_FALSE(scrollbar->isActive());
    EXPECT_EQ(container->getOrigin(), (Point{0, 0}));

    // 200 is less than 262, so the bar appears, with the full height as its range and the visible
    // height as its scope. A value of 30 then moves the origin to -30, and the panel's position is
    // read after an update().
    container->setSize(Point{200, 200});
    m_aOwner.checkActivatePagesScrollbar();
    EXPECT_TRUE(scrollbar->isActive());
    EXPECT_EQ(scrollbar->getSlider()->getRange(), 262);
    EXPECT_EQ(scrollbar->getScope(), 200);
    const int before = panelB->getPanePos().y;
    scrollbar->setValue(30, true);
    EXPECT_EQ(container->getOrigin(), (Point{0, -30}));
    update();
    EXPECT_EQ(panelB->getPanePos().y, before - 30);

    panelB->setActive(false);
    EXPECT_EQ(m_aOwner.getFullPageListHeight(), 4u + 104u) << "a hidden panel needs nothing";
    container->setActive(false);
    EXPECT_EQ(m_aOwner.getFullPageListHeight(), 0u);
}

TEST_F(PagePanelTest, PageListsAreFoundAmongThePanelsOnly)
{
    auto panelA = makePanel(0, "A");
    auto panelB = makePanel(1, "B");
    auto templates = std::make_shared<IListSupport::tTemplateList>();
    // The first entry is an empty weak pointer, which the search has to pass over, as it would one
    // whose panel no longer exists.
    m_aOwner.pagePanels = {std::weak_ptr<IListSupport::tSimplePagePanel>(), panelA, panelB};
    EXPECT_EQ(m_aOwner.getPageListFrom(panelB->pageList), panelB->pageList);
    EXPECT_EQ(m_aOwner.getPageListFrom(templates), nullptr);
    std::weak_ptr<TWL::Vector<IListSupport::ListBar>> gone;
    {
        auto list = std::make_shared<IListSupport::tPageList>(0);
        gone = list;
    }
    EXPECT_EQ(m_aOwner.getPageListFrom(gone), nullptr);

    // Without scroll bar or container the page area does nothing.
    EXPECT_EQ(m_aOwner.getFullPageListHeight(), 0u);
    m_aOwner.checkActivatePagesScrollbar();
    m_aOwner.onPagesScrollbarChange();
}

// --- the skin ---

namespace
{

using StyleRuleValues::backgroundOf;

} // namespace

TEST_F(TemplateListTest, TheSkinColoursRowsByTheirState)
{
    StyleTestSupport::ErrorSink errors;
    TWL::StyleSheet sheet(nullptr);
    ASSERT_TRUE(StyleRuleValues::readSkinSheet("editor_lists.css", sheet));
    EXPECT_EQ(errors.m_vecTexts, tLog{});
    // The pane gets the address of a local sheet, so the last line of the test has to take it away
    // again before the sheet is destroyed.
    m_aPane.setStyleSheet(&sheet);

    IListSupport::ListBar& plain = row(0);
    IListSupport::ListBar& editing = row(1);
    IListSupport::ListBar& current = row(2);
    editing.setAttribute("editingActive", "true");
    current.setSelected(true);
    update();
    // The colours are compared with each other and with 0, not with fixed values, so the skin may
    // change its palette as long as the states stay apart.
    const std::uint32_t idle = backgroundOf(plain);
    EXPECT_NE(idle, 0u);
    EXPECT_NE(backgroundOf(editing), idle);
    EXPECT_NE(backgroundOf(current), idle);
    EXPECT_NE(backgroundOf(current), backgroundOf(editing));
    EXPECT_EQ(backgroundOf(*plain.rightEdit), 0u) << "the name shows the row's colour";
    // This is the state a rename puts the row in. The edit then has a background of its own, where
    // the 0 above stood for none.
    plain.setAttribute("mouseInput", "false");
    update();
    EXPECT_NE(backgroundOf(*plain.rightEdit), 0u) << "an edited name stands out";
    m_aPane.setStyleSheet(nullptr);
}

} // namespace ListWidgetTests
