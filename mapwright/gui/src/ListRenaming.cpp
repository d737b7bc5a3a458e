#include "vx/mapwright/MainWidget.h"

#include "vx/mapwright/ListBar.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PageList.h"
#include "vx/mapwright/SimplePagePanel.h"
#include "vx/mapwright/TemplateList.h"
#include "vx/twl/Stack.h"

#include <climits>

namespace VX
{

// Renaming from the menu bar: the same in-place editing of a row's name that a double click starts. The
// row is reused for other items as the list scrolls, so the editing starts only on a row the list shows
// after it has scrolled; started earlier, a scroll would put another item's name under the edit.

bool MainWidget::canRenameCurrentTemplate() const
{
    const Model* model = getSelectedModel();
    return model != nullptr && m_pTemplateList && model->getCurrentTemplateIndex() < model->getNumTemplates();
}

void MainWidget::renameCurrentTemplate()
{
    if (!canRenameCurrentTemplate())
        return;
    selectInspectorTab(eTabTemplates, m_pInspectorTabs);
    requestRenaming(m_pTemplateList, getSelectedModel()->getCurrentTemplateIndex());
}

bool MainWidget::canRenameCurrentPage(unsigned int pageSet) const
{
    const std::shared_ptr<tSimplePagePanel> panel = getPagePanel(pageSet);
    const TWL::Widget::tChildren& tabs = m_pInspectorTabs->getChildren();
    return getSelectedModel() != nullptr && panel && panel->isActive() && panel->pageList &&
           panel->pageList->selectedPage < panel->pageList->pageNames.size() &&
           tabs.size() > std::size_t(eTabPages) && tabs[eTabPages]->isEnabled();
}

void MainWidget::renameCurrentPage(unsigned int pageSet)
{
    if (!canRenameCurrentPage(pageSet))
        return;
    selectInspectorTab(eTabPages, m_pInspectorTabs);
    const std::shared_ptr<tPageList>& pages = getPagePanel(pageSet)->pageList;
    requestRenaming(pages, pages->selectedPage);
}

void MainWidget::requestRenaming(const tListRef& list, unsigned long row)
{
    const std::shared_ptr<TWL::Vector<ListBar>> rows = list.lock();
    if (!rows)
        return;
    m_pRenamingList = list;
    m_nRenamingRow = row;
    rows->setScope(int(std::min<unsigned long>(row, INT_MAX)));
    // The list loads its rows anew even when the row is in view: the tab may just have come up.
    rows->setAlign();
}

void MainWidget::startRequestedRenaming()
{
    const std::shared_ptr<TWL::Vector<ListBar>> rows = m_pRenamingList.lock();
    if (!rows || rows->getScopeRow() >= 0)
        return;
    m_pRenamingList.reset();
    auto* row =
        dynamic_cast<ListBar*>(rows->rowWidgetOf(int(std::min<unsigned long>(m_nRenamingRow, INT_MAX))));
    if (row == nullptr || !row->isActive())
        return;
    row->startEdit();
    // As after a press on a row: no row is the list's cursor, or the list's next alignment would give the
    // focus back to that row and end the renaming.
    rows->validateCurrentCursorPos();
}

} // namespace VX
