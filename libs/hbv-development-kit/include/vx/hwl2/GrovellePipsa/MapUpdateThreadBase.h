#pragma once

#include "vx/hwl2/GrovellePipsa/DisplayDrawer.h"
#include "vx/hwl2/MapHandlerUpdateThread.h"

#include <atomic>

namespace VX::HWL2::Interfaces
{
class LCDDisplay;
} // namespace VX::HWL2::Interfaces

namespace VX::HWL2::GrovellePipsa
{

/// The screen engine of the Pipsa and the Pipsa MK2 in MIDI mode: template and instance lists, the
/// mapping screen (three soft keys, template, pages, the dial), the settings screen (brightness, contrast
/// and pad sensitivity, 0..100 each) and the MIDI monitor on the one 128 x 64 display. Holding the
/// navigation modifier shows a tab bar instead of the headline.
///
/// The settings, the settings index, the tab bar and the list highlights are written on the event and
/// property threads and read while drawing: both hold the display-data mutex.
class MapUpdateThreadBase : public MapHandlerUpdateThread, public DisplayDrawer
{
public:
    explicit MapUpdateThreadBase(ControllerBase* controller);

protected:
    ~MapUpdateThreadBase() override;

public:
    void setController(ControllerBase* controller) override;
    /// Reads contrast, backlight and pad sensitivity from the device, then the base's.
    void onControllerSettingsChanged(bool redraw) override;
    /// "DisB": a new backlight is stored and the settings screen redrawn.
    void onUIntPropertyChanged(unsigned id, unsigned value) override;
    /// "DisC" and "PadS": a new value (in hundredths) is stored and the settings screen redrawn.
    void onFloatPropertyChanged(unsigned id, float value) override;
    /// No knobs.
    bool handlePoti(unsigned id, float value) override;
    /// The dial moves the highlight of the instance and template lists and changes the chosen setting;
    /// false (the dial's own assignment applies) on the other screens.
    bool handleEncoder(unsigned id, int delta) override;
    /// "F1".."F3" (switches 23..21), the dial (encoder 0) and whether the pad pages are on.
    void mineMappingDisplayContent(ControllerMap* map) override;
    /// Per pad index the trigger's label, else the pressure's, when enabled.
    void minePadsDisplayContent(ControllerMap* map) override;

    /// Change one setting by `delta` within 0..100; a change goes to the device and is reported.
    void incDisplayContrast(int delta);
    void incDisplayBacklight(int delta);
    void incPadSensitivity(int delta);

    unsigned getContrast() const;
    unsigned getBacklight() const;
    unsigned getPadSensitivity() const;
    /// 0 brightness, 1 contrast, 2 pad sensitivity.
    unsigned getSettingsIndex() const;
    void setSettingsIndex(unsigned index);
    bool getTabBar() const;
    void setTabBar(bool shown);
    bool getSecondPageSet() const;
    bool getThreadStarted() const { return m_bThreadStarted.load(); }
    /// Clears the mark of settings changed on the device; true when it was set.
    bool takeSettingsModified();

protected:
    /// What the two models' soft-key navigation does differently.
    struct tSwitchRules
    {
        /// Action code of ENTER or the dial's push on the instance list.
        int nInstanceChosen;
        /// Whether F1..F3 keep their MIDI on the mapping screen (and are swallowed on the others).
        bool bSoftKeysMidiOnMapping;
    };

    void onThreadStarted() override;
    void drawScreen(eScreen screen) override;
    /// The positions of the handler: 0 ENTER, 1..3 F1..F3, 4 the dial's push, 5 the navigation modifier,
    /// 6 step back, 7 step forward. Answers the action code for `MapHandlerUT`.
    int handleScreenSwitch(unsigned position, bool down, int& out, const tSwitchRules& rules);

    void drawHeadline(eScreen screen);
    void drawControls();
    void drawSettings();
    void drawMidiMonitor();

private:
    using tDataLock = std::lock_guard<std::recursive_mutex>;

    void drawSoftKey(unsigned index, int x);
    /// `text` cropped to `width` pixels with the family's cropper.
    void drawCropped(const UIA::Font& font, const GP::Rect& rect, const char* text, int width,
                     std::uint32_t colour);

    unsigned m_nContrast = 0;
    unsigned m_nBacklight = 0;
    unsigned m_nPadSensitivity = 100;
    std::atomic<bool> m_bThreadStarted{false};
    std::atomic<Interfaces::LCDDisplay*> m_pLCD{nullptr};
    unsigned m_nSettingsIndex = 0;
    bool m_bTabBar = false;
    bool m_bSecondPageSet = false;
    bool m_bSettingsChanged = false;
};

} // namespace VX::HWL2::GrovellePipsa
