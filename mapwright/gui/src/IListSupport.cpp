/*
 * Scrolls a column of page panels and finds the page list that belongs to a given list. The full
 * height of the shown panels is compared with the container's height to switch the scroll bar on
 * or off and set its range. The bar's value then moves the container's origin. Scroll bar,
 * container and panels are held weakly, so each use locks them first and copes with their absence.
 */
#include "vx/mapwright/IListSupport.h"

#include "ListDetail.h"

#include "vx/mapwright/PageList.h"
#include "vx/mapwright/SimplePagePanel.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Scrollbar.h"

#include <algorithm>
#include <climits>

namespace VX
{

namespace
{

constexpr int s_nPagesScrollStep = 16;

} // namespace

IListSupport::IListSupport() = default;

IListSupport::~IListSupport()
{
    // The scroll bar may outlive the main widget in the tree: it must not call back into it.
    if (auto scrollbar = pagesScrollbar.lock())
        scrollbar->connect<TWL::Scrollbar::eSignalValue>(nullptr);
}

void IListSupport::setPagesScrollBar(const std::shared_ptr<TWL::Scrollbar>& scrollbar,
                                     const std::shared_ptr<TWL::Bar>& container)
{
    // Stored before the null check, so passing null also drops the reference to an earlier bar.
    pagesScrollbar = scrollbar;
    pagesContainer = container;
    if (!scrollbar)
        return;
    scrollbar->setStepSize(s_nPagesScrollStep);
    scrollbar->connect<TWL::Scrollbar::eSignalValue>([this](int) { onPagesScrollbarChange(); });
}

// Spacing counts once at the top and once after each shown panel: spacing 4 with panels of 100 and
// 50 gives 4 + 104 + 54 = 162. A hidden or missing container gives 0, which also means no scroll
// bar is needed.
std::uint64_t IListSupport::getFullPageListHeight() const
{
    const auto container = pagesContainer.lock();
    if (!container || !DETAIL::isListPartShown(*container))
        return 0;
    const auto spacing = std::uint64_t(std::max(container->getSpacing(), 0));
    std::uint64_t height = spacing;
    for (const auto& weakPanel : pagePanels)
    {
        const auto panel = weakPanel.lock();
        if (!panel || !DETAIL::isListPartShown(*panel))
            continue;
        const TWL::Margin& outer = panel->getOuterMargin();
        height += std::uint64_t(std::max(panel->getSize().y + outer.top + outer.bottom, 0)) + spacing;
    }
    return height;
}

void IListSupport::checkActivatePagesScrollbar()
{
    const auto scrollbar = pagesScrollbar.lock();
    const auto container = pagesContainer.lock();
    if (!scrollbar || !container)
        return;
    const std::uint64_t full = getFullPageListHeight();
    const int visible = std::max(container->getSize().y, 0);
    const bool needed = std::uint64_t(visible) < full;
    if (scrollbar->isActive() != needed)
        scrollbar->setActive(needed);
    // The height is summed in 64 bits and capped here, because the range takes an int.
    scrollbar->setRange(int(std::min<std::uint64_t>(full, INT_MAX)), visible);
    // With everything fitting, an offset left from earlier scrolling would keep the top panels out
    // of view.
    if (!needed)
        container->setOrigin(GP::Point{0, 0});
}

void IListSupport::onPagesScrollbarChange()
{
    const auto scrollbar = pagesScrollbar.lock();
    const auto container = pagesContainer.lock();
    if (!scrollbar || !container)
        return;
    // The content moves against the bar: value 32 puts the origin at y -32.
    container->setOrigin(GP::Point{0, -scrollbar->getValue()});
}

std::shared_ptr<IListSupport::tPageList>
IListSupport::getPageListFrom(const std::weak_ptr<TWL::Vector<ListBar>>& list) const
{
    const auto wanted = list.lock();
    if (!wanted)
        return nullptr;
    // Compares object identity through the common base and returns the panel's own pointer, which
    // has the derived type the caller lacks. Panels that are gone or have no list are skipped.
    for (const auto& weakPanel : pagePanels)
        if (const auto panel = weakPanel.lock())
            if (panel->pageList && static_cast<TWL::Vector<ListBar>*>(panel->pageList.get()) == wanted.get())
                return panel->pageList;
    return nullptr;
}

} // namespace VX
