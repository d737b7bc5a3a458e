#pragma once

#include "vx/twl/PanelDrawer.h"
#include "vx/twl/WidgetTemplate.h"

#include <cstdint>
#include <memory>

namespace VX::TWL
{

class Label;

/// Shows progress by its child "indicator", which fills the bar in proportion to the value (growing from
/// the left, or from the bottom when vertical) or, busy, bounces back and forth by 2 pixels a step.
class ProgressBar : public WidgetTemplate<ProgressBar>
{
public:
    enum eProgressType : std::int32_t
    {
        eProgressProportional = 0,
        eProgressBusy = 1,
    };

    /// Makes the indicator: a label outside alignment that cannot take the focus, minimum size 0.
    ProgressBar();
    ~ProgressBar() override;

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// The type, orientation and range (the value clamped into it), panel painting, the style class,
    /// then the indicator's style with the same class.
    ProgressBar& style(bool horizontal, int range, eProgressType type, const char* styleClass);

    /// Busy: one step of the indicator, `value` ignored. Otherwise clamped into 0 … range.
    void setValue(int value);
    /// Places and sizes the indicator from the value or the busy position. A range of 0 or less shows an
    /// empty indicator.
    void recalcIndicator();

    int getValue() const { return m_nValue; }
    int getRange() const { return m_nRange; }
    int getBusyPosition() const { return m_nBusyPosition; }
    bool isBusyForward() const { return m_bBusyForward; }
    bool isHorizontal() const { return m_bHorizontal; }
    eProgressType getProgressType() const { return m_eProgressType; }
    const std::shared_ptr<Label>& getIndicator() const { return m_pIndicator; }

    void onAlign() override { recalcIndicator(); }
    void onStyleSheetChanged() override;

private:
    std::int32_t m_nRange = 1000;
    std::int32_t m_nValue = 0;
    std::int32_t m_nBusyPosition = 0;
    bool m_bBusyForward = true;
    bool m_bHorizontal = true;
    eProgressType m_eProgressType = eProgressProportional;
    std::shared_ptr<Label> m_pIndicator;
    PanelDrawer m_aDrawer;
};

} // namespace VX::TWL
