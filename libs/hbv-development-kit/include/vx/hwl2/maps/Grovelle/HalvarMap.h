#pragma once

#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/maps/Grovelle/HalvarPages.h"

#include <memory>

namespace VX::HWL2::GrovelleHalvar
{

inline constexpr char kTypeName[] = "GrovelleHalvar";

/// A Halvar template: "Template 1" with 59 global buttons (the group buttons with colour LED children),
/// knob pages (set 0), pad-group pages (1), master pages (2) and jog-wheel pages (3). Sets 1 to 3 can be
/// turned into plain controls ("handleGroupControls", "disableMasterPages", "disableJogwheelPages").
class Map : public ControllerMap
{
public:
    enum ePageSet : unsigned
    {
        eKnobPages = 0,
        eGroupPages = 1,
        eMasterPages = 2,
        eJogwheelPages = 3,
    };

    /// The factory template; `variant` (0 for every template of this system) selects the page types.
    explicit Map(unsigned char variant = 0);
    ~Map() override;

    /// The global assignments, then the current page of the knob, group, master and jog-wheel sets.
    Assignment* getAssignmentByName(const std::string& name) const override;
    Assignment* getAssignmentByID(unsigned controlId) const override;
    unsigned getNumDeviceSections() const override { return 1; }
    unsigned getNumPageSets() const override { return 4; }
    const AssignmentMapCollBase* getPages(unsigned set, unsigned section) const override;
    AssignmentMapCollBase* getPagesWritable(unsigned set, unsigned section) override;
    /// Set 0 always, sets 1..3 by their switch, others never.
    bool getPagesOfTypeEnabled(unsigned set) const override;
    void setPagesOfTypeEnabled(unsigned set, bool enabled) override;
    bool onMIDIEvents(const EventList& events, bool echo) override;
    void onFocusLost(EventList& out) const override;
    /// The short name of a control for the editor; false when the name stays.
    bool getAssignmentDisplayName(std::string& name) const override;
    /// Clears the page sets, turns the switches on and resets the properties, then reads the children in
    /// document order. Never refuses.
    bool readContent(const pugi::xml_node& node, bool withLiveState) override;
    void writeContent(XMLStreamWriter& out, bool withLiveState) const override;
    std::unique_ptr<ControllerMap> createEmptyMap() const override { return std::make_unique<Map>(); }

    Knob* getCurrentKnobPage() const { return static_cast<Knob*>(m_aKnobs.getCurrentPage()); }
    Group* getCurrentGroupPage() const { return static_cast<Group*>(m_aGroups.getCurrentPage()); }

private:
    /// The current page of each set, in set order.
    const AssignmentMapCollBase* pageSet(unsigned set) const;

    // Destroyed in reverse order: jog-wheel, master, group, knob pages, then the template part.
    AssignmentMapColl<Knob> m_aKnobs;
    AssignmentMapColl<Group> m_aGroups;
    AssignmentMapColl<Master> m_aMasters;
    AssignmentMapColl<Jogwheel> m_aJogwheels;
    bool m_bGroupPagesOn = true;
    bool m_bMasterPagesOn = true;
    bool m_bJogwheelPagesOn = true;
};

} // namespace VX::HWL2::GrovelleHalvar
