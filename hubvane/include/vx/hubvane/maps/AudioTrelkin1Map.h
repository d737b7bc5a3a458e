#pragma once

#include "vx/hubvane/maps/LEDMapHandler.h"
#include "vx/hwl2/maps/Deckora/DJMap.h"

/// The Audio Trelkin 1's template and map handler, run by the service only: one knob and three toggle
/// buttons on a "Basic" and a "Shift" page; switch 2 is also the shift button ("MpSm").
namespace VX::HWL2::AT1
{

inline constexpr char kTypeName[] = "AudioTrelkin1";

/// A factory page: "Knob" CC 12 + hint, "Left" 82 + hint, "Middle" 81 + hint, "Right" 80 + hint.
class Page : public AssignmentMap
{
public:
    explicit Page(unsigned hint);
    ~Page() override;
};

/// "Template 1": "Basic" (current) and "Shift", shift momentary ('MpSm' 0); no global assignments.
class Map : public Deckora::DETAIL::SingleSetMap<Page>
{
public:
    Map();
    ~Map() override;
    std::unique_ptr<ControllerMap> createEmptyMap() const override { return std::make_unique<Map>(); }
};

class MapHandler : public SERVER::LEDMapHandler
{
public:
    explicit MapHandler(ControllerBase* controller);

    ControllerMap* createNewItem() override { return new Map(); }

protected:
    ~MapHandler() override;
    /// LEDs 0 and 1 show the buttons, LED 2 the shift page (or switch 2's button when 'MpSm' is 2), LED 3
    /// whether the knob is assigned.
    bool showMapOnLEDs(Interfaces::LEDs& leds, const ControllerMap& map) override;
};

} // namespace VX::HWL2::AT1
