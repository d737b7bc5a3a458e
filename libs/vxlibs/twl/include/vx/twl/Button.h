#pragma once

#include "vx/twl/ControlSignals.h"
#include "vx/twl/TextPanel.h"

#include <cstdint>

namespace VX::TWL
{

namespace ButtonImpl
{

/// What signals 0, 1 and 2 of a button carry.
struct tSignalData
{
    /// Mouse: the event's modifier word; key: the key value with its low 24 bits cleared.
    std::uint32_t modifiers = 0;
    /// True for every mouse action; for Return false on the key's auto-repeats.
    bool initial = true;
    bool doubleClick = false;
};

} // namespace ButtonImpl

/// The push button: turns the pane's mouse events and the Return and Space keys into nine signals. It has no
/// on or off state; its look comes from the widget's states and the style sheet.
class Button : public TextPanel<Button>
{
public:
    using tSignalData = ButtonImpl::tSignalData;
    using tSignals = DETAIL::ControlSignals<void(const tSignalData*, const GP::Point&), // 0 press
                                            void(const tSignalData*),                   // 1 click
                                            void(const tSignalData*),                   // 2 double click
                                            void(),                                     // 3 enter
                                            void(const UIA::MouseEventData*),           // 4 right click
                                            void(),                                     // 5 repeat
                                            void(),                                     // 6 hover
                                            void(),                                     // 7 leave
                                            void()>;                                    // 8 release
    enum eSignal : std::size_t
    {
        eSignalPress = 0,
        eSignalClick = 1,
        eSignalDoubleClick = 2,
        eSignalEnter = 3,
        eSignalRightClick = 4,
        eSignalRepeat = 5,
        eSignalHover = 6,
        eSignalLeave = 7,
        eSignalRelease = 8,
    };

    Button() = default;
    ~Button() override;

    /// Replaces the slot of signal N.
    template <std::size_t N>
    void connect(const typename tSignals::template tSlot<N>& slot)
    {
        m_aSignals.connect<N>(slot);
    }

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// Hover, hold and leave behaviour, the text panel's painting, the style class, then the text.
    Button& style(const std::string& text, const char* styleClass);

    void onMouse(unsigned id, UIA::MouseEventData* data) override;
    bool onKey(unsigned id, UIA::KeyEventData* data) override;
    void onTimer() override;
    /// Signal 1, as a click of the mouse gives it: the key a dialog answers with clicks its button so.
    void click();

    /// What Return and Space do: 0 nothing (the key is still taken), 1 emits signal 1, 2 emits signal 2.
    /// Return repeats while held (signal data `initial` false), Space acts once per press.
    int keyAction = 0;
    /// Pane ticks from entering to signal 6; 0 or less: no hover time-out.
    int hoverDelay = 0;

protected:
    const tSignals& signals() const { return m_aSignals; }

private:
    /// Emits 6 for a hover time-out that a press, release or click cuts short.
    void endHover();

    tSignals m_aSignals;
    bool m_bDoubleClick = false;
    bool m_bHoverPending = false;

public:
    /// A left double click ends with signal 2 instead of 1.
    bool doubleClickSignal = false;
};

} // namespace VX::TWL
