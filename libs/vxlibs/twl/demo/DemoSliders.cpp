#include "DemoPanel.h"
#include "DemoSections.h"
#include "DemoSlidersLayout.h"

#include "vx/twl/Bar.h"
#include "vx/twl/BoxDragger.h"
#include "vx/twl/Label.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Slider.h"
#include "vx/twl/Splitter.h"

#include <memory>
#include <string>

namespace VX::TWL::Demo
{

namespace
{

/// A control at a window rectangle under a parent at another (`style` leaves it 18 x 18).
void placeAt(Widget& control, const GP::Rect& parentRect, const GP::Rect& rect)
{
    control.setMinSize(GP::Point{});
    control.setPos(GP::Point{rect.x1 - parentRect.x1, rect.y1 - parentRect.y1});
    control.setSize(GP::Point{rect.getWidth(), rect.getHeight()});
}

} // namespace

void addSlidersSection(Widget& root, const GP::Rect& rootRect)
{
    auto section = addDemoPanel(root, rootRect, "sliders", s_rectSliders);

    // The slider's value shows in the label's text and in its attribute "half" ("lower", "upper"), which
    // the sheet colours.
    auto slider = std::make_shared<BrightSlider>();
    section->insertChild(slider, "slider").style(true, s_nSliderRange, 1, nullptr);
    placeAt(*slider, s_rectSliders, s_rectSlider);
    auto value = std::make_shared<Label>();
    section->insertChild(value, "sliderValue").style("Value: 0", nullptr);
    placeAt(*value, s_rectSliders, s_rectSliderValue);
    value->setAttribute("half", "lower");
    std::weak_ptr<Label> weakValue = value;
    slider->valueChanged.connect(
        [weakValue](int current, float fraction)
        {
            if (auto label = weakValue.lock())
            {
                label->setText("Value: " + std::to_string(current));
                label->setAttribute("half", fraction < 0.5f ? "lower" : "upper");
            }
        });

    auto scrollbar = std::make_shared<Scrollbar>();
    section->insertChild(scrollbar, "scrollbar").style(true, 100, 10, nullptr);
    placeAt(*scrollbar, s_rectSliders, s_rectScrollbar);

    // Two panels with a splitter between them; the right one takes what the left leaves.
    auto row = std::make_shared<Bar>();
    section->insertChild(row, "splitRow").style(eAlignLeftToRight, "splitRow");
    placeAt(*row, s_rectSliders, s_rectSplitRow);
    const int height = s_rectSplitRow.getHeight();
    auto left = std::make_shared<DemoPanel>("Panel", "Left");
    row->insertChild(left, "left");
    left->setSize(GP::Point{s_nSplitLeft, height});
    auto splitter = std::make_shared<Splitter>();
    row->insertChild(splitter, "splitter").style(nullptr);
    splitter->setMinSize(GP::Point{});
    splitter->setSize(GP::Point{s_nSplitterWidth, height});
    auto right = std::make_shared<DemoPanel>("Panel", "Drag a box");
    row->insertChild(right, "right");
    right->setMinSize(GP::Point{40, 0});
    row->setFlex(right);
    auto box = std::make_shared<BoxDragger>();
    right->insertChild(box, "box").style(nullptr);
}

} // namespace VX::TWL::Demo
