#pragma once

#include "vx/hwl2/MapHandler.h"

#include <atomic>

namespace VX::HWL2::GrovelleZentro
{

/// The mapping engine of one Zentro unit. The scene buttons select matrix pages, the group buttons
/// touch-strip pages and "BtnMst", "BtnGrp", "BtnIn1", "BtnCue" I/O-level pages, each while its page type
/// is on (and then send no MIDI). While the template's live-script mode is on, gaining the focus and every
/// change of switch 105 (which the template does not assign) are told to the host by SysEx. Without a
/// display there is no update thread: the LEDs are pushed to the device from `updateController`.
class MapHandler : public VX::HWL2::MapHandler
{
public:
    /// The unit's first template is built for `deviceId`, as is every new one.
    MapHandler(ControllerBase* controller, unsigned deviceId);

    /// Clears the held state of switch 105; on gaining the focus in live-script mode tells the host.
    void onConnectionStateChanged(bool present, bool focus) override;
    /// A new unit number is taken under the write lock; that unit's configuration is loaded after it.
    void setDeviceID(unsigned id) override;
    unsigned getDeviceID() const override { return m_nDeviceID.load() & 0xFF; }
    void updateController(const tUpdateData& data) override;
    bool updateVisualisationLEDs(ControllerMap* map) override;
    bool updateMappedLEDs(ControllerMap* map) override;
    bool updateUnmappedLEDs(ControllerMap* map) override;
    unsigned getNumDeviceSections() const override { return 1; }
    /// The engine's switch, then the LEDs are refreshed even when it did not change.
    void setPagesOfTypeEnabled(unsigned type, bool on) override;
    /// Only "CapBrowse" (switch 115).
    bool isCapacitiveTouch(unsigned switchIndex) const override { return switchIndex == 115; }
    bool handleNavigationSwitch(unsigned controlIndex, bool pressed) override;
    bool getElementPageSetNavigationInfos(ControlType type, unsigned controlIndex,
                                          PageSetNavigation& info) const override;
    bool supportsHSBFeedbackMode() const override { return false; }
    /// A page button of a page type that is on has no assignment: it navigates.
    bool findAssignmentInCurrentDeviceSection(unsigned controlId) const override;
    ControllerMap* createNewItem() override;

    /// Switch 105 is held.
    bool isShiftHeld() const { return m_bShiftHeld.load(); }

private:
    /// Sends the host message with `command` and `value` when the current template is in live-script mode.
    void tellHost(std::uint8_t command, std::uint8_t value);

    std::atomic<unsigned> m_nDeviceID;
    std::atomic<bool> m_bShiftHeld{false};

protected:
    ~MapHandler() override;
};

} // namespace VX::HWL2::GrovelleZentro
