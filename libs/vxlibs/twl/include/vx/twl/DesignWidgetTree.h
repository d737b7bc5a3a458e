#pragma once

#include "vx/twl/Bar.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Tree.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VX::TWL
{

class Button;

/// One row of the design tree: a collapser ("+", "-" or nothing) and the widget's debug text.
class DesignWidgetTreeNode : public Bar
{
public:
    DesignWidgetTreeNode();
    ~DesignWidgetTreeNode() override;

    const std::shared_ptr<Button>& getCollapser() const { return m_pCollapser; }
    const std::shared_ptr<Button>& getText() const { return m_pText; }

private:
    std::shared_ptr<Button> m_pCollapser;
    std::shared_ptr<Button> m_pText;
};

/// The widget tree of one pane as an expandable list, one row per visible widget, every widget referred to
/// weakly. A click on a row selects its widget (a frame is laid over it in the inspected window), a right
/// click lists its style properties or layout values in a pop-up menu; with click-to-highlight on, the next
/// click into the inspected window picks the widget under it. A widget that has gone makes the list rebuild
/// itself. User-interface thread only.
class DesignWidgetTree : public Tree<DesignWidgetTreeNode, std::weak_ptr<Widget>>
{
public:
    using tTree = Tree<DesignWidgetTreeNode, std::weak_ptr<Widget>>;
    using tNode = tTree::tNode;

    /// The indentation of one level, in pixels.
    static constexpr int s_nIndent = 18;

    explicit DesignWidgetTree(const std::shared_ptr<Widget>& root);
    ~DesignWidgetTree() override;

    // The rows.
    void fnSetup(DesignWidgetTreeNode& row);
    /// Wires a row to its node and shows it: collapser state, indentation, debug text, selection.
    void fnLoad(tNode* node, DesignWidgetTreeNode& row);

    /// Inspects another tree; the list is rebuilt.
    void setRootWidget(const std::shared_ptr<Widget>& root);
    std::shared_ptr<Widget> getRootWidget() const { return m_pRootWidget.lock(); }
    /// Expands or collapses a widget with children; a widget that went rebuilds the list.
    void toggleNode(tNode& node);
    /// Lays the frame over the node's widget and selects its row.
    void selectWidget(tNode& node);
    /// A pop-up menu of the lines that `propertyName` asks for about the node's widget, then selects it.
    void showProperty(tNode& node);
    /// "all", "layout", "unused" or a property's name.
    void setPropertyName(const std::string& name);
    const std::string& getPropertyName() const { return m_strPropertyName; }
    /// Expands the node and answers the node of `widget` below it, expanding the path to it; null when
    /// it is not there.
    tNode* expandToWidget(const Widget* widget, tNode* node);
    /// Turns picking on (the inspected pane's mouse hook goes to this tree) or off (the saved hook back).
    void toggleClickToHighlightWidget();
    /// The inspected pane's mouse hook while picking: a button event picks the widget; nothing reaches
    /// the inspected window.
    bool captureMouseEvent(Widget* widget, unsigned id, UIA::MouseEventData* data);
    /// Picks a widget: picking ends, the list shows the path to it and selects it.
    void onClickToHighlightWidget(const Widget* widget);
    /// The highlight frame, made in the inspected root on demand; empty without a living root.
    std::shared_ptr<Button> getShowFrame();
    /// The widest row: its indentation, the collapser and its text.
    int getMaxTreeNodeSize() const;
    /// Deletes every node and scans the inspected root again.
    void rebuildList();

    /// The lines of a row's pop-up for `propertyName`: style lines into `first`, the widget's attributes
    /// (for "layout") into `second`.
    static void collectPropertyLines(const Widget& widget, const std::string& propertyName,
                                     std::vector<std::string>& first, std::vector<std::string>& second);

    tNode* getSelectedNode() const { return m_pSelectedNode; }
    bool isClickToHighlight() const { return m_bClickToHighlight; }
    int getCollapserWidth() const { return m_nCollapserWidth; }

    void onAlign() override;

    /// Told every change of click-to-highlight.
    std::function<void(bool)> highlightStateChanged;

private:
    /// The node's widget when it lives and belongs to a pane.
    static std::shared_ptr<Widget> liveWidget(const tNode& node);
    /// The pane whose hook this tree holds, while it is still registered.
    Pane* hookedPane() const;
    /// Gives the inspected pane its saved mouse hook back when this tree still holds it.
    void restoreMouseHook();
    /// Lays the frame over a widget.
    static void placeFrame(Button& frame, const Widget& widget);

    std::weak_ptr<Button> m_pShowFrame;
    tNode* m_pSelectedNode = nullptr;
    /// Counts the rebuilds: a row's slots act only on nodes of the rebuild they were wired in.
    std::uint64_t m_nNodeGeneration = 0;
    bool m_bClickToHighlight = false;
    Pane::tMouseHook m_fnSavedMouseHook;
    Widget* m_pSavedMouseHookOwner = nullptr;
    Pane* m_pHookedPane = nullptr;
    int m_nCollapserWidth = 0;
    Button* m_pMeasureButton = nullptr;
    bool m_bScrollToSelected = false;
    std::weak_ptr<Widget> m_pRootWidget;
    std::string m_strPropertyName = "all";
};

} // namespace VX::TWL
