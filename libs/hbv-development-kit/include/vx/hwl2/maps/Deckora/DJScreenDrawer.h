#pragma once

#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/MappingDisplayState.h"
#include "vx/uia/Font.h"
#include "vx/uia/Picture.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace VX::HWL2
{
class MapHandlerUpdateThread;
namespace Interfaces
{
class LCDDisplay;
} // namespace Interfaces
} // namespace VX::HWL2

namespace VX::HWL2::Deckora::DETAIL
{

struct tDisplayModel;

/// Which touch groups are touched: a group is active while any of its touches is held.
class TouchActivityMonitor
{
public:
    void setCallback(std::function<void()> callback);
    /// Records a touch; calls the callback when the group's activity changed.
    void onTouchEvent(unsigned group, unsigned touchId, bool held);
    bool isGroupActive(unsigned group) const;

private:
    bool isGroupActiveUnlocked(unsigned group) const;

    mutable std::mutex m_mtxTouches;
    std::map<std::uint32_t, std::map<std::uint32_t, bool>> m_mapTouchStates;
    std::function<void()> m_fnOnActivityChanged;
};

/// The screens of the Trelkin V3, R6 and R9 on their 480 x 272 colour displays (one on the V3, left and
/// right on the others): the mapping screen (buttons, faders, pads, the template bar, knobs or encoders)
/// and the settings screen (colour gains and backlight, or the touch sensitivities on its touch page;
/// "Reset" / "Undo"). Each display has the picture
/// being drawn and the picture it shows; only the changed rectangle travels to the device.
///
/// The screen state below is written by the model's screen thread (which derives from this class) and by
/// its map handler, and read while drawing: all of it under the thread's display-data mutex, which the
/// drawing holds. Text is drawn with the model's font library under the model's font mutex.
class ScreenDrawer : public Display::DataDefs
{
public:
    static constexpr int s_nWidth = 480;
    static constexpr int s_nHeight = 272;
    static constexpr unsigned s_nMaxDisplays = 2;
    static constexpr unsigned s_nCells = 16;

    ScreenDrawer(const tDisplayModel& model, const MapHandlerUpdateThread& thread);
    ~ScreenDrawer() override;

    ScreenDrawer(const ScreenDrawer&) = delete;
    ScreenDrawer& operator=(const ScreenDrawer&) = delete;

    const tDisplayModel& getModel() const { return m_aModel; }
    /// Makes the fonts and pictures now when they are not made yet (else the first use makes them). Never
    /// under the model's font mutex, which making them takes.
    void prepareResources() const { res(); }
    unsigned getDisplayCount() const;
    UIA::Picture& getScreenPicture(unsigned display) { return res().m_arrPicScreen[display]; }
    const UIA::Picture& getSentPicture(unsigned display) const { return res().m_arrPicSent[display]; }

    /// The whole mapping screen into every display picture.
    void drawMapping();
    /// The settings screen: background, colour page per display, "Reset" / "Undo" on the left one.
    void drawSettings();
    /// The colour page (y 192 to 272) of one display picture.
    void renderRGBControls(UIA::Picture& picture);
    void renderResetUndoControls(UIA::Picture& picture);
    /// The touch page (y 192 to 272) of one display picture: per touch group its sensitivity ("LOW",
    /// "MED", "HIGH"), whether it is touched now and a three-step meter.
    void renderTouchControls(UIA::Picture& picture);
    /// The lower area of the current screen: template bar and knob row on the mapping screen, on the
    /// others the touch page (on `background`) while `m_bTouchPage` is set, else the colour page.
    void renderLowerScreenArea(UIA::Picture& picture, std::uint32_t background);
    /// Sends every display: whole with `full`, else the rectangle that differs from what it shows. The
    /// shown copy follows only a delivered draw, so a failed one is sent again with the next redraw.
    /// Nothing without a display interface.
    void drawTo(Interfaces::LCDDisplay* display, bool full);

    // Cell-level drawing, also used by the benchmarks and tests.
    void renderText(UIA::Picture& picture, const UIA::Font& font, const GP::Rect& box,
                    const std::string& text, std::uint32_t colour, UIA::Font::eAlignment alignment) const;
    static void renderRoundedBox(UIA::Picture& picture, const GP::Rect& box, std::uint32_t fill,
                                 std::uint32_t corner);
    void renderMidiButtonOrPad(UIA::Picture& picture, const GP::Rect& cell, const char* label,
                               std::uint32_t textColour, std::uint32_t fillColour);
    void renderMidiFader(UIA::Picture& picture, const GP::Rect& cell, const char* label, float value,
                         unsigned column);
    void renderMidiERP(UIA::Picture& picture, const GP::Rect& cell, const char* label, bool centred,
                       float value, unsigned column);
    void renderMidiEncoder(UIA::Picture& picture, const GP::Rect& cell, const char* label, float value,
                           unsigned column);
    void renderRGBControlTitle(UIA::Picture& picture, const GP::Rect& box, unsigned parameter, bool selected);
    void renderTouchControlTitle(UIA::Picture& picture, const GP::Rect& box, unsigned group, bool selected);
    /// A filled box whose four corner pixels show `corner` softly.
    static void renderRoundedBoxSmall(UIA::Picture& picture, const GP::Rect& box, std::uint32_t fill,
                                      std::uint32_t corner);

    /// The touches held now (its own mutex).
    TouchActivityMonitor m_touchActivityMonitor;

    // --- screen state (display-data mutex) ---
    float m_fDisplayBacklight = 0.0f;
    float m_arrDisplayColors[s_nMaxDisplays][3] = {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    Mapping::ButtonState m_arrScreenButtons[s_nCells];
    Mapping::ButtonState m_arrScreenPads[s_nCells];
    Mapping::ButtonState m_arrScreenEncoders[4];
    Mapping::KnobState m_arrScreenFaders[8];
    std::uint32_t m_arrPadLitColors[s_nCells] = {};
    std::uint32_t m_arrPadUnlitColors[s_nCells] = {};
    /// Per display, the setting the R6's arrows and loop encoder change (0..2 a colour gain, 3 backlight).
    std::uint32_t m_arrSelectedRGBParam[s_nMaxDisplays] = {};
    /// Per display, the touch group the R6's arrows select on the touch page.
    std::uint32_t m_arrSelectedTouchGroup[s_nMaxDisplays] = {};
    /// Sensitivity of each touch group, 0 (low) .. 1 (high).
    float m_arrTouchSensitivity[4] = {};
    /// The settings screen shows the touch page instead of the colour page.
    bool m_bTouchPage = false;
    bool m_bUndoSelected = false;
    bool m_bHasPrevTemplate = false;
    bool m_bHasNextTemplate = false;

private:
    unsigned displayOf(const UIA::Picture& picture) const;
    void renderMidiButtons(UIA::Picture& picture, const GP::Rect& row, int rowIndex);
    void renderMidiPads(UIA::Picture& picture, const GP::Rect& row, int rowIndex);
    void renderMidiFaders(UIA::Picture& picture, const GP::Rect& row);
    void renderMidiERPs(UIA::Picture& picture, const GP::Rect& row);
    void renderMidiEncoders(UIA::Picture& picture, const GP::Rect& row);
    void renderTemplateNavigation(UIA::Picture& picture, const GP::Rect& bar, const char* text,
                                  std::uint32_t colour);
    void renderRGBControlValue(UIA::Picture& picture, const GP::Rect& box, unsigned display, unsigned param);
    void renderRGBControlMeter(UIA::Picture& picture, const GP::Rect& box, unsigned display, unsigned param);
    void renderTouchControlValue(UIA::Picture& picture, const GP::Rect& box, unsigned group);
    void renderTouchControlMeter(UIA::Picture& picture, const GP::Rect& box, unsigned group);
    /// The sensitivity step of a group: 0, 1 or 2.
    int touchLevelOf(unsigned group) const;
    void renderValueBar(UIA::Picture& picture, const GP::Rect& cell, bool centred, float value,
                        unsigned column);
    float settingValue(unsigned display, unsigned param) const;

    /// The fonts and pictures of the screens: made with the drawer, or on first use when drawers are to
    /// make them so (`getResourcesOnFirstUse`; then a drawer that never draws costs no font, picture or
    /// memory).
    struct tResources
    {
        UIA::Font m_font12;
        UIA::Font m_font20;
        UIA::Font m_font15;
        UIA::Font m_font10;
        UIA::Picture m_picSettingsBackground;
        UIA::Picture m_picFaderScale;
        UIA::Picture m_arrPicScreen[s_nMaxDisplays];
        UIA::Picture m_arrPicSent[s_nMaxDisplays];
    };
    /// The resources, made by the first call (on any thread, once).
    tResources& res() const;
    void makeResources() const;

    const tDisplayModel& m_aModel;
    const MapHandlerUpdateThread& m_aThread;
    mutable tResources m_aResources;
    mutable std::once_flag m_onceResources;
    /// Whether `makeResources` ran (the fonts are then attached to the family).
    mutable std::atomic<bool> m_bResourcesMade{false};
};

} // namespace VX::HWL2::Deckora::DETAIL
