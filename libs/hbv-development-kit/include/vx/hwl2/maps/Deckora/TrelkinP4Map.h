#pragma once

#include "vx/hwl2/maps/Deckora/DJMap.h"

#include <memory>
#include <string>

/// The P4's template and mapping engine: sixteen RGB pads, filter knobs, volume faders, mute and function
/// buttons, a push dial, a shift button (switch 23) and a seven-segment display; units 0 to 3 play on
/// MIDI channels 13 to 16 (stored 12 to 15).
namespace VX::HWL2::Deckora::TrelkinP4
{

inline constexpr char kTypeName[] = "DeckoraTrelkinP4";
/// The shift button; it has no assignment.
inline constexpr unsigned kShiftSwitch = 23;

/// A factory page. Bit 0 of `pageArg` chooses "Basic" (0) or "Shift" (1), bits 8 and 9 the unit number,
/// which sets the channel; the other bits are ignored.
class Page : public AssignmentMap
{
public:
    explicit Page(unsigned pageArg);
    ~Page() override;
};

/// A P4 template: "Basic" (current) and "Shift", shift momentary ('MpSm' 0). Reading makes every knob of
/// the pages read absolute; "DialTurn" is shown as "Dial".
class Map : public DETAIL::UnitSingleSetMap<Page, Map>
{
public:
    explicit Map(unsigned char unit);
    ~Map() override;

    void changeAssignments(const AssignmentModifier& modifier) override;
    bool getAssignmentDisplayName(std::string& name) const override;

protected:
    void onPagesRead() override;
};

class MapHandler : public DETAIL::UnitModelMapHandler<Map>
{
public:
    MapHandler(ControllerBase* controller, unsigned deviceID);

    /// Shift LED lit, button LEDs by their assignments (a mute button on both its LEDs), pad colours and
    /// the segment display; the LEDs are sent when one changed.
    void updateController(const tUpdateData& data) override;
};

namespace DETAIL
{

/// Makes every knob absolute (flavour 1): the P4's knobs and faders report positions.
class AdjustKnobFlavour : public AssignmentModifier
{
public:
    void modifyAssignment(Assignment* assignment) const override;
};

} // namespace DETAIL

} // namespace VX::HWL2::Deckora::TrelkinP4
