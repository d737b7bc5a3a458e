#pragma once

#include <string>

namespace VX
{

/// The name a person reads for a control name of the control-name table: its words apart, the kind
/// abbreviation some names start with ("Btn", "Knb", "Fad", ...) left out, numbers apart from the words
/// ("BtnPlayButtonLeft" reads "Play Button Left", "Knob1" reads "Knob 1", "XfdCrossfaderMixer" reads
/// "Crossfader Mixer"). A name that is only an abbreviation keeps it; an empty name stays empty.
std::string getControlDisplayName(const std::string& controlName);

/// The name a person reads for a control in headings: the name its template gives it (`templateName`,
/// empty when it gives none) or else its control name, in words, split as `getControlDisplayName` splits
/// it ("PlayA" reads "Play A", "TstTouchstrip" reads "Touchstrip", "Left Play" stays), a kind written out
/// before a name left out ("ButtonPlayA" reads "Play A", "ButtonA" stays "Button A"). The side a control
/// name ends with leads the name, also where the template's name dropped it ("BtnPlayButtonLeft" named
/// "PlayButton" reads "Left Play", a "Button" after the name left out); the two-deck endings read as the
/// decks ("DriftAc" reads "Drift A/C") and "Fx" as "FX".
std::string getReadableControlName(const std::string& controlName, const std::string& templateName);

/// The caption a picture writes beside a control: its readable name without the side it leads with (the
/// picture shows each side where it lies), without the kind words after its first ("Knob", "Button",
/// "Led": the drawing shows the kind) and "Levelmeter" read "Meter"; "Left FX 1 Knob" reads "FX 1",
/// "Left Play" reads "Play", "On Button 1" reads "On 1". A name of one word stays.
std::string getPictureCaption(const std::string& readableName);

} // namespace VX
