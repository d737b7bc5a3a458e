#pragma once

#include "vx/hubvane/maps/LEDMapHandler.h"
#include "vx/hwl2/maps/Deckora/DJMap.h"

/// The Pedalwyn 3's template and map handler, run by the service only: three pedals, eight foot switches
/// and the toe switch, all in the template's global assignments.
namespace VX::HWL2::Riffanta
{

inline constexpr char kTypeName[] = "Riffanta";

/// "Template 1" with the factory assignments; no page sets.
class Map : public ControllerMap
{
public:
    Map();
    ~Map() override;
    std::unique_ptr<ControllerMap> createEmptyMap() const override { return std::make_unique<Map>(); }
    bool readContent(const pugi::xml_node& node, bool withLiveState) override;
    void writeContent(XMLStreamWriter& out, bool withLiveState) const override;
};

class MapHandler : public SERVER::LEDMapHandler
{
public:
    MapHandler(bool isPedalwyn3, ControllerBase* controller);

    /// On taking over the device: " con" on the digits.
    void onConnectionStateChanged(bool connected, bool update) override;
    ControllerMap* createNewItem() override { return new Map(); }

protected:
    ~MapHandler() override;
    /// The LEDs of switches 0 to 8 show their assignments (lit at the maximum, or dark).
    bool showMapOnLEDs(Interfaces::LEDs& leds, const ControllerMap& map) override;
};

} // namespace VX::HWL2::Riffanta
