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
class ButtonMenu;
class Label;
class MenuBar;
class Stack;
class Switcher;
} // namespace VX::TWL

namespace VX::UIA
{
class FileListClipBoardFormat;
class WindowBase;
struct DragDropReceiveEventData;
struct DragDropRequestEventData;
struct KeyEventData;
struct MouseWheelEventData;
} // namespace VX::UIA

namespace VX
{

class ControllerChooser;
class ControllerWidget;
class IController;
class IModalOverlay;
class MidiAssignmentPanel;
class StatusLine;

/// The content of the editor's main window: the pages area ("PagesPanelLeft"), the controller area
/// ("ControllerPanel": the stack of controller pictures "Controller", with "ControllerScrollBar" and the
/// labels switch "ShowLabelsBar" over the picture) and the inspector column (the tab buttons
/// "InspectorTabs", the tabs "InspectorTabStack", "AboutPanel"). It shows the selected controller's picture,
/// frames the selected controls on it and keeps the template and page lists on the selected controller's
/// model.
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
    /// The same, but a picture is made only when its controller is first selected; the others wait for
    /// `buildPendingPicture`. The editor's start shows the selected picture first and makes the rest later.
    void setupControllerWidgetsOnDemand();
    /// Makes the picture of the first controller in the manager's order that has none yet; false when
    /// none waits (also before either set-up).
    bool buildPendingPicture();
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
    /// The current template of the selected model changed: the template list, the page panels, the
    /// picture, the selection and the labels follow. `deferrable` (a change the device made): the
    /// editing selections stay while a list command runs.
    void templateChanged(bool deferrable);

    // --- inspector ---

    /// The assignment tab.
    void switchToAssignmentView();
    /// Shows the tab and marks only its button in the bar selected.
    void selectInspectorTab(int index, const std::shared_ptr<TWL::Bar>& tabs);
    /// Puts the inspector's assignment panel into the tab stack as tab 2 ("MidiAssignmentPanel"), top to
    /// bottom, replacing the empty tab that holds its place.
    void setAssignmentPanel(const std::shared_ptr<TWL::Widget>& panel);

    // --- scrolling ---

    /// Shows "ControllerScrollBar" while the shown picture is taller than `height` (the area's) less the
    /// area's top margin, where the labels switch lies above the picture, hides it (and scrolls back)
    /// otherwise; "ControllerHScrollBar" likewise while it is wider than the area. A shown bar takes
    /// its breadth from the room the picture is laid out in, so that it covers no part of the picture.
    void checkShowScrollbar(int height);
    /// Once the picture changed (the resize-pending flag): the window's content takes the size that shows
    /// the whole picture beside the inspector, as far as the display's work area allows, and the scroll
    /// bars follow. Always: the labels switch goes to the picture's top right
    /// corner. Only with a native window for the size.
    void checkResizeWindow();
    /// The shown scroll bars lie over the picture area's right and bottom edges, as long as the area shows,
    /// and scroll the picture's height and width.
    void checkUpdateScrollbar();
    /// At the next layout, the picture scrolls as little as it takes to show the shown picture's control
    /// `id` whole (a control touched on the hardware); nothing for a control the picture does not show.
    void scrollControlIntoView(const std::string& id);
    /// The same for an element of the picture that is no control (a key zone): `rect` in window
    /// coordinates, where it lies now.
    void scrollRectIntoView(const GP::Rect& rect);
    /// Page Down (`pages` 1) or Page Up (-1): the picture scrolls by the stretch of it in view, along the
    /// vertical bar while it shows, else along the horizontal one; nothing while neither shows.
    void scrollPictureByView(int pages);
    /// At the next layout, the picture scrolls as its shown device section opens: from its start, as
    /// little as it takes to show the section's heading (`ControllerWidget::getSectionHeading`, else the
    /// top of the picture) and its first selected control, the heading first where the view cannot hold
    /// both. A control asked for by `scrollControlIntoView` as well comes into view after that.
    void scrollSectionOpeningIntoView();
    /// Over the picture with its scroll bar shown: that bar scrolls; over the shown pages area with its
    /// scroll bar shown: the pages scroll bar moves by the wheel's steps.
    void onWheel(UIA::MouseWheelEventData* data) override;
    void onChildsAligned() override;

    // --- keys of the picture area (MainWidgetKeys.cpp) ---

    /// A key for the picture area ("Controller"), with the focus on it (not on a stop inside it, such as a
    /// section strip, which keeps its own keys): the arrow keys, Home and End select the shown picture's
    /// controls as a press does (`ControllerWidget::selectByKey`) and scroll the one selected into view;
    /// Page Up and Page Down scroll by a view; Return and Space show the selected control's assignment,
    /// as a double click does. With Command, Control or Alt held no key is taken.
    bool onPictureKey(unsigned id, UIA::KeyEventData* data);

    // --- messages ---

    /// Lays the overlay, centred, over the whole main widget on a full-size background bar
    /// ("MainWidgetOverlayBar"); its close request closes it. A shown one is closed first. The window's
    /// focus widget gets the focus back when it closes.
    void showErrorMessage(const std::shared_ptr<IModalOverlay>& overlay);
    void closeErrorMessage();
    /// Closes the overlay only when it is the one shown.
    void closeErrorMessage(const std::shared_ptr<IModalOverlay>& overlay);
    bool isErrorMessageShowing() const;
    const std::shared_ptr<IModalOverlay>& getErrorMessage() const { return m_pOverlay; }
    /// A key while an overlay is shown: Tab and Shift+Tab move the focus through its buttons (and its
    /// checkbox), framed; Return and Space press the focused one (Space once per press: `firstPress`);
    /// Return without one clicks its default button, Escape its cancel button. Every key is taken (the
    /// window behind it waits). False when no overlay is shown.
    bool onErrorMessageKey(std::uint32_t key, bool firstPress = true);

    // --- template panel (MainWidgetTemplates.cpp) ---

    using tListRef = std::weak_ptr<TWL::Vector<ListBar>>;

    /// The "Templates" tab: "TemplatesBar" as the first page of "InspectorTabStack", holding
    /// "TemplatesPanel" (the list "TemplateList" and "TemplatesMenuPanel" with the "Edit" and "Factory
    /// Templates" menu buttons), the factory indicator and the template property frame.
    void setupTemplatePanel();
    /// The selected model's template count; 0 without a model.
    unsigned long getNumTemplates() const;
    /// Fills a row of the template list and binds its signals to the template it now shows.
    void loadTemplate(ListBar& row, unsigned long index);
    /// Shift- (`extend`) or Command-click on a row: the list's editing selection changes, not the current
    /// template.
    void templateSelectionChangedByMouse(unsigned long row, bool extend);
    /// The row a dragged row lands on when dropped: the insertion row, less one below the source row; -1
    /// (drop effect none) when it would not move, else the drop effect is move.
    int getDropRow(UIA::DragDropReceiveEventData* data, int sourceRow, const tListRef& list);
    /// A row of the template list dropped between rows: the model moves the template.
    void receiveMoveTemplate(UIA::DragDropReceiveEventData* data, int sourceRow, const tListRef& list);
    /// A file list dragged over the template list: accepted (copy, insertion marker) when it holds a
    /// template file of the selected model and the pointer is over the rows.
    bool onDragEntered(const tListRef& list, UIA::DragDropRequestEventData* request);
    /// Template files dropped on the template list: each is loaded as a new template, in the list's order,
    /// the k-th moved to the insertion row + k.
    bool onDragWillDrop(const tListRef& list, UIA::DragDropReceiveEventData* data,
                        const UIA::FileListClipBoardFormat& files);
    void onDragHasLeft(const tListRef& list);
    /// The editing selection becomes the current template, which scrolls into view; nothing when
    /// `deferrable` while a list command runs.
    void updateTemplatePanel(bool deferrable);
    /// The model's template count changed.
    void numTemplatesChanged();
    /// The "Pages" tab button is enabled exactly when the model has pages of set 0.
    void checkTemplateAndPageSupport();
    /// The indicator counts new factory templates; the factory menu button is enabled while any is
    /// installed.
    void checkFactoryContentSupport();
    /// Centres the about panel's content (MainWidgetLayout.cpp).
    void checkUpdateAboutScreen();

    // --- template operations (TemplateOperations.cpp) ---

    /// Fills the "Edit" menu: "New", "Open", a separator, then the shared entries.
    void setupTemplateEditMenuEntries(std::weak_ptr<TWL::ButtonMenu> button);
    /// "Export", "Duplicate", "Copy To", "Set as Standalone Default" and "Delete" as the model and the
    /// editing selection allow.
    void fillTemplateEditMenuEntries(const std::shared_ptr<TWL::MenuBar>& menu);
    /// One entry per factory template; the installed set counts as seen from now on.
    void setupTemplateFactoryMenuEntries(std::weak_ptr<TWL::ButtonMenu> button);
    /// The shared entries as a popup "pContextMenu" at the mouse; the selection stays.
    void showTemplateContextMenu(unsigned long row);
    /// "New": "Template <count + 1>", current and alone in the editing selection.
    void createAndAddTemplate();
    /// "Export": one save dialog per selected template, in ascending order.
    void exportSelection(const tListRef& list);
    /// "Duplicate": copies after the last selected row; they become the editing selection, the first current.
    void duplicateSelection(const tListRef& list);
    /// "Copy To" (templates, to `target`'s model) or "Copy" (pages, to the clipboard).
    void copySelection(const tListRef& list, IController* target);
    /// "Set as Standalone Default": asks on the picture, "Yes" commits.
    void setStandaloneDefaultTemplate();
    /// "Delete": several rows only after the user confirmed.
    void deleteSelection(const tListRef& list);

    /// "Rename": the name of the current template is edited in place, as a double click on its row
    /// starts it: the Templates tab shows, the row comes into view and the editing starts once the list
    /// shows it (ListRenaming.cpp). Nothing without a template.
    void renameCurrentTemplate();
    bool canRenameCurrentTemplate() const;
    /// The same for the current page of a page set shown on the Pages tab.
    void renameCurrentPage(unsigned int pageSet);
    bool canRenameCurrentPage(unsigned int pageSet) const;

    /// The context menu while it is shown; null otherwise.
    std::shared_ptr<TWL::Widget> getContextMenu() const;
    const std::shared_ptr<tTemplateList>& getTemplateList() const { return m_pTemplateList; }
    const std::shared_ptr<TWL::ButtonMenu>& getTemplateEditMenu() const { return m_pTemplateEditMenu; }
    const std::shared_ptr<TWL::ButtonMenu>& getTemplateFactoryMenu() const { return m_pTemplateFactoryMenu; }
    const std::shared_ptr<TWL::Label>& getFactoryIndicator() const { return m_pFactoryIndicator; }
    /// The frame of the template property bars inside "TemplatesBar".
    const std::shared_ptr<TWL::Bar>& getTemplateProperties() const { return m_pTemplateProperties; }

    // --- page panel (MainWidgetPages.cpp) ---

    /// The "Pages" tab: "PagesPanelBackground" holding "PagesPanelLeft" (four page-set panels, hidden
    /// until a model supports their set) and the pages scroll bar.
    void setupPagePanel();
    /// Every page-set panel follows the selected model.
    void updatePagesPanels(bool deferrable);
    /// Shows the menus of a panel that the model and the template allow.
    void updatePageListMenu(unsigned int pageSet, bool unused);
    /// "New", "Duplicate", separator, "Copy", "Paste", "Delete" of a page set.
    void fillPageMenuEntries(const std::shared_ptr<TWL::MenuBar>& menu, unsigned int pageSet);
    void showPageContextMenu(std::weak_ptr<tPageList> list, unsigned long index);
    /// A page named by the model's default for `position`, current.
    void addPage(unsigned int pageSet, unsigned long position);
    /// The clipboard's pages after the last selected page (before the first without a selection); they
    /// become the editing selection.
    void pasteSelection(const tListRef& list, IController* controller);
    void pageSelectionChangedByMouse(const tListRef& list, unsigned long index, bool range);
    /// The shown picture's assignment labels follow the model.
    void updateAssignmentLabels();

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
    /// The controller chooser atop the inspector column ("ControllerChooserBar").
    const std::shared_ptr<ControllerChooser>& getControllerChooser() const { return m_pControllerChooser; }
    /// The status lines at the inspector column's foot ("StatusLine").
    const std::shared_ptr<StatusLine>& getStatusLine() const { return m_pStatusLine; }
    /// The selection frames made so far, shown or not.
    const std::vector<std::shared_ptr<TWL::Bar>>& getSelectionFrames() const { return m_vecSelectionFrames; }

    bool isSelectionOperationRunning() const { return m_bSelectionOperationRunning; }
    bool isResizePending() const { return m_bResizePending; }
    void setResizePending(bool pending) { m_bResizePending = pending; }

    // --- template property bars ---
    /// "VeloCurveBar", "MidiPortBar" and "TransportModeBar" inside "TemplateProperties"; with a selected
    /// model the transport highlight follows its template.
    void setupTemplatePropertyBars();
    /// Fills the velocity menu once: "Soft 3" ... "Hard 3" choose the curves 0 ... 6.
    void createVeloCurveEditMenu(const std::shared_ptr<TWL::ButtonMenu>& menu);
    /// Fills the port menu once: "Internal" 1, "External" 2.
    void createMidiPortMenu(const std::shared_ptr<TWL::ButtonMenu>& menu);
    /// Appends the curve's entry, which chooses it.
    void addVelocityEntry(TWL::MenuBar& menu, unsigned curve);
    /// Each bar is active while the selected model's templates have its property (the port bar while its
    /// port is editable); "TemplateProperties" while any is.
    void checkTemplatePropertySupport();
    /// The shift-mode, velocity and port captions and the transport switch from the current template.
    void updateOptionalTemplateMenus();
    /// The template's curve, when it has one.
    void setVeloCurve(unsigned curve);
    /// The template's port, when it has one; the external port switches host transport control off.
    void setMidiPort(unsigned type);
    /// Host transport control of the template, when it has it; switched on, an external port becomes the
    /// internal one.
    void setTransportModeEnabled(int value);
    /// The captions of the values; a value outside its table (only template files hold one) reads
    /// "<Invalid>".
    static const char* getVelocityCurveCaption(unsigned curve);
    static const char* getMidiPortCaption(unsigned type);
    static const char* getShiftModeCaption(unsigned mode);
    const std::shared_ptr<TWL::Bar>& getVeloCurveBar() const { return m_pVeloCurveBar; }
    const std::shared_ptr<TWL::ButtonMenu>& getVeloCurveMenu() const { return m_pVeloCurveMenu; }
    const std::shared_ptr<TWL::Bar>& getMidiPortBar() const { return m_pMidiPortBar; }
    const std::shared_ptr<TWL::ButtonMenu>& getMidiPortMenu() const { return m_pMidiPortMenu; }
    const std::shared_ptr<TWL::Bar>& getTransportModeBar() const { return m_pTransportModeBar; }
    const std::shared_ptr<TWL::Label>& getTransportModeLabel() const { return m_pTransportModeLabel; }
    const std::shared_ptr<TWL::Switcher>& getTransportSwitch() const { return m_pTransportSwitch; }

protected:
    /// While the main widget changes the model's selection itself.
    bool m_bSelectionOperationRunning = false;
    /// The window adapts its size to the shown picture at the next layout.
    bool m_bResizePending = true;
    /// The control the next layout scrolls into view; empty: none.
    std::string m_strControlToShow;
    /// The next layout scrolls the picture as its section opens.
    bool m_bOpeningToShow = false;
    /// Where the control to show lay in the picture, and the area's size with the bars' ranges, when it
    /// was last scrolled to.
    GP::Rect m_aControlShownAt;
    GP::Rect m_aControlShownIn;
    /// The element that is no control that the next layout scrolls into view, in the picture area's
    /// content coordinates; empty: none.
    GP::Rect m_aRectToShow;

private:
    struct tControllerPicture
    {
        IController* m_pController;
        std::shared_ptr<ControllerWidget> m_pPicture;
    };

    void build();
    void buildControllerArea();
    /// The window of the pane once the window system made it; null before and without one.
    UIA::WindowBase* getNativeWindow() const;
    /// The window's content takes the picture's height with the main widget's margins, and the width
    /// of the picture beside the inspector, as far as the display allows; the scroll bars follow.
    void resizeWindowToPicture(UIA::WindowBase& window, ControllerWidget& picture, int ownHeight);
    void buildInspector();
    /// The model's signals that the main widget follows, for the selected model only.
    void followModel(Model* model);
    /// "isHighlighted" of the transport switch and its label.
    void setTransportHighlight(bool on);
    std::shared_ptr<tSimplePagePanel> getPagePanel(unsigned int pageSet) const;
    /// Whether `list` is the template list (else it is taken for a page list).
    bool isTemplateList(const tListRef& list) const;
    /// Shows a context menu "pContextMenu" at the mouse, 6 pixels up and left, replacing a shown one.
    void showContextMenu(const std::shared_ptr<TWL::Widget>& popup);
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
    /// The picture moves up by the vertical and left by the horizontal controller scroll bar's value.
    void onControllerScrollbarChange(int value);
    /// A renaming waits for the list to load and show its row: the next alignment may scroll it.
    void requestRenaming(const tListRef& list, unsigned long row);
    /// After an alignment: the waiting renaming starts on its row once the list scrolls no more; a row
    /// the list does not show by then is not renamed.
    void startRequestedRenaming();
    /// The picture's size in the area: the room the bars leave, never less than the picture's least size.
    GP::Point pictureExtent(const ControllerWidget& picture) const;
    /// Scrolls the picture as its section opens and to the control `scrollControlIntoView` asked for.
    void showPendingControl();
    /// What the opening view of the shown section shows, in the stack's content: the heading with the
    /// first selected control along each axis where the area (`area`, its size) holds both, else the
    /// heading alone.
    GP::Rect openingBox(const ControllerWidget& picture, const GP::Point& area) const;

    /// Connects the page signals of every controller's model and lists the controllers as waiting for
    /// their pictures.
    void addPendingPictures();
    /// Makes and files the controller's picture (nothing when it has one or makes none); it no longer
    /// waits.
    std::shared_ptr<ControllerWidget> buildPictureOf(IController* controller);
    void followControllerSelection();

    std::vector<tControllerPicture> m_vecPictures;
    /// The controllers whose pictures are still to be made, in the manager's order.
    std::vector<IController*> m_vecPendingPictures;
    std::weak_ptr<ControllerWidget> m_pShownPicture;
    Model* m_pFollowedModel = nullptr;
    std::vector<boost::signals2::scoped_connection> m_vecModelConnections;
    /// The page-list signals of every controller's model.
    std::vector<boost::signals2::scoped_connection> m_vecPageConnections;
    boost::signals2::scoped_connection m_aControllerSelected;

    std::shared_ptr<TWL::Bar> m_pPagesPanelBackground;
    std::shared_ptr<TWL::Bar> m_pPagesPanelLeft;
    std::shared_ptr<TWL::Bar> m_pControllerPanel;
    std::shared_ptr<TWL::Stack> m_pControllerStack;
    std::shared_ptr<TWL::Scrollbar> m_pControllerScrollbar;
    std::shared_ptr<TWL::Scrollbar> m_pControllerHScrollbar;
    std::shared_ptr<TWL::Bar> m_pInspectorPanel;
    std::shared_ptr<TWL::Bar> m_pInspectorTabs;
    std::shared_ptr<TWL::Stack> m_pInspectorTabStack;
    std::shared_ptr<MidiAssignmentPanel> m_pAssignmentPanel;
    std::shared_ptr<TWL::Bar> m_pShowLabelsBar;
    std::shared_ptr<TWL::Switcher> m_pShowLabelsSwitch;
    std::shared_ptr<TWL::Bar> m_pAboutPanel;
    std::shared_ptr<ControllerChooser> m_pControllerChooser;
    std::shared_ptr<StatusLine> m_pStatusLine;
    std::shared_ptr<tTemplateList> m_pTemplateList;
    std::shared_ptr<TWL::Bar> m_pTemplatesBar;
    std::shared_ptr<TWL::ButtonMenu> m_pTemplateEditMenu;
    std::shared_ptr<TWL::ButtonMenu> m_pTemplateFactoryMenu;
    std::shared_ptr<TWL::Label> m_pFactoryIndicator;
    std::shared_ptr<TWL::Bar> m_pTemplateProperties;
    std::shared_ptr<TWL::Bar> m_pVeloCurveBar;
    std::shared_ptr<TWL::ButtonMenu> m_pVeloCurveMenu;
    std::shared_ptr<TWL::Bar> m_pMidiPortBar;
    std::shared_ptr<TWL::ButtonMenu> m_pMidiPortMenu;
    std::shared_ptr<TWL::Bar> m_pTransportModeBar;
    /// Kept for its highlight.
    std::shared_ptr<TWL::Label> m_pTransportModeLabel;
    std::shared_ptr<TWL::Switcher> m_pTransportSwitch;
    std::weak_ptr<TWL::Widget> m_pContextMenu;
    /// The selected model's pages-enabled notification, to every panel.
    std::vector<boost::signals2::scoped_connection> m_vecPagesEnabledConnections;
    std::vector<std::shared_ptr<TWL::Bar>> m_vecSelectionFrames;
    /// The list and row whose renaming waits for an alignment (`requestRenaming`).
    tListRef m_pRenamingList;
    unsigned long m_nRenamingRow = 0;

    std::shared_ptr<TWL::Bar> m_pOverlayBar;
    std::shared_ptr<IModalOverlay> m_pOverlay;
    boost::signals2::scoped_connection m_aOverlayClose;
    /// The window's focus widget when the overlay showed.
    std::weak_ptr<TWL::Widget> m_pFocusBeforeOverlay;
};

} // namespace VX
