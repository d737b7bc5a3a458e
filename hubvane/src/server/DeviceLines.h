#pragma once

#include <string>

namespace VX::HWL2::SERVER
{
class ControllerBase;
}

namespace VX::HWL2::SERVER::DETAIL
{

/// The group of the lines a person running the service always sees (the trace settings do not hide them).
constexpr const char* s_szServiceLineGroup = "+Hubvane";

/// "Grovelle Controller MK2, serial 123", or the device name alone when the unit has no serial number.
std::string describeUnit(const ControllerBase& controller);
/// Where the unit's MIDI is: `MIDI client "X Midi" with the ports "X Input" and "X Output"`, or why it has
/// none open, or that its MIDI goes to the unit's own MIDI port.
std::string describeMidiPorts(const ControllerBase& controller);
/// The keys that switch a groove box of model class `className` between application and MIDI mode on
/// the unit ("Shift+Control"); null for the other models.
const char* getMidiModeKeys(const std::string& className);

/// The line of a unit of `className` that arrived: its identity, its MIDI ports and, for a groove box
/// that is not in MIDI mode, how to put it there.
void printArrival(const std::string& className, const ControllerBase& controller);
/// The line of a unit that left.
void printRemoval(const ControllerBase& controller);

} // namespace VX::HWL2::SERVER::DETAIL
