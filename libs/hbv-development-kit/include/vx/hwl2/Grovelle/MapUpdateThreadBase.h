#pragma once

#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/Grovelle/DisplayDrawer.h"
#include "vx/hwl2/MapHandlerUpdateThread.h"

namespace VX::HWL2::Interfaces
{
class LCDDisplay;
} // namespace VX::HWL2::Interfaces

namespace VX::HWL2::Grovelle
{

/// The screen engine of the Grovelle MK1 and MK2 in MIDI mode: menu, mapping, pads, template and page
/// lists, settings, information and MIDI monitor on the two displays, driven by the eight soft buttons
/// above them and the eight knobs below. The models differ in their control numbers and layout (display
/// width, maximum backlight level, driver line).
///
/// The device settings shown here (contrasts, backlight, pad sensitivity, inversion, the modified mark)
/// are written by property notifications on the event thread and read by the drawing thread: both hold
/// the display-data mutex.
class MapUpdateThreadBase : public MapHandlerUpdateThread, public DisplayDrawer
{
public:
    /// The model's controls: soft buttons 1..8 and knobs 1..8.
    struct tControls
    {
        ControlId aSoftButtons[kSoftButtons];
        ControlId aKnobs[kMappingControls];
    };

    MapUpdateThreadBase(ControllerBase* controller, bool mk2Layout, const tControls& controls);

protected:
    ~MapUpdateThreadBase() override;

public:
    void setController(ControllerBase* controller) override;
    void onControllerSettingsChanged(bool notify) override;
    void onUIntPropertyChanged(unsigned id, unsigned value) override;
    void onFloatPropertyChanged(unsigned id, float value) override;
    void attachData(eScreen screen, const std::vector<ControllerMap*>& templates, unsigned index) override;
    int handleSwitch(unsigned softButton, bool pressed, int& result) override;
    bool handlePoti(unsigned knob, float delta) override;
    void mineMappingDisplayContent(ControllerMap* map) override;
    void minePadsDisplayContent(ControllerMap* map) override;

    void incDisplayContrast(unsigned display, float delta);
    /// Always the backlight of display 0.
    void incDisplayBacklight(unsigned display, float delta);
    void incPadSensitivity(float delta);

    unsigned getMaxBacklight() const { return m_nMaxBacklight; }
    float getBacklight() const;
    float getContrast(unsigned display) const;
    float getPadSensitivity() const;
    bool getDisplayInverted(unsigned display) const;
    bool getSettingsModified() const;
    /// Clears the modified mark; true when it was set.
    bool takeSettingsModified();
    bool getThreadStarted() const { return m_bThreadStarted.load(); }
    /// Whether the mapping screen shows the host's display lines.
    bool getShowsHostLines() const;
    bool getSeparatePadPages() const;

protected:
    void onThreadStarted() override;
    void drawScreen(eScreen screen) override;

private:
    using tDataLock = std::lock_guard<std::recursive_mutex>;

    void drawTemplateBox(UIA::Picture& picture, std::uint32_t flags);
    /// The page box below the template box; `band` puts it in the band between the upper dotted rules
    /// instead, where the mapping screen's right display has room for it above the knob names.
    void drawPageBox(UIA::Picture& picture, const char* label, std::uint32_t flags, bool band = false);
    void drawTitle(UIA::Picture& picture, const char* title);
    void drawRules(UIA::Picture& picture, std::initializer_list<int> rows);
    void drawMenu();
    void drawListScreen(eScreen screen);
    void drawMapping();
    void drawPads();
    void drawSettings();
    void drawInformation();
    void drawMonitor();
    void drawVersionBoxes(UIA::Picture& left, const GP::Rect& firmware, UIA::Picture& right,
                          const GP::Rect& service, std::uint32_t font);
    bool softButtonHeld(unsigned index) const { return m_aSoftButtonStates[index] != 0; }

    float m_aContrast[2] = {0.0f, 0.0f};
    float m_fBacklight = 0.0f;
    float m_fPadSensitivity = 1.0f;
    bool m_aInverted[2] = {false, false};
    std::atomic<bool> m_bThreadStarted{false};
    std::atomic<Interfaces::LCDDisplay*> m_pLCD{nullptr};
    const unsigned m_nMaxBacklight;
    const bool m_bMK2Layout;
    bool m_bSettingsModified = false;
    bool m_bSeparatePadPages = false;
    bool m_bHostLines = false;
    tText m_aHostLines[2][2] = {};
    const tControls m_aControls;
};

} // namespace VX::HWL2::Grovelle
