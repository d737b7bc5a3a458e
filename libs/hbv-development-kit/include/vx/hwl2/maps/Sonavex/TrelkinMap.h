#pragma once

#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/maps/Sonavex/TrelkinKeyZones.h"

#include <memory>

/// The template of the Sonavex Trelkin keyboards (L25, L49, L61, L88): global touch strips, pedals, foot
/// switch and the Keys and Arp buttons, the eight endless knobs on knob pages, and the key zones. The
/// keyboard makes the MIDI itself from it; the service sends it the template's settings.
namespace VX::HWL2::Sonavex::Trelkin
{

inline constexpr char kTypeName[] = "SonavexTrelkin";

/// A knob page: only the low byte of the page type counts. 0 gives controllers 14 to 21 on the eight
/// knobs, 1 gives 22 to 29, anything else an empty page.
class KnobsPage : public AssignmentMap
{
public:
    explicit KnobsPage(unsigned pageType);
    ~KnobsPage() override;
};

/// A keyboard template for instance `deviceID` (0 to 3).
class Map : public ControllerMap
{
public:
    explicit Map(unsigned char deviceID);
    ~Map() override;

    unsigned getNumDeviceSections() const override { return 1; }
    unsigned getNumPageSets() const override { return 1; }
    const AssignmentMapCollBase* getPages(unsigned, unsigned) const override { return &m_aKnobsPages; }
    AssignmentMapCollBase* getPagesWritable(unsigned, unsigned) override { return &m_aKnobsPages; }

    /// Host MIDI changes nothing: the keyboard shows its own state.
    bool onMIDIEvents(const EventList& events, bool echo) override;
    void onFocusLost(EventList& out) const override;
    /// "ButtonKeys" shows as "Keys", "EndlessKnob1" as "Knob1", "TouchstripTstLeft" as "TstLeft".
    bool getAssignmentDisplayName(std::string& name) const override;

    /// Always succeeds; the Keys and Arp buttons are disabled whatever the file says.
    bool readContent(const pugi::xml_node& node, bool withLiveState) override;
    void writeContent(XMLStreamWriter& out, bool withLiveState) const override;
    std::unique_ptr<ControllerMap> createEmptyMap() const override;

    KeyZoneMap& getKeyZones() { return m_aKeyZones; }
    const KeyZoneMap& getKeyZones() const { return m_aKeyZones; }

private:
    unsigned char m_nDeviceID;
    AssignmentMapColl<KnobsPage> m_aKnobsPages;
    KeyZoneMap m_aKeyZones;
};

} // namespace VX::HWL2::Sonavex::Trelkin
