/*
 * Places a floating widget beside an anchor rectangle of its parent and can close it on a click
 * elsewhere. Setting a position only records the anchor and asks for an alignment; onAlign then
 * measures the children, picks a side with room and remembers the outcome, so that unchanged
 * passes end early. Areas are worked out in pane coordinates and turned into the parent's child
 * coordinates at the end. Closing takes the popup out of its parent, which may destroy it.
 */
#include "vx/twl/Popup.h"

#include "ControlKeys.h"
#include "vx/twl/Pane.h"
#include "vx/twl/PanelDrawer.h"
#include "vx/uia/DisplayManager.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Window.h"

#include <algorithm>

namespace VX::TWL
{

// Shared by all popups: while it is set, a mouse button no longer closes them, though
// captureMouseEvent may still take the event.
bool Popup::s_bAvoidCloseOnMouseClicks = false;

// Compares both what a placement is computed from and the position and size it led to, so a change
// on either side makes onAlign place the popup again.
bool Popup::tPlacement::operator==(const tPlacement& other) const
{
    return wanted == other.wanted && parentPos == other.parentPos && area == other.area && pos == other.pos &&
           size == other.size;
}

// The no-align mark makes getChildExtent skip this popup, so one nested in another does not
// enlarge it. During construction the style call runs this class's version, not that of a derived
// class.
Popup::Popup(bool capture) : m_bCapture(capture)
{
    setNoAlign(true);
    style(nullptr);
}

Popup::~Popup() = default;

const std::string& Popup::getClassStatic()
{
    static const std::string s_strName("Popup");
    return s_strName;
}

const std::string& Popup::getClass() const
{
    return getClassStatic();
}

// Each call installs a new drawer, so the drawing cache kept by the previous one is not carried
// into the new style.
Popup& Popup::style(const char* styleClass)
{
    setPaintFunction([drawer = PanelDrawer()](const Popup& popup, PaintContext& context)
                     { drawer.drawPanelItem(popup, context); });
    setInvalid(0);
    styleDefault(styleClass);
    return *this;
}

void Popup::setPopupPosition(const GP::Point& point)
{
    setPopupPosition(GP::Rect{point.x, point.y, point.x, point.y}, ePopupBelow);
}

void Popup::setPopupPosition(const GP::Rect& anchor, ePopupAlignment alignment)
{
    m_rectAnchor = anchor;
    m_eAlignment = alignment;
    // The anchor is not part of tPlacement: without this reset, onAlign could take a moved anchor
    // for an unchanged placement and leave the popup where it was.
    m_bPlaced = false;
    setAlign();
}

// The parent may hold the last reference, so a caller that goes on running inside the popup must
// keep one itself. Without a parent nothing happens.
void Popup::hide()
{
    if (auto parent = getParent())
        parent->eraseChild(*this);
}

GP::Point Popup::getParentPanePos() const
{
    const auto parent = getParent();
    return parent ? parent->getPanePos() : GP::Point{};
}

// Gives the point in the pane that a child position of (0, 0) stands for. A parent at (100, 50)
// with margins of 4 and an origin of (0, -20) gives (104, 34).
GP::Point Popup::getChildOriginInPane() const
{
    const auto parent = getParent();
    if (!parent)
        return GP::Point{};
    const GP::Point pos = parent->getPanePos();
    const GP::Point origin = parent->getOrigin();
    return GP::Point{pos.x + parent->getMargin().left + origin.x, pos.y + parent->getMargin().top + origin.y};
}

// The result is in pane coordinates: the overlay area cut down to the work area of the anchor's
// monitor. If the window or a valid display is lacking, the overlay area is used alone.
GP::Rect Popup::getPopupArea() const
{
    const Pane* pane = getPane();
    if (pane == nullptr)
        return GP::Rect{};
    const GP::Rect overlay = pane->getOverlayArea();
    const UIA::WindowBase* window = pane->getWindow();
    if (window == nullptr || !window->hasImpl())
        return overlay;
    // The pane's (0, 0) on the screen, and the monitor under the anchor's middle.
    const GP::Point offset = pane->translateToScreen(GP::Point{0, 0});
    const GP::Point p = getParentPanePos();
    const GP::Point anchor{offset.x + p.x + (m_rectAnchor.x1 + m_rectAnchor.x2) / 2,
                           offset.y + p.y + (m_rectAnchor.y1 + m_rectAnchor.y2) / 2};
    const UIA::Display display = UIA::DisplayManager::getNearestDisplayFromPoint(anchor);
    if (!display.valid || display.work.isEmpty())
        return overlay;
    // Screen to pane: with the pane's corner at (200, 100) on the screen, a work area of 0, 0,
    // 1920, 1040 becomes -200, -100, 1720, 940.
    const GP::Rect work{display.work.x1 - offset.x, display.work.y1 - offset.y, display.work.x2 - offset.x,
                        display.work.y2 - offset.y};
    const GP::Rect area = GP::Rect::intersection(overlay, work);
    // A window wholly off the work area keeps its own area: a popup must show somewhere.
    return area.isEmpty() ? overlay : area;
}

// Gives the part of the popup area on one side of the anchor, kept off it by the outer margin. In
// an area of 0, 0, 800, 600, with the parent at (0, 0), an anchor of 10, 20, 110, 40 and a top
// margin of 2, below is 0, 42, 800, 600.
GP::Rect Popup::getMaximumPopupArea(ePopupAlignment alignment) const
{
    if (getPane() == nullptr)
        return GP::Rect{};
    const GP::Rect o = getPopupArea();
    const GP::Point p = getParentPanePos();
    const Margin& m = getOuterMargin();
    switch (alignment)
    {
    case ePopupBelow:
        return GP::Rect{o.x1, m_rectAnchor.y2 + p.y + m.top, o.x2, o.y2};
    case ePopupAbove:
        return GP::Rect{o.x1, o.y1, o.x2, m_rectAnchor.y1 + p.y - m.bottom};
    case ePopupRight:
        return GP::Rect{m_rectAnchor.x2 + p.x + m.left, o.y1, o.x2, o.y2};
    case ePopupLeft:
        return GP::Rect{o.x1, o.y1, m_rectAnchor.x1 + p.x - m.right, o.y2};
    default:
        return GP::Rect{};
    }
}

GP::Point Popup::getChildExtent() const
{
    GP::Point extent;
    for (const auto& child : getChildren())
    {
        if (child->isNoAlign())
            continue;
        extent.x = std::max(extent.x, child->getPos().x + child->getSize().x);
        extent.y = std::max(extent.y, child->getPos().y + child->getSize().y);
    }
    return extent;
}

void Popup::onAlign()
{
    GP::Point largest;
    for (int a = ePopupBelow; a <= ePopupLeft; ++a)
    {
        const GP::Rect area = getMaximumPopupArea(ePopupAlignment(a));
        largest.x = std::max(largest.x, area.getWidth());
        largest.y = std::max(largest.y, area.getHeight());
    }
    // Width and height are maximised separately and may come from different sides;
    // setPositionAndSize later cuts the popup to the side it picks.
    setMaxSize(largest);
    const GP::Point extent = getChildExtent();
    const Margin& margin = getMargin();
    const tPlacement start{
        GP::Point{extent.x + margin.left + margin.right, extent.y + margin.top + margin.bottom},
        getParentPanePos(), getPopupArea(), getPos(), getSize()};
    // The current position and size are compared too, so a popup moved or resized since the last
    // placement is placed afresh.
    if (m_bPlaced && start == m_aLastPlacement)
        return;
    // setPositionAndSize reads its demand from getSize, so the full wanted size must be set first;
    // otherwise a size cut down earlier would count as the demand.
    setSize(start.wanted);
    setPositionAndSize();
    m_aLastPlacement = start;
    m_aLastPlacement.pos = getPos();
    m_aLastPlacement.size = getSize();
    m_bPlaced = true;
}

// Starts at the requested side and takes the first candidate strictly larger than the popup both
// ways. Failing that, it prefers the tallest area seen that is wide enough. For a popup of 200 by
// 300, a requested side of 800 by 250 loses to a candidate of 800 by 280.
void Popup::setPositionAndSize()
{
    if (!getParent())
        return;
    // The size the popup will have: its least size counts, also when its content asks for less.
    const int w = std::max(getSize().x, getMinSize().x);
    const int h = std::max(getSize().y, getMinSize().y);
    int chosen = -1;
    int best = m_eAlignment;
    int bestHeight = getMaximumPopupArea(m_eAlignment).getHeight();
    // True while the side held as best is too narrow; the first wide enough candidate then
    // replaces it whatever its height.
    bool noCandidate = getMaximumPopupArea(m_eAlignment).getWidth() <= w;
    for (int i = 0; i < 4 && chosen < 0; ++i)
    {
        const int candidate = (int(m_eAlignment) + i) % 5;
        const GP::Rect area = getMaximumPopupArea(ePopupAlignment(candidate));
        if (area.getWidth() > w && area.getHeight() > h)
            chosen = candidate;
        else if (area.getWidth() > w && (noCandidate || area.getHeight() > bestHeight))
        {
            best = candidate;
            bestHeight = area.getHeight();
            noCandidate = false;
        }
    }
    if (chosen < 0)
        chosen = best;

    const GP::Rect a = getMaximumPopupArea(ePopupAlignment(chosen));
    const GP::Point p = getParentPanePos();
    const int ax = m_rectAnchor.x1 + p.x;
    const int ay = m_rectAnchor.y1 + p.y;
    int x = a.x1;
    int y = a.y1;
    int width = 0;
    int height = 0;
    // Along a side of the anchor the popup starts at the anchor, shifted back to fit, never before the area.
    auto alongX = [&]
    {
        // In an area from 0 to 800 with the anchor at 750, a popup 100 wide moves back to 700. One
        // 900 wide would land at -100, is held at 0 and is cut to 800.
        x = ax;
        if (a.x2 - x < w)
            x = a.x2 - w;
        x = std::max(x, a.x1);
        width = std::min(w, a.x2 - x);
    };
    auto alongY = [&]
    {
        y = ay;
        if (a.y2 - y < h)
            y = a.y2 - h;
        y = std::max(y, a.y1);
        height = std::min(h, a.y2 - y);
    };
    switch (chosen)
    {
    case ePopupBelow:
        alongX();
        y = a.y1;
        height = std::min(h, a.y2 - a.y1);
        break;
    case ePopupAbove:
        alongX();
        // Measured up from the anchor so the popup's lower edge stays next to it; if it is too
        // tall it starts at the top of the area and is cut.
        y = std::max(a.y2 - h, a.y1);
        height = std::min(h, a.y2 - a.y1);
        break;
    case ePopupRight:
        alongY();
        x = a.x1;
        width = std::min(w, a.x2 - a.x1);
        break;
    case ePopupLeft:
        alongY();
        x = std::max(a.x2 - w, a.x1);
        width = std::min(w, a.x2 - a.x1);
        break;
    default:
        break;
    }
    // The parent places its children inside its margins, moved by its origin.
    const GP::Point origin = getChildOriginInPane();
    // With a child origin of (104, 34), the pane point (104, 60) is stored as (0, 26).
    setPos(GP::Point{x - origin.x, y - origin.y});
    setSize(GP::Point{width, height});
}

// Returns true when the popup takes the event from its target. Events for the popup or its
// children are left alone, and without m_bCapture so is everything else.
bool Popup::captureMouseEvent(Widget* target, unsigned id, UIA::MouseEventData* data)
{
    if (!m_bCapture)
        return false;
    if (target != nullptr && (target == this || target->isChildOf(*this)))
        return false;
    bool result = target == nullptr;
    // With the filter on and a parent present, only an event aimed at that very parent is taken; a
    // closing click below is taken regardless.
    if (!m_bFilterOnParent)
        result = false;
    else if (const auto parent = getParent())
        result = target == parent.get();
    if (id == UIA::eEventMouseButton && !s_bAvoidCloseOnMouseClicks)
    {
        // The cast relies on the id test above, which tells which kind of event data was passed.
        const auto* button = static_cast<const UIA::MouseButtonEventData*>(data);
        if ((button->button == 1 || button->button == 2 || button->button == 4) &&
            button->state != DETAIL::s_nControlButtonActionUp)
        {
            // Keeps the popup alive through hide, which may drop its last other reference while
            // this method is still running.
            const std::shared_ptr<Widget> self = weak_from_this().lock();
            hide();
            result = true;
        }
    }
    return result;
}

// An inside event names the popup itself as target and so is never taken; an outside one has no
// target.
bool Popup::filterMouseEvent(bool inside, unsigned id, UIA::MouseEventData* data)
{
    return captureMouseEvent(inside ? this : nullptr, id, data);
}

void Popup::onShow(bool shown)
{
    if (shown)
    {
        setOverlay(true);
        return;
    }
    // Listeners hear of the closing before the pane is asked to repaint the overlay area the popup
    // leaves behind. The pane may already be gone.
    m_aSignals.emit<eSignalClosed>();
    if (getPane() != nullptr)
        getPane()->invalidateOverlayArea();
}

} // namespace VX::TWL
