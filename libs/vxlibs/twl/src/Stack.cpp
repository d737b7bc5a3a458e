/*
 * Shows one of its children at a time. setTop() stores the index and asks for a new alignment, and
 * onAlign() then stretches that child over the area inside the margins and deactivates its
 * siblings, apart from those marked as not aligned.
 */
#include "vx/twl/Stack.h"

#include "ChildIndex.h"
#include "vx/twl/PanelDrawer.h"

#include <algorithm>

namespace VX::TWL
{

Stack::~Stack() = default;

const std::string& Stack::getClassStatic()
{
    static const std::string s_strName("Stack");
    return s_strName;
}

const std::string& Stack::getClass() const
{
    return getClassStatic();
}

Stack& Stack::style(const char* styleClass)
{
    setPaintFunction([drawer = PanelDrawer()](const Stack& stack, PaintContext& context)
                     { drawer.drawPanelItem(stack, context); });
    setInvalid(0);
    styleDefault(styleClass);
    return *this;
}

void Stack::setTop(const std::shared_ptr<Widget>& child)
{
    setTop(DETAIL::indexOfChild(*this, child));
}

void Stack::setTop(int index)
{
    if (index == m_nTop)
        return;
    m_nTop = index;
    setAlign();
}

void Stack::setSizeToTop()
{
    const tChildren& children = getChildren();
    // An index outside the children leaves the size as it is.
    if (m_nTop < 0 || std::size_t(m_nTop) >= children.size())
        return;
    const Widget& top = *children[std::size_t(m_nTop)];
    const Margin& outer = top.getOuterMargin();
    const Margin& margin = getMargin();
    // The reverse of the sum in onAlign(): a child 100 wide, outer margins of 2 and own margins of
    // 5 on both sides give 114.
    setSize(GP::Point{top.getSize().x + outer.left + outer.right + margin.left + margin.right,
                      top.getSize().y + outer.top + outer.bottom + margin.top + margin.bottom});
}

void Stack::onAlign()
{
    // A copy, so that the loop stays valid if activating or resizing a child changes the list.
    const tChildren children = getChildren();
    const Margin& margin = getMargin();
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        Widget& child = *children[i];
        if (child.isNoAlign())
            continue;
        if (int(i) != m_nTop)
        {
            child.setActive(false);
            continue;
        }
        const Margin& outer = child.getOuterMargin();
        child.setPos(GP::Point{outer.left, outer.top});
        child.setSize(GP::Point{getSize().x - margin.left - margin.right - outer.left - outer.right,
                                getSize().y - margin.top - margin.bottom - outer.top - outer.bottom});
        // Activated last, when its place and size are already set.
        child.setActive(true);
    }
}

} // namespace VX::TWL
