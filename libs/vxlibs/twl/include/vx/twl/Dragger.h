#pragma once

#include "vx/gp/CharSequence.h"
#include "vx/twl/ControlSignals.h"
#include "vx/twl/Margin.h"
#include "vx/twl/PanelDrawer.h"
#include "vx/twl/WidgetTemplate.h"

#include <cstdint>
#include <string>

namespace VX::TWL
{

/// A value control changed by dragging the mouse along one axis, by the keys (the arrow keys of its axis
/// a step, Page Up and Page Down ten, Home and End to the range's ends) and by the wheel. It
/// holds an integer in a range of `count` values from `minimum`, can present it as a float (minimum,
/// maximum, step), and draws the value as text on its styled panel. Only one drag exists at a time: its
/// anchor lives in class-level values shared by every Dragger.
class Dragger : public WidgetTemplate<Dragger>
{
public:
    using tSignals = DETAIL::ControlSignals<void(),                            // 0 start drag
                                            void(int, float),                  // 1 value changed
                                            void(const UIA::MouseEventData*),  // 2 released
                                            void(const UIA::MouseEventData*),  // 3 double click
                                            void(const UIA::MouseEventData*)>; // 4 right click
    enum eSignal : std::size_t
    {
        eSignalStartDrag = 0,
        eSignalValueChanged = 1,
        eSignalReleased = 2,
        eSignalDoubleClick = 3,
        eSignalRightClick = 4,
    };

    Dragger() = default;
    /// A drag in progress ends first: the pane's cursor is reset.
    ~Dragger() override;

    template <std::size_t N>
    void connect(const typename tSignals::template tSlot<N>& slot)
    {
        m_aSignals.connect<N>(slot);
    }

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// Orientation, can-over, the integer range (re-clamping the value), painting, the caption, then the
    /// style class.
    Dragger& style(const std::string& text, int minimum, int count, eWidgetAlignment orientation,
                   const char* styleClass, bool notify);

    int getValue() const { return m_nValue; }
    int getMinimum() const { return m_nMinimum; }
    int getCount() const { return m_nCount; }
    eWidgetAlignment getOrientation() const { return m_eOrientation; }
    bool isHorizontal() const
    {
        return m_eOrientation == eAlignLeftToRight || m_eOrientation == eAlignRightToLeft;
    }
    bool isDragging() const { return m_bDragging; }
    bool isFloatMode() const { return floatMode != 0; }
    float getFloatMinimum() const { return m_fFloatMinimum; }
    float getFloatMaximum() const { return m_fFloatMaximum; }
    float getFloatStep() const { return m_fFloatStep; }
    int getFineFactor() const { return m_nFineFactor; }
    float getPixelsPerStep() const { return m_fPixelsPerStep; }
    int getAnimationsForRange() const { return m_nAnimationsForRange; }
    const std::string& getText() const { return m_strText; }
    const std::string& getInvalidValueText() const { return m_strInvalidValueText; }

    /// Clamped into the range; an unchanged value with no invalid-value text shown does nothing. Emits
    /// (value, float value) when `notify`.
    void setValue(int value, bool notify);
    /// The integer range (a count below 1 is 1), the value clamped into it; integer presentation.
    void setRange(int minimum, int count, bool notify);
    /// Steps 0 … n - 1 presenting [min(a, b), max(a, b)] by `step`; float presentation.
    void setRangeFloat(float a, float b, float step, bool notify);
    /// Without Shift a drag over `pixelRange` pixels sweeps the whole range, with Shift `fineFactor` times
    /// as far; set after the range.
    void setPixelRange(int pixelRange, int fineFactor);
    /// Shown instead of the value until the next `setValue`.
    void setInvalidValue(const GP::CharSequence<char>& text);
    void setText(const std::string& text);
    /// The value as the Dragger shows it ("%d", or "%.2f" in float mode, unless `valueFormat` is set).
    std::string getValueText() const;
    /// One number (ASCII, white space around it allowed); false and nothing changed otherwise.
    bool setValueFromText(const std::string& text, bool notify);
    /// Starts a drag unless one runs: the resize cursor of the axis, signal 0, the anchor value.
    void grabCursor();
    /// Advances a picture frame index with the value's share of "animations_for_range".
    void recalcAnimationIndex(std::int32_t& index) const;
    /// Panel, caption (left) and value text (right, or the style's alignment without a caption).
    void drawDraggerWithValue(const PanelDrawer& drawer, PaintContext& context) const;
    /// The float presentation of a value, limited to the float range.
    float toFloatValue(int value) const;

    void onShow(bool shown) override;
    void onMouse(unsigned id, UIA::MouseEventData* data) override;
    void onWheel(UIA::MouseWheelEventData* data) override;
    bool onKey(unsigned id, UIA::KeyEventData* data) override;
    void onStyleSheetChanged() override;

    /// Pressing does not start the drag, the first drag movement does.
    bool grabOnDragOnly = false;
    /// Format of the value text (positional or printf-style); empty: the default.
    std::string valueFormat;
    /// 1 when the value is presented as a float.
    std::int32_t floatMode = 0;

private:
    /// Clears `dragging` and resets the pane's cursor when a drag runs.
    void endDrag();
    /// The event point on the drag axis, in screen coordinates.
    int axisPosition(const GP::Point& local) const;

    tSignals m_aSignals;
    std::int32_t m_nValue = 0;
    std::int32_t m_nMinimum = 0;
    std::int32_t m_nCount = 128;
    std::int32_t m_nFineFactor = 1;
    float m_fPixelsPerStep = 1.0f;
    float m_fFloatMaximum = 0.0f;
    float m_fFloatMinimum = 0.0f;
    float m_fFloatStep = 0.0f;
    eWidgetAlignment m_eOrientation = eAlignBottomToTop;
    bool m_bDragging = false;
    std::string m_strText;
    std::string m_strInvalidValueText;
    std::int32_t m_nAnimationsForRange = 0;
    PanelDrawer m_aDrawer;

    // The one drag of all Draggers: the value and the axis coordinate at the anchor, the Shift state there.
    static int s_iStart;
    static int s_iDrag;
    static bool s_bShiftPressed;
};

} // namespace VX::TWL
