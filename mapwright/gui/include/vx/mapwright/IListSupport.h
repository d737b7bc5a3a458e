#pragma once

#include "vx/mapwright/IWidgetCreator.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace VX::UIA
{
struct DragDropReceiveEventData;
}

namespace VX::TWL
{
class Bar;
class ButtonMenu;
class Scrollbar;
template <class T>
class Vector;
} // namespace VX::TWL

namespace VX
{

class Model;

/// The main widget's side of the template and page lists: weak references to the template list, the
/// page-set panels, the pages scroll bar and the container of the panels; the scrolling of the panels in
/// pixels; and the operations through which the list widgets call back into the main widget. It never
/// owns a widget.
class IListSupport : public IWidgetCreator
{
public:
    class ListBar;
    class tTemplateList;
    class tPageList;
    class tSimplePagePanel;

    IListSupport();
    virtual ~IListSupport();
    IListSupport(const IListSupport&) = delete;
    IListSupport& operator=(const IListSupport&) = delete;

    /// Fills one row of a page list.
    virtual void loadPage(std::weak_ptr<tPageList> list, ListBar& row, unsigned long index) = 0;
    /// Shows or hides a page-set panel and refreshes it.
    virtual void updatePageList(unsigned int pageSet, bool deferrable) = 0;
    /// Refreshes a panel's contents from the model.
    virtual void updatePageListContent(unsigned int pageSet, bool deferrable) = 0;
    /// A row of a page list was dropped between its rows.
    virtual void receiveMoveSet(UIA::DragDropReceiveEventData* event, int draggedRow,
                                std::weak_ptr<tPageList> list) = 0;
    /// Fills a panel's "Edit" menu before it opens.
    virtual void setupPageEditMenuEntries(std::weak_ptr<TWL::ButtonMenu> menu, unsigned int pageSet) = 0;
    /// Fills a panel's option menu before it opens.
    virtual void setupPageOptionalMenuEntries(std::weak_ptr<TWL::ButtonMenu> menu, unsigned int pageSet) = 0;
    /// Shows the pages scroll bar only while the panels are taller than their container; its range is
    /// their full height, its page the container's height. Run after every layout of the main widget.
    virtual void checkActivatePagesScrollbar();
    /// Moves the panels up by the scroll bar's value.
    virtual void onPagesScrollbarChange();
    /// The model that the lists show and whose current template and pages the keys move: the selected
    /// controller's; null when none is selected or it has no model.
    virtual Model* getSelectedModel() const = 0;

    /// Keeps both weakly, sets the bar's step to 16 pixels and follows its value.
    void setPagesScrollBar(const std::shared_ptr<TWL::Scrollbar>& scrollbar,
                           const std::shared_ptr<TWL::Bar>& container);
    /// The pixels that all shown page-set panels need in their container, with the container's spacing
    /// before each and after the last; 0 when the container is gone or not shown.
    std::uint64_t getFullPageListHeight() const;
    /// The page list that `list` is, by walking the panels; empty for the template list or a list that
    /// is gone.
    std::shared_ptr<tPageList> getPageListFrom(const std::weak_ptr<TWL::Vector<ListBar>>& list) const;

    /// Set by the template panel; the editing commands tell the template list from page lists by it.
    std::weak_ptr<tTemplateList> templateList;
    /// The page-set panels by page-set index.
    std::vector<std::weak_ptr<tSimplePagePanel>> pagePanels;
    std::weak_ptr<TWL::Scrollbar> pagesScrollbar;
    /// The vertical bar that holds the page-set panels.
    std::weak_ptr<TWL::Bar> pagesContainer;
};

} // namespace VX
