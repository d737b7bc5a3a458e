#pragma once

#include "vx/twl/ControlSignals.h"
#include "vx/twl/TextPanel.h"

namespace VX::TWL
{

/// A multi-state button: each left click, Return or Space steps through a range of integer values (the last
/// wraps to the first; Return repeats while held, Space steps once per press); a picture strip of the style
/// can follow the value ("animations_for_range").
class Switcher : public TextPanel<Switcher>
{
public:
    using tSignals = DETAIL::ControlSignals<void(int),                         // 0 value changed
                                            void(const UIA::MouseEventData*),  // 1 left double click
                                            void(const UIA::MouseEventData*)>; // 2 right click
    enum eSignal : std::size_t
    {
        eSignalChanged = 0,
        eSignalDoubleClick = 1,
        eSignalRightClick = 2,
    };

    Switcher() = default;
    ~Switcher() override;

    template <std::size_t N>
    void connect(const typename tSignals::template tSlot<N>& slot)
    {
        m_aSignals.connect<N>(slot);
    }

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// Click and hold behaviour, the text, the range (notifying), the frame hook and painting, the style
    /// class, then the text again.
    Switcher& style(const std::string& text, int first, int count, const char* styleClass);

    int getValue() const { return m_nValue; }
    int getFirst() const { return m_nFirst; }
    int getCount() const { return m_nCount; }
    int getAnimationsForRange() const { return m_nAnimationsForRange; }
    /// Nothing when unchanged; else stores, emits 0 when `notify`, repaints.
    void setValue(int value, bool notify);
    /// Stores the range and clamps the value into it; a clamped value emits 0 (when `notify`) and repaints.
    void setRange(int first, int count, bool notify);
    /// Adds the current value's share of the frames that span the range to a picture frame index.
    void recalcAnimationIndex(int& index) const;

    void onMouse(unsigned id, UIA::MouseEventData* data) override;
    bool onKey(unsigned id, UIA::KeyEventData* data) override;
    void onStyleSheetChanged() override;

private:
    /// One step forward, the last value wrapping to the first; always notifies.
    void step();

    tSignals m_aSignals;
    int m_nValue = 0;
    int m_nFirst = 0;
    int m_nCount = 2;
    int m_nAnimationsForRange = 0;
};

} // namespace VX::TWL
