#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace pugi
{
class xml_node;
}

namespace VX::HWL2
{

class XMLStreamWriter;
class Assignment;
class AssignmentMapCollBase;
class ControllerMap;
namespace MIDI
{
struct Event;
}
} // namespace VX::HWL2

namespace VX::HWL2::Maps
{

/// Reads the "midi-map" content of a factory template: clears `pageSets` and resets the properties, then
/// reads each child in document order as a property, as "controls" (the global assignments) or as the
/// first of `pageSets` with its element name; other elements, and page sets that end malformed, are
/// skipped. "controls" refused, or a page set that holds a number no message can carry, does not stop
/// the others, but the read answers false: the template must not load with the element left out in
/// silence.
bool readFactoryContent(ControllerMap& map, const pugi::xml_node& node, bool withLiveState,
                        std::initializer_list<AssignmentMapCollBase*> pageSets);

/// Writes the properties, "controls", then `pageSets` in the order given.
void writeFactoryContent(const ControllerMap& map, XMLStreamWriter& out, bool withLiveState,
                         std::initializer_list<const AssignmentMapCollBase*> pageSets);

// The lookups of templates whose every page set is searched alike: the global assignments, then the
// current page of each set in the order given.
Assignment* findAssignmentByName(const ControllerMap& map, const std::string& name,
                                 std::initializer_list<const AssignmentMapCollBase*> pageSets);
Assignment* findAssignmentByID(const ControllerMap& map, unsigned controlId,
                               std::initializer_list<const AssignmentMapCollBase*> pageSets);
/// Host MIDI to the global assignments and every page of `pageSets` (pages not on show keep the host's
/// state for when they are selected); true when the global or a current page changed.
bool offerMIDIEvents(ControllerMap& map, const std::vector<MIDI::Event>& events, bool echo,
                     std::initializer_list<AssignmentMapCollBase*> pageSets);
/// The release events of the global assignments, then of the current page of each set.
void collectFocusLost(const ControllerMap& map, std::vector<MIDI::Event>& out,
                      std::initializer_list<const AssignmentMapCollBase*> pageSets);

} // namespace VX::HWL2::Maps
