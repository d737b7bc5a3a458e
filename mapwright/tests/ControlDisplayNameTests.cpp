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

} // namespace ControlDisplayNameTests
