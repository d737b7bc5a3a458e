#pragma once

#include "vx/twl/Bar.h"
#include "vx/uia/Window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX::GP
{
class FileName;
} // namespace VX::GP

namespace VX::TWL
{

class Button;
class DesignWidgetTree;
class Pane;
template <class T>
class Node;

/// The panel of design mode, a live inspector of one pane's widget tree for skin and layout work: the tree
/// of widgets as an expandable list (`DesignWidgetTree`), and buttons to switch to the next live pane, to
/// reload the style sheets and skin pictures, to pick a widget with the mouse ("Show") and to export the
/// loaded skin resources ("Create DAV"); a text field chooses what a row's right click lists. It also keeps
/// the registry of live panes, which every pane joins in its constructor and leaves in its destructor.
/// User-interface thread only; the registry is process-wide and unlocked.
class DesignWidget : public Bar
{
public:
    using tNode = Node<std::weak_ptr<Widget>>;

    /// The window's title and where it opens.
    static constexpr const char* s_strWindowTitle = "TWL Design Widget";
    static constexpr GP::Rect s_rectWindow{600, 400, 920, 640};
    static constexpr std::uint32_t s_nWindowStyle = 0x802;

    /// The panel over the tree of `root`; the flag is not used.
    DesignWidget(const std::shared_ptr<Widget>& root, bool unused);
    ~DesignWidget() override;

    /// The next registered pane's tree (the first after the last); an empty registry changes nothing.
    void nextPane();
    /// The inspected root takes the focus and its pane reads every style sheet and skin picture again.
    void reloadStyleSheets();
    /// Asks for the place of the resource list and writes it with its copy script there.
    void createDAV();
    /// The tree's scan: a node's children are its widget's children in child order; the root node (no
    /// widget) gets the inspected root as its one child.
    void scanWidgets(tNode& node);
    /// The first panel to align with a live inspected root shows its first row.
    void onAlign() override;

    const std::shared_ptr<Button>& getShowButton() const { return m_pShowButton; }
    const std::shared_ptr<DesignWidgetTree>& getTree() const { return m_pTree; }

    // The registry of live panes, in creation order.
    static void paneCreated(Pane* pane);
    /// Removes every entry of the pane; the index of `nextPane` stays.
    static void paneDestroyed(Pane* pane);
    static const std::vector<Pane*>& getActivePanes() { return s_ActivePanes; }
    static std::uint64_t getPaneIndex() { return s_uPaneIndex; }
    /// Advances the index of `nextPane` (to 0 at or past the end) and answers that pane; null, with the
    /// index unchanged, when no pane is registered.
    static Pane* advancePaneIndex();

    /// The create data of the design window over `parent` (none: no parent flag).
    static UIA::PopupWindow::CreateData makeWindowCreateData(UIA::WindowBase* parent);

    /// Where "Create DAV" proposes to write: "DAV.rc" in the folder "resources" three levels above the
    /// program's resource folder (which stands for the application bundle).
    static GP::FileName getDAVProposal();
    /// Writes the resource list (three header lines, an empty line, one line per loaded resource) into
    /// `file` and the copy commands into "copy_skin.bat" beside it. A file that cannot be created stays
    /// unwritten; false then.
    static bool writeDAV(const GP::FileName& file);

private:
    std::shared_ptr<Button> m_pShowButton;
    std::shared_ptr<DesignWidgetTree> m_pTree;

    static std::vector<Pane*> s_ActivePanes;
    static std::uint64_t s_uPaneIndex;
};

} // namespace VX::TWL
