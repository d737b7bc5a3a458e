/*
 * Assembles the demo's widget tree by handing the same root and root rectangle to each section
 * builder in turn.
 */
#include "DemoSections.h"

#include "DemoLayout.h"
#include "DemoPanel.h"

namespace VX::TWL::Demo
{

void addPanelsSection(Widget& root, const GP::Rect& rootRect)
{
    auto panels = addDemoPanel(root, rootRect, "panels", s_rectPanels);
    // Each call passes the rectangle of the very parent it inserts under, since positions are
    // differences: panelB1 at (170, 50) in panelB at (160, 20) lands at (10, 30).
    auto a = addDemoPanel(*panels, s_rectPanels, "panelA", s_rectPanelA, "Panel", "A");
    addDemoPanel(*a, s_rectPanelA, "panelA1", s_rectPanelA1);
    addDemoPanel(*a, s_rectPanelA, "panelA2", s_rectPanelA2);
    auto b = addDemoPanel(*panels, s_rectPanels, "panelB", s_rectPanelB, "Panel", "B");
    addDemoPanel(*b, s_rectPanelB, "panelB1", s_rectPanelB1);
    addDemoPanel(*panels, s_rectPanels, "bar", s_rectBar, "Bar");
}

void buildDemoTree(Widget& root, const GP::Rect& rootRect)
{
    addPanelsSection(root, rootRect);
    addControlsSection(root, rootRect);
    addTextEditsSection(root, rootRect);
    addSlidersSection(root, rootRect);
    addProgressSection(root, rootRect);
}

} // namespace VX::TWL::Demo
