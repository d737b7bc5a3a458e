#pragma once

#include "vx/twl/Widget.h"

#include <functional>

namespace VX::TWL
{

/// The thin layer between `Widget` and a control `T`: a paint function that draws the control as a `T`,
/// and a function run after its children were aligned. Both are empty until the control's own code (its
/// `style` operation, a sizing mode) assigns them.
template <class T>
class WidgetTemplate : public Widget
{
public:
    using tPaintFunction = std::function<void(const T&, PaintContext&)>;
    using tChildsAlignedFunction = std::function<void(T&)>;

    ~WidgetTemplate() override
    {
        m_fnPaint = nullptr;
        m_fnChildsAligned = nullptr;
    }

    void setPaintFunction(const tPaintFunction& function) { m_fnPaint = function; }
    const tPaintFunction& getPaintFunction() const { return m_fnPaint; }
    void setChildsAlignedFunction(const tChildsAlignedFunction& function) { m_fnChildsAligned = function; }
    const tChildsAlignedFunction& getChildsAlignedFunction() const { return m_fnChildsAligned; }

    void onPaint(PaintContext& context) override
    {
        if (m_fnPaint)
            m_fnPaint(static_cast<const T&>(*this), context);
    }
    void onChildsAligned() override
    {
        if (m_fnChildsAligned)
            m_fnChildsAligned(static_cast<T&>(*this));
    }

private:
    tPaintFunction m_fnPaint;
    tChildsAlignedFunction m_fnChildsAligned;
};

} // namespace VX::TWL
