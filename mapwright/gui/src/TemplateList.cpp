#include "vx/mapwright/TemplateList.h"

#include "ListDetail.h"
#include "vx/mapwright/Model.h"

#include <algorithm>
#include <climits>

namespace VX
{

IListSupport::tTemplateList::tTemplateList() = default;

IListSupport::tTemplateList::~tTemplateList() = default;

std::uint64_t IListSupport::tTemplateList::getCurrentEditingItem() const
{
    const Model* model = modelSource ? modelSource() : nullptr;
    return model != nullptr ? model->getCurrentTemplateIndex() : kNoCursor;
}

bool IListSupport::tTemplateList::onKey(unsigned id, UIA::KeyEventData* data)
{
    const DETAIL::eListArrow arrow = DETAIL::getListArrow(id, data);
    if (arrow == DETAIL::eListArrow::eNone)
        return Vector<ListBar>::onKey(id, data);
    Model* model = modelSource ? modelSource() : nullptr;
    if (model == nullptr)
        return true;
    const bool up = arrow == DETAIL::eListArrow::eUp;
    const std::uint64_t current = model->getCurrentTemplateIndex();
    if (editingCursor == kNoCursor)
        editingCursor = current;
    if (!DETAIL::isListExtension(data))
    {
        if (up)
            model->selectPreviousTemplate();
        else
            model->selectNextTemplate();
        const std::uint64_t now = model->getCurrentTemplateIndex();
        if (now < model->getNumTemplates())
            setScope(int(std::min<std::uint64_t>(now, INT_MAX)));
        return true;
    }
    const bool moved = stepEditingCursor(up, current, model->getNumTemplates());
    setAlign();
    if (moved)
        setScope(int(std::min<std::uint64_t>(editingCursor, INT_MAX)));
    return true;
}

void IListSupport::tTemplateList::onWheel(UIA::MouseWheelEventData* data)
{
    Vector<ListBar>::onWheel(data);
}

} // namespace VX
