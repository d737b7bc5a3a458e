/*
 * Shows the widgets below an inspected root as a tree of rows, marks the selected one with a frame
 * placed in the inspected pane, and lists its style properties in a popup. A row is filled by
 * fnLoad(), whose slots call back into the tree with the row's node. Picking installs a mouse hook
 * on the inspected pane; the next press there is mapped back to a node, which is selected and
 * scrolled into view by the following onAlign(). Widgets are held weakly and can vanish at any
 * time, so the actions check for that and rebuild the list when it has happened.
 */
#include "vx/twl/DesignWidgetTree.h"

#include "vx/gp/Format.h"
#include "vx/gp/Strings.h"
#include "vx/twl/Button.h"
#include "vx/twl/DesignWidget.h"
#include "vx/twl/ManagerContainer.h"
#include "vx/twl/PopupMenu.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/StyleSheetManager.h"

#include <algorithm>
#include <map>

namespace VX::TWL
{

namespace
{

// Shown when the widget no longer exists. One that has merely left its pane still shows its debug
// text, but its row's actions rebuild the list.
constexpr const char* s_strDeletedRow = "(deleted - please refresh DesignWidgetTree)";

} // namespace

DesignWidgetTreeNode::DesignWidgetTreeNode()
    : m_pCollapser(std::make_shared<Button>()), m_pText(std::make_shared<Button>())
{
    style(eAlignLeftToRight, "Design");
    insertChild(m_pCollapser, "collapser");
    insertChild(m_pText, "text");
    m_pCollapser->style("", "Design");
    m_pText->style("", "Design");
    setFlex(m_pText);
}

DesignWidgetTreeNode::~DesignWidgetTreeNode() = default;

// The order matters: the deletion slot and the row functions are in place before setRootWidget()
// rebuilds the list for the first time. The root node itself stays without a widget, and the scan
// puts the inspected widget below it.
DesignWidgetTree::DesignWidgetTree(const std::shared_ptr<Widget>& root)
{
    style(false, "Design");
    // A row's node may be freed by a rebuild, and its address reused by a new node of another widget.
    nodesDeleted.connect(
        [this]
        {
            // The pointer is compared with row nodes, so it must not survive the node it refers
            // to.
            m_pSelectedNode = nullptr;
            ++m_nNodeGeneration;
        });
    if (const auto& scrollbar = getScrollbar())
    {
        scrollbar->getIncButton()->setText("+");
        scrollbar->getDecButton()->setText("-");
    }
    setRoot(tNode());
    rowSetupFunction = [this](DesignWidgetTreeNode& row) { fnSetup(row); };
    rowLoadFunction = [this](tTree&, tNode* node, DesignWidgetTreeNode& row) { fnLoad(node, row); };
    setRootWidget(root);
}

DesignWidgetTree::~DesignWidgetTree()
{
    // Picking still on: the inspected pane must not keep a hook bound to this tree.
    restoreMouseHook();
    // The frame is a child of the inspected root, not of this tree, and would stay on screen after
    // the tree is gone.
    const auto root = m_pRootWidget.lock();
    const auto frame = m_pShowFrame.lock();
    if (root && frame)
        root->eraseChild(*frame);
    highlightStateChanged = nullptr;
}

// Gives the node's widget if it still exists and is in a pane, otherwise null. The callers take
// null as a sign that the list is out of date.
std::shared_ptr<Widget> DesignWidgetTree::liveWidget(const tNode& node)
{
    auto widget = node.value.lock();
    return widget && widget->getPane() != nullptr ? widget : nullptr;
}

void DesignWidgetTree::rebuildList()
{
    rebuild();
}

void DesignWidgetTree::fnSetup(DesignWidgetTreeNode& /*row*/) {}

void DesignWidgetTree::fnLoad(tNode* node, DesignWidgetTreeNode& row)
{
    if (node == nullptr)
        return;
    Button& collapser = *row.getCollapser();
    Button& text = *row.getText();
    // A row keeps its slots until its next load; a rebuild in between frees its node, which it must not
    // reach then (the row is loaded again at the next alignment).
    auto act = [this, node, generation = m_nNodeGeneration](void (DesignWidgetTree::*action)(tNode&))
    {
        if (generation == m_nNodeGeneration)
            (this->*action)(*node);
    };
    collapser.connect<Button::eSignalClick>([act](const Button::tSignalData*)
                                            { act(&DesignWidgetTree::toggleNode); });
    text.connect<Button::eSignalClick>([act](const Button::tSignalData*)
                                       { act(&DesignWidgetTree::selectWidget); });
    text.connect<Button::eSignalRightClick>([act](const UIA::MouseEventData*)
                                            { act(&DesignWidgetTree::showProperty); });
    text.doubleClickSignal = true;
    text.connect<Button::eSignalDoubleClick>([act](const Button::tSignalData*)
                                             { act(&DesignWidgetTree::toggleNode); });
    text.autoResizeToText = true;

    const auto widget = node->value.lock();
    // Only a living widget without children is marked empty; a deleted one falls into the other
    // branch and shows the sign for its expanded state.
    if (widget && widget->getChildren().empty())
    {
        collapser.setText("");
        collapser.setAttribute("state", "empty");
    }
    else
    {
        collapser.setAttribute("state", node->isExpanded() ? "expanded" : "collapsed");
        collapser.setText(node->isExpanded() ? "-" : "+");
    }
    const int depth = int(node->getDepth());
    // The first visible level has depth 1 and starts at the left edge, depth 2 is moved by one
    // s_nIndent, depth 3 by two. The max keeps depth 0 from giving a negative spacing.
    row.setSpacing(std::max(0, depth * s_nIndent - s_nIndent));
    text.setText(widget ? widget->getDebugInfo() : std::string(s_strDeletedRow));
    text.setSelected(node == m_pSelectedNode);
    // Comes after the spacing and the text, since the extent depends on both; the minimum size
    // then holds the row at that width.
    row.setSize(GP::Point{row.getExtent(true), row.getSize().y});
    row.setMinSize(GP::Point{row.getSize().x, row.getMinSize().y});
}

// Points the tree at another root, which is not kept alive by it. The frame is a child of the old
// root, so it is removed there, and getShowFrame() makes a new one in the new root when it is
// needed.
void DesignWidgetTree::setRootWidget(const std::shared_ptr<Widget>& root)
{
    m_pRootWidget = root;
    if (const auto frame = m_pShowFrame.lock())
        if (const auto parent = frame->getParent())
            parent->eraseChild(*frame);
    setAlign();
    rebuildList();
}

void DesignWidgetTree::toggleNode(tNode& node)
{
    const auto widget = liveWidget(node);
    if (!widget)
    {
        // The rebuild can free the node passed in, so the method returns without using it again.
        rebuildList();
        return;
    }
    // Leaves are not toggled, which matches the empty collapser they show.
    if (!widget->getChildren().empty())
        toggle(node);
}

void DesignWidgetTree::placeFrame(Button& frame, const Widget& widget)
{
    frame.setPos(widget.getPanePos());
    frame.setSize(widget.getSize());
}

// Puts the frame over the node's widget and marks the node as selected. It can be called from a
// row's slot or at the end of showProperty(). If the widget or the inspected root is gone, the
// list is rebuilt and nothing is selected.
void DesignWidgetTree::selectWidget(tNode& node)
{
    const auto frame = getShowFrame();
    const auto widget = liveWidget(node);
    if (!widget || !frame)
    {
        rebuildList();
        return;
    }
    frame->setActive(true);
    frame->setEnabled(false);
    // Without a minimum size from its style, the frame can shrink to a very small widget.
    frame->setMinSize(GP::Point{0, 0});
    frame->setMaxSize(GP::Point{0, 0});
    frame->setOverlay(true);
    placeFrame(*frame, *widget);
    m_pSelectedNode = &node;
    // The rows compare themselves with m_pSelectedNode when they are loaded, so they show the new
    // selection after the next alignment.
    setAlign();
}

// Fills the lines of the property popup. The names "all", "layout" and "unused" are handled first,
// so a real property with such a name cannot be asked for; other names are looked up in the sheet
// that applies to the widget. The second list receives the widget's attributes and is used for
// "layout" alone.
void DesignWidgetTree::collectPropertyLines(const Widget& widget, const std::string& propertyName,
                                            std::vector<std::string>& first, std::vector<std::string>& second)
{
    if (propertyName == "all")
    {
        if (StyleSheet* sheet = widget.getStyleSheet())
            sheet->getDebugAllProperties(widget, first);
        // An empty list would give a popup without items; this also covers a widget that has no
        // style sheet.
        if (first.empty())
            first.emplace_back("no properties defined");
    }
    else if (propertyName == "layout")
    {
        auto line = [&first](const char* format, int a, int b) { first.push_back(GP::format(format, a, b)); };
        line("min-size: %1%, %2%", widget.getMinSize().x, widget.getMinSize().y);
        line("max-size: %1%, %2%", widget.getMaxSize().x, widget.getMaxSize().y);
        line("margin-left-top: %1%, %2%", widget.getMargin().left, widget.getMargin().top);
        line("margin-right-bottom: %1%, %2%", widget.getMargin().right, widget.getMargin().bottom);
        line("outer-margin-left-top: %1%, %2%", widget.getOuterMargin().left, widget.getOuterMargin().top);
        line("outer-margin-right-bottom: %1%, %2%", widget.getOuterMargin().right,
             widget.getOuterMargin().bottom);
        line("pane-offset: %1%, %2%", widget.getPanePos().x, widget.getPanePos().y);
        widget.getDebugAttributesList(second);
    }
    else if (propertyName == "unused")
    {
        // This list does not depend on the widget: it names the selectors not marked as used, in
        // alphabetical order because of the map.
        std::map<std::string, bool> used;
        if (const ManagerContainer* manager = ManagerContainer::get())
            manager->getStyleSheetManager()->getDebugUsedSelectors(used);
        for (const auto& [selector, isUsed] : used)
            if (!isUsed)
                first.push_back(selector);
    }
    else if (StyleSheet* sheet = widget.findStyleSheetForProperty(propertyName.c_str()))
        sheet->getDebugList(widget, propertyName, first);
    else
    {
        first.emplace_back("no stylesheet for that");
        first.emplace_back("property/widget-pair");
    }
}

void DesignWidgetTree::showProperty(tNode& node)
{
    const auto widget = liveWidget(node);
    if (!widget)
    {
        rebuildList();
        return;
    }
    std::vector<std::string> first;
    std::vector<std::string> second;
    collectPropertyLines(*widget, m_strPropertyName, first, second);
    auto popup = std::make_shared<PopupMenu>();
    // The items only display text, so they share an action that does nothing.
    for (const auto* lines : {&first, &second})
        for (const std::string& line : *lines)
            popup->getMenuBar()->addItem(line, &PopupMenu::doNothing);
    insertChild(popup, "pPopup");
    popup->style("Design");
    if (const Pane* pane = getPane())
    {
        const GP::Point& pointer = pane->getLastPointerPosition();
        // The pointer is in pane coordinates and the popup is a child of this tree: a pointer at
        // (300, 200) and a tree at (200, 50) give (100, 150).
        popup->setPopupPosition(GP::Point{pointer.x - getPanePos().x, pointer.y - getPanePos().y});
    }
    setAlign();
    // Kept to the end because it may rebuild the list and free the node.
    selectWidget(node);
}

void DesignWidgetTree::setPropertyName(const std::string& name)
{
    m_strPropertyName = GP::wstrToUTF8(GP::CharSequence<char>(name.data(), name.size()));
}

// Walks down from node to the given widget, opening the levels on the way, and returns its node or
// null if it is not below. At each level it follows the child that contains the widget and ignores
// the other branches. For a button in a bar in the root it opens the empty node, the root and the
// bar, and returns the button's node.
DesignWidgetTree::tNode* DesignWidgetTree::expandToWidget(const Widget* widget, tNode* node)
{
    if (node == nullptr)
        return nullptr;
    // This flips the state rather than setting it, so the caller collapses the nodes beforehand;
    // an open one would be closed here.
    toggle(*node);
    for (tNode* child : *node)
    {
        const auto childWidget = child->value.lock();
        if (!childWidget)
            continue;
        if (childWidget.get() == widget)
            return child;
        if (widget != nullptr && widget->isChildOf(*childWidget))
            return expandToWidget(widget, child);
    }
    return nullptr;
}

// The hooked pane is a bare pointer and may be destroyed while picking is on. Its address is
// looked up in the list of active panes before anyone follows it.
Pane* DesignWidgetTree::hookedPane() const
{
    const auto& panes = DesignWidget::getActivePanes();
    if (m_pHookedPane == nullptr || std::find(panes.begin(), panes.end(), m_pHookedPane) == panes.end())
        return nullptr;
    return m_pHookedPane;
}

// Puts the saved hook back and forgets it. It acts only while m_bClickToHighlight is set and
// leaves that flag to its caller, so the flag must be changed afterwards.
void DesignWidgetTree::restoreMouseHook()
{
    if (!m_bClickToHighlight)
        return;
    // Another owner may have replaced the hook meanwhile; only this tree's own is given back.
    if (Pane* pane = hookedPane(); pane != nullptr && pane->getMouseHookOwner() == this)
        pane->setMouseHook(m_pSavedMouseHookOwner, m_fnSavedMouseHook);
    m_fnSavedMouseHook = nullptr;
    m_pSavedMouseHookOwner = nullptr;
    m_pHookedPane = nullptr;
}

void DesignWidgetTree::toggleClickToHighlightWidget()
{
    const auto root = m_pRootWidget.lock();
    Pane* pane = root ? root->getPane() : nullptr;
    if (pane == nullptr)
        return;
    if (!m_bClickToHighlight)
    {
        // The present hook and its owner are saved before they are replaced, so that they can be
        // given back when picking ends.
        m_fnSavedMouseHook = pane->getMouseHook();
        m_pSavedMouseHookOwner = pane->getMouseHookOwner();
        m_pHookedPane = pane;
        pane->setMouseHook(this, [this](Widget* widget, unsigned id, UIA::MouseEventData* data)
                           { return captureMouseEvent(widget, id, data); });
    }
    else
    {
        restoreMouseHook();
        m_pSelectedNode = nullptr;
        setParentAlign();
    }
    m_bClickToHighlight = !m_bClickToHighlight;
    // This creates the frame if there is none yet, so switching picking on can add a widget to the
    // inspected root.
    if (const auto frame = getShowFrame())
        frame->setActive(m_bClickToHighlight);
    if (highlightStateChanged)
        highlightStateChanged(m_bClickToHighlight);
}

bool DesignWidgetTree::captureMouseEvent(Widget* widget, unsigned id, UIA::MouseEventData* /*data*/)
{
    if (widget != nullptr && id == UIA::eEventMouseButton)
        onClickToHighlightWidget(widget);
    // The result is true for all events, also for those that pick nothing, such as mouse moves.
    return true;
}

// Ends picking after one press, frames the widget and finds its node. The tree is collapsed first,
// so that afterwards the path to the picked widget is what stands open. If the widget is not below
// the inspected root, the frame is still placed but no row is selected.
void DesignWidgetTree::onClickToHighlightWidget(const Widget* widget)
{
    const auto frame = getShowFrame();
    if (m_bClickToHighlight)
        toggleClickToHighlightWidget();
    if (frame && widget != nullptr)
    {
        // Switching picking off has just made the frame inactive, so it is activated again here.
        frame->setActive(true);
        frame->setOverlay(true);
        frame->setEnabled(false);
        placeFrame(*frame, *widget);
    }
    tNode& root = getRoot();
    root.forEach([](tNode& node) { node.setExpanded(false); });
    rebuildList();
    const auto rootWidget = root.value.lock();
    tNode* found = rootWidget && rootWidget.get() == widget ? &root : expandToWidget(widget, &root);
    // Set after the rebuild, which clears the selection when it deletes nodes.
    m_pSelectedNode = found;
    // The scrolling waits for onAlign(), where the base class has brought the rows up to date.
    m_bScrollToSelected = true;
    setParentAlign();
}

// Creates the frame on first use as a child of the inspected root. The tree keeps a weak
// reference, so a frame that vanished with its root is simply made again; without a root the
// result is null.
std::shared_ptr<Button> DesignWidgetTree::getShowFrame()
{
    if (auto frame = m_pShowFrame.lock())
        return frame;
    const auto root = m_pRootWidget.lock();
    if (!root)
        return nullptr;
    auto frame = std::make_shared<Button>();
    m_pShowFrame = frame;
    root->insertChild(frame, "show-frame");
    frame->style("", "Design");
    frame->setNoAlign(true);
    return frame;
}

// Gives the width of the widest row for horizontal scrolling, as indent, collapser and text
// together. A row at depth 3 counts two indents, the collapser's width and the width of its debug
// text. Deleted or detached widgets are skipped, and before an alignment has found a row to
// measure with, the text counts as 0.
int DesignWidgetTree::getMaxTreeNodeSize() const
{
    int widest = 0;
    for (const tNode* node : getRows())
    {
        const auto widget = liveWidget(*node);
        if (!widget)
            continue;
        const int text = m_pMeasureButton ? m_pMeasureButton->getWidthForText(widget->getDebugInfo()) : 0;
        widest = std::max(widest, int(node->getDepth()) * s_nIndent - s_nIndent + m_nCollapserWidth + text);
    }
    return widest;
}

// Lays out the rows and then takes the first of them as a sample for getMaxTreeNodeSize(). The
// bare pointer to its text button is renewed each time, because the row may have been replaced.
void DesignWidgetTree::onAlign()
{
    tTree::onAlign();
    m_pMeasureButton = nullptr;
    for (const auto& child : getWidgets()->getChildren())
        if (const auto* row = dynamic_cast<const DesignWidgetTreeNode*>(child.get()))
        {
            m_nCollapserWidth = row->getCollapser()->getSize().x;
            m_pMeasureButton = row->getText().get();
            break;
        }
    if (m_bScrollToSelected)
    {
        // Reset at once, so a pick scrolls a single time and later alignments leave the user's
        // scroll position alone.
        m_bScrollToSelected = false;
        const auto& rows = getRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == m_pSelectedNode && m_pSelectedNode != nullptr)
                getScrollbar()->toScope(int(i));
    }
}

} // namespace VX::TWL
