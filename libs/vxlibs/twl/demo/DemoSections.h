#pragma once

#include "vx/gp/Rect.h"

namespace VX::TWL
{
class Widget;
}

namespace VX::TWL::Demo
{

/// The sections of the demo window, each adding its widgets under the root (whose rectangle is the whole
/// window). Each controls part of the toolkit adds a section here and calls it from `buildDemoTree`.

/// Nested panels and a bar (DemoLayout.h).
void addPanelsSection(Widget& root, const GP::Rect& rootRect);

/// Button, click counter, switcher and popup in a column (DemoControls.cpp).
void addControlsSection(Widget& root, const GP::Rect& rootRect);

/// A text edit with its committed text, and a selectable text edit (DemoTextEdits.cpp).
void addTextEditsSection(Widget& root, const GP::Rect& rootRect);
/// Slider, scroll bar, splitter and box dragger (DemoSliders.cpp).
void addSlidersSection(Widget& root, const GP::Rect& rootRect);
/// A multi-line label, and a Dragger driving a progress bar (DemoProgress.cpp).
void addProgressSection(Widget& root, const GP::Rect& rootRect);

/// Every section under the root.
void buildDemoTree(Widget& root, const GP::Rect& rootRect);

} // namespace VX::TWL::Demo
