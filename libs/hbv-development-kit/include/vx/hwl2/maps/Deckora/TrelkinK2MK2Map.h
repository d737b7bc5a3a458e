#pragma once

#include "vx/hwl2/maps/Deckora/DJMap.h"

/// The K2 MK2's template and mapping engine: two effect sections, three push dials with touch sensing,
/// deck buttons with RGB hot cues, two seven-segment displays, four effect LED chains, a touch strip with
/// its LED chain and a shift button (switch 10). Units 0 to 3 choose only the configuration file: the
/// factory channels are fixed.
namespace VX::HWL2::Deckora::TrelkinK2MK2
{

inline constexpr char kTypeName[] = "DeckoraTrelkinK2MK2";
/// The shift button; it has no assignment.
inline constexpr unsigned kShiftSwitch = 10;

/// A factory page: the low byte of `pageArg` chooses "Basic" (0) or "Shift" (1, numbers + 44); any other
/// low byte gives an empty page. The higher bits (the unit) change nothing.
class Page : public AssignmentMap
{
public:
    explicit Page(unsigned pageArg);
    ~Page() override;
};

/// A K2 MK2 template: "Basic" (current) and "Shift", shift momentary ('MpSm' 0). Only page set 0 is
/// answered by `getPages`; `getPagesWritable` gives the set for any index.
class Map : public DETAIL::UnitSingleSetMap<Page, Map>
{
public:
    explicit Map(unsigned char unit);
    ~Map() override;

    const AssignmentMapCollBase* getPages(unsigned pageSet, unsigned section) const override;
};

class MapHandler : public DETAIL::UnitModelMapHandler<Map>
{
public:
    MapHandler(ControllerBase* controller, unsigned deviceID);

    /// Shift LED, segment displays, effect LED chains, the touch strip and the button LEDs (hot cues in
    /// their colours); the LEDs are always sent.
    void updateController(const tUpdateData& data) override;
    /// A touch-strip move redraws the strip's LED chain at once.
    void onControlProcessed(unsigned controlId, bool enabled, bool active) override;
};

} // namespace VX::HWL2::Deckora::TrelkinK2MK2
