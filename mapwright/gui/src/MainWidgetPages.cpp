#include "vx/mapwright/MainWidget.h"

#include "vx/mapwright/Model.h"
#include "vx/mapwright/PageList.h"
#include "vx/mapwright/SimplePagePanel.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/TextEdit.h"

namespace VX
{

// The page area: one page-set panel per set the selected model supports, in "PagesContainer" of the
// pages tab ("PagesPanelLeft"). The rows show the pages of the current template and select them; the
// panels' menus stay hidden until their entries exist.

void MainWidget::rebuildPagePanels(Model* model)
{
    const std::shared_ptr<TWL::Bar> container = pagesContainer.lock();
    if (!container)
        return;
    for (const std::weak_ptr<tSimplePagePanel>& weak : pagePanels)
        if (const std::shared_ptr<tSimplePagePanel> panel = weak.lock())
            container->eraseChild(panel);
    pagePanels.clear();
    if (model == nullptr)
        return;
    for (unsigned int set = 0; set < model->getNumberOfPageSets(); ++set)
    {
        const auto type = IPagesSupport::eSetType(set);
        auto panel = std::make_shared<tSimplePagePanel>(this, "ShiftMode", "", set);
        container->insertChild(panel, "PageSetPanel");
        panel->heading->setText(model->getDefaultPageClassName(type) + "s");
        panel->pageButtons->setActive(false);
        panel->enableSwitch->setActive(model->isPageEnabledStateEditable(type));
        panel->enableSwitch->connect<0>(
            [this, set](int value)
            {
                if (Model* selected = getSelectedModel())
                    selected->setPagesOfTypeEnabled(IPagesSupport::eSetType(set), value != 0);
            });
        panel->sizeChangedSignal.connect([this] { checkActivatePagesScrollbar(); });
        panel->pageList->wheelSignal.connect([this](UIA::MouseWheelEventData* wheel) { onWheel(wheel); });
        pagePanels.push_back(panel);
        updatePageList(set, false);
    }
}

std::shared_ptr<IListSupport::tSimplePagePanel> MainWidget::getPagePanel(unsigned int pageSet) const
{
    return pageSet < pagePanels.size() ? pagePanels[pageSet].lock() : nullptr;
}

void MainWidget::updatePageList(unsigned int pageSet, bool deferrable)
{
    const std::shared_ptr<tSimplePagePanel> panel = getPagePanel(pageSet);
    const Model* model = getSelectedModel();
    if (!panel || model == nullptr)
        return;
    const auto type = IPagesSupport::eSetType(pageSet);
    // A set that can be switched on stays shown with its switch; one that cannot is shown while on.
    const bool shown = model->arePagesOfTypeSupported(type) &&
                       (model->isPageEnabledStateEditable(type) || model->getPagesOfTypeEnabled(type));
    panel->setActive(shown);
    updatePageListContent(pageSet, deferrable);
}

void MainWidget::updatePageListContent(unsigned int pageSet, bool /*deferrable*/)
{
    const std::shared_ptr<tSimplePagePanel> panel = getPagePanel(pageSet);
    const Model* model = getSelectedModel();
    if (!panel || model == nullptr)
        return;
    const auto type = IPagesSupport::eSetType(pageSet);
    const bool enabled = model->getPagesOfTypeEnabled(type);
    panel->enableSwitch->setValue(enabled ? 1 : 0, false);
    std::vector<std::string> names;
    if (enabled)
        model->getAllPageNames(pageSet, names);
    panel->pageList->pageNames = std::move(names);
    panel->pageList->selectedPage = std::uint32_t(model->getSelectedPageIndex(pageSet));
    panel->pageList->setActive(enabled);
    panel->pageList->setAlign();
    panel->setAlign();
}

void MainWidget::loadPage(std::weak_ptr<tPageList> list, ListBar& row, unsigned long index)
{
    const std::shared_ptr<tPageList> pages = list.lock();
    if (!pages || index >= pages->pageNames.size())
        return;
    const unsigned int set = pages->pageSet;
    row.leftLabel->setText(std::to_string(index + 1));
    row.rightEdit->setText(pages->pageNames[index], false);
    row.setSelected(index == pages->selectedPage);
    row.selectSignal.reset();
    row.selectSignal.connect(
        [this, set, index]
        {
            if (Model* model = getSelectedModel())
                model->selectPage(set, index);
        });
    row.nameChangedSignal.reset();
    row.nameChangedSignal.connect(
        [this, set, index](const std::string& name)
        {
            if (Model* model = getSelectedModel())
                model->setPageName(set, unsigned(index), name);
        });
    row.wheelSignal.reset();
    row.wheelSignal.connect([this](UIA::MouseWheelEventData* wheel) { onWheel(wheel); });
}

// Moving pages by dragging and the panels' menus belong to the page panel's editing, which builds on
// this area; until then a drop moves nothing and the menus (hidden) get no entries.

void MainWidget::receiveMoveSet(UIA::DragDropReceiveEventData*, int, std::weak_ptr<tPageList>) {}

void MainWidget::setupPageEditMenuEntries(std::weak_ptr<TWL::ButtonMenu>, unsigned int) {}

void MainWidget::setupPageOptionalMenuEntries(std::weak_ptr<TWL::ButtonMenu>, unsigned int) {}

} // namespace VX
