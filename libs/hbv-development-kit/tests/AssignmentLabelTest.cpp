/*
 * Checks the text and colour lookups of an assignment against tables of worked examples.
 * Parameterised suites build an Assignment, apply a case's setup to it and compare the label it
 * returns; the shortening suite calls a static function on plain strings. The colour suite looks
 * up an ARGB value in a numbered legacy palette and gets a colour name back. Single tests cover
 * what the tables leave out: a user label, the fallbacks for an unknown MIDI type, the display
 * length and the palette sizes.
 */
#include "vx/hwl2/Assignment.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace AssignmentLabelTests
{

namespace
{

using namespace VX::HWL2;
using IA = IAssignment;
using IM = IMidiAssignment;
using IB = IButtonAssignment;

struct LabelCase
{
    const char* name;
    IA::eType type;
    // Runs after the assignment has been enabled, so a case can change that state again as well as
    // set its MIDI fields.
    std::function<void(Assignment&)> setup;
    std::string expected;
};

// GoogleTest finds this overload through the namespace of LabelCase, so it has to stay beside the
// struct; without it a failure would print raw bytes instead of the case name.
void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << c.name;
}

class AssignmentDefaultLabelTest : public testing::TestWithParam<LabelCase>
{
};

TEST_P(AssignmentDefaultLabelTest, IsMadeFromTheMidiSettings)
{
    Assignment a(GetParam().type, "Control1");
    // Enabled before the setup runs, because the "Disabled" case switches it off again to get
    // "Off".
    a.setEnabled(true);
    GetParam().setup(a);
    std::string label;
    // A false result says that no user label is set; the default text is written to the argument
    // all the same.
    EXPECT_FALSE(a.getLabel(label));
    EXPECT_EQ(label, GetParam().expected);
}

// Makes a setup for a Mackie button number. The number is captured by value because the returned
// function runs long after this call has ended.
std::function<void(Assignment&)> mackie(int n)
{
    return [n](Assignment& a)
    {
        a.setMidiType(IM::eMackieButton);
        a.setMidiID(static_cast<unsigned char>(n));
    };
}

// The sign of the increment picks the label of an incrementing button: 1 gives "PC Inc", -1 gives
// "PC Dec" and 0 plain "PC".
std::function<void(Assignment&)> programChange(int inc)
{
    return [inc](Assignment& a)
    {
        a.setButtonBehavior(IB::eIncrement);
        a.setMidiType(IM::eProgramChange);
        a.setInc(inc);
    };
}

// Mackie numbers count from 0 and labels from 1 within their group: 13 is the sixth of the group
// starting at 8, so "Solo 6", and 34 is the third of the group starting at 32, so "V-Pot 3". A
// number without a name of its own falls back to "Button" and the number plus one, as 102 does
// with "Button 103".
INSTANTIATE_TEST_SUITE_P(
    Kinds, AssignmentDefaultLabelTest,
    testing::Values(
        LabelCase{"ControlChange7", IA::eKnob, [](Assignment& a) { a.setMidiID(7); }, "CC 7"},
        LabelCase{"Disabled", IA::eKnob, [](Assignment& a) { a.setEnabled(false); }, "Off"},
        LabelCase{"Record1", IA::eButton, mackie(0), "Record 1"},
        LabelCase{"Solo6", IA::eButton, mackie(13), "Solo 6"},
        LabelCase{"Mute8", IA::eButton, mackie(23), "Mute 8"},
        LabelCase{"VPotButton3", IA::eButton, mackie(34), "V-Pot 3"},
        LabelCase{"Assign2", IA::eButton, mackie(41), "Assign.2"},
        LabelCase{"BankDown", IA::eButton, mackie(46), "< Bank"},
        LabelCase{"F2", IA::eButton, mackie(55), "F2"}, LabelCase{"F16", IA::eButton, mackie(69), "F16"},
        LabelCase{"ReadOff", IA::eButton, mackie(74), "Read/Off"},
        LabelCase{"Play", IA::eButton, mackie(94), "Play"},
        LabelCase{"Scrub", IA::eButton, mackie(101), "Scrub"},
        LabelCase{"Button103", IA::eButton, mackie(102), "Button 103"},
        LabelCase{"VPot1", IA::eKnob, [](Assignment& a) { a.setMidiType(IM::eMackieVPot); }, "V-Pot 1"},
        LabelCase{"Channel1", IA::eKnob, [](Assignment& a) { a.setMidiType(IM::eMackieChannel); },
                  "Channel 1"},
        LabelCase{"Master", IA::eKnob, [](Assignment& a) { a.setMidiType(IM::eMackieMaster); }, "Master"},
        LabelCase{"PCInc", IA::eButton, programChange(1), "PC Inc"},
        LabelCase{"PCDec", IA::eButton, programChange(-1), "PC Dec"},
        LabelCase{"PCWithoutStep", IA::eButton, programChange(0), "PC"},
        LabelCase{"PCOnAKnob", IA::eKnob, [](Assignment& a) { a.setMidiType(IM::eProgramChange); }, "PC"},
        LabelCase{"WheelOnNote", IA::eWheel, [](Assignment& a) { a.setMidiType(IM::eNote); }, "Note"},
        LabelCase{"KnobOnNote60", IA::eKnob,
                  [](Assignment& a)
                  {
                      // On a knob the note number is part of the label, with 60 written as C3; the
                      // wheel case above gets only "Note".
                      a.setMidiType(IM::eNote);
                      a.setMidiID(60);
                  },
                  "C3"},
        LabelCase{"PitchBend", IA::eKnob, [](Assignment& a) { a.setMidiType(IM::ePitchBend); }, "Pitchbend"},
        LabelCase{"Continue", IA::eButton, [](Assignment& a) { a.setMidiType(IM::eContinue); }, "Cont."}));

TEST(AssignmentLabelTest, UserLabelWinsOverTheDefault)
{
    Assignment a(IA::eKnob, "K");
    a.setLabel("Cutoff");
    std::string label;
    EXPECT_TRUE(a.getLabel(label));
    EXPECT_EQ(label, "Cutoff");
}

TEST(AssignmentLabelTest, UnknownKindFallsBackToControlIDThenTypeName)
{
    Assignment named(IA::eKnob, "Knob3");
    named.setEnabled(true);
    // 99 stands for a type the label code doesn't know, which forces the fallback to the control
    // ID.
    named.setMidiType(static_cast<IM::eMidiRemoteType>(99));
    std::string label;
    named.getDefaultLabel(label);
    EXPECT_EQ(label, "Knob3");

    // With an empty control ID the type name is the last resort. The string still holds "Knob3"
    // here, so the call must replace it.
    Assignment unnamed(IA::eFootswitch, "");
    unnamed.setEnabled(true);
    unnamed.setMidiType(static_cast<IM::eMidiRemoteType>(99));
    unnamed.getDefaultLabel(label);
    EXPECT_EQ(label, "Footswitch");
}

struct ShortenCase
{
    const char* name;
    std::string text;
    // Counts characters, not bytes: the case with umlauts keeps six characters in seven bytes.
    std::size_t maxLength;
    std::string expected;
};

void PrintTo(const ShortenCase& c, std::ostream* os)
{
    *os << c.name;
}

class AssignmentShortenLabelTest : public testing::TestWithParam<ShortenCase>
{
};

TEST_P(AssignmentShortenLabelTest, Shortens)
{
    std::string text = GetParam().text;
    // Works in place, hence the copy of the parameter, which is const.
    Assignment::shortenLabel(text, GetParam().maxLength);
    EXPECT_EQ(text, GetParam().expected);
}

// Spaces and punctuation go first, and if the rest fits nothing more is lost. Otherwise lower-case
// vowels inside words go, then the words are cut to share the length: "Attack Time 2" at 6 becomes
// Attck, Tm, 2 and then "AttTm2". A word keeps its first character even if that is a vowel. The
// last case has 34 words, of which the first 32 survive although the limit of 100 is far away.
INSTANTIATE_TEST_SUITE_P(
    Texts, AssignmentShortenLabelTest,
    testing::Values(ShortenCase{"FilterCutoffTo8", "Filter Cutoff", 8, "FltrCtff"},
                    ShortenCase{"FilterCutoffFits", "Filter Cutoff", 20, "FilterCutoff"},
                    ShortenCase{"AttackTime2", "Attack Time 2", 6, "AttTm2"},
                    ShortenCase{"CamelCaseWords", "LowPassFilter", 6, "LwPsFl"},
                    ShortenCase{"CC7", "CC 7", 8, "CC7"},
                    ShortenCase{"FirstCharactersStayThenCut", "ABCDEFGH IJK", 4, "ABIJ"},
                    ShortenCase{"ZeroLengthIsEmpty", "Filter", 0, ""},
                    ShortenCase{"BracketsAndPunctuationGo", "Vol. (L) [1]", 20, "VolL1"},
                    ShortenCase{"NonASCIICountsAsOneCharacter",
                                "Gr\xC3\xBC\xC3\x9F"
                                "e Welt",
                                6,
                                "Gr\xC3\xBC"
                                "Wlt"},
                    ShortenCase{"InvalidUTF8IsDropped",
                                "A\xFF"
                                "B",
                                8, "AB"},
                    ShortenCase{"WordsBeyond32AreDropped",
                                "a b c d e f g h i j k l m n o p q r s t u v w x y z A B C D E F G H", 100,
                                "abcdefghijklmnopqrstuvwxyzABCDEF"}));

TEST(AssignmentLabelTest, DisplayLabelShortensOnlyWithALength)
{
    Assignment a(IA::eKnob, "K");
    a.setLabel("Filter Cutoff");
    std::string label;
    // A length of 0 means no limit here and keeps even the space, whereas shortenLabel with 0
    // empties the text.
    a.getDisplayLabel(label, 0);
    EXPECT_EQ(label, "Filter Cutoff");
    a.getDisplayLabel(label, 8);
    EXPECT_EQ(label, "FltrCtff");
}

} // namespace

namespace
{

using VX::HWL2::AssignmentColorDef;
using VX::HWL2::eColorName;

struct LegacyColorCase
{
    const char* name;
    AssignmentColorDef::eLegacyPaletteType palette;
    unsigned argb;
    bool found;
    eColorName expected;
};

void PrintTo(const LegacyColorCase& c, std::ostream* os)
{
    *os << c.name;
}

class LegacyColorTest : public testing::TestWithParam<LegacyColorCase>
{
};

TEST_P(LegacyColorTest, FindsTheColourNameByPosition)
{
    eColorName name = VX::HWL2::eColorWhite; // stays when nothing matches
    EXPECT_EQ(AssignmentColorDef::getLegacyColorNameFromDB(GetParam().palette, GetParam().argb, name),
              GetParam().found);
    // On a failed lookup the name must still be the white set above, so a caller can preset its
    // own default.
    EXPECT_EQ(name, GetParam().expected);
}

using AC = AssignmentColorDef;

// The match is exact and per palette: 0xFF7F5000 is found in palette 0 but not in palette 1, and
// the same colour with alpha 00 isn't found at all.
INSTANTIATE_TEST_SUITE_P(
    Palettes, LegacyColorTest,
    testing::Values(
        LegacyColorCase{"LightOrangeInPalette0", AC::eLegacyPalette0, 0xFF7F5000u, true,
                        VX::HWL2::eColorLightOrange},
        LegacyColorCase{"SameValueNotInPalette1", AC::eLegacyPalette1, 0xFF7F5000u, false,
                        VX::HWL2::eColorWhite},
        LegacyColorCase{"FuchsiaInPalette1", AC::eLegacyPalette1, 0xFF73000Eu, true, VX::HWL2::eColorFuchsia},
        LegacyColorCase{"PurpleInPalette5", AC::eLegacyPalette5, 0xFF7F003Eu, true, VX::HWL2::eColorPurple},
        LegacyColorCase{"RedInPalette3", AC::eLegacyPalette3, 0xFF7F0000u, true, VX::HWL2::eColorRed},
        LegacyColorCase{"WithoutAlphaIsNoMatch", AC::eLegacyPalette0, 0x007F5000u, false,
                        VX::HWL2::eColorWhite},
        LegacyColorCase{"Palette6HasNoColours", static_cast<AC::eLegacyPaletteType>(6), 0xFF7F0000u, false,
                        VX::HWL2::eColorWhite}));

TEST(LegacyColorTest, PalettesHoldSixteenColours)
{
    for (unsigned type = 0; type < 6; ++type)
        EXPECT_EQ(VX::HWL2::DETAIL::getLegacyColorList(static_cast<AC::eLegacyPaletteType>(type)).size(),
                  16u);
    // The first number past the last palette gives an empty list instead of reading out of bounds.
    EXPECT_TRUE(VX::HWL2::DETAIL::getLegacyColorList(static_cast<AC::eLegacyPaletteType>(6)).empty());
}

} // namespace

} // namespace AssignmentLabelTests
