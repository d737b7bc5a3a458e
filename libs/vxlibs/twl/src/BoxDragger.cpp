/*
 * A layer stretched over its parent's area inside the margins, on which the user drags out a
 * rectangle. A press stores the start point and shows a small label, drags stretch that label and
 * emit rectChanging, and the release hides it and emits rectFinished. Between drags the hit test
 * leaves the mouse to any sibling below the layer at that point; during a drag the layer keeps it.
 * Rectangles are in the layer's own coordinates.
 */
#include "vx/twl/BoxDragger.h"

#include "vx/twl/Label.h"

#include <algorithm>

namespace VX::TWL
{

BoxDragger::BoxDragger() : m_pLabel(std::make_shared<Label>())
{
    insertChild(m_pLabel, "label");
    m_pLabel->setVisible(false);
    m_pLabel->setEnabled(false);
    m_pLabel->setMinSize(GP::Point{1, 1});
    m_pLabel->setNoAlign(true);
    setNoAlign(true);
    // The callback holds a bare this, so the destructor takes it out again before the members go.
    setHitTestFunction([this](const GP::Point& p) { return takeMouseButton(p); });
}

BoxDragger::~BoxDragger()
{
    setHitTestFunction(nullptr);
    rectChanging.reset();
    rectFinished.reset();
}

const std::string& BoxDragger::getClassStatic()
{
    static const std::string s_strName("BoxDragger");
    return s_strName;
}

const std::string& BoxDragger::getClass() const
{
    return getClassStatic();
}

BoxDragger& BoxDragger::style(const char* styleClass)
{
    m_pLabel->style("", styleClass);
    m_pLabel->setMinSize(GP::Point{1, 1});
    styleDefault(styleClass);
    return *this;
}

bool BoxDragger::takeMouseButton(const GP::Point& local) const
{
    // A running drag must not lose the mouse when the pointer crosses a sibling, so the siblings
    // are not asked.
    if (m_bDragging)
        return true;
    const std::shared_ptr<Widget> parent = getParent();
    if (!parent)
        return true;
    // locate() is given pane coordinates: local (5, 5) in a layer at (100, 40) becomes (105, 45).
    const GP::Point q{local.x + getPanePos().x, local.y + getPanePos().y};
    const tChildren& siblings = parent->getChildren();
    auto self = std::find_if(siblings.begin(), siblings.end(),
                             [this](const std::shared_ptr<Widget>& child) { return child.get() == this; });
    // The siblings below the layer, nearest first: a widget there takes the press.
    while (self != siblings.begin())
        if ((*--self)->locate(q))
            return false;
    return true;
}

void BoxDragger::onAlign()
{
    const std::shared_ptr<Widget> parent = getParent();
    if (!parent)
        return;
    // A 200 by 100 parent with margins of 10 on all sides gives a layer of 180 by 80.
    const Margin& margin = parent->getMargin();
    setPos(GP::Point{});
    setSize(GP::Point{parent->getSize().x - margin.left - margin.right,
                      parent->getSize().y - margin.top - margin.bottom});
}

// Clamps the pointer to the layer and sorts the corners, so a drag up or to the left still gives
// x1 <= x2 and y1 <= y2. In a 100 by 50 layer, a start at (30, 20) and a pointer at (-5, 70) give
// q (0, 50) and the rectangle 0, 20, 30, 50. The inner max keeps the upper bound from falling
// below 0, which std::clamp does not allow.
GP::Rect BoxDragger::spanTo(const GP::Point& p, const GP::Point& init) const
{
    const GP::Point q{std::clamp(p.x, 0, std::max(0, getSize().x)),
                      std::clamp(p.y, 0, std::max(0, getSize().y))};
    return GP::Rect{std::min(init.x, q.x), std::min(init.y, q.y), std::max(init.x, q.x),
                    std::max(init.y, q.y)};
}

void BoxDragger::onMouse(unsigned id, UIA::MouseEventData* data)
{
    // One drag at a time: the press point is shared by every box dragger.
    static GP::Point s_ptInit;
    switch (id)
    {
    case eMousePressed + 1:
        m_bDragging = true;
        s_ptInit = data->position;
        m_pLabel->setPos(s_ptInit);
        m_pLabel->setSize(GP::Point{1, 1});
        m_pLabel->setVisible(true);
        break;
    case eMouseDragged + 1:
    {
        if (!m_bDragging)
            break;
        const GP::Rect rect = spanTo(data->position, s_ptInit);
        m_pLabel->setPos(GP::Point{rect.x1, rect.y1});
        m_pLabel->setSize(GP::Point{rect.getWidth(), rect.getHeight()});
        rectChanging.emit(rect);
        break;
    }
    case eMouseReleased + 1:
    {
        if (!m_bDragging)
            break;
        // Cleared before the signal, so a rectFinished handler already finds the drag over.
        m_bDragging = false;
        m_pLabel->setVisible(false);
        const GP::Rect rect = spanTo(data->position, s_ptInit);
        rectFinished.emit(rect);
        break;
    }
    default:
        break;
    }
}

} // namespace VX::TWL
