#include "vx/twl/DesignWidget.h"
#include "StyledPaneSupport.h"
#include "vx/gp/FileName.h"
#include "vx/gp/ResourceBundle.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/twl/Button.h"
#include "vx/twl/DesignWidgetTree.h"
#include "vx/twl/Label.h"
#include "vx/twl/Lib.h"
#include "vx/twl/ManagerContainer.h"
#include "vx/twl/PopupMenu.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/StyleSheetManager.h"
#include "vx/twl/Window.h"
#include "vx/uia/EventTimer.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace DesignWidgetTests
{
namespace
{

using namespace VX::TWL;
using VX::GP::Point;
using tNode = DesignWidgetTree::tNode;
using tLines = std::vector<std::string>;

/// An inspected tree in the fixture's pane: fillers, then "ok" (a Button at (10, 20), 80 x 18, class main),
/// "box" > "inner" > "deep" (a Button) and "leaf" (children of "box" after "inner"); the design panel in a
/// pane of its own, its list rebuilt (the panel's first refresh is one for the whole program).
class DesignWidgetTest : public StyleTestSupport::StyledPane
{
protected:
    static constexpr int s_nFillers = 20;

    void SetUp() override
    {
        StyledPane::SetUp();
        m_pPane->setSize(Point{400, 300});
        m_pRoot->setSize(Point{400, 300});
        for (int i = 0; i < s_nFillers; ++i)
            m_pRoot->insertChild(std::make_shared<VX::TWL::TEST::TestWidget>("Filler"),
                                 "f" + std::to_string(i));
        m_pRoot->insertChild(m_pOk, "ok").style("OK", "main");
        m_pOk->setPos(Point{10, 20});
        m_pOk->setMinSize(Point{});
        m_pOk->setSize(Point{80, 18});
        m_pRoot->insertChild(m_pBox, "box").style(eAlignTopToBottom, nullptr);
        m_pBox->setPos(Point{100, 100});
        m_pBox->setSize(Point{120, 80});
        m_pBox->insertChild(m_pInner, "inner").style(eAlignTopToBottom, nullptr);
        m_pInner->insertChild(m_pDeep, "deep").style("Deep", nullptr);
        m_pBox->insertChild(std::make_shared<VX::TWL::TEST::TestWidget>("Leaf"), "leaf");
        m_pDeep->connect<Button::eSignalClick>([this](const Button::tSignalData*) { ++m_nDeepClicks; });
        settleInspected();

        m_pPanel = std::make_shared<DesignWidget>(m_pRoot, true);
        m_aDesignPane.setSize(Point{600, 600});
        m_aDesignPane.setRoot(m_pPanel, "DesignWidget");
        m_pPanel->setSize(Point{600, 600});
        tree().setSize(Point{560, 300});
        tree().rebuildList();
        settle();
    }
    void TearDown() override
    {
        m_aDesignPane.setRoot(nullptr, "");
        m_pPanel.reset();
        StyledPane::TearDown();
    }

    DesignWidgetTree& tree() const { return *m_pPanel->getTree(); }
    void settleInspected()
    {
        for (int i = 0; i < 4; ++i)
        {
            VX::GP::Region dirty;
            m_pPane->update(dirty);
        }
    }
    void settle()
    {
        for (int i = 0; i < 6; ++i)
        {
            VX::GP::Region dirty;
            m_aDesignPane.update(dirty);
        }
        settleInspected();
    }

    /// The visible row of a widget: its node.
    tNode* nodeOf(const Widget& widget) const
    {
        for (tNode* node : tree().getRows())
            if (node->value.lock().get() == &widget)
                return node;
        return nullptr;
    }
    /// The row widget that shows a widget now.
    DesignWidgetTreeNode* rowOf(const Widget& widget) const
    {
        const std::string text = widget.getDebugInfo();
        for (const auto& child : tree().getWidgets()->getChildren())
            if (auto* row = dynamic_cast<DesignWidgetTreeNode*>(child.get()))
                if (row->isActive() && row->getText()->getText() == text)
                    return row;
        return nullptr;
    }
    /// Expands the rows of the given widgets in turn.
    void expand(std::initializer_list<const Widget*> widgets)
    {
        for (const Widget* widget : widgets)
        {
            tNode* node = nodeOf(*widget);
            ASSERT_NE(node, nullptr) << widget->getId().str();
            tree().toggleNode(*node);
            settle();
        }
    }
    tLines rowWidgets() const
    {
        tLines ids;
        for (const tNode* node : tree().getRows())
        {
            const auto widget = node->value.lock();
            ids.push_back(widget ? widget->getId().str() : "?");
        }
        return ids;
    }
    static tLines itemsOf(const PopupMenu& menu)
    {
        tLines texts;
        for (const auto& item : menu.getMenuBar()->getItems())
            texts.push_back(item.text);
        return texts;
    }
    std::shared_ptr<PopupMenu> popupOfTree() const
    {
        for (const auto& child : tree().getChildren())
            if (child->getId().str() == "pPopup")
                return std::dynamic_pointer_cast<PopupMenu>(child);
        return nullptr;
    }
    void clickInspected(const Widget& widget)
    {
        const Point p{widget.getPanePos().x + 2, widget.getPanePos().y + 2};
        press(p, true);
        press(p, false);
        settle();
    }

    std::shared_ptr<Button> m_pOk = std::make_shared<Button>();
    std::shared_ptr<Bar> m_pBox = std::make_shared<Bar>();
    std::shared_ptr<Bar> m_pInner = std::make_shared<Bar>();
    std::shared_ptr<Button> m_pDeep = std::make_shared<Button>();
    int m_nDeepClicks = 0;
    Pane m_aDesignPane;
    std::shared_ptr<DesignWidget> m_pPanel;
};

TEST_F(DesignWidgetTest, RowsShowDebugTextCollapserStateAndIndentation)
{
    EXPECT_EQ(tree().getClass(), "tree<Bar>");
    EXPECT_EQ(tree().Vector<DesignWidgetTreeNode>::getClassStatic(), "Vector<Bar>");
    EXPECT_EQ(m_pPanel->getClass(), "Bar");
    EXPECT_EQ(m_pOk->getDebugInfo(), "Button#ok; pos:10,20; z:0; size:80,18; style main");
    EXPECT_EQ(rowWidgets(), tLines{"root"});
    expand({m_pRoot.get(), m_pBox.get(), m_pInner.get()});
    ASSERT_NE(rowOf(*m_pOk), nullptr);
    EXPECT_EQ(rowOf(*m_pOk)->getText()->getText(), "Button#ok; pos:10,20; z:0; size:80,18; style main");

    struct tCase
    {
        const Widget* widget;
        int spacing;
        const char* collapser;
        const char* state;
    };
    const tCase cases[] = {
        {m_pRoot.get(), 0, "-", "expanded"},   // the inspected root: depth 1
        {m_pOk.get(), 18, "", "empty"},        // childless
        {m_pBox.get(), 18, "-", "expanded"},   // depth 2
        {m_pInner.get(), 36, "-", "expanded"}, // depth 3
        {m_pDeep.get(), 54, "", "empty"},
    };
    for (const tCase& c : cases)
    {
        DesignWidgetTreeNode* row = rowOf(*c.widget);
        ASSERT_NE(row, nullptr) << c.widget->getId().str();
        EXPECT_EQ(row->getSpacing(), c.spacing) << c.widget->getId().str();
        EXPECT_EQ(row->getCollapser()->getText(), c.collapser) << c.widget->getId().str();
        const std::string* state = row->getCollapser()->getAttribute("state");
        EXPECT_EQ(state ? *state : "-", c.state) << c.widget->getId().str();
    }

    // A childless widget does not expand; collapsing hides the subtree.
    const std::size_t shown = tree().getRows().size();
    tree().toggleNode(*nodeOf(*m_pOk));
    EXPECT_EQ(tree().getRows().size(), shown);
    tree().toggleNode(*nodeOf(*m_pBox));
    settle();
    EXPECT_EQ(nodeOf(*m_pDeep), nullptr);
    EXPECT_EQ(rowOf(*m_pBox)->getCollapser()->getText(), "+");
}

TEST_F(DesignWidgetTest, PropertyPopupListsLayoutLinesAttributesOrMissingSheet)
{
    expand({m_pRoot.get(), m_pBox.get(), m_pInner.get()});
    m_pDeep->setAttribute("b", "2");
    m_pDeep->setAttribute("a", "1");
    settle();
    ASSERT_EQ(m_pDeep->getMinSize(), (Point{18, 18}));
    const Point pane = m_pDeep->getPanePos();
    tree().setPropertyName("layout");
    tree().showProperty(*nodeOf(*m_pDeep));
    auto popup = popupOfTree();
    ASSERT_NE(popup, nullptr);
    const tLines layout{"min-size: 18, 18",
                        "max-size: " + std::to_string(m_pDeep->getMaxSize().x) + ", " +
                            std::to_string(m_pDeep->getMaxSize().y),
                        "margin-left-top: 0, 0",
                        "margin-right-bottom: 0, 0",
                        "outer-margin-left-top: 0, 0",
                        "outer-margin-right-bottom: 0, 0",
                        "pane-offset: " + std::to_string(pane.x) + ", " + std::to_string(pane.y),
                        "a=1",
                        "b=2"};
    EXPECT_EQ(itemsOf(*popup), layout);
    EXPECT_EQ(popup->getStyle().str(), "Design");
    // The right click also selects the widget.
    EXPECT_EQ(tree().getSelectedNode(), nodeOf(*m_pDeep));

    tree().eraseChild(*popup);
    tree().setPropertyName("no-such-property");
    tree().showProperty(*nodeOf(*m_pDeep));
    ASSERT_NE(popupOfTree(), nullptr);
    EXPECT_EQ(itemsOf(*popupOfTree()), (tLines{"no stylesheet for that", "property/widget-pair"}));
}

TEST_F(DesignWidgetTest, StyleLinesComeFromTheSheetThatDefinesTheProperty)
{
    useSheet("Button.main { background-color: rgb(1, 2, 3); }\n");
    settle();
    tLines first;
    tLines second;
    DesignWidgetTree::collectPropertyLines(*m_pOk, "background-color", first, second);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0].find("Button.main"), std::string::npos) << first[0];
    EXPECT_TRUE(second.empty());
    first.clear();
    DesignWidgetTree::collectPropertyLines(*m_pOk, "all", first, second);
    EXPECT_NE(std::find_if(first.begin(), first.end(),
                           [](const std::string& line)
                           { return line.find("background-color") != std::string::npos; }),
              first.end());
}

TEST_F(DesignWidgetTest, NextPaneAlternatesBetweenTwoPanesAndWrapsAfterOneWent)
{
    // In creation order: the design pane is the fixture's member, the inspected one is made in SetUp.
    ASSERT_EQ(DesignWidget::getActivePanes(), (std::vector<Pane*>{&m_aDesignPane, m_pPane.get()}));
    std::vector<Widget*> shown;
    for (int i = 0; i < 4; ++i)
    {
        m_pPanel->nextPane();
        shown.push_back(tree().getRootWidget().get());
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[0], shown[2]);
    EXPECT_EQ(shown[1], shown[3]);
    EXPECT_TRUE(shown[0] == m_pRoot.get() || shown[0] == m_pPanel.get());

    // A third pane, the index on it; once it is gone the next press wraps to the first pane.
    auto third = std::make_unique<Pane>();
    while (DesignWidget::getPaneIndex() != 2)
        m_pPanel->nextPane();
    third.reset();
    m_pPanel->nextPane();
    EXPECT_EQ(DesignWidget::getPaneIndex(), 0u);
    EXPECT_EQ(tree().getRootWidget(), m_pPanel);
}

TEST(DesignWidget, NextPaneWithoutPanesLeavesTheTree)
{
    VX::TWL::TEST::RegionPool pool;
    ASSERT_TRUE(DesignWidget::getActivePanes().empty());
    auto inspected = std::make_shared<VX::TWL::TEST::TestWidget>();
    DesignWidget panel(inspected, true);
    const std::uint64_t index = DesignWidget::getPaneIndex();
    panel.nextPane();
    EXPECT_EQ(panel.getTree()->getRootWidget(), inspected);
    EXPECT_EQ(DesignWidget::getPaneIndex(), index);
}

TEST_F(DesignWidgetTest, ShowThenAClickPicksTheWidgetWithoutReachingIt)
{
    int earlierHook = 0;
    Widget* const owner = m_pOk.get();
    m_pPane->setMouseHook(owner,
                          [&earlierHook](Widget*, unsigned, VX::UIA::MouseEventData*)
                          {
                              ++earlierHook;
                              return false;
                          });
    tree().setSize(Point{560, 120});
    settle();
    m_pPanel->getShowButton()->setSelected(false);
    tree().toggleClickToHighlightWidget();
    EXPECT_TRUE(tree().isClickToHighlight());
    EXPECT_TRUE(m_pPanel->getShowButton()->isSelected());

    clickInspected(*m_pDeep);
    EXPECT_EQ(m_nDeepClicks, 0) << "the pick must not reach the inspected window";
    EXPECT_FALSE(tree().isClickToHighlight());
    EXPECT_FALSE(m_pPanel->getShowButton()->isSelected());
    // Only the path is expanded: the root's, the box's and the inner bar's children are listed.
    tLines expected{"root"};
    for (int i = 0; i < s_nFillers; ++i)
        expected.push_back("f" + std::to_string(i));
    // The frame lives in the inspected tree, under its root.
    expected.insert(expected.end(), {"ok", "box", "inner", "deep", "leaf", "show-frame"});
    EXPECT_EQ(rowWidgets(), expected);
    ASSERT_NE(tree().getSelectedNode(), nullptr);
    EXPECT_EQ(tree().getSelectedNode()->value.lock(), m_pDeep);
    DesignWidgetTreeNode* row = rowOf(*m_pDeep);
    ASSERT_NE(row, nullptr) << "the picked row is scrolled into view";
    EXPECT_TRUE(row->getText()->isSelected());
    const auto frame = tree().getShowFrame();
    EXPECT_EQ(frame->getParent(), m_pRoot);
    EXPECT_EQ(frame->getPanePos(), m_pDeep->getPanePos());
    EXPECT_EQ(frame->getSize(), m_pDeep->getSize());
    EXPECT_TRUE(frame->isActive());

    // The earlier hook is back with its owner.
    EXPECT_EQ(m_pPane->getMouseHookOwner(), owner);
    clickInspected(*m_pDeep);
    EXPECT_GT(earlierHook, 0);
    EXPECT_EQ(m_nDeepClicks, 1);
}

TEST_F(DesignWidgetTest, ShowTwiceRestoresTheHookAndClearsTheSelection)
{
    expand({m_pRoot.get()});
    tree().selectWidget(*nodeOf(*m_pOk));
    settle();
    ASSERT_NE(tree().getSelectedNode(), nullptr);
    EXPECT_EQ(tree().getShowFrame()->getPanePos(), m_pOk->getPanePos());
    tree().toggleClickToHighlightWidget();
    EXPECT_EQ(m_pPane->getMouseHookOwner(), &tree());
    tree().toggleClickToHighlightWidget();
    EXPECT_EQ(m_pPane->getMouseHookOwner(), nullptr);
    EXPECT_FALSE(m_pPane->getMouseHook());
    EXPECT_EQ(tree().getSelectedNode(), nullptr);
    EXPECT_FALSE(tree().getShowFrame()->isActive());
    clickInspected(*m_pDeep);
    EXPECT_EQ(m_nDeepClicks, 1);
}

TEST_F(DesignWidgetTest, ATreeDestroyedWhilePickingGivesTheHookBack)
{
    int earlierHook = 0;
    m_pPane->setMouseHook(m_pOk.get(),
                          [&earlierHook](Widget*, unsigned, VX::UIA::MouseEventData*)
                          {
                              ++earlierHook;
                              return false;
                          });
    tree().toggleClickToHighlightWidget();
    m_aDesignPane.setRoot(nullptr, "");
    m_pPanel.reset();
    EXPECT_EQ(m_pPane->getMouseHookOwner(), m_pOk.get());
    clickInspected(*m_pDeep);
    EXPECT_GT(earlierHook, 0);
    EXPECT_EQ(m_nDeepClicks, 1);
    // The frame left the inspected tree with the design tree.
    for (const auto& child : m_pRoot->getChildren())
        EXPECT_NE(child->getId().str(), "show-frame");
}

TEST_F(DesignWidgetTest, RebuildingClearsTheSelectionAndAGoneWidgetRebuilds)
{
    expand({m_pRoot.get()});
    tNode* ok = nodeOf(*m_pOk);
    tree().selectWidget(*ok);
    EXPECT_EQ(tree().getSelectedNode(), ok);
    tree().rebuildList();
    EXPECT_EQ(tree().getSelectedNode(), nullptr);

    // A widget that went: its row says so, and clicking it rebuilds the list (the root collapsed again).
    expand({m_pRoot.get()});
    tNode* boxNode = nodeOf(*m_pBox);
    m_pRoot->eraseChild(*m_pBox);
    m_pBox.reset();
    m_pInner.reset();
    m_pDeep.reset();
    tree().setAlign();
    settle();
    bool deletedShown = false;
    for (const auto& child : tree().getWidgets()->getChildren())
        if (auto* row = dynamic_cast<DesignWidgetTreeNode*>(child.get()))
            deletedShown =
                deletedShown || row->getText()->getText() == "(deleted - please refresh DesignWidgetTree)";
    EXPECT_TRUE(deletedShown);
    tree().selectWidget(*boxNode);
    EXPECT_EQ(rowWidgets(), tLines{"root"});
}

TEST_F(DesignWidgetTest, ExportWritesTheHeaderTheResourcesAndTheCopyScript)
{
    writeSheet("main.css", "A { image: url('a.png'); }\n");
    manager().getStyleSheetManager()->loadDefault("main.css");
    std::ostringstream list;
    std::ostringstream script;
    manager().getResourceDAV(list, script);
    ASSERT_FALSE(list.str().empty());

    VX::GP::Testing::TempFolder folder;
    const std::string path = folder.file("DAV.rc");
    ASSERT_TRUE(DesignWidget::writeDAV(VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(path))));
    const auto read = VX::GP::Testing::readWholeFile;
    EXPECT_EQ(read(path), "//--- do not edit this file, since it will be overwritten the next\n"
                          "//--- time you export your resources!\n"
                          "//--- this file was exported by TWL::DesignWidget -> create DAV\n"
                          "\n" +
                              list.str());
    EXPECT_EQ(read(folder.file("copy_skin.bat")), script.str());

    // A folder that is not there: nothing is written.
    const std::string missing = folder.file("missing/DAV.rc");
    EXPECT_FALSE(DesignWidget::writeDAV(VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(missing))));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(DesignWidgetTest, ReloadReadsTheInspectedPanesSheetsAgain)
{
    writeSheet("main.css", "Button#deep { min-width: 30; }\n");
    manager().getStyleSheetManager()->loadDefault("main.css");
    m_pDeep->setStyleSheetChanged();
    settle();
    ASSERT_EQ(m_pDeep->getMinSize().x, 30);
    writeSheet("main.css", "Button#deep { min-width: 50; }\n");
    settle();
    EXPECT_EQ(m_pDeep->getMinSize().x, 30);
    m_pPanel->reloadStyleSheets();
    settle();
    EXPECT_EQ(m_pDeep->getMinSize().x, 50);
}

TEST(DesignWidget, ExportProposesDAVInResourcesThreeLevelsAboveTheBundle)
{
    std::filesystem::path bundle(VX::GP::ResourceBundle::getMain()->getFolder());
    bundle = bundle.parent_path(); // the closing '/'
    const std::filesystem::path expected =
        bundle.parent_path().parent_path().parent_path() / "resources" / "DAV.rc";
    const VX::GP::FileName proposal = DesignWidget::getDAVProposal();
    EXPECT_EQ(proposal.getPosixPath(), expected.string());
    EXPECT_EQ(proposal.getName(), "DAV.rc");
    EXPECT_EQ(proposal.getMode(), VX::GP::FileName::eModeFile);
}

TEST(DesignWidget, TheWindowsCreateData)
{
    VX::UIA::PopupWindow owner;
    const auto data = DesignWidget::makeWindowCreateData(&owner);
    EXPECT_EQ(data.flags, 0x5Fu);
    EXPECT_EQ(data.style, 0x802u);
    EXPECT_EQ(data.rect, (VX::GP::Rect{600, 400, 920, 640}));
    EXPECT_STREQ(data.getTitle(), "TWL Design Widget");
    EXPECT_EQ(data.parent, &owner);
    EXPECT_EQ(DesignWidget::makeWindowCreateData(nullptr).flags, 0x1Fu);
}

class DesignWindowTest : public StyleTestSupport::StyledPane
{
protected:
    /// The first widget of that id at or below `widget`, depth first.
    static Widget* find(Widget& widget, const std::string& id)
    {
        if (widget.getId().str() == id)
            return &widget;
        for (const auto& child : widget.getChildren())
            if (Widget* found = find(*child, id))
                return found;
        return nullptr;
    }

    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
    VX::UIA::EventTimerManager m_aTimers;
};

TEST_F(DesignWindowTest, OpensAPopupWindowOverTheTreeAndDeletesItselfWhenClosed)
{
    writeSheet("design.css", "Bar.Design { background-color: rgb(1, 2, 3); }\n");
    // The program has asked for its skin before, which fixed where it comes from.
    manager().checkResourcesLocation();
    Window<VX::UIA::StandaloneWindow> window;
    auto root = std::make_shared<VX::TWL::TEST::TestWidget>("Root");
    window.setRoot(root, "root");
    VX::UIA::Window::CreateData data;
    data.flags = VX::UIA::WindowBase::eFlagSize;
    data.rect = VX::GP::Rect{0, 0, 300, 200};
    window.create(data);
    VX::TWL::Lib::setSearchSkinDirectory(false);

    window.createDesignWindow("design.css");
    EXPECT_TRUE(VX::TWL::Lib::s_bSearchSkinDirectory);
    ASSERT_EQ(m_aBackend->getWindows().size(), 2u);
    VX::UIA::Testing::HeadlessWindowImpl& design = *m_aBackend->getWindows().back();
    EXPECT_EQ(design.getCreateFlags(), 0x5Fu);
    // The layer adds its floating level to every pop-up window.
    EXPECT_EQ(design.getCreateStyle() & ~std::uint32_t{VX::UIA::WindowBase::eStyleFloating}, 0x802u);
    EXPECT_EQ(design.getTitle(), "TWL Design Widget");
    EXPECT_TRUE(design.isVisible());
    auto& pane = dynamic_cast<Pane&>(design.getWindow());
    auto panel = std::dynamic_pointer_cast<DesignWidget>(pane.getRoot());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getId().str(), "DesignWidget");
    EXPECT_EQ(panel->getTree()->getRootWidget(), root);
    EXPECT_EQ(manager().getStyleSheetManager()->getSheets().front().first, "design.css");
    // The panel's row of tools, and where the skin came from.
    Widget* top = find(*panel, "top");
    ASSERT_NE(top, nullptr);
    std::vector<std::string> tools;
    for (const auto& child : top->getChildren())
        tools.push_back(child->getClass() + "#" + child->getId().str());
    EXPECT_EQ(tools, (std::vector<std::string>{"Button#rescan", "Button#refresh", "Button#show",
                                               "Button#create", "TextEdit#property-name", "Label#spacer"}));
    EXPECT_EQ(static_cast<Button&>(*top->getChildren()[2]).getText(), "Show");
    EXPECT_EQ(static_cast<Label&>(*top->getChildren()[5]).getText(),
              "Skin from:" + manager().getResourcesLocation());

    // Closed by the user, the window goes with its panel.
    const std::weak_ptr<DesignWidget> held = panel;
    panel.reset();
    EXPECT_TRUE(design.userClose());
    EXPECT_EQ(m_aBackend->getWindows().size(), 1u);
    EXPECT_TRUE(held.expired());
}

} // namespace
} // namespace DesignWidgetTests
