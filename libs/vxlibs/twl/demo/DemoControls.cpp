/*
 * Builds the demo's column of controls: a button that counts its clicks on a label, a switcher
 * that shows its value, and a button that opens a popup. The rectangles come from the shared
 * layout and are shifted by the root's origin wherever a position is needed. Each control is
 * inserted, styled and then sized, in that order. The signal handlers run long after the function
 * has returned, so they hold copies or non-owning pointers.
 */
#include "DemoLayout.h"
#include "DemoSections.h"

#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/Popup.h"
#include "vx/twl/Switcher.h"

#include <memory>
#include <string>

namespace VX::TWL::Demo
{

namespace
{

/// A control of the column, its size from its rectangle (`style` leaves it 18 x 18).
template <class T>
void sizeTo(T& control, const GP::Rect& rect)
{
    // Clears the minimum first, so that it cannot keep the control larger than its rectangle. Call
    // this after style(), which sets a size of its own.
    control.setMinSize(GP::Point{});
    control.setSize(GP::Point{rect.getWidth(), rect.getHeight()});
}

} // namespace

void addControlsSection(Widget& root, const GP::Rect& rootRect)
{
    auto column = std::make_shared<Bar>();
    root.insertChild(column, "controls").style(eAlignTopToBottom, "controls");
    // Positions count from the root's corner: with the root at x 10 and the column at x 30, the
    // column is placed at 20.
    column->setPos(GP::Point{s_rectControls.x1 - rootRect.x1, s_rectControls.y1 - rootRect.y1});
    sizeTo(*column, s_rectControls);
    column->setMargin(Margin{s_nControlsSpacing, s_nControlsSpacing, s_nControlsSpacing, s_nControlsSpacing});
    column->setSpacing(s_nControlsSpacing);

    // A click shows on the indicator: it counts the clicks, and its attribute "clicked" colours it.
    auto button = std::make_shared<Button>();
    column->insertChild(button, "button").style("Click me", nullptr);
    sizeTo(*button, s_rectButton);
    auto indicator = std::make_shared<Label>();
    column->insertChild(indicator, "indicator").style("No clicks yet", nullptr);
    sizeTo(*indicator, s_rectIndicator);
    // Weak, so that the button's handler does not keep the label alive; once the label is gone,
    // clicks do nothing.
    std::weak_ptr<Label> weakIndicator = indicator;
    button->connect<Button::eSignalClick>(
        [weakIndicator, clicks = 0](const Button::tSignalData*) mutable
        {
            if (auto label = weakIndicator.lock())
            {
                ++clicks;
                label->setAttribute("clicked", "yes");
                label->setText("Clicks: " + std::to_string(clicks));
            }
        });

    // The switcher's value shows in its attribute "value" ("v0", "v1", "v2"), which the sheet colours.
    auto switcher = std::make_shared<Switcher>();
    column->insertChild(switcher, "switcher").style("Mode", 0, 3, nullptr);
    sizeTo(*switcher, s_rectSwitcher);
    // No change has been signalled yet, so the first value is set by hand; otherwise the sheet
    // would have nothing to match until the first switch.
    switcher->setAttribute("value", "v0");
    // Raw, because a shared pointer in the switcher's own handler would make the switcher keep
    // itself alive.
    Switcher* rawSwitcher = switcher.get();
    switcher->connect<Switcher::eSignalChanged>(
        [rawSwitcher](int value)
        {
            rawSwitcher->setAttribute("value", "v" + std::to_string(value));
            rawSwitcher->setText("Mode " + std::to_string(value));
        });

    // A capturing popup under the opener; a press outside closes it.
    auto opener = std::make_shared<Button>();
    column->insertChild(opener, "opener").style("Open popup", nullptr);
    sizeTo(*opener, s_rectPopupOpener);
    // Empty if no shared pointer owns the root at this moment; the click then returns without
    // opening anything.
    std::weak_ptr<Widget> weakRoot = root.weak_from_this();
    opener->connect<Button::eSignalClick>(
        [weakRoot, rootRect](const Button::tSignalData*)
        {
            auto parent = weakRoot.lock();
            if (!parent)
                return;
            auto popup = std::make_shared<Popup>(true);
            auto content = std::make_shared<Label>();
            popup->insertChild(content, "content").style("A popup", nullptr);
            sizeTo(*content, s_rectPopupContent);
            // The popup becomes a child of the root, not of the column, so the opener's rectangle
            // is shifted to the root's corner. Both corners move alike, which keeps its size.
            const GP::Rect anchor{s_rectPopupOpener.x1 - rootRect.x1, s_rectPopupOpener.y1 - rootRect.y1,
                                  s_rectPopupOpener.x2 - rootRect.x1, s_rectPopupOpener.y2 - rootRect.y1};
            popup->setPopupPosition(anchor, Popup::ePopupBelow);
            parent->insertChild(popup, "popup");
        });
}

} // namespace VX::TWL::Demo
