#include "vx/mapwright/MainWidget.h"

#include "vx/gp/Rect.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Stack.h"
#include "vx/uia/DisplayManager.h"
#include "vx/uia/Window.h"

#include <algorithm>

namespace VX
{

// The layout rules of the main window that run whenever the main widget has laid its children out: the
// window takes the size of the shown picture as far as the display allows, the picture's scroll bar lies
// along its right edge, the labels switch sits in the picture's top right corner and the about panel's
// content is centred.

namespace
{

/// The window is never held narrower than this by a small display.
constexpr int s_nMinMaxWindowWidth = 1266;
/// The labels switch's distance from the controller panel's right edge and from the picture's top.
constexpr int s_nLabelsSwitchInset = 24;

/// The height a picture needs: what it asks as its minimum.
int neededPictureHeight(const TWL::Widget& picture)
{
    return picture.getMinSize().y;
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

} // namespace

UIA::WindowBase* MainWidget::getNativeWindow() const
{
    const TWL::Pane* pane = getPane();
    UIA::WindowBase* window = pane != nullptr ? pane->getWindow() : nullptr;
    return window != nullptr && window->hasImpl() ? window : nullptr;
}

void MainWidget::checkShowScrollbar(int height)
{
    const std::shared_ptr<ControllerWidget> picture = getShownPicture();
    const int needed = picture ? neededPictureHeight(*picture) : 0;
    const bool show = picture && needed > height;
    if (show)
        m_pControllerScrollbar->setRange(needed, height);
    else
    {
        m_pControllerScrollbar->setValue(0, false);
        onControllerScrollbarChange(0);
    }
    m_pControllerScrollbar->setActive(show);
    checkUpdateScrollbar();
}

void MainWidget::checkUpdateScrollbar()
{
    UIA::WindowBase* window = getNativeWindow();
    const std::shared_ptr<ControllerWidget> picture = getShownPicture();
    if (!m_pControllerScrollbar || !m_pControllerScrollbar->isActive() ||
        !m_pControllerScrollbar->isVisible() || window == nullptr || !picture)
        return;
    // The bar lies over the picture's right edge, from the picture's top to the lowest the window can
    // reach on its display.
    const GP::Point& stackPos = m_pControllerStack->getPos();
    const int height = usableHeight(*window) - stackPos.y;
    m_pControllerScrollbar->setSize(GP::Point{m_pControllerScrollbar->getSize().x, height});
    m_pControllerScrollbar->setPos(GP::Point{
        stackPos.x + m_pControllerStack->getSize().x - m_pControllerScrollbar->getSize().x, stackPos.y});
    m_pControllerScrollbar->setRange(neededPictureHeight(*picture), height);
    // Raising a bar that is in front already would ask for another layout pass, and so on.
    if (m_pControllerPanel->recreateChildrenByZIndexCollection().back() != m_pControllerScrollbar)
        m_pControllerScrollbar->toFront();
}

void MainWidget::checkResizeWindow()
{
    if (!m_pControllerPanel->isActive() || !m_pControllerPanel->isVisible())
        return;
    UIA::WindowBase* window = getNativeWindow();
    const std::shared_ptr<ControllerWidget> picture = getShownPicture();
    const std::shared_ptr<TWL::Widget> parent = getParent();
    // The width asked for: the main widget is the pane's root in the editor's window. None before the
    // first layout against the window.
    const TWL::Pane* pane = getPane();
    const int wantedWidth = parent ? parent->getSize().x : pane != nullptr ? pane->getSize().x : 0;
    if (window != nullptr && m_bResizePending && picture && wantedWidth > 0)
    {
        m_bResizePending = false;
        picture->reloadStyleSheetValues();
        // A picture without a height of its own takes the room it is given: the window keeps its size
        // for it.
        const int ownHeight = ownPictureHeight(*picture);
        if (ownHeight > 0)
            resizeWindowToPicture(*window, *picture, ownHeight, wantedWidth);
    }
    // Also when nothing was resized: the panel may have changed its width.
    if (m_pShowLabelsBar)
        m_pShowLabelsBar->setPos(
            GP::Point{m_pControllerPanel->getSize().x - s_nLabelsSwitchInset - m_pShowLabelsBar->getSize().x,
                      m_pControllerStack->getPos().y + s_nLabelsSwitchInset});
}

void MainWidget::resizeWindowToPicture(UIA::WindowBase& window, ControllerWidget& picture, int ownHeight,
                                       int wantedWidth)
{
    // The picture at its own height, the stack and the controller panel around it.
    picture.setSize(GP::Point{picture.getSize().x, ownHeight});
    m_pControllerStack->setSizeToTop();
    const TWL::Margin& stackOuter = m_pControllerStack->getOuterMargin();
    const TWL::Margin& panelMargin = m_pControllerPanel->getMargin();
    m_pControllerPanel->setSize(GP::Point{m_pControllerPanel->getSize().x,
                                          panelMargin.top + stackOuter.top + m_pControllerStack->getSize().y +
                                              stackOuter.bottom + panelMargin.bottom});

    const int wantedHeight = m_pControllerPanel->getSize().y + getMargin().top + getMargin().bottom;
    const int maxWidth = std::max(visibleArea().getWidth(), s_nMinMaxWindowWidth);
    const int height = std::min(usableHeight(window), wantedHeight);
    window.setSize(GP::Point{std::min(wantedWidth, maxWidth), height}, true);
    checkShowScrollbar(height);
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
