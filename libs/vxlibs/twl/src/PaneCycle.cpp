/*
 * Runs the part of a pane that is not input: taking in a root and overlays, layout, gathering
 * dirty areas, painting and widget timers. Requests collect as bits in m_nRepaintState; update()
 * takes them, aligns the tree until no further pass is asked for and adds the invalid areas to a
 * region, and paint() draws a region, tree first and overlays above it. Widgets called on the way
 * may change the root or the overlay list, so both are held or copied before such calls.
 */
#include "vx/gp/Region.h"
#include "vx/twl/Canvas.h"
#include "vx/twl/DesignWidget.h"
#include "vx/twl/Pane.h"
#include "vx/twl/PaneSignals.h"
#include "vx/twl/Widget.h"
#include "vx/uia/Picture.h"
#include "vx/uia/Window.h"

#include <algorithm>

namespace VX::TWL
{

Pane::Pane() : m_pSignals(std::make_unique<DETAIL::PaneSignals>())
{
    DesignWidget::paneCreated(this);
}

Pane::~Pane()
{
    // The root may have other owners and outlive the pane, so it is told while the pane's members
    // still exist.
    if (m_pRoot)
        m_pRoot->paneDestroyed();
    DesignWidget::paneDestroyed(this);
    // Overlays live in the tree; one whose tree went elsewhere still must not call back.
    for (const auto& overlay : m_vecOverlays)
        if (overlay->getPane() == this)
            overlay->paneDestroyed();
}

GP::Rect Pane::getOverlayArea() const
{
    return GP::Rect{0, 0, m_ptSize.x, m_ptSize.y};
}

void Pane::invalidateOverlayArea()
{
    if (m_pRoot)
        m_pRoot->setInvalid(0);
}

// Without a window the result stays in window coordinates.
GP::Point Pane::translateToScreen(GP::Point p) const
{
    GP::Point result = translateToWindow(p);
    if (UIA::WindowBase* window = getWindow())
        window->toScreen(result);
    return result;
}

void Pane::setRoot(const std::shared_ptr<Widget>& root, const std::string& id)
{
    // Overlays go first, while their parents still belong to the old tree and can erase them.
    eraseAllOverlayWidgets();
    if (m_pRoot)
    {
        // Keeps the old root alive through setPane(), since onWidgetRemoved() may reset m_pRoot.
        const std::shared_ptr<Widget> old = m_pRoot;
        old->setPane(nullptr);
    }
    m_pRoot = root;
    if (!root)
        return;
    root->adoptChildren();
    root->setPane(this);
    root->m_aId = Name(id);
    root->setSize(m_ptSize);
    root->setStyleSheetChanged();
    root->setAlign();
    forceAlign();
}

void Pane::setSize(const GP::Point& size)
{
    if (size == m_ptSize)
        return;
    m_ptSize = size;
    if (m_pRoot)
    {
        m_pRoot->setSize(size);
        m_pRoot->setAlign();
    }
    // Only a real change of size gets here, and it closes every overlay.
    eraseAllOverlayWidgets();
}

void Pane::eraseAllOverlayWidgets()
{
    while (!m_vecOverlays.empty())
    {
        const std::shared_ptr<Widget> overlay = m_vecOverlays.front();
        auto parent = overlay->getParent();
        if (!parent || !parent->eraseChild(*overlay))
            removeOverlayWidget(overlay.get());
        // Leaving the tree took it out of the list; make sure of it, so the loop always ends.
        if (!m_vecOverlays.empty() && m_vecOverlays.front() == overlay)
            removeOverlayWidget(overlay.get());
    }
}

void Pane::addOverlayWidget(const std::shared_ptr<Widget>& widget)
{
    if (!widget)
        return;
    // An overlay added again moves to the end, which is the top, instead of being listed twice. If
    // it was the only one, the signal goes out with false and then true.
    removeOverlayWidget(widget.get());
    const bool first = m_vecOverlays.empty();
    m_vecOverlays.push_back(widget);
    if (first)
        m_pSignals->m_sigOverlay(true);
}

void Pane::removeOverlayWidget(const Widget* widget)
{
    auto it = std::find_if(m_vecOverlays.begin(), m_vecOverlays.end(),
                           [&](const std::shared_ptr<Widget>& w) { return w.get() == widget; });
    if (it == m_vecOverlays.end())
        return;
    // Released after the list is consistent: the overlay may be destroyed with its last reference.
    const std::shared_ptr<Widget> released = *it;
    m_vecOverlays.erase(it);
    if (m_vecOverlays.empty())
        m_pSignals->m_sigOverlay(false);
}

// Layout may have moved another widget under a resting pointer. The last overlay is asked first
// because it lies on top; if nothing is found the hover stays as it was.
void Pane::updateHoverAfterAlign()
{
    std::shared_ptr<Widget> found;
    const std::vector<std::shared_ptr<Widget>> overlays = m_vecOverlays;
    for (auto it = overlays.rbegin(); it != overlays.rend() && !found; ++it)
        found = (*it)->locate(m_ptLastPointer);
    if (!found && m_pRoot)
        found = m_pRoot->locate(m_ptLastPointer);
    if (found)
        hoverUpdate(found.get());
}

// Returns the request bits gathered over all passes. If the first pass starts with align and
// repaint set and raises align again, a second pass runs; if that raises nothing, repaint alone is
// returned.
std::uint32_t Pane::doAlign(const GP::Rect& area, GP::Region& dirty)
{
    std::uint32_t state = m_nRepaintState.exchange(0);
    int passes = 0;
    while ((state & s_nAlignPending) && m_pRoot)
    {
        const std::shared_ptr<Widget> root = m_pRoot;
        root->align(*this, area, dirty);
        // While a widget is pressed the hover is left to the mouse events.
        if (m_pPressed == nullptr)
            updateHoverAfterAlign();
        // Requests are emptied at the limit, so that a layout which keeps asking for another pass
        // cannot loop forever.
        if (++passes >= s_nMaxAlignPasses)
            m_nRepaintState.store(0);
        const std::uint32_t next = m_nRepaintState.exchange(0);
        state = (state & ~s_nAlignPending) | next;
        if (!(next & s_nAlignPending))
            break;
    }
    return state;
}

bool Pane::update(GP::Region& dirty)
{
    if (!m_pRoot)
        return false;
    const GP::Rect area = getOverlayArea();
    // Read before doAlign(), which empties the bits. The result tells that a layout was due, not
    // that something is dirty.
    const bool aligning = (m_nRepaintState.load() & s_nAlignPending) != 0;
    const std::uint32_t state = doAlign(area, dirty);
    if (state & s_nRepaintPending)
    {
        const std::vector<std::shared_ptr<Widget>> overlays = m_vecOverlays;
        for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
            (*it)->collectInvalidRegions(dirty);
        if (m_pRoot)
            m_pRoot->collectInvalidRegions(dirty);
    }
    dirty.intersect(area);
    return aligning;
}

// Runs a trial layout in a 100 by 100 area, throws its dirty region away and then asks for
// alignment again, so that the next update() lays out in the real area.
void Pane::forceAlign()
{
    if (!m_pRoot)
        return;
    GP::Region scratch;
    doAlign(GP::Rect{0, 0, 100, 100}, scratch);
    if (m_pRoot)
        m_pRoot->setAlign();
}

void Pane::paint(Canvas& canvas, const GP::Region& region, ePaintMode mode)
{
    if (!m_pRoot)
        return;
    const std::shared_ptr<Widget> root = m_pRoot;
    // An empty region stands for the whole root.
    if (region.isEmpty())
    {
        const GP::Point& size = root->getSize();
        GP::Region whole;
        if (size.x > 0 && size.y > 0)
            whole.addFast(GP::Rect{0, 0, size.x, size.y});
        paintRegion(mode, whole, canvas);
    }
    else
        paintRegion(mode, region, canvas);
    root->postPaintAlign();
}

void Pane::paintRegion(ePaintMode mode, const GP::Region& region, Canvas& canvas)
{
    if (!m_pRoot)
        return;
    const std::shared_ptr<Widget> root = m_pRoot;
    const GP::Rect& clip = root->getClipRect();
    // Pixels under the root are set to 0 before it paints. A pass for overlays alone skips this,
    // as it would wipe the tree beneath them.
    if (mode != ePaintOverlays && !clip.isEmpty() && clip.intersects(region.getBox()))
    {
        UIA::Picture& picture = canvas.getPicture();
        auto clear = [&](const GP::Rect& rect)
        {
            const GP::Rect part = GP::Rect::intersection(rect, clip);
            if (!part.isEmpty())
                picture.setAreaColor(part, 0);
        };
        if (region.getItemCount() <= 1)
            clear(region.getBox());
        else
        {
            // If the clip holds the whole box, it holds each item too, and the test per item can
            // be skipped.
            const bool all = clip.containsRect(region.getBox());
            for (auto* item = region.getFirstItem(); item != nullptr; item = item->m_pNext)
                if (all || item->m_aValue.intersects(clip))
                    clear(item->m_aValue);
        }
    }
    // The focus mark goes over the layer its widget lies in: the tree, or the open menu holding it.
    Widget* const marked = m_bFocusMarkShown ? m_pFocus : nullptr;
    const bool markedInOverlay =
        marked != nullptr && std::any_of(m_vecOverlays.begin(), m_vecOverlays.end(),
                                         [marked](const std::shared_ptr<Widget>& overlay)
                                         { return marked == overlay.get() || marked->isChildOf(*overlay); });
    if ((mode & ePaintTree) && region.testRect(clip) != GP::Region::s_nOutside)
    {
        root->paint(canvas, region);
        if (marked != nullptr && !markedInOverlay)
            marked->paintFocusMark(canvas, region);
    }
    if (mode & ePaintOverlays)
    {
        // Painted from first to last, so the last one added ends on top, matching the reverse
        // order in which the pointer looks for a target.
        const std::vector<std::shared_ptr<Widget>> overlays = m_vecOverlays;
        for (const auto& overlay : overlays)
            if (region.testRect(overlay->getClipRect()) != GP::Region::s_nOutside)
                overlay->paint(canvas, region);
        if (markedInOverlay)
            marked->paintFocusMark(canvas, region);
    }
}

// Gives -1 for a widget without an entry; 0 is an entry that has run out or was stopped.
int Pane::getWidgetTimer(const Widget* widget) const
{
    auto it = m_mapWidgetTimers.find(widget);
    return it == m_mapWidgetTimers.end() ? -1 : it->second;
}

// The count is in executeTimers() rounds during which the widget is active: set to 3, onTimer() is
// called in the third.
void Pane::setWidgetTimer(const Widget* widget, int count)
{
    m_mapWidgetTimers[widget] = count;
}

void Pane::executeTimers()
{
    for (auto it = m_mapWidgetTimers.begin(); it != m_mapWidgetTimers.end();)
    {
        // Steps on first, since erasing the current entry would invalidate its iterator.
        const auto current = it++;
        // Must come before the key is used: onWidgetRemoved() sets the count to 0, and the widget
        // behind the pointer may be gone.
        if (current->second == 0)
        {
            // A round started from within onTimer() erases nothing, because the outer round still
            // holds an iterator into the map.
            if (m_nTimerDepth < 1)
                m_mapWidgetTimers.erase(current);
            continue;
        }
        auto* widget = const_cast<Widget*>(current->first);
        constexpr std::uint64_t active = Widget::eFlagActive | Widget::eFlagAncestorsActive;
        // The count of an inactive widget stands still and goes on once it is active again.
        if ((widget->getFlags() & active) != active)
            continue;
        if (--current->second == 0)
        {
            const std::shared_ptr<Widget> hold = widget->weak_from_this().lock();
            ++m_nTimerDepth;
            widget->onTimer();
            --m_nTimerDepth;
        }
    }
}

} // namespace VX::TWL
