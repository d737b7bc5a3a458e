#include "vx/mapwright/MainWidget.h"

#include "vx/gp/Rect.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Stack.h"
#include "vx/uia/DisplayManager.h"
#include "vx/uia/Window.h"
#include "vx/uia/WindowImpl.h"
#include "vx/uia/backend/ModalLoop.h"

#include <algorithm>
#include <optional>

namespace VX
{

// The layout rules of the main window that run whenever the main widget has laid its children out: the
// window takes the size of the shown picture beside the inspector as far as the display's work area
// allows, the picture's scroll bars lie along the picture area's right and bottom edges while the picture
// does not fit, the labels switch sits in the picture's top right corner and the about panel's content is
// centred.

namespace
{

/// The labels switch's distance from the controller panel's right edge.
constexpr int s_nLabelsSwitchInset = 24;

/// The height a picture needs: what it asks as its minimum.
int neededPictureHeight(const TWL::Widget& picture)
{
    return picture.getMinSize().y;
}

/// The width a picture needs: what it asks as its minimum (a picture stretched wider asks no more).
int neededPictureWidth(const TWL::Widget& picture)
{
    return picture.getMinSize().x;
}

/// The height a picture's style gives it, its minimum and maximum alike; 0 for a picture that is laid out to
/// the room it is given.
int ownPictureHeight(const TWL::Widget& picture)
{
    const int height = picture.getMaxSize().y;
    return height > 0 && height == picture.getMinSize().y ? height : 0;
}

/// The visible area of the display the window is on (without panels and docks); its whole frame when
/// the display names none; empty when no display is known.
GP::Rect visibleArea()
{
    const UIA::Display display = UIA::DisplayManager::getCurrentActiveDisplay();
    return display.work.isEmpty() ? display.frame : display.work;
}

/// The height the window's content may take: the visible area less the window's title bar; the content's
/// present height when no display is known.
int usableHeight(const UIA::WindowBase& window)
{
    const GP::Rect visible = visibleArea();
    if (visible.isEmpty())
        return window.getSize(true).y;
    const int titleBar = window.getSize(false).y - window.getSize(true).y;
    return visible.getHeight() - titleBar;
}

/// The shown element of the control `id` under `widget`; null when none shows.
const TWL::Widget* findShownElement(const TWL::Widget& widget, const std::string& id)
{
    for (const auto& child : widget.getChildren())
    {
        if (!child->isVisible() || !child->isActive())
            continue;
        if (const auto* element = dynamic_cast<const AssignableWidgetBase*>(child.get()))
            if (element->getAssignmentName() == id)
                return element;
        if (const TWL::Widget* found = findShownElement(*child, id))
            return found;
    }
    return nullptr;
}

/// The scroll value, nearest to `value`, that shows the span [`from`, `to`) of the scrolled content whole
/// in a view of `length` (its start first where the span is longer), within the bar's range.
int valueShowing(int value, int from, int to, int length, int maxValue)
{
    // A little room around the control, so that it does not stand at the very edge.
    constexpr int s_nRoom = 8;
    if (to + s_nRoom - value > length)
        value = to + s_nRoom - length;
    if (from - s_nRoom < value)
        value = from - s_nRoom;
    return std::clamp(value, 0, std::max(maxValue, 0));
}

/// The box of `widget` in the content of `stack`, as laid out: each widget lies at its position in its
/// parent's content box, inside the parent's margins (the bars move the stack's origin only).
GP::Rect boxInStack(const TWL::Widget& widget, const TWL::Widget& stack)
{
    GP::Point at{};
    for (const TWL::Widget* w = &widget; w != nullptr && w != &stack;)
    {
        const std::shared_ptr<TWL::Widget> parent = w->getParent();
        at = GP::Point{at.x + w->getPos().x, at.y + w->getPos().y};
        if (parent != nullptr && parent.get() != &stack)
            at = GP::Point{at.x + parent->getMargin().left, at.y + parent->getMargin().top};
        w = parent.get();
    }
    return GP::Rect{at.x, at.y, at.x + widget.getSize().x, at.y + widget.getSize().y};
}

/// A control's element with what hangs out of it, in the content of `stack`: a caption below or beside
/// its plate belongs to the control.
GP::Rect controlBoxInStack(const TWL::Widget& element, const TWL::Widget& stack)
{
    const GP::Rect plate = boxInStack(element, stack);
    GP::Rect box = plate;
    for (const auto& child : element.getChildren())
        if (child->isVisible() && child->isActive())
        {
            const GP::Point corner{plate.x1 + element.getMargin().left + child->getPos().x,
                                   plate.y1 + element.getMargin().top + child->getPos().y};
            box = GP::Rect{std::min(box.x1, corner.x), std::min(box.y1, corner.y),
                           std::max(box.x2, corner.x + child->getSize().x),
                           std::max(box.y2, corner.y + child->getSize().y)};
        }
    return box;
}

GP::Rect unite(const GP::Rect& a, const GP::Rect& b)
{
    return GP::Rect{std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

} // namespace

void MainWidget::scrollControlIntoView(const std::string& id)
{
    m_strControlToShow = id;
    m_aRectToShow = GP::Rect{};
    m_aControlShownAt = GP::Rect{};
    m_aControlShownIn = GP::Rect{};
    setAlign();
}

void MainWidget::scrollRectIntoView(const GP::Rect& rect)
{
    const std::shared_ptr<ControllerWidget> picture = getShownPicture();
    if (!picture)
        return;
    // The stack's content coordinates, which scrolling does not change: its content corner lies where the
    // picture lay out from at the last layout, as the rectangle did.
    const GP::Point content = picture->getTranslatedLocalToWindow(GP::Point{
        -picture->getOrigin().x - picture->getPos().x, -picture->getOrigin().y - picture->getPos().y});
    m_strControlToShow.clear();
    m_aRectToShow =
        GP::Rect{rect.x1 - content.x, rect.y1 - content.y, rect.x2 - content.x, rect.y2 - content.y};
    m_aControlShownAt = GP::Rect{};
    m_aControlShownIn = GP::Rect{};
    setAlign();
}

void MainWidget::scrollSectionOpeningIntoView()
{
    m_bOpeningToShow = true;
    m_aControlShownAt = GP::Rect{};
    m_aControlShownIn = GP::Rect{};
    setAlign();
}

GP::Rect MainWidget::openingBox(const ControllerWidget& picture, const GP::Point& area) const
{
    const TWL::Widget& stack = *m_pControllerStack;
    // The section's first selected control that the picture shows.
    std::optional<GP::Rect> selection;
    if (const Model* model = picture.getModel())
        for (const std::string& id : collectSelectedIds(*model))
            if (const TWL::Widget* element = findShownElement(picture, id))
            {
                selection = controlBoxInStack(*element, stack);
                break;
            }
    // The heading: the section's title widget, else the top of the picture's drawing (above the selection,
    // or at the picture's left where nothing is selected).
    GP::Rect heading;
    if (const TWL::Widget* title = picture.getSectionHeading())
        heading = boxInStack(*title, stack);
    else
    {
        const GP::Rect whole = boxInStack(picture, stack);
        heading = selection ? GP::Rect{selection->x1, whole.y1, selection->x2, whole.y1 + 1}
                            : GP::Rect{whole.x1, whole.y1, whole.x1 + 1, whole.y1 + 1};
    }
    if (!selection)
        return heading;
    // Along each axis both where the view holds both, else the heading.
    const GP::Rect both = unite(heading, *selection);
    const bool across = both.getWidth() <= area.x;
    const bool down = both.getHeight() <= area.y;
    return GP::Rect{across ? both.x1 : heading.x1, down ? both.y1 : heading.y1, across ? both.x2 : heading.x2,
                    down ? both.y2 : heading.y2};
}

void MainWidget::showPendingControl()
{
    const std::shared_ptr<ControllerWidget> picture = getShownPicture();
    const TWL::Widget* element =
        picture && !m_strControlToShow.empty() ? findShownElement(*picture, m_strControlToShow) : nullptr;
    if (element == nullptr)
        m_strControlToShow.clear();
    if (!picture)
    {
        m_bOpeningToShow = false;
        m_aRectToShow = GP::Rect{};
    }
    if (element == nullptr && !m_bOpeningToShow && m_aRectToShow.isEmpty())
        return;
    const TWL::Margin& margin = m_pControllerStack->getMargin();
    const GP::Point size = m_pControllerStack->getSize();
    const GP::Point area{size.x - margin.left - margin.right, size.y - margin.top - margin.bottom};
    const std::optional<GP::Rect> opening =
        m_bOpeningToShow ? std::optional<GP::Rect>(openingBox(*picture, area)) : std::nullopt;
    // A control asked for by name, else an element that is no control (a key zone) by its box.
    const std::optional<GP::Rect> control =
        element != nullptr         ? std::optional<GP::Rect>(controlBoxInStack(*element, *m_pControllerStack))
        : !m_aRectToShow.isEmpty() ? std::optional<GP::Rect>(m_aRectToShow)
                                   : std::nullopt;
    // A picture that comes up for the touch (another controller or section) is laid out in several passes:
    // the view is set again while the places, the area or the bars' ranges change, and is done once a pass
    // leaves them as they were.
    const GP::Rect shownAt = opening && control ? unite(*opening, *control) : opening ? *opening : *control;
    const GP::Rect shownIn{area.x, area.y, m_pControllerHScrollbar->getMaxValue(),
                           m_pControllerScrollbar->getMaxValue()};
    if (shownAt == m_aControlShownAt && shownIn == m_aControlShownIn)
    {
        m_strControlToShow.clear();
        m_aRectToShow = GP::Rect{};
        m_bOpeningToShow = false;
        return;
    }
    m_aControlShownAt = shownAt;
    m_aControlShownIn = shownIn;
    // A section opens from the picture's start; a control asked for then moves the view as little as it
    // takes to show it.
    GP::Point value{m_pControllerHScrollbar->getValue(), m_pControllerScrollbar->getValue()};
    const auto showing = [&](const GP::Point& from, const GP::Rect& box)
    {
        return GP::Point{valueShowing(from.x, box.x1, box.x2, area.x, m_pControllerHScrollbar->getMaxValue()),
                         valueShowing(from.y, box.y1, box.y2, area.y, m_pControllerScrollbar->getMaxValue())};
    };
    if (opening)
        value = showing(GP::Point{}, *opening);
    if (control)
        value = showing(value, *control);
    if (m_pControllerHScrollbar->isActive())
        m_pControllerHScrollbar->setValue(value.x, false);
    if (m_pControllerScrollbar->isActive())
        m_pControllerScrollbar->setValue(value.y, false);
    onControllerScrollbarChange(0);
}

UIA::WindowBase* MainWidget::getNativeWindow() const
{
    const TWL::Pane* pane = getPane();
    UIA::WindowBase* window = pane != nullptr ? pane->getWindow() : nullptr;
    return window != nullptr && window->hasImpl() ? window : nullptr;
}

GP::Point MainWidget::pictureExtent(const ControllerWidget& picture) const
{
    const TWL::Margin& stack = m_pControllerStack->getMargin();
    const TWL::Margin& outer = picture.getOuterMargin();
    const GP::Point& area = m_pControllerStack->getSize();
    const GP::Point least = picture.getMinSize();
    const GP::Point room{area.x - stack.left - stack.right - outer.left - outer.right,
                         area.y - stack.top - stack.bottom - outer.top - outer.bottom};
    return GP::Point{std::max(least.x, room.x) + outer.left + outer.right,
                     std::max(least.y, room.y) + outer.top + outer.bottom};
}

void MainWidget::checkShowScrollbar(int height)
{
    const std::shared_ptr<ControllerWidget> picture = getShownPicture();
    GP::Point needed{};
    if (picture)
    {
        const TWL::Margin& outer = picture->getOuterMargin();
        needed = GP::Point{neededPictureWidth(*picture) + outer.left + outer.right,
                           neededPictureHeight(*picture) + outer.top + outer.bottom};
    }
    // The picture lies below and right of the area's own margins (the strip of the labels switch above
    // it): only the rest is room for it.
    const int width = m_pControllerStack->getSize().x - m_pControllerStack->getMargin().left;
    height -= m_pControllerStack->getMargin().top;
    const int breadthV = m_pControllerScrollbar->getSize().x;
    const int breadthH = m_pControllerHScrollbar->getSize().y;
    // Each bar takes room from the other direction: a picture that fits one way only beside the other bar
    // needs both.
    bool vertical = picture && needed.y > height;
    const bool horizontal = picture && width > 0 && needed.x > width - (vertical ? breadthV : 0);
    vertical = vertical || (picture && horizontal && needed.y > height - breadthH);
    for (const auto& [bar, shown] : {std::make_pair(m_pControllerScrollbar, vertical),
                                     std::make_pair(m_pControllerHScrollbar, horizontal)})
    {
        if (!shown)
            bar->setValue(0, false);
        bar->setActive(shown);
    }
    // The picture is laid out in the room the bars leave, so that no bar covers a part of it.
    TWL::Margin margin = m_pControllerStack->getMargin();
    margin.right = vertical ? breadthV : 0;
    margin.bottom = horizontal ? breadthH : 0;
    m_pControllerStack->setMargin(margin);
    checkUpdateScrollbar();
    onControllerScrollbarChange(0);
}

void MainWidget::checkUpdateScrollbar()
{
    const std::shared_ptr<ControllerWidget> picture = getShownPicture();
    if (!picture)
        return;
    // The bars lie along the picture area's right and bottom edges, each as long as the area shows less the
    // other bar's breadth, and scroll the picture's whole extent.
    const GP::Point& stackPos = m_pControllerStack->getPos();
    const GP::Point& area = m_pControllerStack->getSize();
    const bool vertical = m_pControllerScrollbar->isActive() && m_pControllerScrollbar->isVisible();
    const bool horizontal = m_pControllerHScrollbar->isActive() && m_pControllerHScrollbar->isVisible();
    const int breadthV = vertical ? m_pControllerScrollbar->getSize().x : 0;
    const int breadthH = horizontal ? m_pControllerHScrollbar->getSize().y : 0;
    const GP::Point extent = pictureExtent(*picture);
    const TWL::Margin& stack = m_pControllerStack->getMargin();
    if (vertical)
    {
        const int height = std::max(area.y - breadthH, 1);
        m_pControllerScrollbar->setSize(GP::Point{breadthV, height});
        m_pControllerScrollbar->setPos(GP::Point{stackPos.x + area.x - breadthV, stackPos.y});
        m_pControllerScrollbar->setRange(std::max(extent.y + stack.top, height), height);
    }
    if (horizontal)
    {
        const int width = std::max(area.x - breadthV, 1);
        m_pControllerHScrollbar->setSize(GP::Point{width, breadthH});
        m_pControllerHScrollbar->setPos(GP::Point{stackPos.x, stackPos.y + area.y - breadthH});
        m_pControllerHScrollbar->setRange(std::max(extent.x + stack.left, width), width);
    }
    // Raising a bar that is in front already would ask for another layout pass, and so on.
    for (const std::shared_ptr<TWL::Scrollbar>& bar : {m_pControllerScrollbar, m_pControllerHScrollbar})
        if (bar->isActive() && bar->isVisible())
        {
            const auto order = m_pControllerPanel->recreateChildrenByZIndexCollection();
            if (std::find(order.end() - 2, order.end(), bar) == order.end())
                bar->toFront();
        }
}

void MainWidget::checkResizeWindow()
{
    if (!m_pControllerPanel->isActive() || !m_pControllerPanel->isVisible())
        return;
    UIA::WindowBase* window = getNativeWindow();
    const std::shared_ptr<ControllerWidget> picture = getShownPicture();
    if (window != nullptr && m_bResizePending && picture && getSize().x > 0)
    {
        m_bResizePending = false;
        picture->reloadStyleSheetValues();
        // A picture without a height of its own takes the room it is given: the window keeps its size
        // for it.
        const int ownHeight = ownPictureHeight(*picture);
        if (ownHeight > 0)
            resizeWindowToPicture(*window, *picture, ownHeight);
    }
    // Also when nothing was resized: the panel may have changed its width. The switch lies in the strip the
    // panel keeps above the picture, where it covers no control.
    if (m_pShowLabelsBar)
        m_pShowLabelsBar->setPos(GP::Point{
            m_pControllerPanel->getSize().x - s_nLabelsSwitchInset - m_pShowLabelsBar->getSize().x,
            m_pControllerStack->getPos().y +
                std::max(0, (m_pControllerStack->getMargin().top - m_pShowLabelsBar->getSize().y) / 2)});
}

void MainWidget::resizeWindowToPicture(UIA::WindowBase& window, ControllerWidget& picture, int ownHeight)
{
    // The picture at its own height, the stack and the controller panel around it.
    picture.setSize(GP::Point{picture.getSize().x, ownHeight});
    const TWL::Margin& stackOuter = m_pControllerStack->getOuterMargin();
    const TWL::Margin& panelMargin = m_pControllerPanel->getMargin();
    const int panelHeight = panelMargin.top + stackOuter.top + m_pControllerStack->getMargin().top +
                            ownHeight + stackOuter.bottom + panelMargin.bottom;

    // Everything beside the picture (the inspector column, margins and spacing) keeps its width.
    const int besidePicture = getSize().x - m_pControllerStack->getSize().x;
    // The picture as wide as it is laid out, never narrower than it asks.
    const int wantedWidth = besidePicture + std::max(neededPictureWidth(picture), picture.getSize().x);
    const GP::Rect visible = visibleArea();
    const int maxWidth = visible.isEmpty() ? wantedWidth : visible.getWidth();
    // A picture that needs more width than the screen allows scrolls sideways: its bar takes room below
    // it, so that the picture's height still shows whole.
    const int sideways =
        besidePicture + neededPictureWidth(picture) > maxWidth
            ? std::max(m_pControllerHScrollbar->getSize().y, m_pControllerHScrollbar->getMinSize().y)
            : 0;
    const int wantedHeight = panelHeight + sideways + getMargin().top + getMargin().bottom;
    const int height = std::min(usableHeight(window), wantedHeight);
    // The frame as the new size makes it: a window that grows past the visible area's edge moves back in.
    GP::Rect frame;
    window.getRect(frame, false);
    const GP::Point before = window.getSize(true);
    const GP::Point size{std::min(wantedWidth, maxWidth), height};
    window.setSize(size, true);
    frame.x2 += size.x - before.x;
    frame.y2 += size.y - before.y;
    if (!visible.isEmpty() && !frame.isEmpty() && window.getImpl() != nullptr)
    {
        const GP::Rect fitted = UIA::DETAIL::fitRect(frame, visible);
        if (fitted.x1 != frame.x1 || fitted.y1 != frame.y1)
            window.getImpl()->setRect(fitted, false);
    }
    checkShowScrollbar(height - getMargin().top - getMargin().bottom - panelMargin.top - panelMargin.bottom -
                       stackOuter.top - stackOuter.bottom);
}

void MainWidget::checkUpdateAboutScreen()
{
    if (!m_pAboutPanel || !m_pAboutPanel->isActive() || !m_pAboutPanel->isVisible() ||
        m_pAboutPanel->getChildren().empty())
        return;
    const TWL::Widget& child = *m_pAboutPanel->getChildren().front();
    const int dx = m_pAboutPanel->getSize().x - child.getSize().x;
    const int dy = m_pAboutPanel->getSize().y - child.getSize().y;
    const TWL::Margin& outer = child.getOuterMargin();
    TWL::Margin margin = m_pAboutPanel->getMargin();
    margin.left = dx / 2;
    margin.top = dy / 2;
    margin.right = dx - dx / 2 - outer.left - outer.right;
    margin.bottom = dy - dy / 2 - outer.top - outer.bottom;
    if (margin == m_pAboutPanel->getMargin())
        return;
    m_pAboutPanel->setMargin(margin);
    m_pAboutPanel->setAlign();
}

} // namespace VX
