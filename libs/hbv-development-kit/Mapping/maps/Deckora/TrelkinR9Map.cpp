/*
 * Builds the factory MIDI template for two deck units, a mixer and two FX units out of constant
 * tables. Map's constructor hands addGlobals and three page lists to buildFactoryTemplate;
 * addGlobals fills in the FX units and the mixer, while a Page decodes its type number into deck,
 * shift layer and section and fills itself from the deck rows. Those rows describe the left unit,
 * so right pages pass them through rightName and rightId before addRow stores them. Deck rows and
 * mixer strips share channels 0 to 3 and are kept apart by their numbers, so a change in one table
 * has to be checked against the other.
 */
#include "vx/hwl2/maps/Deckora/TrelkinR9Map.h"

#include "../FactoryTableSyntax.h"
#include "vx/hwl2/models/Deckora/TrelkinR9.h"

#include <string_view>

namespace VX::HWL2::Deckora::TrelkinR9
{

namespace
{

using namespace Maps;
using namespace Maps::TableSyntax;
using Sections = DETAIL::SectionedDJMap;

// The deck rows are the left unit's; the right unit's are derived (name "Right", index moved by the
// control type).
// clang-format off
constexpr tFactoryRow s_aDeckRows[] = {
    {"EncBrowseKnobLeft", K::WheelRelative, enc(1), kCC, 100, 120, true, 0, false},
    {"BtnBrowseKnobLeft", K::Button, sw(3), kCC, 101, 121, true, kFlagPush, false},
    {"CapBrowseKnobLeft", K::Button, sw(53), kCC, 102, 122, false, kFlagTouch, false},
    {"BtnBackButtonLeft", K::Button, sw(23), kCC, 103, 123, true, 0, false},
    {"BtnCaptureButtonLeft", K::Button, sw(21), kCC, 56, 57, true, 0, false},
    {"BtnEditButtonLeft", K::Button, sw(16), kCC, 58, 59, true, 0, false},
    {"EncLoopKnobLeft", K::WheelRelative, enc(0), kCC, 21, 51, true, 0, false},
    {"BtnLoopKnobLeft", K::Button, sw(28), kCC, 22, 52, true, kFlagPushLED, false},
    {"CapLoopKnobLeft", K::Button, sw(48), kCC, 23, 53, false, kFlagTouch, false},
    {"BtnHotcueButtonLeft", K::Button, sw(43), kCC, 74, 78, true, 0, false},
    {"BtnLoopButtonLeft", K::Button, sw(42), kCC, 75, 79, true, 0, false},
    {"BtnSliceButtonLeft", K::Button, sw(41), kCC, 76, 80, true, 0, false},
    {"BtnRemixButtonLeft", K::Button, sw(40), kCC, 77, 81, true, 0, false},
    {"BtnDriftButtonLeft", K::Button, sw(36), kCC, 6, 36, true, 0, false},
    {"EndKnob1Left", K::KnobEndless, poti(0), kCC, 92, 112, true, 0, false},
    {"CapKnob1Left", K::Button, sw(49), kCC, 96, 116, false, kFlagTouch, false},
    {"EndKnob2Left", K::KnobEndless, poti(1), kCC, 93, 113, true, 0, false},
    {"CapKnob2Left", K::Button, sw(50), kCC, 97, 117, false, kFlagTouch, false},
    {"EndKnob3Left", K::KnobEndless, poti(2), kCC, 94, 114, true, 0, false},
    {"CapKnob3Left", K::Button, sw(51), kCC, 98, 118, false, kFlagTouch, false},
    {"EndKnob4Left", K::KnobEndless, poti(3), kCC, 95, 115, true, 0, false},
    {"CapKnob4Left", K::Button, sw(52), kCC, 99, 119, false, kFlagTouch, false},
    {"BtnOnButton1Left", K::Button, sw(20), kCC, 24, 28, true, 0, false},
    {"BtnOnButton2Left", K::Button, sw(19), kCC, 25, 29, true, 0, false},
    {"BtnOnButton3Left", K::Button, sw(18), kCC, 26, 30, true, 0, false},
    {"BtnOnButton4Left", K::Button, sw(17), kCC, 27, 31, true, 0, false},
    {"FadFader1Left", K::KnobAbsolute, poti(8), kCC, 84, 104, true, kFlagFader, false},
    {"CapFader1Left", K::Button, sw(56), kCC, 88, 108, false, kFlagTouch, false},
    {"FadFader2Left", K::KnobAbsolute, poti(9), kCC, 85, 105, true, kFlagFader, false},
    {"CapFader2Left", K::Button, sw(57), kCC, 89, 109, false, kFlagTouch, false},
    {"FadFader3Left", K::KnobAbsolute, poti(10), kCC, 86, 106, true, kFlagFader, false},
    {"CapFader3Left", K::Button, sw(58), kCC, 90, 110, false, kFlagTouch, false},
    {"FadFader4Left", K::KnobAbsolute, poti(11), kCC, 87, 107, true, kFlagFader, false},
    {"CapFader4Left", K::Button, sw(59), kCC, 91, 111, false, kFlagTouch, false},
    {"BtnPad1Left", K::Button, sw(35), kCC, 15, 45, true, 0, true},
    {"BtnPad2Left", K::Button, sw(32), kCC, 16, 46, true, 0, true},
    {"BtnPad3Left", K::Button, sw(24), kCC, 17, 47, true, 0, true},
    {"BtnPad4Left", K::Button, sw(25), kCC, 18, 48, true, 0, true},
    {"BtnPad5Left", K::Button, sw(37), kCC, 11, 41, true, 0, true},
    {"BtnPad6Left", K::Button, sw(38), kCC, 12, 42, true, 0, true},
    {"BtnPad7Left", K::Button, sw(39), kCC, 13, 43, true, 0, true},
    {"BtnPad8Left", K::Button, sw(33), kCC, 14, 44, true, 0, true},
    {"TstTouchstripLeft", K::KnobEndless, touch(0), kCC, 2, 32, true, kFlagStrip, false},
    {"BtnTouchstripLeft", K::Button, sw(1000), kNote, 2, 32, true, kFlagTouch, false},
    {"BtnSyncButtonLeft", K::Button, sw(46), kCC, 8, 38, true, 0, false},
    {"BtnCueButtonLeft", K::Button, sw(45), kCC, 9, 39, true, 0, false},
    {"BtnPlayButtonLeft", K::Button, sw(44), kCC, 10, 40, true, 0, false},
};

/// An FX unit control on channel 4; the right unit's name replaces "Left" by "Right".
struct tFXRow
{
    // Has to end in "Left", because rightName cuts off the last four characters without looking at
    // them.
    const char* szLeftName;
    eFactoryKind eKind;
    ControlId nLeftId;
    // Written out per row, so addFXUnit does not need rightId. The pairs still keep that
    // function's spacing: switches 64 apart (6 and 70), potentiometers 4 apart (21 and 25).
    ControlId nRightId;
    unsigned char nLeftNumber;
    // Both units send on channel 4, so the number is what separates them. Each right number is the
    // left one plus 10, as with 20 and 30 for the first knob.
    unsigned char nRightNumber;
    bool bEnabled;
    std::uint32_t nFlags;
};

constexpr tFXRow s_aFXRows[] = {
    {"BtnSelectButtonLeft", K::Button, sw(6), sw(70), 29, 39, true, 0},
    {"KnbFx1KnobLeft", K::KnobAbsolute, poti(21), poti(25), 20, 30, true, 0},
    {"CapFx1KnobLeft", K::Button, sw(54), sw(118), 60, 70, false, kFlagTouch},
    {"KnbFx2KnobLeft", K::KnobAbsolute, poti(22), poti(26), 21, 31, true, 0},
    {"CapFx2KnobLeft", K::Button, sw(55), sw(119), 61, 71, false, kFlagTouch},
    {"KnbFx3KnobLeft", K::KnobAbsolute, poti(23), poti(27), 22, 32, true, 0},
    {"CapFx3KnobLeft", K::Button, sw(60), sw(124), 62, 72, false, kFlagTouch},
    {"KnbFx4KnobLeft", K::KnobAbsolute, poti(24), poti(28), 23, 33, true, 0},
    {"CapFx4KnobLeft", K::Button, sw(61), sw(125), 63, 73, false, kFlagTouch},
    {"BtnFx1ButtonLeft", K::Button, sw(7), sw(71), 24, 34, true, 0},
    {"BtnFx2ButtonLeft", K::Button, sw(10), sw(74), 25, 35, true, 0},
    {"BtnFx3ButtonLeft", K::Button, sw(9), sw(73), 26, 36, true, 0},
    {"BtnFx4ButtonLeft", K::Button, sw(8), sw(72), 27, 37, true, 0},
};

/// A mixer strip element; the name's "A" before "Mixer" becomes the strip's deck letter.
struct tStripRow
{
    // The deck letter must stand directly before "Mixer", since addMixer overwrites the sixth
    // character from the end.
    const char* szDeckAName;
    eFactoryKind eKind;
    // Shared by the four strips; the channel tells the decks apart.
    unsigned char nNumber;
    ControlId aIds[4]; ///< decks A, B, C, D (their channels 0..3)
    std::uint32_t nFlags;
};

// The numbers stay within 60 to 69, a range that neither the basic nor the shift numbers of the
// deck rows use on the same channels.
constexpr tStripRow s_aStripRows[] = {
    {"KnbGainAMixer", K::KnobAbsolute, 60, {poti(34), poti(39), poti(44), poti(49)}, 0},
    {"BtnFxassLAMixer", K::Button, 62, {sw(149), sw(172), sw(147), sw(174)}, 0},
    {"BtnFxassRAMixer", K::Button, 63, {sw(150), sw(173), sw(148), sw(175)}, 0},
    {"KnbHiAMixer", K::KnobAbsolute, 64, {poti(35), poti(40), poti(45), poti(50)}, 0},
    {"KnbMidAMixer", K::KnobAbsolute, 65, {poti(36), poti(41), poti(46), poti(51)}, 0},
    {"KnbLowAMixer", K::KnobAbsolute, 66, {poti(37), poti(42), poti(47), poti(52)}, 0},
    {"KnbFilterAMixer", K::KnobAbsolute, 67, {poti(38), poti(43), poti(48), poti(53)}, 0},
    {"FadLinefaderAMixer", K::KnobAbsolute, 69, {poti(16), poti(17), poti(18), poti(19)}, kFlagFader},
};

struct tMixerRow
{
    const char* szName;
    eFactoryKind eKind;
    ControlId nId;
    IMidiAssignment::eMidiRemoteType eMidi;
    unsigned char nNumber;
    std::uint32_t nFlags;
};

// The tempo encoder and its push both have number 86 on channel 4. They do not collide because one
// is sent as a control change and the other as a note.
constexpr tMixerRow s_aMixerRows[] = {
    {"BtnSnapMixer", K::Button, sw(151), kCC, 80, 0},
    {"BtnQuantizeMixer", K::Button, sw(171), kCC, 82, 0},
    {"EncTempoMixer", K::WheelRelative, enc(4), kCC, 86, 0},
    {"BtnTempoMixer", K::ButtonToggle, sw(154), kNote, 86, kFlagPush},
    {"XfdCrossfaderMixer", K::KnobAbsolute, poti(20), kCC, 10, kFlagFader},
};
// clang-format on

constexpr unsigned char kFXChannel = 4;
constexpr unsigned kKindCount = 8;
/// Channel of each page kind: decks A, A, C, C, B, B, D, D.
constexpr unsigned char s_aKindChannels[kKindCount] = {0, 0, 2, 2, 1, 1, 3, 3};
using tPageSpec = Map::tPageSpec;
// In a page type the low byte is the kind, with bit 0 marking the shift layer, and bits 8 to 10
// are the section. 0x205 is therefore kind 5 in section 2: deck B, shifted. The Page constructor
// relies on this layout.
constexpr tPageSpec s_aLeftPages[] = {{"Deck A - Basic", 0x000},
                                      {"Deck A - Shift", 0x001},
                                      {"Deck C - Basic", 0x002},
                                      {"Deck C - Shift", 0x003}};
// Decodes to kind 0 in section 1. The left pages carry kind 0 in section 0, so Page's section
// check fails here and the page gets no rows.
constexpr tPageSpec s_aMixerPages[] = {{"empty", 0x100}};
constexpr tPageSpec s_aRightPages[] = {{"Deck B - Basic", 0x204},
                                       {"Deck B - Shift", 0x205},
                                       {"Deck D - Basic", 0x206},
                                       {"Deck D - Shift", 0x207}};
// Low byte of 0x204, the first right page; it has to change together with that entry.
constexpr unsigned kDeckBBasic = 4;
constexpr std::size_t kLeftLength = 4; // "Left"

// Turns "EncBrowseKnobLeft" into "EncBrowseKnobRight". The name must have at least four
// characters: with fewer, the unsigned subtraction wraps and replace throws std::out_of_range.
std::string rightName(const char* leftName)
{
    std::string name(leftName);
    name.replace(name.size() - kLeftLength, kLeftLength, "Right");
    return name;
}

/// The right unit's control: switches +64 (the touch strip's touch +1), potentiometers +4, encoders +2,
/// the touch strip +1.
ControlId rightId(ControlId left)
{
    // The offsets leave the two units' ids disjoint. Ordinary left switches in the deck rows end
    // at 59, so adding 64 starts above them; potentiometers 0 to 3 and 8 to 11 move to 4 to 7 and
    // 12 to 15.
    const std::uint32_t index = getControlIdIndex(left);
    switch (static_cast<ControlIdType>(getControlIdType(left)))
    {
    case ControlIdType::Switch:
        // The touch strip's touch is a switch id from a separate high range with one entry per
        // strip, so its right twin is the next index and not 64 further: 1000 becomes 1001, while
        // 3 becomes 67.
        return sw(index >= kTouchSwitchTwinOffset ? index + 1 : index + 64);
    case ControlIdType::Poti:
        return poti(index + 4);
    case ControlIdType::Encoder:
        return enc(index + 2);
    case ControlIdType::Touch:
        return touch(index + 1);
    default:
        return left;
    }
}

// FX, mixer and deck rows all come through here, which keeps one RGB policy for the whole map.
void addRow(AssignmentMap& map, const Maps::tFactoryAssignment& a, Maps::RGBLookup rgb)
{
    Maps::addFactoryAssignment(map, a, rgb, Maps::eRGBPolicy::AllOrNone);
}

void addFXUnit(AssignmentMap& map, bool right)
{
    for (const tFXRow& r : s_aFXRows)
    {
        Maps::tFactoryAssignment a;
        a.strName = right ? rightName(r.szLeftName) : r.szLeftName;
        a.eKind = r.eKind;
        a.nControlId = right ? r.nRightId : r.nLeftId;
        a.nNumber = right ? r.nRightNumber : r.nLeftNumber;
        // The message type is not set for FX rows, so it stays at tFactoryAssignment's default.
        a.nChannel = kFXChannel;
        a.nSection = right ? Sections::kRightSection : Sections::kLeftSection;
        a.bEnabled = r.bEnabled;
        a.nFlags = r.nFlags;
        addRow(map, a, nullptr);
    }
}

void addMixer(AssignmentMap& map)
{
    static constexpr char s_aLetters[] = {'A', 'B', 'C', 'D'};
    // The deck index picks the letter, the control id and the channel at once, so s_aLetters, aIds
    // and the channel numbers must keep the order A, B, C, D.
    for (unsigned deck = 0; deck < 4; ++deck)
        for (const tStripRow& r : s_aStripRows)
        {
            Maps::tFactoryAssignment a;
            a.strName = r.szDeckAName;
            // "AMixer" has six characters, so in "KnbGainAMixer" (13 long) this writes index 7,
            // and deck 1 yields "KnbGainBMixer".
            a.strName[a.strName.size() - std::string_view("AMixer").size()] = s_aLetters[deck];
            a.eKind = r.eKind;
            a.nControlId = r.aIds[deck];
            a.nNumber = r.nNumber;
            a.nChannel = static_cast<unsigned char>(deck);
            a.nSection = Sections::kMixerSection;
            a.nFlags = r.nFlags;
            addRow(map, a, nullptr);
        }
    for (const tMixerRow& r : s_aMixerRows)
    {
        Maps::tFactoryAssignment a;
        a.strName = r.szName;
        a.eKind = r.eKind;
        a.nControlId = r.nId;
        a.eMidi = r.eMidi;
        a.nNumber = r.nNumber;
        // These controls belong to no deck and share channel 4 with the FX units, so their numbers
        // must also stay clear of both columns in s_aFXRows.
        a.nChannel = kFXChannel;
        a.nSection = Sections::kMixerSection;
        a.nFlags = r.nFlags;
        addRow(map, a, nullptr);
    }
}

/// The left FX unit, the mixer, the right FX unit.
void addGlobals(AssignmentMap& map)
{
    addFXUnit(map, false);
    addMixer(map);
    addFXUnit(map, true);
}

} // namespace

// Fills the page for one deck and layer. Type 0x205 gives kind 5, section 2 and channel 1, and the
// browse encoder row becomes "EncBrowseKnobRight" on enc(3) with the shift number 120.
Page::Page(unsigned pageType, Maps::RGBLookup rgb) : AssignmentMap("pageSet1", pageType)
{
    const unsigned kind = pageType & 0xFFu;
    const unsigned section = (pageType >> 8) & 7u;
    const bool right = kind >= 4;
    // The kind is checked before it indexes s_aKindChannels below. An unknown kind, or one whose
    // section does not fit its side, leaves a valid page without rows.
    if (kind >= kKindCount || section != (right ? Sections::kRightSection : Sections::kLeftSection))
        return;
    const bool shift = (kind & 1u) != 0;
    for (const tFactoryRow& r : s_aDeckRows)
    {
        Maps::tFactoryAssignment a = makeFactoryAssignment(r, shift, s_aKindChannels[kind], section);
        if (right)
        {
            a.strName = rightName(r.szName);
            // Only the copy changes. The row keeps its left id, which is why the touch strip test
            // below can compare r.nId with twin 0 even on a right page.
            a.nControlId = rightId(r.nId);
        }
        // Deck B's basic page sends note 1 for the touch strip's touch.
        if (kind == kDeckBBasic && r.nId == makeTouchSwitchTwinId(0))
            a.nNumber = 1;
        // A null lookup falls back to getRGBLEDForButton here, whereas the FX and mixer rows pass
        // null on purpose of having no lookup at all.
        addRow(*this, a, rgb ? rgb : &getRGBLEDForButton);
    }
}

Page::~Page() = default;

// The index parameter is ignored; the template is the same for any value.
Map::Map(unsigned char) : SectionedDJMap(kTypeName)
{
    // The page lists must stand in the same order as the collections before them: left, mixer,
    // right.
    buildFactoryTemplate(m_aLeftPages, m_aMixerPages, m_aRightPages, &addGlobals,
                         {{{s_aLeftPages, std::size(s_aLeftPages)},
                           {s_aMixerPages, std::size(s_aMixerPages)},
                           {s_aRightPages, std::size(s_aRightPages)}}});
}

Map::~Map() = default;

// Shortens the name in place and returns whether it changed. At most one prefix and one suffix go:
// "BtnFx1ButtonLeft" becomes "Fx1Button", and so does its right twin, so the result does not
// identify a control.
bool Map::getAssignmentDisplayName(std::string& name) const
{
    static constexpr std::string_view s_aPrefixes[] = {"Btn", "Enc", "Fad", "Knb",
                                                       "Xfd", "Mtr", "End", "Cap"};
    static constexpr std::string_view s_aSuffixes[] = {"Left", "Mixer", "Right"};
    // With four characters or more, removing a three-letter prefix leaves at least one.
    if (name.size() < 4)
        return false;
    bool changed = false;
    for (const std::string_view prefix : s_aPrefixes)
        if (name.compare(0, prefix.size(), prefix) == 0)
        {
            name.erase(0, prefix.size());
            changed = true;
            break;
        }
    // The longest suffix has five characters, so requiring six keeps the name from becoming empty.
    // A bare "Left" is returned as it is.
    if (name.size() < 6)
        return changed;
    for (const std::string_view suffix : s_aSuffixes)
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        {
            name.erase(name.size() - suffix.size());
            return true;
        }
    return changed;
}

// Runs the normal constructor, so the new map already holds the factory template in spite of the
// method's name.
std::unique_ptr<ControllerMap> Map::createEmptyMap() const
{
    return std::make_unique<Map>();
}

} // namespace VX::HWL2::Deckora::TrelkinR9
