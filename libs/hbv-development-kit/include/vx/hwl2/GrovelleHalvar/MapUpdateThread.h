#pragma once

#include "vx/hwl2/GrovelleHalvar/DisplayDrawer.h"
#include "vx/hwl2/MapHandlerUpdateThread.h"

#include <atomic>
#include <cstdint>

namespace VX::HWL2::Interfaces
{
class LCDDisplay;
} // namespace VX::HWL2::Interfaces

namespace VX::HWL2::GrovelleHalvar
{

/// The Halvar's screen engine in MIDI mode: menu, settings, calibration, MIDI monitor, mapping, pages and
/// templates on the two colour displays, driven by the eight buttons above them ("Button1".."Button8",
/// screen buttons 1..8, "ButtonEnter" 9), the eight knobs below and the knobs' touch sensors. It keeps
/// the device settings of the settings and calibration screens (pad and knob-touch sensitivity, backlight,
/// the colour calibration of both displays), writes them to the device, reports them to the engine and has
/// the device store them ('FUsr') once those screens are left after a change.
///
/// Everything the screens show, and the settings, is written on the event and property threads and read
/// while drawing: both hold the display-data mutex. Text is drawn holding the family's FreeType mutex too.
class MapUpdateThread : public MapHandlerUpdateThread, public DisplayDrawer
{
public:
    /// Switches of screen buttons 1..8.
    static const unsigned s_arrBtns[8];
    static constexpr unsigned kFirstKnobTouch = 88;

    explicit MapUpdateThread(ControllerBase* controller);

protected:
    ~MapUpdateThread() override;

public:
    void onControllerAvailable(bool available) override;
    void setController(ControllerBase* controller) override;
    void onControllerEvent(ControllerMap* map, int controlId) override;
    void onControllerSettingsChanged(bool redraw) override;
    void onUIntPropertyChanged(unsigned id, unsigned value) override;
    void onFloatPropertyChanged(unsigned id, float value) override;
    void attachData(eScreen screen, const std::vector<ControllerMap*>& templates, unsigned current) override;
    void setListWrapMode(bool wrap) override;
    /// Screen button 1..9 on the calibration, templates, pages and settings screens.
    int handleSwitch(unsigned screenButton, bool pressed, int& argument) override;
    /// Knob 0..7 on the setup screens; true when consumed.
    bool handlePoti(unsigned knob, float delta) override;
    /// The Halvar's knobs never scroll lists as encoders.
    bool handleEncoder(unsigned, int) override { return false; }
    /// A knob touch sensor (switches 88..95) on the settings screen; false elsewhere.
    bool handleTouch(unsigned switchIndex, bool touched);
    void minePagesDisplayContent(ControllerMap* map) override;
    void mineMappingDisplayContent(ControllerMap* map) override;
    /// Knobs and screen buttons refresh their own cell only; any other control refreshes it all.
    bool mineMappingControlChanges(ControllerMap* map, const std::vector<unsigned>& controls,
                                   const std::vector<const Assignment*>& found) override;
    void minePadsDisplayContent(ControllerMap* map) override;

    void incDisplayBacklight(unsigned, float delta);
    void incDisplayColor(unsigned display, unsigned colour, float delta);
    void incPadSensitivity(float delta);
    void incTouchSensitivity(float delta);
    void applyCalibrationValues(const float values[2][3], float backlight);
    /// The calibration screen's "UNDO" values: the backlight and colours of now.
    void takeUndoCopy();

    float getBacklight() const;
    float getPadSensitivity() const;
    float getTouchSensitivity() const;
    float getDisplayColor(unsigned display, unsigned colour) const;
    std::uint32_t getTouchMask() const;
    bool getSettingsChanged() const;
    bool getThreadStarted() const { return m_bThreadStarted.load(); }
    bool getPageSetOn(unsigned set) const;
    /// Saves what the displays are being drawn (`shown` false) or show.
    bool screenShot(bool shown) { return DisplayDrawer::screenShot(shown); }

protected:
    void onThreadStarted() override;
    void drawScreen(eScreen screen) override;
    void onScreenChanged(eScreen previous, eScreen next) override;

private:
    using tDataLock = std::lock_guard<std::recursive_mutex>;

    /// Page lists of the sets that the base does not keep.
    void mineList(List& list, ControllerMap* map, unsigned set);
    void fillPageTexts(ControllerMap& map, unsigned current);
    /// 'FUsr' once settings changed from the device.
    void storeSettingsIfChanged();
    /// Invalidates the displays and, with `now`, runs the pending updates.
    void redraw(bool now);
    /// Sets a display colour and reports it; the caller holds no lock.
    void sendDisplayColor(unsigned display, unsigned colour, float value);
    void sendBacklight(unsigned percent);
    bool moveHighlight(List& list, float delta);

    // Screens (drawn under the display-data mutex).
    void drawMenu();
    void drawSettings();
    void drawCalibration();
    void drawMidiMonitor();
    void drawMapping();
    void drawPages();
    void drawTemplates();
    void drawBackground(eScreen screen);
    void renderPageInfo(UIA::Picture& picture, unsigned mode);
    void renderValueArea(UIA::Picture& picture, unsigned column, unsigned style, std::uint32_t colour,
                         const char* name, float value, const char* text);
    void renderMidiString(UIA::Picture& picture, unsigned index, const char* label, const char* t1,
                          const char* t2, const char* t3, const char* t4);
    void drawMappingButtons();
    void drawHostLines();
    void drawGroupRow(UIA::Picture& picture);
    void drawPads(UIA::Picture& picture);
    void drawKnobs();

public:
    // Display data beyond the base's; read and written under the display-data mutex.
    List m_aPadPageList;
    List m_aJogwheelPageList;
    List m_aIOPageList;
    tText m_strTemplateName = {};
    tText m_strKnobPageNumber = {};
    tText m_strKnobPageName = {};
    tText m_strPadPageLetter = {};
    tText m_strPadPageNumber = {};
    tText m_strPadPageName = {};
    tText m_strIOPageNumber = {};
    tText m_strIOPageName = {};
    tText m_strJogwheelPageNumber = {};
    tText m_strJogwheelPageName = {};
    bool m_aButtonOn[kMappingControls] = {};
    Mapping::ButtonState m_aGroupButtons[8];
    bool m_aGroupButtonOn[8] = {};
    std::uint32_t m_aGroupButtonColours[8] = {};
    std::uint32_t m_aGroupPageColours[8] = {};
    std::uint32_t m_aKnobColumnColours[8];
    std::uint32_t m_aButtonColumnColours[8];
    bool m_aPageSetOn[4] = {true, false, false, false};
    bool m_bMCUShown = false;
    bool m_bMCUAssigned = false;
    bool m_bExplicitMCU = false;
    tText m_aMCULines[2][2] = {};

private:
    std::atomic<bool> m_bThreadStarted{false};
    std::atomic<Interfaces::LCDDisplay*> m_pLCD{nullptr};
    float m_fBacklight = 0.0f;
    float m_fPadSensitivity = 1.0f;
    float m_fTouchSensitivity = 0.3f;
    float m_aDisplayColors[2][3] = {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    float m_fUndoBacklight = 0.8f;
    float m_aUndoColors[2][3] = {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    std::uint32_t m_nTouchMask = 0;
    bool m_bSettingsChanged = false;
};

} // namespace VX::HWL2::GrovelleHalvar
