/*
 * Builds the inspector's page panels, fills them from the selected model and turns clicks, menu
 * items and drops into calls on that model. setupPagePanel has to run first, as it creates the
 * panels that the updates look up by set number. An update then goes from updatePagesPanels
 * through updatePageList, which shows or hides a panel, to updatePageListContent, which stores
 * names and selection in the list and brings the menus, the assignment panel and the picture into
 * line. loadPage draws a row from what that step stored in the list. The switch and row handlers
 * look up the selected model again when they fire, as the selection may have changed since they
 * were connected.
 */
#include "vx/mapwright/MainWidget.h"

#include "vx/gp/Format.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/IGuiPageSupport.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PageList.h"
#include "vx/mapwright/SimplePagePanel.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/PopupMenu.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Stack.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/DragDropManager.h"

#include <algorithm>
#include <climits>

namespace VX
{

// The "Pages" tab: one panel per page set (0 to 3) of the current template of the selected model. A panel
// shows while the model supports its set, its list while the set is switched on. Templates with shift
// pages ('MpSm') show the shift-mode menu instead of the "Edit" menu and keep their pages in place.

namespace
{

// A set's number is both its index in pagePanels and, through setType, its eSetType value, so the
// creation order in setupPagePanel has to keep matching that enum.
constexpr unsigned s_nPageSets = 4;

// The cast checks no range. Methods that are handed a set number look up its panel first, and
// getPagePanel gives null for a number out of range, so such a number does not get this far.
IPagesSupport::eSetType setType(unsigned int pageSet)
{
    return static_cast<IPagesSupport::eSetType>(pageSet);
}

// Asks the model on each call, because the answer belongs to the current template and can change
// with it.
bool hasShiftPages(const Model& model)
{
    return model.queryTemplatePropertySupport(HWL2::kMapPropShiftMode, true);
}

/// Rows can be dragged and show the editing selection.
bool isReorderingAllowed(const Model& model, unsigned int pageSet)
{
    return !hasShiftPages(model) && model.arePagesOfTypeSupported(setType(pageSet));
}

// Leaves a widget alone that is already in the wanted state. The updates also run from a panel's
// size signal, so repeated calls with the same state are to be expected.
void setActiveIfChanged(TWL::Widget& widget, bool active)
{
    if (widget.isActive() != active)
        widget.setActive(active);
}

} // namespace

// Lays out a row with the column of panels at the left and their shared scroll bar beside it.
void MainWidget::setupPagePanel()
{
    m_pPagesPanelBackground = std::make_shared<TWL::Bar>();
    m_pInspectorTabStack->insertChild(m_pPagesPanelBackground, "PagesPanelBackground")
        .style(TWL::eAlignLeftToRight, nullptr);
    m_pPagesPanelLeft = std::make_shared<TWL::Bar>();
    m_pPagesPanelBackground->insertChild(m_pPagesPanelLeft, "PagesPanelLeft")
        .style(TWL::eAlignTopToBottom, nullptr);
    // Without this a second setup would append its panels behind the old ones, and index and set
    // number would no longer agree.
    pagePanels.clear();
    for (unsigned int set = 0; set < s_nPageSets; ++set)
    {
        auto panel = std::make_shared<tSimplePagePanel>(this, "ShiftMode", "Gate", set);
        m_pPagesPanelLeft->insertChild(panel, "PagesPanel");
        panel->style(TWL::eAlignTopToBottom, nullptr);
        // Panels start hidden; updatePageList activates those whose set the model supports.
        panel->setActive(false);
        pagePanels.push_back(panel);
        // Drops what was connected to the list's wheel signal before, so that a turn over a list
        // reaches the main widget's onWheel only.
        panel->pageList->wheelSignal.reset();
        panel->pageList->wheelSignal.connect([this](UIA::MouseWheelEventData* wheel) { onWheel(wheel); });
    }
    auto scrollbar = std::make_shared<TWL::Scrollbar>();
    m_pPagesPanelBackground->insertChild(scrollbar, "ControllerScrollBar").style(false, 100, 0, nullptr);
    setPagesScrollBar(scrollbar, m_pPagesPanelLeft);
    m_pPagesPanelBackground->setFlex(m_pPagesPanelLeft);
}

// Null for a set number out of range and for a panel that no longer exists, since the vector holds
// weak references; callers have to check.
std::shared_ptr<IListSupport::tSimplePagePanel> MainWidget::getPagePanel(unsigned int pageSet) const
{
    return pageSet < pagePanels.size() ? pagePanels[pageSet].lock() : nullptr;
}

// Refreshes the panels of all sets. `deferrable` is handed down to updatePageListContent, where it
// decides whether a running selection operation keeps its editing selection.
void MainWidget::updatePagesPanels(bool deferrable)
{
    // Comes before the model is looked up, so that connections to a model selected earlier go away
    // even when none is selected now.
    m_vecPagesEnabledConnections.clear();
    Model* model = getSelectedModel();
    for (unsigned int set = 0; set < pagePanels.size(); ++set)
    {
        // Also called without a model, because that is what hides the panel.
        updatePageList(set, deferrable);
        const std::shared_ptr<tSimplePagePanel> panel = getPagePanel(set);
        if (model == nullptr || !panel)
            continue;
        // Any set switched on or off refreshes every panel.
        tSimplePagePanel* target = panel.get();
        // The handler holds a bare pointer to the panel, so the connection must not outlive it; it
        // stays until the next update clears the vector.
        m_vecPagesEnabledConnections.emplace_back(model->sigPagesEnabled.connect(
            [target](unsigned, bool) { target->onPagesEnabledStateChanged(); }));
    }
}

void MainWidget::updatePageList(unsigned int pageSet, bool deferrable)
{
    const std::shared_ptr<tSimplePagePanel> panel = getPagePanel(pageSet);
    const Model* model = getSelectedModel();
    if (!panel)
        return;
    // A hidden panel keeps its old content; it is filled again when a model that supports the set
    // is selected.
    if (model == nullptr || !model->arePagesOfTypeSupported(setType(pageSet)))
    {
        panel->setActive(false);
        return;
    }
    panel->setActive(true);
    // This runs on every update: without the reset the handlers would pile up, and one size change
    // would refresh the content several times.
    panel->sizeChangedSignal.reset();
    // Passing false means that a refresh after a size change puts the editing selection back to
    // the current page if the set is switched on.
    panel->sizeChangedSignal.connect([this, pageSet] { updatePageListContent(pageSet, false); });
    updatePageListContent(pageSet, deferrable);
}

void MainWidget::updatePageListContent(unsigned int pageSet, bool deferrable)
{
    const std::shared_ptr<tSimplePagePanel> panel = getPagePanel(pageSet);
    Model* model = getSelectedModel();
    if (!panel || !m_pAssignmentPanel || model == nullptr ||
        !model->arePagesOfTypeSupported(setType(pageSet)))
        return;
    const auto type = setType(pageSet);
    const bool enabled = model->getPagesOfTypeEnabled(type);
    tPageList& list = *panel->pageList;

    // Only the list goes away with a set that is off; the panel stays, as its heading and switch
    // are still needed to turn the set on.
    setActiveIfChanged(list, enabled);
    panel->heading->setEnabled(enabled);
    // The plural is made by appending an "s", so a class name "Page" gives the heading "Pages".
    panel->heading->setText(model->getDefaultPageClassName(type) + "s");
    panel->enableSwitch->setActive(model->isPageEnabledStateEditable(type));
    panel->enableSwitch->setValue(enabled ? 1 : 0, false);
    panel->enableSwitch->connect<0>(
        [this, type](int value)
        {
            if (Model* selected = getSelectedModel())
                selected->setPagesOfTypeEnabled(type, value != 0);
        });
    // The editing selection falls back to the current page alone, except during a selection
    // operation when the caller allows deferring: then the rows it has picked must survive. A set
    // that is off keeps its old selection too.
    if (enabled && !(deferrable && m_bSelectionOperationRunning))
    {
        const unsigned long current = model->getSelectedPageIndex(pageSet);
        list.editingSelection = {current};
        list.editingCursor = current;
    }
    std::vector<std::string> names;
    // One call gives both values: the names through the argument and the selected page's index as
    // the result.
    list.selectedPage = std::uint32_t(model->getAllPageNames(pageSet, names));
    list.pageNames = std::move(names);
    list.setAlign();
    // setScope takes an int, so the unsigned index is capped: 4294967295 is passed as 2147483647
    // instead of turning into -1.
    list.setScope(int(std::min<std::uint32_t>(list.selectedPage, INT_MAX)));
    for (const std::shared_ptr<TWL::Widget>& child : list.getChildren())
        child->setEnabled(enabled);
    updatePageListMenu(pageSet, false);
    m_pAssignmentPanel->updateValues();
    if (const std::shared_ptr<ControllerWidget> picture = getShownPicture())
    {
        // The shown section's labels only: the pages of a set change what the section's elements send,
        // never the elements of another section (hidden here), whose labels follow their assignments.
        picture->updateCurrentSectionLabels();
        // Only some pictures have page controls of their own; for the others the cast gives null
        // and this step is skipped.
        if (auto* pages = dynamic_cast<IGuiPageSupport*>(picture.get()))
        {
            pages->enablePageSet(pageSet, enabled);
            pages->updatePageEntries(pageSet);
            // An index at or past the end of the names gives an empty title instead of reading
            // outside the vector.
            pages->updatePageMenuTitle(pageSet, list.selectedPage < list.pageNames.size()
                                                    ? list.pageNames[list.selectedPage]
                                                    : std::string());
        }
        picture->onTemplateChanged();
    }
    panel->setAttribute("PageEnabled", enabled ? "true" : "false");
    // Four hexadecimal digits, padded with zeros, after an X: the product ID 418 (0x1A2) gives
    // "X01A2".
    panel->setAttribute("DeviceModel", GP::format("X%04X", model->getUSBProductID()));
    panel->setAlign();
    setAlign();
}

// Chooses what stands in the panel's button row. Only the set eSetPages can show the shift-mode
// menu; for the other sets it is always switched off.
void MainWidget::updatePageListMenu(unsigned int pageSet, bool /*unused*/)
{
    const std::shared_ptr<tSimplePagePanel> panel = getPagePanel(pageSet);
    const Model* model = getSelectedModel();
    if (!panel || model == nullptr)
        return;
    const auto type = setType(pageSet);
    const bool editable = model->isPageCountEditable(type);
    const bool enabled = model->getPagesOfTypeEnabled(type);
    // With a maximum of one page there is nothing to add or delete, so the "Edit" menu would have
    // no use even where the count is editable.
    const bool countEdit = model->getMaximumPageCount(type) > 1u && editable;
    const bool shift = hasShiftPages(*model);
    if (pageSet == IPagesSupport::eSetPages)
    {
        // With shift pages the row shows even while the set is off, because it carries the
        // shift-mode menu; otherwise it needs an enabled set with an editable count.
        setActiveIfChanged(*panel->pageButtons, shift || (enabled && countEdit));
        setActiveIfChanged(*panel->editMenu, !shift && countEdit);
        setActiveIfChanged(*panel->optionLabel, shift);
        setActiveIfChanged(*panel->optionMenu, shift);
        if (shift)
        {
            panel->optionLabel->setText("Shift Mode");
            const unsigned value = model->getTemplateIntegerProperty(HWL2::kMapPropShiftMode, 0);
            panel->optionMenu->setText(getShiftModeCaption(value));
        }
        panel->pageButtons->setAlign();
        return;
    }
    const bool shown = enabled && countEdit;
    setActiveIfChanged(*panel->pageButtons, shown);
    setActiveIfChanged(*panel->editMenu, shown);
    setActiveIfChanged(*panel->optionLabel, false);
    setActiveIfChanged(*panel->optionMenu, false);
    if (shown)
        panel->pageButtons->setAlign();
}

// Fills one row for the page `index` and connects its signals. A row can be loaded again for
// another page, so each signal is reset first; otherwise the handler with the earlier index would
// fire as well.
void MainWidget::loadPage(std::weak_ptr<tPageList> list, ListBar& row, unsigned long index)
{
    const std::shared_ptr<tPageList> pages = list.lock();
    Model* model = getSelectedModel();
    if (!pages || model == nullptr)
        return;
    const unsigned int set = pages->pageSet;
    // Compares with the index stored in the list, not with the model, so the list has to be
    // refreshed before its rows are loaded.
    const bool isCurrent = index == pages->selectedPage;
    row.setSelected(isCurrent);
    row.leftLabel->setSelected(isCurrent);
    row.rightEdit->setSelected(isCurrent);
    const bool reorder = isReorderingAllowed(*model, set);
    // Groups are lettered and other pages numbered from one: index 2 shows "C" in the groups and
    // "3" elsewhere.
    if (set == IPagesSupport::eSetGroups)
        row.leftLabel->setText(std::string(1, char('A' + index)));
    else
        row.leftLabel->setText(GP::format("%1%", index + 1));
    row.rightEdit->setText(index < pages->pageNames.size() ? pages->pageNames[index] : std::string(), false);
    // The current page is already drawn as selected, so only the other rows of the editing
    // selection get the mark, and none where reordering is not allowed.
    const bool editing = reorder && !isCurrent && pages->editingSelection.count(index) != 0;
    row.setAttribute("editingActive", editing ? "true" : "false");

    row.nameChangedSignal.reset();
    row.nameChangedSignal.connect(
        [this, set, index](const std::string& name)
        {
            if (Model* selected = getSelectedModel())
                selected->setPageName(set, unsigned(std::min<unsigned long>(index, UINT_MAX)), name);
        });
    row.selectSignal.reset();
    row.selectSignal.connect(
        [this, set, index]
        {
            if (Model* selected = getSelectedModel())
                selected->selectPage(set, index);
        });
    // The reset stands outside the condition, so that a row loses its menu when the maximum has
    // dropped below two pages.
    row.contextMenuSignal.reset();
    // The handler captures the weak pointer, so a row does not keep its own list alive.
    if (model->getMaximumPageCount(setType(set)) >= 2u)
        row.contextMenuSignal.connect([this, list, index] { showPageContextMenu(list, index); });
    const tListRef listRef = pages;
    row.extendSignal.reset();
    row.extendSignal.connect([this, listRef, index](bool range)
                             { pageSelectionChangedByMouse(listRef, index, range); });
    row.wheelSignal.reset();
    row.wheelSignal.connect([this](UIA::MouseWheelEventData* wheel) { onWheel(wheel); });

    tPageList* rows = pages.get();
    // Whether the row can be dragged is settled at loading time; after a change of template the
    // row has to be loaded again to follow it. The drag function holds a bare pointer and relies
    // on the list outliving its rows.
    row.setDragSourceFunction([reorder](const GP::Point&) { return reorder; },
                              [rows, index](UIA::MouseEventData*) {
                                  rows->startRowDrag(UIA::DragDropManager::eDropEffectMove,
                                                     int(std::min<unsigned long>(index, INT_MAX)));
                              });
}

// --- menus ---

void MainWidget::setupPageEditMenuEntries(std::weak_ptr<TWL::ButtonMenu> menu, unsigned int pageSet)
{
    if (const std::shared_ptr<TWL::ButtonMenu> button = menu.lock())
        fillPageMenuEntries(button->getMenuBar(), pageSet);
}

// Serves both the "Edit" button and the context menu of the rows, so the two offer the same
// entries. Which entries are enabled reflects the moment of filling, and the menu has to be filled
// again once pages or clipboard change.
void MainWidget::fillPageMenuEntries(const std::shared_ptr<TWL::MenuBar>& menu, unsigned int pageSet)
{
    ControllerManager* manager = ControllerManager::getExistingInstance();
    IController* controller = manager != nullptr ? manager->getSelectedController() : nullptr;
    const Model* model = getSelectedModel();
    const std::shared_ptr<tSimplePagePanel> panel = getPagePanel(pageSet);
    if (controller == nullptr || model == nullptr || !panel || !menu)
        return;
    menu->clear();
    const unsigned long count = panel->pageList->pageNames.size();
    const unsigned long maximum = model->getMaximumPageCount(setType(pageSet));
    const tListRef list = panel->pageList;
    menu->addItem("New", [this, pageSet, count] { addPage(pageSet, count); }).enabled = count < maximum;
    menu->addItem("Duplicate", [this, list] { duplicateSelection(list); }).enabled = count < maximum;
    menu->addSeparator();
    menu->addItem("Copy", [this, list, controller] { copySelection(list, controller); });
    // Needs a clipboard that fits this set and room for at least one more page: with 8 pages of at
    // most 8 it is disabled.
    menu->addItem("Paste", [this, list, controller] { pasteSelection(list, controller); }).enabled =
        model->isPageSetInClipboard(pageSet) && count < maximum;
    // One page has to remain: of 4 pages, 3 selected ones can be deleted, but not all 4, and a
    // single page never.
    menu->addItem("Delete", [this, list] { deleteSelection(list); }).enabled =
        count >= 2 && panel->pageList->editingSelection.size() < count;
}

// The clicked row's index is not used: the entries work on the list and its editing selection.
void MainWidget::showPageContextMenu(std::weak_ptr<tPageList> list, unsigned long /*index*/)
{
    const std::shared_ptr<tPageList> pages = list.lock();
    const Model* model = getSelectedModel();
    if (!pages || model == nullptr)
        return;
    const auto type = setType(pages->pageSet);
    // Needed here because loadPage connects the menu by the maximum page count alone, without
    // asking whether the count is editable.
    if (!model->isPageCountEditable(type) || !model->arePagesOfTypeSupported(type))
        return;
    auto popup = std::make_shared<TWL::PopupMenu>();
    popup->style("TemplateEditStyle");
    fillPageMenuEntries(popup->getMenuBar(), pages->pageSet);
    showContextMenu(popup);
    pages->setAlign();
}

// `position` only helps to form the new page's name; the model is not told a place for it.
void MainWidget::addPage(unsigned int pageSet, unsigned long position)
{
    if (Model* model = getSelectedModel())
        model->addPage(pageSet, model->getNewPageName(pageSet, position));
}

// Inserts the clipboard's pages behind the last selected row and makes the inserted rows the new
// editing selection.
void MainWidget::pasteSelection(const tListRef& list, IController* /*controller*/)
{
    Model* model = getSelectedModel();
    if (model == nullptr || isTemplateList(list))
        return;
    const std::shared_ptr<tPageList> pages = getPageListFrom(list);
    if (!pages)
        return;
    const unsigned int set = pages->pageSet;
    // The number of pages before and after the insertion tells how many have arrived.
    const unsigned long before = model->getNumPages(set);
    if (!model->isPageSetInClipboard(set))
        return;
    // The selection is ordered, so its last element is the highest row: rows 1 and 3 give position
    // 4, an empty selection gives 0.
    const unsigned long position =
        pages->editingSelection.empty() ? 0 : *pages->editingSelection.rbegin() + 1;
    model->insertPageSelectionFromClipboard(set, position);
    const unsigned long after = model->getNumPages(set);
    // When nothing was inserted, the editing selection stays as it was.
    if (after <= before)
        return;
    pages->editingSelection.clear();
    pages->editingCursor = tPageList::kNoCursor;
    model->selectPage(set, position);
    // Growing from 6 to 8 pages at position 4 selects rows 4 and 5 and leaves the cursor on 5.
    // This follows selectPage, so that a list refresh set off by that call cannot drop the new
    // rows again.
    for (unsigned long row = position; row < position + (after - before); ++row)
    {
        pages->editingSelection.insert(row);
        pages->editingCursor = row;
    }
    pages->setAlign();
}

// Offers the shift modes 0 and 1. For any other set, or a template without shift pages, the menu
// is left untouched.
void MainWidget::setupPageOptionalMenuEntries(std::weak_ptr<TWL::ButtonMenu> menu, unsigned int pageSet)
{
    const std::shared_ptr<TWL::ButtonMenu> button = menu.lock();
    const Model* model = getSelectedModel();
    if (!button || pageSet != IPagesSupport::eSetPages || model == nullptr || !hasShiftPages(*model))
        return;
    const std::shared_ptr<TWL::MenuBar>& bar = button->getMenuBar();
    bar->clear();
    for (unsigned value = 0; value < 2; ++value)
        bar->addItem(getShiftModeCaption(value),
                     [this, value]
                     {
                         if (Model* selected = getSelectedModel())
                             selected->setTemplateIntegerProperty(HWL2::kMapPropShiftMode, value, 0);
                     });
}

void MainWidget::pageSelectionChangedByMouse(const tListRef& list, unsigned long index, bool range)
{
    if (const std::shared_ptr<tPageList> pages = getPageListFrom(list))
    {
        pages->changeEditingSelection(index, range);
        pages->setAlign();
    }
}

// Moves the dragged page to the row it was dropped on, then brings the list up to date.
void MainWidget::receiveMoveSet(UIA::DragDropReceiveEventData* event, int draggedRow,
                                std::weak_ptr<tPageList> list)
{
    const std::shared_ptr<tPageList> pages = list.lock();
    const int target = getDropRow(event, draggedRow, pages);
    Model* model = getSelectedModel();
    // A negative target means there is no row to drop on; the check also has to come before both
    // numbers are cast to unsigned.
    if (target < 0 || draggedRow < 0 || !pages || model == nullptr)
        return;
    const unsigned int set = pages->pageSet;
    model->movePage(set, static_cast<unsigned long>(draggedRow), static_cast<unsigned long>(target));
    std::vector<std::string> names;
    // Moving a page reorders the names and can shift the selected index, so both are read from the
    // model again.
    pages->selectedPage = std::uint32_t(model->getAllPageNames(set, names));
    pages->pageNames = std::move(names);
    pages->setAlign();
    pages->setScope(int(std::min<std::uint32_t>(pages->selectedPage, INT_MAX)));
}

void MainWidget::updateAssignmentLabels()
{
    if (const std::shared_ptr<ControllerWidget> picture = getShownPicture())
        picture->updateAssignmentLabels();
}

} // namespace VX
