#pragma once

#include "vx/hwl2/Grovelle/MapUpdateThreadBase.h"
#include "vx/hwl2/MapHandlerUT.h"

#include <atomic>
#include <cstdint>

namespace VX::HWL2::Interfaces
{
class LEDs;
}

namespace VX::HWL2::Grovelle
{

/// The MK1's screen engine: soft buttons on switches 39..32, knobs on potentiometers 3..10.
class MapUpdateThread : public MapUpdateThreadBase
{
public:
    explicit MapUpdateThread(ControllerBase* controller);
    ~MapUpdateThread() override;
};

/// The MK1's mapping engine: Shift (switch 11) opens the menu and, held, turns the soft buttons into the
/// menu's screen buttons; the arrows (26, 29) step pages, or templates with Shift; the group buttons
/// A..H select pad pages unless the template hands them to plain MIDI. The LEDs show Shift, the arrows,
/// the soft buttons by screen, the pad pages and every assignment.
class MapHandler : public MapHandlerUT
{
public:
    MapHandler(ControllerBase* controller, unsigned instance);
    ~MapHandler() override;

    void onUIntPropertyChanged(std::uint32_t id, std::uint32_t value) override;
    void onConnectionStateChanged(bool connected, bool active) override;
    void updateController(const tUpdateData& data) override;
    bool handleNavigationSwitch(unsigned controlIndex, bool pressed) override;
    bool handleNavigationPoti(unsigned controlIndex, float value) override;
    bool findAssignmentInCurrentDeviceSection(unsigned controlId) const override;
    ControllerMap* createNewItem() override;

    bool isShiftHeld() const { return m_bShift.load(); }
    MapUpdateThread& getScreenThread() const { return static_cast<MapUpdateThread&>(getUpdateThread()); }

private:
    /// The pad page a group switch selects (A..D are switches 23..20, E..H 16..19).
    void selectPadPage(unsigned page);
    bool padPagesEnabledLocked() const;
    /// Soft button `n` (1..8): the screen engine first, else consumed while Shift is held.
    bool softButton(unsigned n, bool pressed);
    void setLEDsForButtons(Interfaces::LEDs& leds, unsigned first, unsigned last, const AssignmentMap* page,
                           bool& changed) const;
    void setLEDsForPads(Interfaces::LEDs& leds, const AssignmentMap* page, bool& changed) const;

    std::uint8_t m_nButtonOff = 10;
    std::uint8_t m_nButtonOn = 63;
    std::uint8_t m_nGroupExisting = 10;
    std::uint8_t m_nGroupCurrent = 63;
    std::uint8_t m_nPadOff = 10;
    std::uint8_t m_nPadOn = 63;
    std::atomic<bool> m_bShift{false};
};

} // namespace VX::HWL2::Grovelle
