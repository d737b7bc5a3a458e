#pragma once

#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/MapHandlerUpdateThread.h"
#include "vx/hwl2/maps/Deckora/DJScreenDrawer.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace VX::HWL2::Deckora::DETAIL
{

/// The screen thread of a Trelkin model with colour screens (V3, R6, R9): it keeps the mapping screen's
/// cells mined from the current template, keeps the device settings shown on the settings screen (colour
/// gains of each display, the common backlight, the touch sensitivity of each touch group) in step with
/// the device, turns the settings screen's controls into setting changes and makes the device store its
/// settings ('FUsr' = 1) when the settings screen is left after a change, or when the controller goes.
///
/// Every member of the screen state (here and in the drawer part) is read and written under the
/// display-data mutex; the touch activity under the monitor's own mutex. Device writes and property
/// reports are made after the mutex is released.
class ScreenThread : public MapHandlerUpdateThread, public ScreenDrawer
{
public:
    using TouchActivityMonitor = DETAIL::TouchActivityMonitor;

    ScreenThread(ControllerBase* controller, const tDisplayModel& model);

protected:
    ~ScreenThread() override;

public:
    void onControllerAvailable(bool available) override;
    void setController(ControllerBase* controller) override;
    void onControllerSettingsChanged(bool redraw) override;
    void onUIntPropertyChanged(unsigned id, unsigned value) override;
    void attachData(eScreen screen, const std::vector<ControllerMap*>& templates, unsigned index) override;
    /// 1 for both edges of the reset/undo switch on the settings screen (the press runs Reset or Undo).
    int handleSwitch(unsigned switchIndex, bool pressed, int& argument) override;
    bool handlePoti(unsigned potiIndex, float delta) override;
    bool handleEncoder(unsigned encoderIndex, int delta) override;
    void mineMappingDisplayContent(ControllerMap* map) override;
    /// Knob, fader and encoder cells refresh their own values only, buttons their button and pad cells
    /// (nothing when the screen does not show them); any other control refreshes it all.
    bool mineMappingControlChanges(ControllerMap* map, const std::vector<unsigned>& controls,
                                   const std::vector<const Assignment*>& found) override;

    void incDisplayColor(unsigned display, unsigned channel, float delta);
    /// One backlight for all displays: `display` is not used.
    void incDisplayBacklight(unsigned display, float delta);
    void applyTouchCalibrationValueForGroup(unsigned group, float value);
    /// Moves a group's sensitivity by `delta` (within 0..1); the device follows when its level changes.
    void incTouchSensitivityOfGroup(unsigned group, float delta);
    /// Gains of each display (red, green, blue) and the backlight; writes what changes its level.
    void applyRGBCalibrationValues(const float gains[s_nMaxDisplays][3], float backlight);
    /// All gains 1.0 and backlight 0.8, which also become the undo values.
    void resetRGBCalibration();
    /// Steps the selected setting of a display by one percent (R6: arrows choose, loop encoder steps).
    /// On the touch page only the left display's steps change the sensitivity of its selected group.
    void changeSelectedParameterValue(unsigned display, bool up);
    /// Both displays side by side (the pictures last sent with `previous`) saved as a screenshot.
    bool screenShot(bool previous);

    TouchActivityMonitor& getTouchActivityMonitor() { return m_touchActivityMonitor; }
    float getTouchSensitivity(unsigned group) const;
    bool getSettingsChanged() const;

protected:
    void onThreadStarted() override;
    void drawScreen(eScreen screen) override;
    void onScreenChanged(eScreen previous, eScreen next) override;

private:
    using tDataLock = std::lock_guard<std::recursive_mutex>;

    void onTouchesChanged();
    /// Stores a group's sensitivity when its level changes; `write` also writes the level to the device,
    /// which a level the device reported itself needs not.
    void setTouchSensitivityOfGroup(unsigned group, float value, bool write);
    /// The device's sensitivity properties of a group (both decks) when `write`, and the report to the
    /// clients.
    void writeTouchLevel(unsigned group, int level, bool write = true);
    void storeSettingsIfChanged();
    void takeUndoSnapshot();
    /// The mapping screen's cells of one control, as `mineMappingDisplayContent` fills them; the caller
    /// holds the display-data mutex.
    void mineButtonCell(unsigned cell, const Assignment* button);
    void minePadCell(unsigned cell, const Assignment* pad, const ColorPalette* palette);
    /// The cells that show switch `index` after a change of its assignment `a`; true when one changed.
    bool mineSwitchChange(unsigned index, const Assignment* a);
    void redrawNow();
    /// The touch group of a device property code; false for other codes.
    bool findTouchGroup(std::uint32_t code, unsigned& group) const;

    float m_fUndoBacklight = 0.8f;
    float m_arrUndoColors[s_nMaxDisplays][3] = {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    float m_arrUndoTouchSensitivity[4] = {};
    std::atomic<Interfaces::LCDDisplay*> m_pLCDDisplay{nullptr};
    bool m_bSettingsChanged = false;
};

/// The numbers of each model with colour screens.
const tDisplayModel& getTrelkinV3Model();
const tDisplayModel& getTrelkinR6Model();
const tDisplayModel& getTrelkinR9Model();

/// The screen thread of one model.
template <const tDisplayModel& (*tModel)()>
class ModelScreenThread final : public ScreenThread
{
public:
    explicit ModelScreenThread(ControllerBase* controller) : ScreenThread(controller, tModel()) {}

protected:
    ~ModelScreenThread() override = default;
};

} // namespace VX::HWL2::Deckora::DETAIL
