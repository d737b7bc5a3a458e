/*
 * Lays out one page set as a column: a header with heading and switch, the page list, and a row
 * with an edit menu and an optional menu. Its handlers pass the work to the owning IListSupport,
 * which loads rows, moves pages and fills each menu when it opens. A change of the list's height
 * realigns the panel, which works out its own height and emits its own sizeChangedSignal, so size
 * changes travel from the rows outwards. The owner is held by a plain pointer and has to outlive
 * the panel.
 */
#include "vx/mapwright/SimplePagePanel.h"

#include "ListDetail.h"

#include "vx/gp/Format.h"
#include "vx/gp/StringUtil.h"
#include "vx/mapwright/PageList.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/Switcher.h"
#include "vx/uia/DragDropManager.h"

#include <algorithm>
#include <climits>

namespace VX
{

namespace
{

std::shared_ptr<IListSupport::tPageList> sharedPageList(IListSupport::tPageList& list)
{
    // The list must already be owned by a shared pointer, as shared_from_this requires.
    return std::static_pointer_cast<IListSupport::tPageList>(list.shared_from_this());
}

} // namespace

IListSupport::tSimplePagePanel::tSimplePagePanel(IListSupport* panelOwner, const std::string& optionName,
                                                 const std::string& optionText, unsigned int set)
    : owner(panelOwner), pageSet(set)
{
    style(TWL::eAlignTopToBottom, nullptr);
    // Page set 2 gets the value "PS2".
    setAttribute("pageSet", GP::format("PS%1%", pageSet));

    header = std::make_shared<TWL::Bar>();
    insertChild(header, "PagesHeader");
    header->style(TWL::eAlignLeftToRight, nullptr);
    heading = std::make_shared<TWL::Label>();
    header->insertChild(heading, "PagesHeading");
    heading->style("", nullptr);
    enableSwitch = std::make_shared<TWL::Switcher>();
    header->insertChild(enableSwitch, "EnablePagesButton");
    enableSwitch->style("", 0, 2, nullptr);
    enableSwitch->setCanFocus(true);
    header->setFlex(0);

    pageList = std::make_shared<tPageList>(pageSet);
    insertChild(pageList, "PageList");
    pageList->style(false, nullptr);
    // The list is as tall as its rows: it builds every row, whatever height it has before its first
    // alignment, and keeps no minimum of its own.
    pageList->setMinSize(GP::Point{});
    pageList->setLoadAll(true);
    // The list's own callbacks hold a plain pointer, because a shared one would keep the list
    // alive through itself. They make a shared pointer just for the length of a call to the owner.
    tPageList* list = pageList.get();
    IListSupport* listOwner = owner;
    pageList->activateRowDragBetweenRows(UIA::DragDropManager::eDropEffectMove,
                                         [listOwner, list](UIA::DragDropReceiveEventData* event, int row)
                                         { listOwner->receiveMoveSet(event, row, sharedPageList(*list)); });
    pageList->countFunction = [list] { return static_cast<unsigned long>(list->pageNames.size()); };
    pageList->initFunction = [](ListBar&) {};
    pageList->loadFunction = [listOwner, list](ListBar& row, unsigned long index)
    { listOwner->loadPage(sharedPageList(*list), row, index); };
    // The model is asked for at each use, so the list follows a change of the selected model
    // without being told.
    pageList->modelSource = [listOwner] { return listOwner->getSelectedModel(); };
    pageList->sizeChangedSignal.connect([this] { setAlign(); });

    pageButtons = std::make_shared<TWL::Bar>();
    insertChild(pageButtons, "PageButtons");
    pageButtons->style(TWL::eAlignLeftToRight, nullptr);
    pageButtons->styleBreathMaxAndLengthByExtent();
    editMenu = std::make_shared<TWL::ButtonMenu>();
    pageButtons->insertChild(editMenu, "PageEditMenu");
    editMenu->style("Edit", "PageEditStyle");
    editMenu->setCanFocus(true);
    TWL::ButtonMenu* edit = editMenu.get();
    editMenu->connect<TWL::ButtonMenu::eSignalOpening>(
        [listOwner, edit, set]
        {
            listOwner->setupPageEditMenuEntries(
                std::static_pointer_cast<TWL::ButtonMenu>(edit->shared_from_this()), set);
        });
    // Child names use optionName as given, style names its ASCII form. "Shift" gives the children
    // "ShiftLabel" and "ShiftMenu" with the styles "ShiftLabel" and "ShiftStyle".
    const std::string asciiName = GP::StringUtil::toAscii(optionName);
    optionLabel = std::make_shared<TWL::Label>();
    optionLabel->autoResizeToText = true;
    pageButtons->insertChild(optionLabel, GP::format("%1%Label", optionName));
    optionLabel->style("Shift Mode", GP::format("%1%Label", asciiName).c_str());
    optionMenu = std::make_shared<TWL::ButtonMenu>();
    pageButtons->insertChild(optionMenu, GP::format("%1%Menu", optionName));
    optionMenu->setAutoTextFromMenu(true);
    optionMenu->setCanFocus(true);
    optionMenu->style(optionText, GP::format("%1%Style", asciiName).c_str());
    TWL::ButtonMenu* option = optionMenu.get();
    optionMenu->connect<TWL::ButtonMenu::eSignalOpening>(
        [listOwner, option, set]
        {
            listOwner->setupPageOptionalMenuEntries(
                std::static_pointer_cast<TWL::ButtonMenu>(option->shared_from_this()), set);
        });
}

IListSupport::tSimplePagePanel::~tSimplePagePanel()
{
    // The children may be held elsewhere: none may call back into a panel that is gone.
    pageList->sizeChangedSignal.reset();
    editMenu->connect<TWL::ButtonMenu::eSignalOpening>(nullptr);
    optionMenu->connect<TWL::ButtonMenu::eSignalOpening>(nullptr);
}

void IListSupport::tSimplePagePanel::onChildsAligned()
{
    onRecalculateLayout();
}

void IListSupport::tSimplePagePanel::onPagesEnabledStateChanged()
{
    // The content is updated first, so that the alignment measures the new rows.
    owner->updatePageListContent(pageSet, false);
    setAlign();
}

void IListSupport::tSimplePagePanel::onRecalculateLayout()
{
    const TWL::Margin& margin = getMargin();
    const int spacing = getSpacing();
    long long height = margin.top + margin.bottom;
    height += header->getSize().y + header->getOuterMargin().top + header->getOuterMargin().bottom;
    // Each shown part brings one spacing, the gap above it, and a hidden part brings neither
    // height nor gap. With margins of 4 and 4, a header of 20, a list of 160, buttons of 24 and a
    // spacing of 2, the height is 8 + 20 + 162 + 26 = 216; with the list hidden it is 54.
    for (const TWL::Widget* part : {static_cast<const TWL::Widget*>(pageList.get()),
                                    static_cast<const TWL::Widget*>(pageButtons.get())})
        if (DETAIL::isListPartShown(*part))
            height +=
                part->getSize().y + part->getOuterMargin().top + part->getOuterMargin().bottom + spacing;
    const int before = getSize().y;
    const int wanted = int(std::min<long long>(std::max<long long>(height, 0), INT_MAX));
    // This runs after each alignment, and setting a size may align again: stopping at an equal
    // height lets that come to rest.
    if (wanted == before)
        return;
    setSize(GP::Point{getSize().x, wanted});
    // Listeners hear of a height that really changed, not of one that setSize did not take on.
    if (getSize().y != before)
        sizeChangedSignal.emit();
}

} // namespace VX
