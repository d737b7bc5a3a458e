#pragma once

#include "vx/hwl2/maps/Deckora/DJMap.h"

#include <memory>

/// The K2's template and mapping engine: two effect sections, four push dials, two columns of deck
/// buttons and a shift button (switch 36); units 0 to 3 play on MIDI channels 1 to 4 (stored 0 to 3).
namespace VX::HWL2::Deckora::TrelkinK2
{

inline constexpr char kTypeName[] = "DeckoraTrelkinK2";
/// The shift button; it has no assignment.
inline constexpr unsigned kShiftSwitch = 36;

/// A factory page on channel 0: variant 0 "Basic" (CC 0-43), 1 "Shift" (44-87), 2 a third numbering;
/// other values number like 1.
class Page : public AssignmentMap
{
public:
    explicit Page(unsigned variant);
    ~Page() override;
};

/// A K2 template: "Basic" (current) and "Shift" on the unit's channel, shift momentary ('MpSm' 0).
class Map : public DETAIL::UnitSingleSetMap<Page, Map>
{
public:
    explicit Map(unsigned char unit);
    ~Map() override;
};

class MapHandler : public DETAIL::UnitModelMapHandler<Map>
{
public:
    MapHandler(ControllerBase* controller, unsigned deviceID);

    /// The shift LED (switch 36's, lit while "Shift" is current) and the button LEDs of switches 0 to 38
    /// by their assignments; the LEDs are always sent.
    void updateController(const tUpdateData& data) override;
    void onConnectionStateChanged(bool connected, bool update) override;
};

} // namespace VX::HWL2::Deckora::TrelkinK2
