#pragma once

#include "vx/hwl2/MapHandlerUT.h"
#include "vx/hwl2/maps/Deckora/DJScreenThread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace VX::HWL2::Interfaces
{
class LEDs;
}

namespace VX::HWL2::Deckora::DETAIL
{

struct tMultiLEDSwitch;
struct tTouchSwitch;

/// The map handler of a Trelkin model with colour screens (V3, R6, R9): SHIFT and DECK choose each deck
/// section's page, the settings button moves between the mapping and the settings screen (and, pressed
/// again right after the device came up, leaves MIDI mode), the arrows around each display step through
/// the templates, touches of the capacitive controls feed the settings screen instead of MIDI, and the
/// LEDs show the shift and deck state, the mapped buttons and the screen buttons.
class DisplayMapHandler : public MapHandlerUT
{
public:
    /// A first settings press earlier than this after the focus came opens the quick settings.
    static constexpr std::uint64_t kQuickSettingsMS = 800;

    void onConnectionStateChanged(bool present, bool focus) override;
    /// The V3's unit number: a new id is stored under the write lock and the unit's configuration is
    /// loaded after it is released. The other models keep none.
    void setDeviceID(unsigned id) override;
    /// One load at a time: the V3's service sets the unit number on its own thread while the mapping
    /// client's thread may load or sync the configuration.
    bool loadDefaultConfiguration() override;
    unsigned getDeviceID() const override { return m_nDeviceID.load(); }
    bool getPagesOfTypeEnabled(unsigned set) const override;
    void setPagesOfTypeEnabled(unsigned set, bool enabled) override;
    ControllerMap* createNewItem() override;
    void updateController(const tUpdateData& data) override;
    unsigned getNumDeviceSections() const override;
    bool isCapacitiveTouch(unsigned switchIndex) const override;
    bool handleNavigationSwitch(unsigned switchIndex, bool pressed) override;
    bool handleNavigationEncoder(unsigned encoderIndex, int delta) override;

    /// The LED steps of `updateController`, each true when an LED changed. The caller holds the write lock.
    bool updateVisualisationLEDs(ControllerMap* map) override;
    bool updateMappedLEDs(ControllerMap* map) override;
    bool updateScreenLEDs(ControllerMap* map);
    bool updateUnmappedLEDs(ControllerMap* map) override;
    /// After control events that moved knobs, faders or encoders or pressed buttons only: the meter chains
    /// of those knobs, the LEDs of those buttons and, where a button shares an LED with them, the screen
    /// and unmapped LEDs set after them; no other LED (they show what the events cannot change). `found`
    /// holds the assignments the events found, beside `controls` (`getAssignmentsFoundByEvents`). False,
    /// doing nothing, when another control changed.
    bool updateLEDsOfControls(ControllerMap& map, const std::vector<unsigned>& controls,
                              const std::vector<const Assignment*>& found);

    ScreenThread& getScreenThread() const { return static_cast<ScreenThread&>(getUpdateThread()); }

protected:
    /// Takes ownership of the model's screen thread.
    DisplayMapHandler(const tDisplayModel& model, unsigned deviceID, ScreenThread* thread,
                      ControllerBase* controller);

    const tDisplayModel& m_aModel;

private:
    void runSettingsButton();
    void showScreen(eScreen screen);
    /// Moves the selected setting of a display by one (R6).
    void stepSelection(unsigned display, bool forward);
    /// The page index of a section's current page; 0 when there is none.
    unsigned getSectionPageIndex(const ControllerMap& map, unsigned section) const;
    bool setLevel(Interfaces::LEDs& leds, unsigned led, std::uint8_t level) const;
    bool showSingleColour(Interfaces::LEDs& leds, const ControllerMap& map, unsigned s, std::uint8_t level);
    bool showColourButton(Interfaces::LEDs& leds, unsigned s, const Assignment& a);
    void traceMissingLEDs(const Assignment& a) const;

    /// Millisecond clock when the handler last gained the focus with the device present.
    std::atomic<std::uint64_t> m_nFocusTime{0};
    std::recursive_mutex m_mtxConfigurationLoad;
    std::atomic<unsigned> m_nDeviceID;
    std::atomic<bool> m_bQuickSettings{false};
    std::atomic<bool> m_bFirstSettingsPress{true};
    /// The touch switch entry of the model for a switch; null when it is none.
    const tTouchSwitch* findTouchSwitch(unsigned s) const;

    /// A scanned switch's LEDs as the model's table gives them, read once: every button event shows them.
    struct tSwitchLEDs
    {
        std::uint32_t nLED = 0;
        bool bHasLED = false;
        const tMultiLEDSwitch* pMulti = nullptr;
        /// One of its LEDs is also a screen or unmapped LED.
        bool bSharesLEDSetAfterButtons = false;
    };
    std::vector<tSwitchLEDs> m_vecSwitchLEDs;
    /// By switch index: the model's touch switch entry, or null.
    std::vector<const tTouchSwitch*> m_vecTouches;

protected:
    ~DisplayMapHandler() override;
};

/// The map handler of one model; `deviceID` is the V3's unit number (0 on the other models).
template <const tDisplayModel& (*tModel)()>
class ModelMapHandler : public DisplayMapHandler
{
public:
    explicit ModelMapHandler(ControllerBase* controller, unsigned deviceID = 0)
        : DisplayMapHandler(tModel(), deviceID, new ModelScreenThread<tModel>(controller), controller)
    {
    }
};

} // namespace VX::HWL2::Deckora::DETAIL
