#pragma once

#include "vx/hwl2/MapHandlerUT.h"

#include <atomic>
#include <cstdint>

namespace VX::HWL2::Interfaces
{
class LEDs;
}

namespace VX::HWL2::GrovelleHalvar
{

class Knob;
class Map;
class MapUpdateThread;

/// The Halvar's mapping engine. Navigation: SHIFT (switch 26) shows the menu while held and, held, keeps
/// every button and knob from sending MIDI; the page buttons (3 forward, 4 back) step knob pages, or
/// templates with SHIFT; the group buttons A..H select group pages, the master buttons master pages and
/// the jog-wheel arrows jog-wheel pages, each while its page set is on; the eight buttons above the
/// displays and "ButtonEnter" are the screen thread's buttons 1..9 (with SHIFT, buttons 3..8 open the
/// settings, calibration, monitor, mapping, pages and templates screens). Feedback: every button LED,
/// the group buttons' and pads' colours, the two level meters as the master encoder's display, the
/// jog-wheel page lamps and ring.
class MapHandler : public MapHandlerUT
{
public:
    /// Group page of each group button, by switch - 16.
    static const unsigned s_uGroups[8];

    /// `instance` is not used: a Halvar has one configuration.
    MapHandler(ControllerBase* controller, unsigned instance);

    void onUIntPropertyChanged(std::uint32_t id, std::uint32_t value) override;
    void onControlProcessed(unsigned controlId, bool enabled, bool active) override;
    void onConnectionStateChanged(bool connected, bool active) override;
    void updateController(const tUpdateData& data) override;
    bool isCapacitiveTouch(unsigned switchIndex) const override;
    bool handleNavigationSwitch(unsigned switchIndex, bool pressed) override;
    bool handleNavigationPoti(unsigned potiIndex, float delta) override;
    bool findAssignmentInCurrentDeviceSection(unsigned controlId) const override;
    ControllerMap* createNewItem() override;

    bool handleGroupButtonNavigation(unsigned switchIndex, bool pressed);
    bool handleMasterButtonNavigation(unsigned switchIndex, bool pressed);
    bool handleJogwheelButtonNavigation(unsigned switchIndex, bool pressed);
    /// Screen button 1..9 of a switch in `screenButton`; true when SHIFT opened a screen with it.
    bool handleScreenButtonNavigation(unsigned switchIndex, bool pressed, int& screenButton);

    /// LED feedback; the caller holds the write lock. Each answers whether an LED changed.
    bool setLEDsForButtons(unsigned first, unsigned last, AssignmentMap* page, ControllerMap* map);
    /// The LED of switch `s` for its assignment `a`, as `setLEDsForButtons` sets it.
    bool setButtonLED(Interfaces::LEDs& leds, unsigned s, const Assignment& a,
                      const ControllerMap* map) const;
    bool setLEDsForPads(AssignmentMap* page);
    bool setLEDsForMasterEncoder(ControllerMap* map);
    /// After control events that moved knobs or pressed buttons only: the LEDs those controls show, then,
    /// where a button shares one, the LEDs kept dark; nothing else (every other LED shows what the events
    /// cannot change). `found` holds the assignments the events found, beside `controls`
    /// (`getAssignmentsFoundByEvents`). False, doing nothing, when another control changed.
    bool updateLEDsOfControls(ControllerMap& map, const std::vector<unsigned>& controls,
                              const std::vector<const Assignment*>& found);
    /// The LEDs kept dark whatever is assigned; the full update sets them last.
    bool setDarkLEDs(Interfaces::LEDs& leds);
    /// Whether an LED that `setLEDsForButtons` sets for switch `s` is one that `setDarkLEDs` darkens.
    static bool sharesDarkLED(unsigned s);

    // Accessors of the editor: getters take the read lock, setters the write lock and refresh the device.
    unsigned getCurrentGroupPageColor() const;
    void setCurrentGroupPageColor(unsigned colour);
    unsigned getCurrentKnobDisplayColumnColor(unsigned long column) const;
    void setCurrentKnobDisplayColumnColor(unsigned long column, unsigned colour);
    unsigned getCurrentButtonDisplayColumnColor(unsigned long column) const;
    void setCurrentButtonDisplayColumnColor(unsigned long column, unsigned colour);
    bool getDisplayInExplicitMCUMode() const;
    void setDisplayInExplicitMCUMode(bool on);
    bool areDisplayValuesShownAsText() const;

    bool isShiftHeld() const { return m_bShiftHeld.load(); }
    MapUpdateThread& getScreenThread() const;

private:
    Map* currentHalvarMap() const;
    /// A column colour of the current knob page through its getter or setter; column 0..7.
    unsigned getColumnColor(unsigned long column, unsigned (Knob::*get)(unsigned) const) const;
    void setColumnColor(unsigned long column, unsigned colour, void (Knob::*set)(unsigned, unsigned));
    /// The refresh every setter ends with; the caller holds the write lock.
    void refreshUnlocked() { updateController(tUpdateData(eUpdateTemplate)); }
    bool pageSetOn(unsigned set) const;
    void setPageButtonLEDs(Interfaces::LEDs& leds, const ControllerMap& map, bool& changed) const;
    void setScreenButtonLEDs(Interfaces::LEDs& leds, ControllerMap& map, bool& changed);
    void setJogwheelLEDs(Interfaces::LEDs& leds, const ControllerMap& map, bool& changed) const;
    void setGroupButtonLEDs(Interfaces::LEDs& leds, ControllerMap& map, bool& changed);
    bool showGroupButtonAssignment(Interfaces::LEDs& leds, unsigned group, const Assignment& a) const;

    std::atomic<bool> m_bShiftHeld{false};

protected:
    ~MapHandler() override;
};

} // namespace VX::HWL2::GrovelleHalvar
