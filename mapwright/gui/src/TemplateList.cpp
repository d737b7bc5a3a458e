/*
 * Turns arrow keys in the template list into steps through the model's templates or moves of the
 * editing cursor, then scrolls to the row reached. The model is asked of `modelSource` on each
 * call, so a list without a source or model still answers, with no current item.
 */
#include "vx/mapwright/TemplateList.h"

#include "ListDetail.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/Scrollbar.h"

#include <algorithm>
#include <climits>

namespace VX
{

IListSupport::tTemplateList::tTemplateList() = default;

IListSupport::tTemplateList::~tTemplateList() = default;

std::uint64_t IListSupport::tTemplateList::visibleRows() const
{
    return std::uint64_t(std::max(1, getScrollbar()->getScope()));
}

std::uint64_t IListSupport::tTemplateList::getCurrentEditingItem() const
{
    const Model* model = modelSource ? modelSource() : nullptr;
    return model != nullptr ? model->getCurrentTemplateIndex() : kNoCursor;
}

bool IListSupport::tTemplateList::onKey(unsigned id, UIA::KeyEventData* data)
{
    Model* model = modelSource ? modelSource() : nullptr;
    // The functions passed here use `model` unchecked, so they may run only when the `model !=
    // nullptr` argument is true.
    switch (DETAIL::handleListArrow(
        *this, id, data, model != nullptr, [model] { return model->getCurrentTemplateIndex(); },
        [model] { return model->getNumTemplates(); },
        [model](bool up) { up ? model->selectPreviousTemplate() : model->selectNextTemplate(); },
        [model](std::uint64_t index) { model->selectTemplate(static_cast<unsigned long>(index)); },
        visibleRows()))
    {
    case DETAIL::eListArrowResult::eOtherKey:
        return Vector<ListBar>::onKey(id, data);
    case DETAIL::eListArrowResult::eStepped:
        // An index at or past the count names no row, so the list then stays where it is.
        if (model->getCurrentTemplateIndex() < model->getNumTemplates())
            setScope(int(std::min<std::uint64_t>(model->getCurrentTemplateIndex(), INT_MAX)));
        return true;
    case DETAIL::eListArrowResult::eCursorMoved:
        setScope(int(std::min<std::uint64_t>(editingCursor, INT_MAX)));
        return true;
    default:
        return true;
    }
}

void IListSupport::tTemplateList::onWheel(UIA::MouseWheelEventData* data)
{
    Vector<ListBar>::onWheel(data);
}

} // namespace VX
