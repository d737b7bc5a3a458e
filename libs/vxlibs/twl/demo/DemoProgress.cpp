/*
 * Builds a column of a multi-line label, a dragger and a progress bar, and lets the dragger's
 * value signal drive the bar. Only the column is given a position; its children get just a size,
 * and the column stacks them from top to bottom. The layout rectangles therefore have to agree
 * with the margin and spacing: the label ends at 390, and 8 pixels of spacing put the dragger at
 * 398.
 */
#include "DemoProgressLayout.h"
#include "DemoSections.h"

#include "vx/twl/Bar.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/MultilineText.h"
#include "vx/twl/ProgressBar.h"

#include <memory>

namespace VX::TWL::Demo
{

namespace
{

/// A widget of the column, its size from its rectangle (`style` leaves it 18 x 18).
void sizeProgressWidget(Widget& widget, const GP::Rect& rect)
{
    widget.setMinSize(GP::Point{});
    widget.setSize(GP::Point{rect.getWidth(), rect.getHeight()});
}

} // namespace

void addProgressSection(Widget& root, const GP::Rect& rootRect)
{
    auto column = std::make_shared<Bar>();
    root.insertChild(column, "progressSection").style(eAlignTopToBottom, "progressSection");
    column->setPos(GP::Point{s_rectProgressSection.x1 - rootRect.x1, s_rectProgressSection.y1 - rootRect.y1});
    sizeProgressWidget(*column, s_rectProgressSection);
    column->setMargin(Margin{s_nProgressMargin, s_nProgressMargin, s_nProgressMargin, s_nProgressMargin});
    column->setSpacing(s_nProgressSpacing);

    auto label = std::make_shared<MultilineLabel>();
    column->insertChild(label, "multiline").style(nullptr);
    sizeProgressWidget(*label, s_rectMultilineLabel);
    label->setText("A multi-line label breaks its text at spaces and hyphens to fit its width.\n"
                   "Drag the value below sideways to fill the bar.");

    auto dragger = std::make_shared<Dragger>();
    column->insertChild(dragger, "dragger").style("Progress", 0, 101, eAlignLeftToRight, nullptr, false);
    sizeProgressWidget(*dragger, s_rectProgressDragger);
    // A printf-style format in which the doubled percent sign prints one, so 42 reads "42 %".
    dragger->valueFormat = "%d %%";

    auto bar = std::make_shared<ProgressBar>();
    column->insertChild(bar, "progress").style(true, 1000, ProgressBar::eProgressProportional, nullptr);
    sizeProgressWidget(*bar, s_rectProgressBar);
    std::weak_ptr<ProgressBar> weakBar = bar;
    // Scales the dragger's 0 to 100 to the bar's range of 1000: 42 sets 420 and 100 sets 1000. The
    // slot holds the bar weakly, so it neither keeps the bar alive nor touches it once destroyed.
    dragger->connect<Dragger::eSignalValueChanged>(
        [weakBar](int value, float)
        {
            if (auto progress = weakBar.lock())
                progress->setValue(value * 10);
        });
}

} // namespace VX::TWL::Demo
