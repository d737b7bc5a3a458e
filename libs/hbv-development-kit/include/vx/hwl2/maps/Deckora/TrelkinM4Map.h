#pragma once

#include "vx/hwl2/maps/Deckora/DJMap.h"

#include <memory>
#include <string>

/// The M4's template and mapping engine: a two-channel mixer with effect, loop and pad controls on each
/// side (names ending in "AC" on the left, "BD" on the right), a momentary shift button (switch 32), two
/// navigation switches (10 and 11) with their own LEDs, and RGB pads. Everything sends on MIDI channel 4
/// (stored 3); the unit number changes nothing.
namespace VX::HWL2::Deckora::TrelkinM4
{

inline constexpr char kTypeName[] = "DeckoraTrelkinM4";
/// The shift button; it has no assignment.
inline constexpr unsigned kShiftSwitch = 32;

/// A factory page: `pageArg` 0 gives the "Basic" numbers (0-52 and the pushes 105, 107, 109), any other
/// value the "Shift" numbers (53-104 and 106, 108, 110). The encoder pushes take the default button
/// behaviour in force when the page is built.
class Page : public AssignmentMap
{
public:
    explicit Page(unsigned pageArg);
    ~Page() override;
};

/// An M4 template: "Basic" (current) and "Shift", shift momentary ('MpSm' 0). The mixer controls of
/// both sides are shown without their last letter ("GainAC" as "GainA").
class Map : public DETAIL::SingleSetMap<Page>
{
public:
    Map();
    ~Map() override;

    bool getAssignmentDisplayName(std::string& name) const override;
    std::unique_ptr<ControllerMap> createEmptyMap() const override;
};

class MapHandler : public DETAIL::DJMapHandler
{
public:
    /// The device id is not used.
    MapHandler(ControllerBase* controller, unsigned deviceID);

    ControllerMap* createNewItem() override;
    /// Shift first; switches 10 and 11 light LEDs 128 and 129 while held and never reach an assignment.
    bool handleNavigationSwitch(unsigned controlIndex, bool pressed) override;
    /// Fixed LEDs, the shift LED, the button LEDs by their assignments and the pads in their colours; the
    /// LEDs are sent when one changed.
    void updateController(const tUpdateData& data) override;
};

} // namespace VX::HWL2::Deckora::TrelkinM4
