#pragma once

#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/maps/FactoryAssignment.h"

#include <memory>

namespace VX::HWL2::Deckora::TrelkinV3
{

/// A deck page built from its page type: bits 0-7 the page kind (0 "Deck A - Basic", 1 "Deck A - Shift",
/// 2 "Deck C - Basic", 3 "Deck C - Shift", any other none), bit 8 the second unit's channels. The type is
/// not kept: pages store type 0 and are written without "hint".
class Page : public AssignmentMap
{
public:
    /// `rgb` gives the pads' colour LEDs (the model's LED table unless a test passes another).
    explicit Page(unsigned pageType, Maps::RGBLookup rgb = nullptr);
    ~Page() override;

    bool readSpecific(const pugi::xml_node& node, bool withLiveState) override;
    void writeSpecific(XMLStreamWriter& out, bool withLiveState) const override;
};

/// The factory template of one unit: the FX section as global assignments and four deck pages in one
/// page set; the device index (0 or 1) chooses the unit's MIDI channels.
class Map : public ControllerMap
{
public:
    static constexpr char kTypeName[] = "DeckoraTrelkinV3";

    explicit Map(unsigned char deviceIndex = 0);
    ~Map() override;

    /// The FX channel of a unit: 5 × index + 4 in 8 bits, at most 15.
    static unsigned char getFXChannel(unsigned char deviceIndex);

    bool onMIDIEvents(const EventList& events, bool echo) override;
    void onFocusLost(EventList& out) const override;
    unsigned getNumDeviceSections() const override { return 1; }
    unsigned getNumPageSets() const override { return 1; }
    /// The one page set, whatever the arguments.
    const AssignmentMapCollBase* getPages(unsigned set, unsigned section) const override;
    AssignmentMapCollBase* getPagesWritable(unsigned set, unsigned section) override;
    bool getPagesOfTypeEnabled(unsigned set) const override { return set == 0; }
    void setPagesOfTypeEnabled(unsigned set, bool enabled) override;

    bool readContent(const pugi::xml_node& node, bool withLiveState) override;
    void writeContent(XMLStreamWriter& out, bool withLiveState) const override;
    std::unique_ptr<ControllerMap> createEmptyMap() const override;

private:
    AssignmentMapColl<Page> m_aPages{"pageSet1Content"};
};

} // namespace VX::HWL2::Deckora::TrelkinV3
