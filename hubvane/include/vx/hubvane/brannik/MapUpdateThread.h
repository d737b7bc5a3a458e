#pragma once

#include "vx/hubvane/brannik/DisplayDrawer.h"
#include "vx/hwl2/MapHandlerUpdateThread.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace VX::HWL2::BRANNIK
{

/// The Brannik's screens in MIDI mode on its 128 x 64 LCD: the menu of eight cells, the mapping screen in
/// three views ("All", "Potis", "Single"), the template and knob-page lists, setup (contrast, backlight,
/// touch sensitivity), options (the view) and the information screen. The knobs' touch sensors choose the
/// knob the mapping screen focuses on.
///
/// Everything the screens show, the cached display settings included, is read and written under the
/// display-data mutex.
class MapUpdateThread : public MapHandlerUpdateThread, public DisplayDrawer
{
public:
    enum eView : unsigned
    {
        eViewAll = 0,
        eViewPotis = 1,
        eViewSingle = 2,
    };
    static constexpr unsigned s_nViewCount = 3;
    /// The Brannik's names of the base's screens 8 and 9.
    static constexpr eScreen eSetup = eSettings;
    static constexpr eScreen eOptions = eMidiMonitor;
    /// The names of the mapping views, as the options screen shows them.
    static const char* const pMappingModeNames[s_nViewCount];
    /// The names of the menu cells (2 to 5 are empty).
    static const char* const s_pMenuNames[8];
    /// The knob of each touch switch 24..31.
    static constexpr unsigned s_arrTouchSwitchIdx[8] = {3, 7, 2, 6, 1, 5, 0, 4};

    explicit MapUpdateThread(ControllerBase* controller);

protected:
    ~MapUpdateThread() override;

public:
    void setController(ControllerBase* controller) override;
    /// Rereads inversion, contrast and backlight from the display and "KNTS" from the controller.
    void onControllerSettingsChanged(bool changed) override;
    int handleSwitch(unsigned id, bool pressed, int& value) override;
    bool handlePoti(unsigned id, float value) override;
    bool handleEncoder(unsigned id, int delta) override;
    /// The page buttons and knobs of the current page; notes when any sends Mackie Control.
    void mineMappingDisplayContent(ControllerMap* map) override;

    /// The screen whose menu cell is shown chosen (the screen the map handler last left).
    void setLastChosenScreen(eScreen screen) { m_eLastChosenScreen.store(screen); }
    eScreen getLastChosenScreen() const { return m_eLastChosenScreen.load(); }

    unsigned getView() const;
    unsigned getMenuCursor() const;
    unsigned getFocusedKnob() const;
    unsigned getSettingsRow() const;
    float getContrast() const;
    float getBacklight() const;
    float getTouchSensitivity() const;
    bool getMappingHoldsMackieControl() const;

protected:
    void drawScreen(eScreen screen) override;

private:
    using tDataLock = std::lock_guard<std::recursive_mutex>;

    void redraw();
    void stepView(bool forward);
    void changeSetting(int delta);
    /// The name fitted to 32 pixels of the text font.
    std::string shrink(const char* name) const;
    /// A value bar of at least one pixel with a dark notch 3 pixels inside its moving end.
    void drawBar(int x, int y, int width, int height, bool leftwards);

    void drawMenu();
    void drawInformation();
    void drawSetup();
    void drawOptions();
    void drawPageHeading();
    void drawMappingAll();
    void drawMappingPotis();
    void drawMappingSingle();
    void drawFocusHeader();
    /// The value a knob shows: 2v - 1 for a bipolar knob.
    float shownValue(unsigned knob) const;

    std::atomic<Interfaces::LCDDisplay*> m_pDisplay{nullptr};
    bool m_bInverted = false;
    float m_fContrast = 0.0f;
    float m_fBacklight = 0.0f;
    float m_fTouchSensitivity = 0.0f;
    bool m_aKnobTouched[8] = {};
    unsigned m_nFocusedKnob = 0;
    unsigned m_nSettingsRow = 0;
    unsigned m_nMenuCursor = 0;
    std::atomic<eScreen> m_eLastChosenScreen{eOptions};
    unsigned m_nView = eViewAll;
    bool m_bMackie = false;
};

} // namespace VX::HWL2::BRANNIK
