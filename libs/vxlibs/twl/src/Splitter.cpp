/*
 * Lets the user drag the gap between two children of a Bar to resize the child before it. A press
 * runs findTarget(), which picks the neighbours and changes the bar's flex child and the target's
 * maximum size for the length of the drag. Drag events then set the target's size from the
 * pointer's distance since the press and realign the bar, and release puts the saved values back.
 * Without a Bar as parent, or without an active child on both sides, there is no target and a drag
 * does nothing.
 */
#include "vx/twl/Splitter.h"

#include "ChildIndex.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Pane.h"

#include <algorithm>

namespace VX::TWL
{

namespace
{

/// Active with active ancestors: a child the bar lays out.
bool isActiveNeighbour(const Widget& child)
{
    constexpr std::uint64_t active = Widget::eFlagActive | Widget::eFlagAncestorsActive;
    // Comparing with the whole mask asks for both flags; a test for non-zero would accept a child
    // that has just one.
    return (child.getFlags() & active) == active;
}

} // namespace

Splitter::~Splitter()
{
    pressed.reset();
    moved.reset();
    released.reset();
}

const std::string& Splitter::getClassStatic()
{
    static const std::string s_strName("Splitter");
    return s_strName;
}

const std::string& Splitter::getClass() const
{
    return getClassStatic();
}

Splitter& Splitter::style(const char* styleClass)
{
    setCanOver(true);
    setPaintFunction([](const Splitter& splitter, PaintContext& context)
                     { splitter.m_aDrawer.drawPanelItem(splitter, context); });
    setInvalid(0);
    styleDefault(styleClass);
    return *this;
}

// Takes the nearest active child on either side and skips inactive ones between. With probeOnly
// the bar stays untouched, which is enough to choose a cursor.
void Splitter::findTarget(bool probeOnly)
{
    // Cleared first, so that the early returns below leave no target behind.
    m_pTarget.reset();
    const std::shared_ptr<Bar> bar = std::dynamic_pointer_cast<Bar>(getParent());
    if (!bar)
        return;
    const int index = DETAIL::indexOfChild(*bar, shared_from_this());
    if (index <= 0)
        return;
    const Widget::tChildren& children = bar->getChildren();
    int before = -1;
    for (int i = index - 1; i >= 0 && before < 0; --i)
        if (isActiveNeighbour(*children[std::size_t(i)]))
            before = i;
    int after = -1;
    for (int i = index + 1; i < int(children.size()) && after < 0; ++i)
        if (isActiveNeighbour(*children[std::size_t(i)]))
            after = i;
    if (before < 0 || after < 0)
        return;
    m_pTarget = children[std::size_t(before)];
    if (probeOnly)
        return;

    // While dragging, the child after absorbs what the target gains or loses, down to its minimum.
    m_nSavedFlex = bar->getFlex();
    bar->setFlex(after);
    const Widget& next = *children[std::size_t(after)];
    Widget& target = *m_pTarget;
    if (bar->isHorizontal())
    {
        // Both sizes together, less what the next child must keep: target 100 and next 200 with a
        // minimum of 50 give 250. A saved maximum of 0 stands for no limit, so then the cap alone
        // applies.
        const int cap = next.getSize().x + target.getSize().x - next.getMinSize().x;
        m_nSavedMaxSize = target.getMaxSize().x;
        target.setMaxSize(
            GP::Point{m_nSavedMaxSize == 0 ? cap : std::min(cap, m_nSavedMaxSize), target.getMaxSize().y});
    }
    else
    {
        const int cap = next.getSize().y + target.getSize().y - next.getMinSize().y;
        m_nSavedMaxSize = target.getMaxSize().y;
        target.setMaxSize(
            GP::Point{target.getMaxSize().x, m_nSavedMaxSize == 0 ? cap : std::min(cap, m_nSavedMaxSize)});
    }
}

void Splitter::onMouse(unsigned id, UIA::MouseEventData* data)
{
    // One drag at a time: the target's size and the pointer at the press are shared by every splitter.
    static GP::Point start_;
    static GP::Point m_iPos;
    Pane* pane = getPane();
    switch (id)
    {
    case eMouseEntered:
        // Probing first means the resize cursor appears just where a press would find something to
        // resize.
        findTarget(true);
        if (m_pTarget && pane != nullptr)
        {
            const auto bar = std::dynamic_pointer_cast<Bar>(getParent());
            pane->setCursor(bar && bar->isHorizontal() ? eCursorResizeLeftRight : eCursorResizeUpDown);
        }
        break;
    case eMouseLeft:
        if (pane != nullptr)
            pane->resetCursor();
        break;
    case eMousePressed + 1:
        findTarget(false);
        if (!m_pTarget)
            break;
        start_ = m_pTarget->getSize();
        if (pane != nullptr)
            m_iPos = pane->getLastPointerPosition();
        pressed.emit(data);
        break;
    case eMouseDragged + 1:
    {
        const auto bar = std::dynamic_pointer_cast<Bar>(getParent());
        if (!m_pTarget || !bar || pane == nullptr || pane->getLastPointerPosition() == m_iPos)
            break;
        const GP::Point& mouse = pane->getLastPointerPosition();
        // Measured from the press and not from the last event, so a size that was held at a limit
        // recovers as the pointer comes back.
        const GP::Point d{mouse.x - m_iPos.x, mouse.y - m_iPos.y};
        // In the reversed alignments the target lies on the other side of the splitter, so the
        // sign turns: with a start width of 100 and the pointer 15 to the right, the target gets
        // 115 from left to right but 85 from right to left.
        switch (bar->getAlignment())
        {
        case eAlignLeftToRight:
            m_pTarget->setSize(GP::Point{start_.x + d.x, start_.y});
            break;
        case eAlignRightToLeft:
            m_pTarget->setSize(GP::Point{start_.x - d.x, start_.y});
            break;
        case eAlignBottomToTop:
            m_pTarget->setSize(GP::Point{start_.x, start_.y - d.y});
            break;
        default:
            m_pTarget->setSize(GP::Point{start_.x, start_.y + d.y});
            break;
        }
        bar->setAlign();
        moved.emit();
        break;
    }
    case eMouseReleased + 1:
        // Undoes what findTarget(false) changed, along the bar's own axis; the maximum across it
        // was not touched.
        if (m_pTarget)
        {
            if (const auto bar = std::dynamic_pointer_cast<Bar>(getParent()))
            {
                const GP::Point& max = m_pTarget->getMaxSize();
                m_pTarget->setMaxSize(bar->isHorizontal() ? GP::Point{m_nSavedMaxSize, max.y}
                                                          : GP::Point{max.x, m_nSavedMaxSize});
                bar->setFlex(m_nSavedFlex);
            }
        }
        released.emit(data);
        break;
    default:
        break;
    }
}

void Splitter::onStyleSheetChanged()
{
    Widget::onStyleSheetChanged();
    // The splitter lies across its bar: vertical in a row, horizontal in a column.
    if (const auto bar = std::dynamic_pointer_cast<Bar>(getParent()))
        setAttribute("isHorizontal", bar->isHorizontal() ? "false" : "true");
}

} // namespace VX::TWL
