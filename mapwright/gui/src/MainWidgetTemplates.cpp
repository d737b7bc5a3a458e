/*
 * Builds the template list with its menus and turns what the user does there into calls on the
 * selected model. setupTemplatePanel creates the widgets and gives the list callbacks for its row
 * count and row content; loadTemplate then fills a row and ties its signals to an index. Dragged
 * rows end in receiveMoveTemplate, while files from outside pass through onDragEntered,
 * onDragWillDrop and onDragHasLeft. The update and check methods bring selection, tabs and factory
 * state back in line with the model. setupTemplatePanel must run before updateTemplatePanel and
 * checkFactoryContentSupport, which work on its widgets.
 */
#include "vx/mapwright/MainWidget.h"

#include "vx/gp/Format.h"
#include "vx/mapwright/FileTypes.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/TemplateList.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/DragDropFunctions.h"
#include "vx/twl/Label.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Stack.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/DragDropManager.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace VX
{

// The "Templates" tab: the list of the selected model's templates, the menu buttons below it, the
// factory indicator and the frame of the template property bars. Everything asks the selected model
// anew; the lists keep no copy of it.

namespace
{

constexpr const char* s_strEditingActive = "editingActive";

/// The template files of the model among the dropped files, in the order of the list.
std::vector<GP::FileName> templateFilesOf(const std::vector<GP::FileName>& files, GP::FileTypeHandle type)
{
    std::vector<GP::FileName> found;
    // A null type matches nothing; without that test, a file whose own type is null would compare
    // equal to it.
    for (const GP::FileName& file : files)
        if (type != nullptr && file.getType() == type)
            found.push_back(file);
    return found;
}

GP::FileTypeHandle templateFileTypeOf(const Model& model)
{
    return FileTypes::getFileTypeForProduct(model.getProductType());
}

} // namespace

// Creates the tab from the outside in: frame, list, menu buttons, indicator, property bars.
// Handlers stored inside a widget hold that widget weakly or not at all, so that it does not keep
// itself alive.
void MainWidget::setupTemplatePanel()
{
    m_pTemplatesBar = std::make_shared<TWL::Bar>();
    m_pInspectorTabStack->insertChild(m_pTemplatesBar, "TemplatesBar").style(TWL::eAlignTopToBottom, nullptr);

    auto panel = std::make_shared<TWL::Bar>();
    m_pTemplatesBar->insertChild(panel, "TemplatesPanel").style(TWL::eAlignTopToBottom, nullptr);

    m_pTemplateList = std::make_shared<tTemplateList>();
    panel->insertChild(m_pTemplateList, "TemplateList").style(false, nullptr);
    m_pTemplateList->modelSource = [this] { return getSelectedModel(); };
    // The list pulls its size and content through these callbacks, so a changed model needs no
    // push of data, only a new layout.
    m_pTemplateList->countFunction = [this] { return getNumTemplates(); };
    m_pTemplateList->initFunction = [](ListBar&) {};
    m_pTemplateList->loadFunction = [this](ListBar& row, unsigned long index) { loadTemplate(row, index); };
    // A weak reference, because the handlers below are stored in the list itself and a shared
    // pointer would form a cycle.
    const tListRef listRef = m_pTemplateList;
    m_pTemplateList->activateRowDragBetweenRows(UIA::DragDropManager::eDropEffectMove,
                                                [this, listRef](UIA::DragDropReceiveEventData* data, int row)
                                                { receiveMoveTemplate(data, row, listRef); });
    using tFileDrop = TWL::DETAIL::tExternalFunction<UIA::FileListClipBoardFormat>;
    m_pTemplateList->addExternalHandler(std::make_shared<tFileDrop>(
        [this, listRef](UIA::DragDropRequestEventData* request) { return onDragEntered(listRef, request); },
        [this, listRef](UIA::DragDropReceiveEventData* data, UIA::FileListClipBoardFormat& files)
        { return onDragWillDrop(listRef, data, files); },
        [this, listRef] { onDragHasLeft(listRef); }));

    auto menuPanel = std::make_shared<TWL::Bar>();
    panel->insertChild(menuPanel, "TemplatesMenuPanel").style(TWL::eAlignLeftToRight, nullptr);
    menuPanel->styleBreathMaxAndLengthByExtent();

    m_pTemplateEditMenu = std::make_shared<TWL::ButtonMenu>();
    menuPanel->insertChild(m_pTemplateEditMenu, "TemplateEditMenu");
    m_pTemplateEditMenu->style("Edit", "TemplateEditStyle");
    m_pTemplateEditMenu->setCanFocus(true);
    // Weak for the same reason as the list reference: the menu's own signal holds the handler. The
    // entries are set up on opening, so they can reflect the state of that moment.
    const std::weak_ptr<TWL::ButtonMenu> editMenu = m_pTemplateEditMenu;
    m_pTemplateEditMenu->connect<TWL::ButtonMenu::eSignalOpening>(
        [this, editMenu] { setupTemplateEditMenuEntries(editMenu); });

    m_pTemplateFactoryMenu = std::make_shared<TWL::ButtonMenu>();
    m_pTemplateFactoryMenu->autoResizeToText = true;
    menuPanel->insertChild(m_pTemplateFactoryMenu, "TemplateFactoryMenu");
    m_pTemplateFactoryMenu->style("Factory Templates", "TemplateEditStyle");
    m_pTemplateFactoryMenu->setCanFocus(true);
    const std::weak_ptr<TWL::ButtonMenu> factoryMenu = m_pTemplateFactoryMenu;
    m_pTemplateFactoryMenu->connect<TWL::ButtonMenu::eSignalOpening>(
        [this, factoryMenu] { setupTemplateFactoryMenuEntries(factoryMenu); });

    m_pFactoryIndicator = std::make_shared<TWL::Label>();
    m_pTemplatesBar->insertChild(m_pFactoryIndicator, "TemplatesFactoryIndicator");
    m_pFactoryIndicator->style("", nullptr);
    m_pFactoryIndicator->setNoAlign(true);
    m_pFactoryIndicator->setMinSize(GP::Point{16, 16});
    // Stays inactive until checkFactoryContentSupport finds added factory content.
    m_pFactoryIndicator->setActive(false);

    panel->setFlex(m_pTemplateList);
    templateList = m_pTemplateList;

    // The property bars fill this frame.
    m_pTemplateProperties = std::make_shared<TWL::Bar>();
    m_pTemplatesBar->insertChild(m_pTemplateProperties, "TemplateProperties")
        .style(TWL::eAlignTopToBottom, nullptr);
    // Must follow the creation of m_pTemplateProperties, which this call dereferences.
    setupTemplatePropertyBars();
    m_pTemplatesBar->setFlex(panel);
}

unsigned long MainWidget::getNumTemplates() const
{
    const Model* model = getSelectedModel();
    return model != nullptr ? model->getNumTemplates() : 0ul;
}

// Fills one row for the template at this index. The handlers look up the selected model when they
// fire, so they act on the model selected then and do nothing if there is none.
void MainWidget::loadTemplate(ListBar& row, unsigned long index)
{
    Model* model = getSelectedModel();
    if (model == nullptr)
        return;
    const bool isCurrent = index == model->getCurrentTemplateIndex();
    row.setSelected(isCurrent);
    row.leftLabel->setSelected(isCurrent);
    row.rightEdit->setSelected(isCurrent);
    // The current template already shows as selected, so only the other rows of the editing
    // selection get the editing mark.
    const bool editing = !isCurrent && m_pTemplateList->editingSelection.count(index) != 0;
    row.setAttribute(s_strEditingActive, editing ? "true" : "false");
    // Indexes start at 0 but the numbers shown start at 1, so index 0 reads "1".
    row.leftLabel->setText(GP::format("%1%", index + 1));
    row.rightEdit->setText(model->getTemplateName(index), false);

    // Each signal is reset before it is connected, because a row can be loaded again for another
    // index. Otherwise the old handler would also fire, and one edit could rename two templates.
    row.nameChangedSignal.reset();
    row.nameChangedSignal.connect(
        [this, index](const std::string& name)
        {
            if (Model* selected = getSelectedModel())
                selected->setTemplateName(index, name);
        });
    row.selectSignal.reset();
    row.selectSignal.connect(
        [this, index]
        {
            if (Model* selected = getSelectedModel())
                selected->selectTemplate(index);
        });
    row.contextMenuSignal.reset();
    row.contextMenuSignal.connect([this, index] { showTemplateContextMenu(index); });
    row.extendSignal.reset();
    row.extendSignal.connect([this, index](bool extend) { templateSelectionChangedByMouse(index, extend); });
    row.wheelSignal.reset();
    row.wheelSignal.connect([this](UIA::MouseWheelEventData* wheel) { m_pTemplateList->onWheel(wheel); });

    // A plain pointer, so the function stored in the row does not keep the list alive.
    tTemplateList* list = m_pTemplateList.get();
    row.setDragSourceFunction([](const GP::Point&) { return true; },
                              [list, index](UIA::MouseEventData*) {
                                  // Row drags carry an int, so the index is capped at INT_MAX
                                  // before the cast instead of wrapping to a negative row.
                                  list->startRowDrag(UIA::DragDropManager::eDropEffectMove,
                                                     int(std::min<unsigned long>(index, INT_MAX)));
                              });
}

void MainWidget::templateSelectionChangedByMouse(unsigned long row, bool extend)
{
    m_pTemplateList->changeEditingSelection(row, extend);
    m_pTemplateList->setAlign();
}

// Turns the gap under the pointer into the row's index after the move, or -1 if there is nothing
// to do. It also sets the drop effect on the event.
int MainWidget::getDropRow(UIA::DragDropReceiveEventData* data, int sourceRow, const tListRef& list)
{
    const std::shared_ptr<TWL::Vector<ListBar>> vector = list.lock();
    if (!vector || data == nullptr)
        return -1;
    const int before = vector->getBeforeRow(data);
    // Taking the source row out shifts the later rows up by one. Dragging row 1 to the gap before
    // row 4 gives target 3, while dragging row 3 to the gap before row 1 gives 1.
    const int target = sourceRow < before ? before - 1 : before;
    // The gaps directly above and below the source both leave it in place: for row 2, before 2
    // gives 2, and before 3 gives 3 - 1 = 2.
    if (target == sourceRow)
    {
        data->effect = UIA::DragDropManager::eDropEffectNone;
        return -1;
    }
    data->effect = UIA::DragDropManager::eDropEffectMove;
    return target;
}

void MainWidget::receiveMoveTemplate(UIA::DragDropReceiveEventData* data, int sourceRow, const tListRef& list)
{
    const int target = getDropRow(data, sourceRow, list);
    Model* model = getSelectedModel();
    // A negative target covers a vanished list, a missing event and a move without effect; the
    // check also keeps negative numbers out of the unsigned casts below.
    if (target < 0 || sourceRow < 0 || model == nullptr)
        return;
    model->moveTemplate(static_cast<unsigned long>(sourceRow), static_cast<unsigned long>(target));
    m_pTemplateList->setAlign();
}

// Accepts a file drag only if it holds at least one template file for the selected model's product
// and the pointer maps to a gap between rows. Only then is the insertion label shown and copy
// offered as the effect.
bool MainWidget::onDragEntered(const tListRef& list, UIA::DragDropRequestEventData* request)
{
    if (!isTemplateList(list) || request == nullptr ||
        !request->containsFormat(*UIA::FileListClipBoardFormat::FormatHandle()))
        return false;
    const Model* model = getSelectedModel();
    const GP::FileTypeHandle type = model != nullptr ? templateFileTypeOf(*model) : nullptr;
    if (type == nullptr)
        return false;
    UIA::FileListClipBoardFormat files;
    if (!request->getFormat(files) || templateFilesOf(files.getValue(), type).empty())
        return false;
    const int before = m_pTemplateList->getBeforeRow(request);
    if (before == -1)
        return false;
    m_pTemplateList->showDragLabelBetweenRows(before);
    return m_pTemplateList->setDropEffect(request, UIA::DragDropManager::eDropEffectCopy);
}

// Filters the files again by the model's type, then loads them in order. A mixed drop is fine:
// files of other types are skipped, and false is returned only if the list, the type or the files
// do not fit.
bool MainWidget::onDragWillDrop(const tListRef& list, UIA::DragDropReceiveEventData* data,
                                const UIA::FileListClipBoardFormat& files)
{
    if (!isTemplateList(list))
        return false;
    Model* model = getSelectedModel();
    const GP::FileTypeHandle type = model != nullptr ? templateFileTypeOf(*model) : nullptr;
    if (type == nullptr)
        return false;
    const std::vector<GP::FileName> templates = templateFilesOf(files.getValue(), type);
    if (templates.empty())
        return false;
    // With the device disabled nothing is loaded, yet the result is still true.
    if (!model->isDeviceEnabled())
        return true;
    const int before = data != nullptr ? m_pTemplateList->getBeforeRow(data) : -1;
    // Taken before loading, so it is the append position of the old list. A drop at that position
    // or without a valid row needs no move, because new templates are expected at the end.
    const unsigned long count = model->getNumTemplates();
    const bool moveWanted = before >= 0 && static_cast<unsigned long>(before) != count;
    // The k-th file goes to the drop row + k, so that several files keep the order of the list.
    unsigned long target = before >= 0 ? static_cast<unsigned long>(before) : count;
    for (const GP::FileName& file : templates)
    {
        // The first failure ends the loop; templates loaded before it stay where they were put.
        if (!model->loadTemplate(file, true, false))
            return true;
        if (moveWanted)
        {
            // The count is read anew since each load adds a template at the end. With 5 templates
            // and a drop before row 2, the first file moves from 5 to 2 and the second from 6 to
            // 3.
            model->moveTemplate(model->getNumTemplates() - 1, target++);
            m_pTemplateList->setAlign();
        }
    }
    return true;
}

void MainWidget::onDragHasLeft(const tListRef& list)
{
    if (isTemplateList(list))
        m_pTemplateList->hideDragLabel();
}

// Resets the editing selection to the current template and scrolls to it. Any multiple selection
// made with the mouse is lost.
void MainWidget::updateTemplatePanel(bool deferrable)
{
    // A deferrable call is dropped while a selection operation runs, and nothing is queued here,
    // so a later call has to do the refresh. numTemplatesChanged passes false to get through
    // regardless.
    if (deferrable && m_bSelectionOperationRunning)
        return;
    const Model* model = getSelectedModel();
    m_pTemplateList->editingSelection.clear();
    m_pTemplateList->editingCursor = tTemplateList::kNoCursor;
    // Without a model or templates there is no current index to use, so selection and cursor stay
    // empty and only the layout is refreshed.
    if (model != nullptr && model->getNumTemplates() > 0)
    {
        const unsigned long current = model->getCurrentTemplateIndex();
        m_pTemplateList->editingSelection.insert(current);
        m_pTemplateList->editingCursor = current;
        m_pTemplateList->setAlign();
        m_pTemplateList->setScope(int(std::min<unsigned long>(current, INT_MAX)));
        return;
    }
    m_pTemplateList->setAlign();
}

void MainWidget::numTemplatesChanged()
{
    updateTemplatePanel(false);
}

void MainWidget::checkTemplateAndPageSupport()
{
    const Model* model = getSelectedModel();
    if (model == nullptr)
        return;
    const bool pages = model->arePagesOfTypeSupported(IPagesSupport::eSetPages);
    // Tab buttons are addressed by their position among the children, so their order must match
    // the tab constants. The size test covers a bar without a pages button.
    const TWL::Widget::tChildren& buttons = m_pInspectorTabs->getChildren();
    if (buttons.size() > std::size_t(eTabPages))
        buttons[eTabPages]->setEnabled(pages);
    // If the pages tab is on top when the model does not support pages, the view switches to the
    // templates tab, so the user is not left on a disabled one.
    if (!pages && m_pInspectorTabStack->getTopIndex() == eTabPages)
        selectInspectorTab(eTabTemplates, m_pInspectorTabs);
    m_pInspectorTabs->setAlign();
    checkTemplatePropertySupport();
}

void MainWidget::checkFactoryContentSupport()
{
    Model* model = getSelectedModel();
    if (model == nullptr)
        return;
    const Model::tFactoryContentStatistics statistics = model->queryFactoryContentStatistics();
    // Two separate counts are used: added content drives the indicator, installed content the
    // menu. With 0 added and 12 installed, the indicator is inactive and the menu enabled.
    m_pFactoryIndicator->setText(GP::format("%d", statistics.m_nAdded));
    m_pFactoryIndicator->setActive(statistics.m_nAdded != 0);
    m_pTemplateFactoryMenu->setEnabled(statistics.m_nInstalled != 0);
}

// Tells whether a drag callback concerns the template list. An expired reference on either side
// gives false, so two vanished lists do not count as equal.
bool MainWidget::isTemplateList(const tListRef& list) const
{
    const std::shared_ptr<TWL::Vector<ListBar>> wanted = list.lock();
    const std::shared_ptr<tTemplateList> templates = templateList.lock();
    // The derived pointer is cast to the base type first, so both sides address the same base
    // object.
    return wanted && templates && wanted.get() == static_cast<TWL::Vector<ListBar>*>(templates.get());
}

} // namespace VX
