/*
 * Paints the demo's panels and converts window rectangles into positions relative to a parent.
 */
#include "DemoPanel.h"

namespace VX::TWL::Demo
{

void DemoPanel::onPaint(PaintContext& context)
{
    // The caption is drawn after the panel so that the fill does not cover it.
    m_aDrawer.drawPanelItem(*this, context);
    if (!m_strCaption.empty())
        m_aDrawer.drawTextItem(*this, m_strCaption, context, eRotationNone);
}

std::shared_ptr<DemoPanel> addDemoPanel(Widget& parent, const GP::Rect& parentRect, const std::string& name,
                                        const GP::Rect& rect, const std::string& className,
                                        const std::string& caption)
{
    auto panel = std::make_shared<DemoPanel>(className, caption);
    parent.insertChild(panel, name);
    // Subtracting the parent's corner gives the local position: a panel at (30, 50) in a parent at
    // (20, 20) gets (10, 30).
    panel->setPos(GP::Point{rect.x1 - parentRect.x1, rect.y1 - parentRect.y1});
    panel->setSize(GP::Point{rect.getWidth(), rect.getHeight()});
    return panel;
}

void placeAt(Widget& control, const GP::Rect& parentRect, const GP::Rect& rect)
{
    // Clears the minimum first, so that it cannot conflict with a smaller rectangle.
    control.setMinSize(GP::Point{});
    control.setPos(GP::Point{rect.x1 - parentRect.x1, rect.y1 - parentRect.y1});
    control.setSize(GP::Point{rect.getWidth(), rect.getHeight()});
}

} // namespace VX::TWL::Demo
