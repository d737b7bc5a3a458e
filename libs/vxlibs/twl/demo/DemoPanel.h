#pragma once

#include "vx/gp/Rect.h"
#include "vx/twl/PanelDrawer.h"
#include "vx/twl/Widget.h"

#include <memory>
#include <string>

namespace VX::TWL::Demo
{

/// A panel of the demo: the standard panel of its style (fill, border, picture, dye mask) and a caption.
class DemoPanel : public Widget
{
public:
    explicit DemoPanel(std::string className = "Panel", std::string caption = {})
        : m_strClass(std::move(className)), m_strCaption(std::move(caption))
    {
        // Its look changes under the pointer: the pane repaints it when the pointer comes and goes.
        setCanOver(true);
    }

    const std::string& getClass() const override { return m_strClass; }
    void onPaint(PaintContext& context) override;

private:
    std::string m_strClass;
    std::string m_strCaption;
    PanelDrawer m_aDrawer;
};

/// Inserts a panel under parent at a rectangle given in window coordinates; the parent's rectangle (also in
/// window coordinates) places it.
std::shared_ptr<DemoPanel> addDemoPanel(Widget& parent, const GP::Rect& parentRect, const std::string& name,
                                        const GP::Rect& rect, const std::string& className = "Panel",
                                        const std::string& caption = {});

/// A control at a window rectangle under a parent at another (`style` leaves it 18 x 18).
void placeAt(Widget& control, const GP::Rect& parentRect, const GP::Rect& rect);

} // namespace VX::TWL::Demo
