/*
 * Builds the design panel, a row of buttons above a scrollable tree of another pane's widgets, and
 * the popup window that shows it. The buttons switch to the next pane, reload the style sheets,
 * turn on picking by mouse and choose which property the tree reports. The tree asks the panel for
 * the children of a node through scanFunction and reports the picking state back through
 * highlightStateChanged. The tree is first filled in onAlign(), once the inspected root has a
 * pane.
 */
#include "vx/twl/DesignWidget.h"

#include "vx/twl/Button.h"
#include "vx/twl/DesignWidgetTree.h"
#include "vx/twl/Label.h"
#include "vx/twl/Lib.h"
#include "vx/twl/ManagerContainer.h"
#include "vx/twl/Pane.h"
#include "vx/twl/ScrollableWidget.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/TextEdit.h"
#include "vx/twl/Window.h"

namespace VX::TWL
{

DesignWidget::DesignWidget(const std::shared_ptr<Widget>& root, bool /*unused*/)
    : m_pShowButton(std::make_shared<Button>()), m_pTree(std::make_shared<DesignWidgetTree>(root))
{
    auto scroller = std::make_shared<ScrollableWidget<DesignWidgetTree>>(m_pTree);
    scroller->style(eAlignTopToBottom, "Design");
    Scrollbar& scrollbar = *scroller->getScrollbar();
    scrollbar.style(true, 128, 1, "Design");
    scrollbar.setAutohide(true);
    scrollbar.refresh();
    scroller->setMinSize(scrollbar.getSize());
    scroller->setCanFocus(true);
    scroller->setSize(scroller->getMinSize());
    // Held weakly, so that the scroller's callback does not keep the tree alive; once the tree is
    // gone the length is 0.
    const std::weak_ptr<DesignWidgetTree> tree = m_pTree;
    scroller->contentLength = [tree]
    {
        const auto held = tree.lock();
        return held ? held->getMaxTreeNodeSize() : 0;
    };

    style(eAlignTopToBottom, "Design");
    setNoAlign(true);
    setPos(GP::Point{200, 10});
    setSize(GP::Point{128, 256});

    auto background = std::make_shared<Bar>();
    insertChild(background, "dotted_background").style(eAlignTopToBottom, nullptr);
    auto top = std::make_shared<Bar>();
    background->insertChild(top, "top").style(eAlignLeftToRight, nullptr);

    auto rescan = std::make_shared<Button>();
    top->insertChild(rescan, "rescan").style("next Pane", nullptr);
    // The button slots hold a bare this, and the buttons belong to the panel's own widget tree.
    rescan->connect<Button::eSignalClick>([this](const Button::tSignalData*) { nextPane(); });
    auto refresh = std::make_shared<Button>();
    top->insertChild(refresh, "refresh").style("Reload", nullptr);
    refresh->connect<Button::eSignalClick>([this](const Button::tSignalData*) { reloadStyleSheets(); });
    top->insertChild(m_pShowButton, "show").style("Show", nullptr);
    m_pShowButton->connect<Button::eSignalClick>([this](const Button::tSignalData*)
                                                 { m_pTree->toggleClickToHighlightWidget(); });
    auto create = std::make_shared<Button>();
    top->insertChild(create, "create").style("Create DAV", nullptr);
    create->connect<Button::eSignalClick>([this](const Button::tSignalData*) { createDAV(); });
    auto propertyName = std::make_shared<TextEdit>();
    top->insertChild(propertyName, "property-name").style("all", nullptr, true);
    // The text stays in use for later right clicks on rows: "all", "layout" and "unused" are
    // special words, other text is taken as a property name.
    propertyName->connect<TextEdit::eSignalCommitted>([this](const std::string& text)
                                                      { m_pTree->setPropertyName(text); });
    auto spacer = std::make_shared<Label>();
    top->insertChild(spacer, "spacer").style("", nullptr);
    const ManagerContainer* manager = ManagerContainer::get();
    // Without a manager the label ends after the colon.
    spacer->setText("Skin from:" + (manager ? manager->getResourcesLocation() : std::string()));
    top->setFlex(spacer);

    background->insertChild(scroller, "debugtree");
    m_pTree->scanFunction = [this](tNode& node) { scanWidgets(node); };
    // The tree can outlive the panel and its button, so the callback checks that the button still
    // exists.
    const std::weak_ptr<Button> show = m_pShowButton;
    m_pTree->highlightStateChanged = [show](bool on)
    {
        if (const auto button = show.lock())
            button->setSelected(on);
    };

    background->setFlex(scroller);
    // Measured last, when the children that make up the extent are in place.
    setMinSize(GP::Point{getMinSize().x, getExtent(false)});
    setFlex(background);
}

DesignWidget::~DesignWidget()
{
    // The tree may outlive the panel (it is shared): it must not scan through a panel that is gone.
    m_pTree->scanFunction = nullptr;
}

// Adds one level to the tree: a node with a living widget gets a node for each of its children.
// The tree starts with an empty node that has no widget, and for that one the inspected root
// widget is added instead. A root with two children thus gives the empty node, the root below it,
// and the two children below that when the root is expanded.
void DesignWidget::scanWidgets(tNode& node)
{
    if (const auto widget = node.value.lock())
    {
        for (const auto& child : widget->getChildren())
        {
            tNode* added = node.createChild();
            node.push_back(added);
            // The node refers to the widget weakly, so being listed here does not keep a widget
            // alive.
            added->value = child;
        }
        return;
    }
    tNode* added = node.createChild();
    node.push_back(added);
    added->value = m_pTree->getRootWidget();
}

void DesignWidget::onAlign()
{
    // One for the whole program: a panel opened later shows its tree after "next Pane" or a pick.
    static bool bRefreshOnce = false;
    if (!bRefreshOnce)
    {
        const auto root = m_pTree->getRootWidget();
        // Before the root is in a pane the flag stays unset, and the next alignment tries again.
        if (root && root->getPane() != nullptr)
        {
            bRefreshOnce = true;
            m_pTree->refresh();
        }
    }
    Bar::onAlign();
}

void DesignWidget::nextPane()
{
    // With no pane registered the tree keeps the root it has.
    if (Pane* pane = advancePaneIndex())
        m_pTree->setRootWidget(pane->getRoot());
}

void DesignWidget::reloadStyleSheets()
{
    const auto root = m_pTree->getRootWidget();
    // The inspected root may be gone or out of its pane by now; there is then nothing to reload.
    if (!root || root->getPane() == nullptr)
        return;
    root->setFocus();
    root->getPane()->reloadStyleSheets();
}

// Opens the panel in a popup window of its own, inspecting this window's root. The unique pointer
// owns the window until its native part exists; after that the window owns itself.
template <>
void Window<UIA::StandaloneWindow>::createDesignWindow(const std::string& styleSheetName)
{
    Lib::setSearchSkinDirectory(true);
    auto panel = std::make_shared<DesignWidget>(Pane::getRoot(), true);
    auto window = std::make_unique<Window<UIA::PopupWindow>>();
    window->setRoot(panel, "DesignWidget");
    // Passing this window as parent selects the flags 0x4F rather than 0x0F.
    window->create(DesignWidget::makeWindowCreateData(this));
    // Without a native window nothing would ever delete it.
    if (!window->hasImpl())
        return;
    // From here the window deletes itself when its native window goes.
    Window<UIA::PopupWindow>* shown = window.release();
    // Must follow the release: with the unique pointer still in charge, the window would be
    // deleted twice.
    shown->setAutoDelete(true);
    shown->UIA::WindowBase::show(true);
    shown->loadDefaultStyleSheet(styleSheetName);
}

} // namespace VX::TWL
