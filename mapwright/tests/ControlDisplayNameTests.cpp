// The names a person reads for the control names of the templates.
#include "vx/mapwright/ControlDisplayName.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ControlDisplayNameTests
{

TEST(ControlDisplayName, WordsApartWithoutTheKindAbbreviation)
{
    // A break falls before a capital that follows a small letter, before a digit and at an
    // underscore, while a run of capitals such as "XF" stays together. Leading abbreviations go,
    // but whole words such as "Button" stay, and "Btn" alone is kept because nothing else would be
    // left.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"BtnPlayButtonLeft", "Play Button Left"},
        {"XfdCrossfaderMixer", "Crossfader Mixer"},
        {"EndKnob1Left", "Knob 1 Left"},
        {"KnbGainAMixer", "Gain A Mixer"},
        {"ButtonPlayA", "Button Play A"},
        {"Knob1", "Knob 1"},
        {"Pad16", "Pad 16"},
        {"KnbXFCurveF2", "XF Curve F 2"},
        {"Btn", "Btn"},
        {"Button_Enter", "Button Enter"},
        {"", ""},
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ(VX::getControlDisplayName(id), name) << id;
}

// The heading's name: the template's name or the id, in words, the side first, never run together.
TEST(ControlDisplayName, ReadableNamesAreWordsWithTheSideFirst)
{
    struct tCase
    {
        const char* id;
        const char* templateName;
        const char* readable;
    };
    // A template name that isn't empty replaces the id's words, while the side still comes from
    // the id: "BtnPlayButtonLeft" with "PlayButton" gives "Left Play". The word for the kind is
    // dropped only if enough remains, so "ButtonPlayA" becomes "Play A" but "ButtonA" stays
    // "Button A". A side that is the whole name is kept.
    const tCase cases[] = {
        {"ButtonPlayA", "PlayA", "Play A"},
        {"BtnPlayButtonLeft", "PlayButton", "Left Play"},
        {"BtnOnButton1Left", "", "Left On Button 1"},
        {"TstTouchstripLeft", "TstTouchstrip", "Left Touchstrip"},
        {"PotiFx1KnobRight", "Fx1Knob", "Right FX 1 Knob"},
        {"ButtonPitchdnAc", "DriftAc", "Drift A/C"},
        {"BtnPlayLeft", "", "Left Play"},
        {"Left Play", "", "Left Play"},
        {"KeyZone 1", "", "Key Zone 1"},
        {"CueMix", "", "Cue Mix"},
        {"Padmode", "Pad Mode", "Pad Mode"},
        {"ButtonVariation", "BtnNote", "Note"},
        {"ButtonPlayA", "", "Play A"},
        {"PotiFx1Dw", "", "FX 1 Dw"},
        {"ButtonA", "", "Button A"},
        {"Ledchain7SegmentLeft", "", "Left 7 Segment"},
        {"Knob1", "", "Knob 1"},
        {"Play", "", "Play"},
        {"Left", "", "Left"},
        {"", "", ""},
    };
    // Both inputs go into the message, since some ids appear in two rows with different template
    // names.
    for (const tCase& c : cases)
        EXPECT_EQ(VX::getReadableControlName(c.id, c.templateName), c.readable)
            << c.id << " " << c.templateName;
}

} // namespace ControlDisplayNameTests
