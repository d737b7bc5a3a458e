#include "vx/mapwright/MainWidget.h"

#include "WidgetContentRect.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerChooser.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/IEditorApplication.h"
#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PictureStack.h"
#include "vx/mapwright/StatusLine.h"
#include "vx/mapwright/TemplateList.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Stack.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/EventData.h"

#include <algorithm>

namespace VX
{

namespace
{

/// The child name of a controller's picture: its name without spaces, then "Panel".
std::string pictureChildName(const IController& controller)
{
    std::string name = controller.getName();
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name + "Panel";
}

bool paneRectContains(const TWL::Widget& widget, const GP::Point& panePoint)
{
    return widget.isActive() && widget.getPaneRect().contains(panePoint.x, panePoint.y);
}

} // namespace

std::shared_ptr<MainWidget> MainWidget::create()
{
    auto widget = std::make_shared<MainWidget>();
    widget->build();
    return widget;
}

MainWidget::MainWidget() = default;

MainWidget::~MainWidget()
{
    // Nothing calls back into a half-destroyed main widget.
    m_aControllerSelected.disconnect();
    m_vecModelConnections.clear();
    m_vecPagesEnabledConnections.clear();
    m_vecPageConnections.clear();
    m_aOverlayClose.disconnect();
    // A picture that someone still holds no longer reaches the main widget.
    for (const tControllerPicture& entry : m_vecPictures)
    {
        entry.m_pPicture->sigSwitchToAssignmentView.reset();
        entry.m_pPicture->sigBoxSelectionIds.reset();
        entry.m_pPicture->sigBoxSelectionRefresh.reset();
        entry.m_pPicture->setMainGuiNotification(nullptr);
        entry.m_pPicture->setMessageOverlayHost({});
    }
}

void MainWidget::build()
{
    style(TWL::eAlignLeftToRight, "MainWidget");
    buildControllerArea();
    buildInspector();
    m_pAssignmentPanel = std::make_shared<MidiAssignmentPanel>();
    setAssignmentPanel(m_pAssignmentPanel);
    setFlex(m_pControllerPanel);
}

void MainWidget::buildControllerArea()
{
    m_pControllerPanel = std::make_shared<TWL::Bar>();
    insertChild(m_pControllerPanel, "ControllerPanel").style(TWL::eAlignLeftToRight, "ControllerPanel");

    // The picture's area is one stop of Tab, its section strip the next: a click on the picture takes the
    // keys from the lists too. Its keys pick and scroll to the picture's controls.
    auto stack = std::make_shared<PictureStack>();
    const std::weak_ptr<TWL::Widget> self = weak_from_this();
    stack->setKeyHandler(
        [self](unsigned id, UIA::KeyEventData* data)
        {
            const std::shared_ptr<TWL::Widget> main = self.lock();
            return main && static_cast<MainWidget&>(*main).onPictureKey(id, data);
        });
    stack->setStopHandler(
        [self](TWL::Widget& stop)
        {
            const std::shared_ptr<TWL::Widget> main = self.lock();
            if (!main)
                return;
            const GP::Point p =
                stop.getTranslatedLocalToWindow(GP::Point{-stop.getOrigin().x, -stop.getOrigin().y});
            static_cast<MainWidget&>(*main).scrollRectIntoView(
                GP::Rect{p.x, p.y, p.x + stop.getSize().x, p.y + stop.getSize().y});
        });
    m_pControllerStack = stack;
    m_pControllerPanel->insertChild(m_pControllerStack, "Controller").style("Controller");
    m_pControllerStack->setTop(-1);

    // Placed over the picture's right edge by `checkUpdateScrollbar`.
    m_pControllerScrollbar = std::make_shared<TWL::Scrollbar>();
    m_pControllerPanel->insertChild(m_pControllerScrollbar, "ControllerScrollBar")
        .style(false, 0, 0, "ControllerScrollBar");
    m_pControllerScrollbar->setNoAlign(true);
    m_pControllerScrollbar->setActive(false);
    m_pControllerScrollbar->connect<1>([this](int value) { onControllerScrollbarChange(value); });
    // Placed along the picture's bottom edge while the picture is wider than the window shows.
    m_pControllerHScrollbar = std::make_shared<TWL::Scrollbar>();
    m_pControllerPanel->insertChild(m_pControllerHScrollbar, "ControllerHScrollBar")
        .style(true, 0, 0, "ControllerHScrollBar");
    m_pControllerHScrollbar->setNoAlign(true);
    m_pControllerHScrollbar->setActive(false);
    m_pControllerHScrollbar->connect<1>([this](int value) { onControllerScrollbarChange(value); });
    m_pControllerPanel->setFlex(m_pControllerStack);

    // The labels switch lies in the picture's top right corner, placed by `checkResizeWindow`, as wide as
    // its content.
    m_pShowLabelsBar = std::make_shared<TWL::Bar>();
    m_pControllerPanel->insertChild(m_pShowLabelsBar, "ShowLabelsBar")
        .style(TWL::eAlignLeftToRight, "ShowLabelsBar")
        .styleBreathBestFitAndLengthByExtent();
    m_pShowLabelsBar->setNoAlign(true);
    m_pShowLabelsSwitch = std::make_shared<TWL::Switcher>();
    m_pShowLabelsSwitch->autoResizeToText = true;
    m_pShowLabelsBar->insertChild(m_pShowLabelsSwitch, "ShowLabelsSwitch")
        .style("Show all labels", 0, 2, "ShowLabelsSwitch");
    m_pShowLabelsSwitch->connect<0>([this](int value) { onShowLabelsSwitched(value); });
    m_pShowLabelsSwitch->setCanFocus(true);
    m_pShowLabelsSwitch->setActive(false);
    m_pShowLabelsSwitch->setEnabled(false);
}

void MainWidget::buildInspector()
{
    m_pInspectorPanel = std::make_shared<TWL::Bar>();
    insertChild(m_pInspectorPanel, "InspectorPanel").style(TWL::eAlignTopToBottom, "InspectorPanel");

    // Every controller can be chosen here, connected or not.
    m_pControllerChooser = ControllerChooser::create();
    m_pInspectorPanel->insertChild(m_pControllerChooser, "ControllerChooserBar");

    m_pInspectorTabs = std::make_shared<TWL::Bar>();
    m_pInspectorPanel->insertChild(m_pInspectorTabs, "InspectorTabs")
        .style(TWL::eAlignLeftToRight, "InspectorTabs");
    const char* const tabButtons[][2] = {
        {"TemplatesTabButton", "Templates"}, {"PagesTabButton", "Pages"}, {"AssignTabButton", "Assign"}};
    for (int index = 0; index < 3; ++index)
    {
        auto button = std::make_shared<TWL::Button>();
        m_pInspectorTabs->insertChild(button, tabButtons[index][0])
            .style(tabButtons[index][1], "InspectorTab");
        // Reached by Tab; Return shows the tab as a click does.
        button->setCanFocus(true);
        button->keyAction = 1;
        button->connect<TWL::Button::eSignalClick>([this, index](const TWL::Button::tSignalData*)
                                                   { selectInspectorTab(index, m_pInspectorTabs); });
    }

    m_pInspectorTabStack = std::make_shared<TWL::Stack>();
    m_pInspectorPanel->insertChild(m_pInspectorTabStack, "InspectorTabStack").style("InspectorTabStack");
    // The tabs in the order of their buttons; the assignment panel comes last (`setAssignmentPanel`).
    setupTemplatePanel();
    setupPagePanel();
    m_pInspectorPanel->setFlex(m_pInspectorTabStack);

    m_pAboutPanel = std::make_shared<TWL::Bar>();
    m_pInspectorPanel->insertChild(m_pAboutPanel, "AboutPanel").style(TWL::eAlignLeftToRight, "AboutPanel");
    // The panel centres its label, which is as large as its text.
    auto about = std::make_shared<TWL::Label>();
    about->autoResizeToText = true;
    m_pAboutPanel->insertChild(about, "AboutLabel").style("Mapwright", "AboutLabel");

    // What the editor is doing: the application fills it.
    m_pStatusLine = std::make_shared<StatusLine>();
    m_pInspectorPanel->insertChild(m_pStatusLine, "StatusLine");

    selectInspectorTab(eTabTemplates, m_pInspectorTabs);
}

// --- controllers and their pictures ---

void MainWidget::setupControllerWidgets()
{
    addPendingPictures();
    while (buildPendingPicture())
    {
    }
    followControllerSelection();
}

void MainWidget::setupControllerWidgetsOnDemand()
{
    addPendingPictures();
    followControllerSelection();
}

void MainWidget::addPendingPictures()
{
    ControllerManager* manager = ControllerManager::getInstance();
    for (unsigned index = 0; index < manager->getNumControllers(); ++index)
    {
        IController* controller = manager->getControllerAtIndex(int(index));
        if (controller == nullptr || getPictureOf(controller) ||
            std::find(m_vecPendingPictures.begin(), m_vecPendingPictures.end(), controller) !=
                m_vecPendingPictures.end())
            continue;
        if (Model* model = controller->getModel())
        {
            // Of every model, with a picture or not: the panels refresh only for the selected one.
            auto refresh = [this, model](unsigned set, bool deferrable)
            {
                if (model == getSelectedModel())
                    updatePageListContent(set, deferrable);
            };
            m_vecPageConnections.emplace_back(model->sigPageListChanged.connect(refresh));
            m_vecPageConnections.emplace_back(model->sigPagesChanged.connect(refresh));
        }
        m_vecPendingPictures.push_back(controller);
    }
}

bool MainWidget::buildPendingPicture()
{
    if (m_vecPendingPictures.empty())
        return false;
    buildPictureOf(m_vecPendingPictures.front());
    return true;
}

std::shared_ptr<ControllerWidget> MainWidget::buildPictureOf(IController* controller)
{
    const auto pending = std::find(m_vecPendingPictures.begin(), m_vecPendingPictures.end(), controller);
    if (pending == m_vecPendingPictures.end())
        return getPictureOf(controller);
    m_vecPendingPictures.erase(pending);
    std::shared_ptr<ControllerWidget> picture = controller->createGUI();
    if (!picture)
        return nullptr;
    m_pControllerStack->insertChild(picture, pictureChildName(*controller));
    picture->sigSwitchToAssignmentView.connect([this] { switchToAssignmentView(); });
    picture->sigBoxSelectionIds.connect([this](const std::vector<std::string>& ids)
                                        { setAssignmentSelection(ids); });
    picture->sigBoxSelectionRefresh.connect([this] { updateSelection(0); });
    // The elements move as the picture lays them out: their frames follow.
    picture->setMainGuiNotification([this] { realignSelectionFrames(); });
    // Its notices show over the whole window, centred on it, not over the part of the picture in view.
    picture->setMessageOverlayHost(
        {[this](const std::shared_ptr<IModalOverlay>& overlay) { showErrorMessage(overlay); },
         [this](const std::shared_ptr<IModalOverlay>& overlay) { closeErrorMessage(overlay); },
         [this](const std::shared_ptr<IModalOverlay>& overlay) { return overlay && overlay == m_pOverlay; }});
    m_vecPictures.push_back(tControllerPicture{controller, picture});
    return picture;
}

void MainWidget::followControllerSelection()
{
    ControllerManager* manager = ControllerManager::getInstance();
    m_aControllerSelected = manager->sigControllerSelected.connect([this](IController* controller)
                                                                   { onControllerSelected(controller); });
    onControllerSelected(manager->getSelectedController());
}

std::shared_ptr<ControllerWidget> MainWidget::getPictureOf(const IController* controller) const
{
    for (const tControllerPicture& entry : m_vecPictures)
        if (entry.m_pController == controller)
            return entry.m_pPicture;
    return nullptr;
}

std::shared_ptr<ControllerWidget> MainWidget::getShownPicture() const
{
    return m_pShownPicture.lock();
}

void MainWidget::onControllerSelected(IController* controller)
{
    std::shared_ptr<ControllerWidget> picture = buildPictureOf(controller);
    m_pShownPicture = picture;
    if (picture)
        m_pControllerStack->setTop(picture);
    else
        m_pControllerStack->setTop(-1);
    m_bResizePending = true;
    m_pControllerScrollbar->setValue(0, false);
    m_pControllerHScrollbar->setValue(0, false);
    onControllerScrollbarChange(0);
    checkUpdateScrollbar();
    // The picture may come up on any of its sections (a deck on its far side).
    scrollSectionOpeningIntoView();
    followModel(controller != nullptr ? controller->getModel() : nullptr);
    templateChanged(false);
    checkTemplateAndPageSupport();
    checkFactoryContentSupport();
    setAlign();
}

void MainWidget::followModel(Model* model)
{
    if (model == m_pFollowedModel)
        return;
    m_vecModelConnections.clear();
    m_pFollowedModel = model;
    m_vecPagesEnabledConnections.clear();
    if (model == nullptr)
        return;
    m_vecModelConnections.emplace_back(model->sigSelectionChanged.connect([this] { updateSelection(0); }));
    m_vecModelConnections.emplace_back(model->sigDeviceSectionChanged.connect(
        [this](unsigned section)
        {
            // The picture follows the model, whoever switched it (the picture's strip, the hardware).
            if (const std::shared_ptr<ControllerWidget> picture = getShownPicture())
                picture->showDeviceSection(section);
            updatePagesPanels(false);
            checkTemplateAndPageSupport();
            updateSelection(0);
            updateAssignmentLabels();
            scrollSectionOpeningIntoView();
        }));
    m_vecModelConnections.emplace_back(
        model->sigTemplateChanged.connect([this](bool deferrable) { templateChanged(deferrable); }));
    m_vecModelConnections.emplace_back(
        model->sigTemplateListChanged.connect([this] { numTemplatesChanged(); }));
    m_vecModelConnections.emplace_back(
        model->sigPageChanged.connect([this](unsigned set) { updatePageListContent(set, false); }));
    // A value change refreshes the inspector's label, a change of which edits apply rebuilds them. Either
    // may change what a control's label reads ("CC 119" after its number), so the picture's labels are
    // renewed before the next paint.
    m_vecModelConnections.emplace_back(model->sigSelectionUpdate.connect(
        [this](SelectionChangeNotifier::eUpdateScope scope)
        {
            if (scope == SelectionChangeNotifier::eUpdateScopeValue)
                m_pAssignmentPanel->showLabel();
            else
                m_pAssignmentPanel->updateValues();
            updateAssignmentLabels();
        }));
}

// --- selection on the picture ---

namespace
{

bool encloses(const GP::Rect& outer, const GP::Rect& inner)
{
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

/// Where the frame of `id` goes: behind the control's nearest ancestor on the picture's layer for it that
/// holds the whole frame. Behind every panel of the layer, an opaque row or panel between the layer and
/// the control would hide the frame; closer to the control than that, its parent would cut the ring off.
std::shared_ptr<TWL::Widget> selectionFrameLayer(ControllerWidget& picture, const std::string& id, int growth)
{
    const std::shared_ptr<TWL::Widget> layer = picture.getSelectionWidgetLayerForId(id);
    const std::shared_ptr<AssignableWidgetBase> element = picture.findElementForAssignment(id);
    if (!layer || !element || !element->isChildOf(*layer))
        return layer;
    const GP::Rect rect = picture.getGuiElementRectForAssignment(id);
    const GP::Rect frame{rect.x1 - growth, rect.y1 - growth, rect.x2 + growth, rect.y2 + growth};
    for (std::shared_ptr<TWL::Widget> parent = element->getParent(); parent && parent != layer;
         parent = parent->getParent())
        if (encloses(DETAIL::contentRectInWindow(*parent), frame))
            return parent;
    return layer;
}

} // namespace

std::shared_ptr<TWL::Bar> MainWidget::takeSelectionFrame(std::size_t index)
{
    while (m_vecSelectionFrames.size() <= index)
    {
        auto frame = std::make_shared<TWL::Bar>();
        frame->style(TWL::eAlignTopToBottom, "SelectionWidget");
        frame->setNoAlign(true);
        frame->setMinSize(GP::Point{});
        frame->setVisible(false);
        m_vecSelectionFrames.push_back(frame);
    }
    return m_vecSelectionFrames[index];
}

void MainWidget::setAssignmentSelection(const std::vector<std::string>& ids)
{
    for (const std::shared_ptr<TWL::Bar>& frame : m_vecSelectionFrames)
        frame->setVisible(false);
    const std::shared_ptr<ControllerWidget> picture = getShownPicture();
    if (picture && picture->isVisible())
    {
        picture->deselectAssignment();
        std::size_t framesUsed = 0;
        for (const std::string& id : ids)
        {
            const bool autoFrame = picture->useAutoSelectionFrameForAssignment(id);
            if (!autoFrame && !picture->wantsSelectionHandling(id))
            {
                picture->selectAssignment(id);
                continue;
            }
            const std::shared_ptr<TWL::Widget> layer =
                selectionFrameLayer(*picture, id, s_nSelectionFrameGrowth);
            if (layer)
            {
                const std::shared_ptr<TWL::Bar> frame = takeSelectionFrame(framesUsed++);
                if (frame->getParent() != layer)
                    layer->insertChild(frame, "SelectionWidget");
                frame->toBack();
                frame->setAttribute("AssignmentId", id);
                placeSelectionFrame(*frame, *picture, *layer, id);
                frame->setVisible(true);
            }
            if (!autoFrame)
                picture->selectAssignment(id);
        }
    }
    onLabelVisibilityChanged();
}

void MainWidget::placeSelectionFrame(TWL::Widget& frame, const ControllerWidget& picture,
                                     const TWL::Widget& layer, const std::string& id)
{
    // The element's rectangle is in window coordinates; the frame's position counts from the layer's
    // content corner, inside its margin.
    const GP::Rect rect = picture.getGuiElementRectForAssignment(id);
    const GP::Point layerOrigin =
        layer.getTranslatedLocalToWindow(GP::Point{layer.getMargin().left, layer.getMargin().top});
    frame.setPos(GP::Point{rect.x1 - s_nSelectionFrameGrowth - layerOrigin.x,
                           rect.y1 - s_nSelectionFrameGrowth - layerOrigin.y});
    frame.setSize(GP::Point{rect.getWidth() + 2 * s_nSelectionFrameGrowth,
                            rect.getHeight() + 2 * s_nSelectionFrameGrowth});
}

void MainWidget::realignSelectionFrames()
{
    const std::shared_ptr<ControllerWidget> picture = getShownPicture();
    if (!picture)
        return;
    for (const std::shared_ptr<TWL::Bar>& frame : m_vecSelectionFrames)
    {
        const std::string* id = frame->getAttribute("AssignmentId");
        std::shared_ptr<TWL::Widget> layer = frame->getParent();
        if (!frame->isVisible() || id == nullptr || !layer ||
            (layer != picture && !layer->isChildOf(*picture)))
            continue;
        // A frame chosen before the picture was laid out may sit behind a panel that hides it (the control
        // at its unplaced corner seemed to stick out of its panel): choose again now that it is placed.
        const std::shared_ptr<TWL::Widget> wanted =
            selectionFrameLayer(*picture, *id, s_nSelectionFrameGrowth);
        if (wanted && wanted != layer)
        {
            wanted->insertChild(frame, "SelectionWidget");
            frame->toBack();
            layer = wanted;
        }
        placeSelectionFrame(*frame, *picture, *layer, *id);
    }
}

void MainWidget::onLabelVisibilityChanged()
{
    const std::shared_ptr<ControllerWidget> picture = getShownPicture();
    const bool supported = picture && picture->supportsLabelVisibility(std::string());
    m_pShowLabelsSwitch->setActive(supported);
    m_pShowLabelsSwitch->setEnabled(supported);
    if (!supported)
        return;
    const IEditorApplication* app = IEditorApplication::getInstance();
    const bool showAll = app != nullptr && app->getShowAllLabels();
    picture->setLabelVisibility(showAll);
    m_pShowLabelsSwitch->setValue(showAll ? 1 : 0, false);
    m_pShowLabelsSwitch->setSelected(showAll);
}

void MainWidget::onShowLabelsSwitched(int value)
{
    if (IEditorApplication* app = IEditorApplication::getInstance())
        app->setShowAllLabels(value);
    onLabelVisibilityChanged();
}

std::vector<std::string> MainWidget::collectSelectedIds(const Model& model)
{
    std::vector<std::string> ids;
    if (const IAssignmentSupport::tSectionSelection* selection =
            model.getSectionSelection(model.getCurrentDeviceSection()))
    {
        for (const IAssignmentSupport::tSelectionRow& row : selection->m_vecRows)
            ids.push_back(row.getName());
        // A control clicked without assignment is marked too: the picture shows what was clicked.
        if (!selection->m_strUnassignedControl.empty())
            ids.push_back(selection->m_strUnassignedControl);
    }
    return ids;
}

void MainWidget::updateSelection(int /*action*/)
{
    const Model* model = getSelectedModel();
    setAssignmentSelection(model != nullptr ? collectSelectedIds(*model) : std::vector<std::string>());
    if (m_pAssignmentPanel)
        m_pAssignmentPanel->updateValues();
}

void MainWidget::templateChanged(bool deferrable)
{
    updateTemplatePanel(deferrable);
    updatePagesPanels(deferrable);
    updateOptionalTemplateMenus();
    const std::shared_ptr<ControllerWidget> picture = getShownPicture();
    if (picture)
        picture->onTemplateChanged();
    updateSelection(0);
    if (picture)
        picture->updateAssignmentLabels();
}

// --- inspector ---

void MainWidget::switchToAssignmentView()
{
    selectInspectorTab(eTabAssign, m_pInspectorTabs);
}

void MainWidget::selectInspectorTab(int index, const std::shared_ptr<TWL::Bar>& tabs)
{
    m_pInspectorTabStack->setTop(index);
    if (!tabs)
        return;
    int position = 0;
    for (const std::shared_ptr<TWL::Widget>& button : tabs->getChildren())
        button->setSelected(position++ == index);
}

void MainWidget::setAssignmentPanel(const std::shared_ptr<TWL::Widget>& panel)
{
    if (!panel)
        return;
    const int top = m_pInspectorTabStack->getTopIndex();
    const TWL::Widget::tChildren& tabs = m_pInspectorTabStack->getChildren();
    if (tabs.size() > std::size_t(eTabAssign))
        m_pInspectorTabStack->eraseChild(tabs[eTabAssign]);
    m_pInspectorTabStack->insertChild(panel, "MidiAssignmentPanel");
    if (auto* bar = dynamic_cast<TWL::Bar*>(panel.get()))
        bar->style(TWL::eAlignTopToBottom, nullptr);
    m_pInspectorTabStack->setTop(top);
}

// --- scrolling ---

void MainWidget::onControllerScrollbarChange(int)
{
    const int x = m_pControllerHScrollbar->isActive() ? m_pControllerHScrollbar->getValue() : 0;
    const int y = m_pControllerScrollbar->isActive() ? m_pControllerScrollbar->getValue() : 0;
    m_pControllerStack->setOrigin(GP::Point{-x, -y});
    if (const std::shared_ptr<ControllerWidget> picture = getShownPicture())
        picture->followScrolledView(GP::Point{x, y});
}

void MainWidget::onWheel(UIA::MouseWheelEventData* data)
{
    // The event's position is local to the widget it reached first: the pointer in the pane decides.
    if (data == nullptr || getPane() == nullptr)
        return;
    const GP::Point pointer = getPane()->getLastPointerPosition();
    if (getShownPicture() && paneRectContains(*m_pControllerStack, pointer))
    {
        // A wheel turned sideways moves the picture sideways, where it is wider than the area.
        const std::shared_ptr<TWL::Scrollbar>& bar =
            data->axis == 0 ? m_pControllerHScrollbar : m_pControllerScrollbar;
        if (bar->isActive())
        {
            bar->onWheel(data);
            return;
        }
    }
    const std::shared_ptr<TWL::Scrollbar> scrollbar = pagesScrollbar.lock();
    if (scrollbar && scrollbar->isActive() && m_pPagesPanelBackground->isActive() &&
        paneRectContains(*m_pPagesPanelLeft, pointer))
        scrollbar->onWheel(data);
}

void MainWidget::onChildsAligned()
{
    TWL::Bar::onChildsAligned();
    checkUpdateAboutScreen();
    // The picture against the room it was given; a window that takes the picture's size decides anew.
    checkShowScrollbar(m_pControllerStack->getSize().y);
    checkResizeWindow();
    if (!m_strControlToShow.empty() || !m_aRectToShow.isEmpty() || m_bOpeningToShow)
        showPendingControl();
    checkActivatePagesScrollbar();
    startRequestedRenaming();
    if (m_pOverlay)
    {
        m_pOverlayBar->setPos(GP::Point{-getMargin().left, -getMargin().top});
        m_pOverlayBar->setSize(getSize());
        const GP::Point size = m_pOverlay->getSize();
        m_pOverlay->setPos(GP::Point{(getSize().x - size.x) / 2, (getSize().y - size.y) / 2});
    }
}

// --- messages ---

void MainWidget::showErrorMessage(const std::shared_ptr<IModalOverlay>& overlay)
{
    if (!overlay)
        return;
    closeErrorMessage();
    m_pOverlayBar = std::make_shared<TWL::Bar>();
    insertChild(m_pOverlayBar, "MainWidgetOverlayBar").style(TWL::eAlignTopToBottom, "OverlayBackground");
    m_pOverlayBar->setNoAlign(true);
    m_pOverlayBar->setMinSize(GP::Point{});
    m_pOverlayBar->toFront();
    m_pOverlay = overlay;
    if (const TWL::Pane* pane = getPane(); pane != nullptr && pane->getFocusWidget() != nullptr)
        m_pFocusBeforeOverlay = pane->getFocusWidget()->weak_from_this();
    m_pOverlayBar->insertChild(overlay, "MainWidgetOverlay");
    m_aOverlayClose = overlay->sigCloseRequested.connect([this] { closeErrorMessage(); });
    setAlign();
}

void MainWidget::closeErrorMessage()
{
    if (!m_pOverlay)
        return;
    m_aOverlayClose.disconnect();
    m_pOverlayBar->eraseChild(m_pOverlay);
    eraseChild(m_pOverlayBar);
    m_pOverlay.reset();
    m_pOverlayBar.reset();
    // The keys go back where they were: the overlay's buttons, which may have had them, are gone.
    const std::shared_ptr<TWL::Widget> before = m_pFocusBeforeOverlay.lock();
    m_pFocusBeforeOverlay.reset();
    TWL::Pane* pane = getPane();
    if (before && pane != nullptr && pane->getFocusWidget() == nullptr && before->getPane() == pane)
        pane->setFocus(*before);
    setAlign();
    setInvalid();
}

bool MainWidget::isErrorMessageShowing() const
{
    return m_pOverlay != nullptr;
}

void MainWidget::closeErrorMessage(const std::shared_ptr<IModalOverlay>& overlay)
{
    if (overlay && overlay == m_pOverlay)
        closeErrorMessage();
}

namespace
{
/// The key code of a key value (the UI layer's: modifiers above), Return (the keypad's Enter too) and
/// Escape.
constexpr std::uint32_t s_nOverlayKeyCodeMask = 0x1FFFF;
constexpr std::uint32_t s_nOverlayKeyReturn = 5;
constexpr std::uint32_t s_nOverlayKeyEscape = 1;
constexpr std::uint32_t s_nOverlayKeyTab = 3;
constexpr std::uint32_t s_nOverlayKeySpace = 0x20;
/// Shift, and the modifiers that make a key a shortcut (Command, Control, Alt).
constexpr std::uint32_t s_nOverlayShift = 0x10000000u;
constexpr std::uint32_t s_nOverlayShortcutModifiers = 0x20000000u | 0x40000000u | 0x80000000u;
} // namespace

bool MainWidget::onErrorMessageKey(std::uint32_t key, bool firstPress)
{
    if (!m_pOverlay)
        return false;
    // The overlay may go with the click: held until it returns.
    const std::shared_ptr<IModalOverlay> overlay = m_pOverlay;
    TWL::Pane* pane = getPane();
    TWL::Widget* focus = pane != nullptr ? pane->getFocusWidget() : nullptr;
    const bool focusInOverlay = focus != nullptr && focus->isChildOf(*overlay) && focus->isEnabled();
    const std::uint32_t code = key & s_nOverlayKeyCodeMask;
    const bool shortcut = (key & s_nOverlayShortcutModifiers) != 0;
    if (pane != nullptr && code == s_nOverlayKeyTab && !shortcut)
    {
        // The overlay's own stops, in the order the tree has them, around the ends.
        std::vector<TWL::Widget*> stops;
        for (TWL::Widget* stop : pane->getFocusStops())
            if (stop->isChildOf(*overlay))
                stops.push_back(stop);
        if (stops.empty())
            return true;
        const bool forward = (key & s_nOverlayShift) == 0;
        const auto at = std::find(stops.begin(), stops.end(), focus);
        std::size_t next = forward ? 0 : stops.size() - 1;
        if (at != stops.end())
        {
            const auto index = std::size_t(at - stops.begin());
            next = forward ? (index + 1) % stops.size() : (index + stops.size() - 1) % stops.size();
        }
        pane->setFocus(*stops[next]);
        pane->showFocusMark(true);
        return true;
    }
    if (focusInOverlay && !shortcut && (code == s_nOverlayKeyReturn || code == s_nOverlayKeySpace))
    {
        // The focused button or checkbox answers as it answers a click.
        const std::shared_ptr<TWL::Widget> pressed = focus->weak_from_this().lock();
        UIA::KeyDownEventData data;
        data.key = key;
        data.firstPress = firstPress;
        pressed->onKey(UIA::eEventKeyDown, &data);
        return true;
    }
    switch (code)
    {
    case s_nOverlayKeyReturn:
        overlay->pressDefaultButton();
        break;
    case s_nOverlayKeyEscape:
        overlay->pressCancelButton();
        break;
    default:
        break;
    }
    return true;
}

// --- IListSupport ---

Model* MainWidget::getSelectedModel() const
{
    const ControllerManager* manager = ControllerManager::getExistingInstance();
    const IController* controller = manager != nullptr ? manager->getSelectedController() : nullptr;
    return controller != nullptr ? controller->getModel() : nullptr;
}

} // namespace VX
