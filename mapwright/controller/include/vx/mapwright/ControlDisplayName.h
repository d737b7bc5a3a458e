#pragma once

#include <string>

namespace VX
{

/// The name a person reads for a control name of the control-name table: its words apart, the kind
/// abbreviation some names start with ("Btn", "Knb", "Fad", ...) left out, numbers apart from the words
/// ("BtnPlayButtonLeft" reads "Play Button Left", "Knob1" reads "Knob 1", "XfdCrossfaderMixer" reads
/// "Crossfader Mixer"). A name that is only an abbreviation keeps it; an empty name stays empty.
std::string getControlDisplayName(const std::string& controlName);

} // namespace VX
