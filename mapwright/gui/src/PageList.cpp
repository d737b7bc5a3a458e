/*
 * Shows the pages of one page set as a list that follows the model. The model is fetched through
 * modelSource at each use and not kept between calls. Arrow keys change the page selection in the
 * model, wheel events are handed on through wheelSignal, and a press takes the focus. After an
 * alignment the list fits its height to its rows and emits sizeChangedSignal, so that a
 * surrounding layout can follow.
 */
#include "vx/mapwright/PageList.h"

#include "ListDetail.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/Scrollbar.h"

#include <algorithm>
#include <climits>

namespace VX
{

IListSupport::tPageList::tPageList(unsigned int set) : pageSet(set)
{
    setCanFocus(true);
}

IListSupport::tPageList::~tPageList() = default;

std::uint64_t IListSupport::tPageList::getCurrentEditingItem() const
{
    // An unset modelSource and one that returns null both end in kNoCursor.
    const Model* model = modelSource ? modelSource() : nullptr;
    return model != nullptr ? model->getSelectedPageIndex(pageSet) : kNoCursor;
}

bool IListSupport::tPageList::onKey(unsigned id, UIA::KeyEventData* data)
{
    Model* model = modelSource ? modelSource() : nullptr;
    const unsigned set = pageSet;
    // The refresh that follows the model's page change scrolls the page area; the list does not.
    const auto result = DETAIL::handleListArrow(
        *this, id, data, model != nullptr, [model, set] { return model->getSelectedPageIndex(set); },
        [model, set] { return model->getNumPages(set); },
        [model, set](bool up) { up ? model->selectPreviousPage(set) : model->selectNextPage(set); },
        [model, set](std::uint64_t index) { model->selectPage(set, static_cast<unsigned long>(index)); },
        std::uint64_t(std::max(1, getScrollbar()->getScope())));
    return result != DETAIL::eListArrowResult::eOtherKey || Vector<ListBar>::onKey(id, data);
}

void IListSupport::tPageList::onWheel(UIA::MouseWheelEventData* data)
{
    if (!wheelSignal.empty())
        wheelSignal.emit(data);
}

void IListSupport::tPageList::onMouse(unsigned id, UIA::MouseEventData*)
{
    switch (id)
    {
    case eMousePressed + 1:
    case eMousePressed + 2:
    case eMousePressed + 4:
        if (!isFocus())
            setFocus();
        break;
    default:
        break;
    }
}

void IListSupport::tPageList::onChildsAligned()
{
    // Without a row there is no row height to multiply, so an empty list keeps the height it had.
    const auto& rows = getWidgets()->getChildren();
    if (!rows.empty())
    {
        // The first row's height stands for all rows. With outer margins of 2 and 2, the other
        // margins 0 and 8 pages of 20, the height is 2 * 4 + 160 = 168.
        const TWL::Margin& outer = getOuterMargin();
        const TWL::Margin& rowsMargin = getWidgets()->getMargin();
        const TWL::Margin& rowsOuter = getWidgets()->getOuterMargin();
        // The list's own outer margins count twice, as the skin's sizes assume.
        const long long height = 2LL * (outer.top + outer.bottom) + rowsMargin.top + rowsMargin.bottom +
                                 rowsOuter.top + rowsOuter.bottom +
                                 static_cast<long long>(pageNames.size()) * rows.front()->getSize().y;
        const int clamped = int(std::min<long long>(std::max<long long>(height, 0), INT_MAX));
        const int before = getSize().y;
        if (clamped != before)
        {
            setSize(GP::Point{getSize().x, clamped});
            // The size is read again because setSize need not arrive at the wanted height.
            // Emitting without a real change would make listeners realign for nothing.
            if (getSize().y != before)
                sizeChangedSignal.emit();
        }
    }
    Vector<ListBar>::onChildsAligned();
}

} // namespace VX
