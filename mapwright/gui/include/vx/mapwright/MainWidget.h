#pragma once

#include "vx/mapwright/IListSupport.h"
#include "vx/twl/Bar.h"

#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX::TWL
{
class Button;
class Label;
class Stack;
class Switcher;
} // namespace VX::TWL

namespace VX::UIA
{
struct MouseWheelEventData;
}

namespace VX
{

class ControllerWidget;
class IController;
class IModalOverlay;
class MidiAssignmentPanel;

/// The content of the editor's main window: the pages area ("PagesPanelLeft"), the controller area
/// ("ControllerPanel": the stack of controller pictures "Controller" beside "ControllerScrollBar") and the
/// inspector column (the tab buttons "InspectorTabs", the tabs "InspectorTabStack", "ShowLabelsBar",
/// "AboutPanel"). It shows the selected controller's picture, frames the selected controls on it and keeps
/// the template and page lists on the selected controller's model.
///
/// Made by `create()`, which builds the children; the window makes it its root. Once the controller
/// manager holds its controllers, `setupControllerWidgets()` puts one picture per controller into the
/// stack and follows the manager's selection from then on. Main thread only.
class MainWidget : public TWL::Bar, public IListSupport
{
public:
    /// The inspector tabs, in the order of their buttons and of the tab stack's children.
    enum eInspectorTab : int
    {
        eTabTemplates = 0,
        eTabPages = 1,
        /// The assignment panel of the inspector ("MidiAssignmentPanel").
        eTabAssign = 2,
    };

    /// Pixels a selection frame reaches beyond the element it frames, on every side.
    static constexpr int s_nSelectionFrameGrowth = 2;

    /// The main widget with every child built; no picture yet.
    static std::shared_ptr<MainWidget> create();

    /// Use `create()`: the children are built once the widget is owned.
    MainWidget();
    ~MainWidget() override;

    // --- controllers and their pictures ---

    /// For every controller of the controller manager: `createGUI`, and the picture into "Controller"
    /// under the controller's name without spaces followed by "Panel"; the picture's assignment-view,
    /// id-list and refresh signals go to `switchToAssignmentView`, `setAssignmentSelection` and
    /// `updateSelection(0)`. Then follows the manager's selection and shows the selected controller.
    void setupControllerWidgets();
    /// Shows the controller's picture (none for null or a controller without one) and follows its model.
    void onControllerSelected(IController* controller);
    /// The picture on top of "Controller"; null when none is shown.
    std::shared_ptr<ControllerWidget> getShownPicture() const;
    /// The picture made for the controller; null when none was made.
    std::shared_ptr<ControllerWidget> getPictureOf(const IController* controller) const;

    // --- selection on the picture ---

    /// Frames the elements of the ids on the shown picture, as the picture asks: a pooled
    /// "SelectionWidget" with the attribute "AssignmentId" on the picture's selection layer, behind the
    /// layer's other children, over the element grown by 2 pixels on every side; the picture's own
    /// selection where it handles it. Then the label setting.
    void setAssignmentSelection(const std::vector<std::string>& ids);
    /// The show-labels switch is active exactly when the shown picture supports label visibility; the
    /// picture and the switch then follow the application's "ShowAllLabels".
    void onLabelVisibilityChanged();
    /// Shows the selected model's selection of its current device section on the picture.
    void updateSelection(int action);
    /// The current template of the selected model changed: the lists, the picture, the selection and the
    /// labels follow.
    void templateChanged(bool fromDevice);

    // --- inspector ---

    /// The assignment tab.
    void switchToAssignmentView();
    /// Shows the tab and marks only its button in the bar selected.
    void selectInspectorTab(int index, const std::shared_ptr<TWL::Bar>& tabs);
    /// Puts the inspector's assignment panel into the tab stack as tab 2 ("MidiAssignmentPanel"), top to
    /// bottom, replacing the empty tab that holds its place.
    void setAssignmentPanel(const std::shared_ptr<TWL::Widget>& panel);

    // --- scrolling ---

    /// Shows "ControllerScrollBar" while the shown picture is taller than `height`, hides it (and scrolls
    /// back) otherwise.
    void checkShowScrollbar(int height);
    /// Over the picture with its scroll bar shown: that bar scrolls; over the shown pages area with its
    /// scroll bar shown: the pages scroll bar moves by the wheel's steps.
    void onWheel(UIA::MouseWheelEventData* data) override;
    void onChildsAligned() override;

    // --- messages ---

    /// Lays the overlay, centred, over the whole main widget on a full-size background bar
    /// ("MainWidgetOverlayBar"); its close request closes it. A shown one is closed first.
    void showErrorMessage(const std::shared_ptr<IModalOverlay>& overlay);
    void closeErrorMessage();
    bool isErrorMessageShowing() const;

    // --- IListSupport ---

    Model* getSelectedModel() const override;
    void loadPage(std::weak_ptr<tPageList> list, ListBar& row, unsigned long index) override;
    void updatePageList(unsigned int pageSet, bool deferrable) override;
    void updatePageListContent(unsigned int pageSet, bool deferrable) override;
    void receiveMoveSet(UIA::DragDropReceiveEventData* event, int draggedRow,
                        std::weak_ptr<tPageList> list) override;
    void setupPageEditMenuEntries(std::weak_ptr<TWL::ButtonMenu> menu, unsigned int pageSet) override;
    void setupPageOptionalMenuEntries(std::weak_ptr<TWL::ButtonMenu> menu, unsigned int pageSet) override;

    // --- children ---

    const std::shared_ptr<TWL::Stack>& getControllerStack() const { return m_pControllerStack; }
    const std::shared_ptr<TWL::Bar>& getInspectorTabs() const { return m_pInspectorTabs; }
    const std::shared_ptr<TWL::Stack>& getInspectorTabStack() const { return m_pInspectorTabStack; }
    /// The inspector's assignment panel in tab 2.
    const std::shared_ptr<MidiAssignmentPanel>& getAssignmentPanel() const { return m_pAssignmentPanel; }
    const std::shared_ptr<TWL::Switcher>& getShowLabelsSwitch() const { return m_pShowLabelsSwitch; }
    /// The selection frames made so far, shown or not.
    const std::vector<std::shared_ptr<TWL::Bar>>& getSelectionFrames() const { return m_vecSelectionFrames; }

    bool isSelectionOperationRunning() const { return m_bSelectionOperationRunning; }
    bool isResizePending() const { return m_bResizePending; }
    void setResizePending(bool pending) { m_bResizePending = pending; }

protected:
    /// While the main widget changes the model's selection itself.
    bool m_bSelectionOperationRunning = false;
    /// The window adapts its size to the shown picture at the next layout.
    bool m_bResizePending = true;

private:
    struct tControllerPicture
    {
        IController* m_pController;
        std::shared_ptr<ControllerWidget> m_pPicture;
    };

    void build();
    void buildControllerArea();
    void buildInspector();
    void buildTemplatePanel(const std::shared_ptr<TWL::Bar>& tab);
    void buildPagesArea();
    /// The model's signals that the main widget follows, for the selected model only.
    void followModel(Model* model);
    /// The template list and every page-set panel read the model again.
    void refreshLists();
    /// One page-set panel per page set of the model in "PagesContainer"; none without a model.
    void rebuildPagePanels(Model* model);
    std::shared_ptr<tSimplePagePanel> getPagePanel(unsigned int pageSet) const;
    /// The ids selected in the model's current device section, in selection order.
    static std::vector<std::string> collectSelectedIds(const Model& model);
    /// The frame over the element of the id, grown by 2 pixels, in the layer's coordinates.
    static void placeSelectionFrame(TWL::Widget& frame, const ControllerWidget& picture,
                                    const TWL::Widget& layer, const std::string& id);
    /// The shown frames follow their elements after the picture's layout.
    void realignSelectionFrames();
    /// A hidden frame of the pool, made when all are in use.
    std::shared_ptr<TWL::Bar> takeSelectionFrame(std::size_t index);
    void onShowLabelsSwitched(int value);
    /// The picture moves up by the controller scroll bar's value.
    void onControllerScrollbarChange(int value);

    std::vector<tControllerPicture> m_vecPictures;
    std::weak_ptr<ControllerWidget> m_pShownPicture;
    Model* m_pFollowedModel = nullptr;
    std::vector<boost::signals2::scoped_connection> m_vecModelConnections;
    /// The page-list signals of every controller's model.
    std::vector<boost::signals2::scoped_connection> m_vecPageConnections;
    boost::signals2::scoped_connection m_aControllerSelected;

    std::shared_ptr<TWL::Bar> m_pPagesPanelLeft;
    std::shared_ptr<TWL::Bar> m_pControllerPanel;
    std::shared_ptr<TWL::Stack> m_pControllerStack;
    std::shared_ptr<TWL::Scrollbar> m_pControllerScrollbar;
    std::shared_ptr<TWL::Bar> m_pInspectorPanel;
    std::shared_ptr<TWL::Bar> m_pInspectorTabs;
    std::shared_ptr<TWL::Stack> m_pInspectorTabStack;
    std::shared_ptr<MidiAssignmentPanel> m_pAssignmentPanel;
    std::shared_ptr<TWL::Bar> m_pShowLabelsBar;
    std::shared_ptr<TWL::Switcher> m_pShowLabelsSwitch;
    std::shared_ptr<TWL::Bar> m_pAboutPanel;
    std::shared_ptr<tTemplateList> m_pTemplateList;
    std::vector<std::shared_ptr<TWL::Bar>> m_vecSelectionFrames;

    std::shared_ptr<TWL::Bar> m_pOverlayBar;
    std::shared_ptr<IModalOverlay> m_pOverlay;
    boost::signals2::scoped_connection m_aOverlayClose;
};

} // namespace VX
