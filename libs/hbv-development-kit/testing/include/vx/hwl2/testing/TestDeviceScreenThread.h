#pragma once

#include "vx/hwl2/MapHandlerUpdateThread.h"
#include "vx/uia/Font.h"
#include "vx/uia/FreeType.h"
#include "vx/uia/Picture.h"

#include <atomic>
#include <memory>
#include <string>

namespace VX::HWL2::TESTING
{

/// The setup screens of the test device: one 128 x 64 display, drawn white on black with the font file
/// given at construction, and pushed to display 0 of the controller's pixel displays (whole, or the
/// changed rectangle).
///
/// Layout of every screen: the header band (rows 0 .. 11) shows the template number and title
/// ("01 - Template 1") from x 0. The mapping screen adds eight knob bars: knob k fills the columns
/// 4 + 16k .. 11 + 16k; a one-sided bar of length b = `getBarValueForMidi(value, false)` fills the rows
/// 64 - b .. 63; a bipolar knob's bar starts at row 40 and runs up (b > 0: rows 40 - b .. 39) or down
/// (b < 0: rows 40 .. 39 - b). The list screens show the visible rows of their list below the header,
/// 10 rows each, the highlighted row inverted.
///
/// Navigation: soft button 1 on the template or page list selects the highlighted row (actions 2 and 3),
/// soft button 2 highlights it (actions 4 and 5), soft button 0 is consumed without effect (action 1);
/// knob 0 on the mapping screen toggles the knob mode.
class TestDeviceScreenThread : public MapHandlerUpdateThread
{
public:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 64;
    static constexpr int kHeaderHeight = 12;
    static constexpr int kFontSize = 10;
    static constexpr int kKnobBarX = 4;
    static constexpr int kKnobBarPitch = 16;
    static constexpr int kKnobBarWidth = 8;
    static constexpr int kBipolarBarBase = 40;
    static constexpr std::uint32_t kInk = 0xFFFFFFFFu;
    static constexpr std::uint32_t kPaper = 0xFF000000u;

    TestDeviceScreenThread(ControllerBase* controller, const std::string& fontFile);

protected:
    ~TestDeviceScreenThread() override;

public:
    int handleSwitch(unsigned id, bool pressed, int& value) override;
    bool handlePoti(unsigned id, float value) override;
    /// Knobs 0-3 from "Knob1".."Knob4", buttons 0-3 from "Button1".."Button4"; the others empty.
    void mineMappingDisplayContent(ControllerMap* map) override;
    /// Values of the eight slots; labels of the touched control and of slots whose assignment changed.
    void mineMappingControlEvent(ControllerMap* map, unsigned controlId) override;

    /// Draws a screen into `picture` as the worker does (the caller holds the display-data mutex).
    void render(eScreen screen, UIA::Picture& picture);
    /// Frames drawn by the worker.
    unsigned getDrawCount() const { return m_nDrawCount.load(); }
    /// Screens reported by `onScreenChanged`, as (previous << 8) | next.
    unsigned getLastScreenChange() const { return m_nLastScreenChange.load(); }

protected:
    void drawScreen(eScreen screen) override;
    void onScreenChanged(eScreen previous, eScreen next) override;

private:
    bool ensureFont();
    void renderHeader(UIA::Picture& picture);
    void renderKnobs(UIA::Picture& picture);
    void renderList(UIA::Picture& picture, const List& list);

    std::string m_strFontFile;
    UIA::DETAIL::FreeType m_aFreeType;
    UIA::Font m_aFont;
    UIA::Picture m_aDrawn;
    UIA::Picture m_aShown;
    std::atomic<unsigned> m_nDrawCount{0};
    std::atomic<unsigned> m_nLastScreenChange{0};
    /// The assignments the mapping slots were mined from, compared only (never followed): a slot whose
    /// assignment is another one is mined with its label.
    const Assignment* m_aKnobSources[kMappingControls] = {};
    const Assignment* m_aButtonSources[kMappingControls] = {};
};

} // namespace VX::HWL2::TESTING
