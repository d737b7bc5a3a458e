#pragma once

#include "vx/hwl2/MapHandlerUT.h"

#include <cstdint>

namespace VX::HWL2::Interfaces
{
class LEDs;
}

namespace VX::HWL2::Grovelle::DETAIL
{

/// What the map handlers of the family's models with pad pages (Grovelle MK1 and MK2, Pipsa and Pipsa
/// MK2) share: a group control that selects pad pages unless the template hands it to plain MIDI, the
/// host's transport processing ("MTpt"), and the first steps and the pad colours of their LED feedback.
/// The screen thread stops before any part of the handler goes.
class PadPagesMapHandler : public MapHandlerUT
{
public:
    /// "MTpt" set by the device: a template that leaves the transport to the host shows it at once.
    void onUIntPropertyChanged(std::uint32_t id, std::uint32_t value) override;
    /// A group control is not the template's while the pad pages are on.
    bool findAssignmentInCurrentDeviceSection(unsigned controlId) const override;

protected:
    PadPagesMapHandler(const char* typeName, ControllerMap* first, MapHandlerUpdateThread* thread,
                       ControllerBase* controller);

    /// Whether switch `s` is one of the model's group controls.
    virtual bool isGroupSwitch(unsigned s) const = 0;
    /// The caller holds the lock.
    bool padPagesEnabledLocked() const;
    /// Makes pad page `page` of the current template current (a page that does not exist changes
    /// nothing), releases the held controls of the page it replaces, refreshes and reports the page.
    void selectPadPage(unsigned page);

    /// For the models whose pad pages have colours (`ColourPadGroup`): the colour index of the current
    /// template's current pad page under the read lock, 9 without one.
    unsigned getCurrentPadPageColour() const;
    /// Sets it under the write lock (no range check) and shows it at once; nothing without such a page.
    void setCurrentPadPageColour(unsigned colour);

    /// The LEDs to write feedback into; null without LEDs or a template, while the configuration is
    /// synchronised, or while the device is leaving or absent.
    Interfaces::LEDs* getFeedbackLEDs(const ControllerMap* map) const;
    /// True when the template leaves the transport buttons to the host and this handler has no focus:
    /// their LEDs are then set to `level` and sent at once when one changed.
    bool showHostTransport(Interfaces::LEDs& leds, const ControllerMap& map, const unsigned (&transport)[5],
                           std::uint8_t level) const;
    /// The colour of `a` (`fallback` deciding while `a` is disabled) on the RGB LED from `led`.
    static bool showAssignmentColour(Interfaces::LEDs& leds, unsigned led, const Assignment* a,
                                     const Assignment* fallback);
    /// Each pad of `page` that has a trigger or a pressure assignment shows the assignment's colour on the
    /// LED the device names for the pad; pads without an LED are left alone.
    static bool showPadColours(Interfaces::LEDs& leds, const AssignmentMap* page);

protected:
    ~PadPagesMapHandler() override;
};

} // namespace VX::HWL2::Grovelle::DETAIL
