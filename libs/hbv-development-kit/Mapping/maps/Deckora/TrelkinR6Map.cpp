/*
 * Describes a DJ controller's factory template as constant tables and turns their rows into
 * assignments. Page decodes its type number into a first number, a section and a channel, then
 * adds the deck rows for that side. The effect units, channel strips and central mixer controls do
 * not depend on a page and are added through addGlobals. Both paths fill a tFactoryAssignment for
 * each row and pass it to addRow. Map only hands the page lists and addGlobals to
 * buildFactoryTemplate. Row order matters in the deck and effect tables, since a row's position
 * determines its number.
 */
#include "vx/hwl2/maps/Deckora/TrelkinR6Map.h"

#include "../FactoryTableSyntax.h"
#include "vx/hwl2/maps/FactoryAssignment.h"
#include "vx/hwl2/models/Deckora/TrelkinR6.h"

#include <algorithm>

namespace VX::HWL2::Deckora::TrelkinR6
{

namespace
{

using namespace Maps;
using namespace Maps::TableSyntax;

/// A deck control: its number is the page's first number plus the row's position.
struct tDeckRow
{
    const char* szLeftName;
    ControlId nLeftId;
    const char* szRightName;
    ControlId nRightId;
    eFactoryKind eKind;
    IMidiAssignment::eMidiRemoteType eMidi;
    // False only for the "BtnTS" row. That row still takes up position 20, so the Sync, Cue and
    // Play rows after it keep numbers 33 to 35 on a page that starts at 12.
    bool bEnabled;
    std::uint32_t nFlags;
    // True for the eight pad rows only.
    bool bRGB;
};

// clang-format off
constexpr tDeckRow s_aDeckRows[] = {
    {"EncBrowseLeft", enc(0), "EncBrowseRight", enc(2), K::WheelAbsolute, kCC, true, 0, false},
    {"PshBrowseLeft", sw(25), "PshBrowseRight", sw(88), K::ButtonDefault, kNote, true, kFlagPush, false},
    {"CapBrowseLeft", sw(84), "CapBrowseRight", sw(86), K::ButtonDefault, kNote, true, kFlagTouch, false},
    {"BtnBrowseLeftLeft", sw(24), "BtnBrowseLeftRight", sw(89), K::ButtonDefault, kNote, true, 0, false},
    {"EncLoopLeft", enc(1), "EncLoopRight", enc(3), K::WheelAbsolute, kCC, true, 0, false},
    {"PshLoopLeft", sw(30), "PshLoopRight", sw(91), K::ButtonDefault, kNote, true, kFlagPush, false},
    {"CapLoopLeft", sw(85), "CapLoopRight", sw(87), K::ButtonDefault, kNote, true, kFlagTouch, false},
    {"BtnHotcueLeft", sw(54), "BtnHotcueRight", sw(104), K::ButtonDefault, kNote, true, 0, false},
    {"BtnFreezeLeft", sw(49), "BtnFreezeRight", sw(111), K::ButtonDefault, kNote, true, 0, false},
    {"BtnRemixLeft", sw(55), "BtnRemixRight", sw(103), K::ButtonDefault, kNote, true, 0, false},
    {"BtnDriftLeft", sw(48), "BtnDriftRight", sw(96), K::ButtonDefault, kNote, true, 0, false},
    {"BtnPad1Left", sw(52), "BtnPad1Right", sw(99), K::ButtonDefault, kNote, true, 0, true},
    {"BtnPad2Left", sw(51), "BtnPad2Right", sw(101), K::ButtonDefault, kNote, true, 0, true},
    {"BtnPad3Left", sw(53), "BtnPad3Right", sw(97), K::ButtonDefault, kNote, true, 0, true},
    {"BtnPad4Left", sw(50), "BtnPad4Right", sw(108), K::ButtonDefault, kNote, true, 0, true},
    {"BtnPad5Left", sw(46), "BtnPad5Right", sw(100), K::ButtonDefault, kNote, true, 0, true},
    {"BtnPad6Left", sw(41), "BtnPad6Right", sw(98), K::ButtonDefault, kNote, true, 0, true},
    {"BtnPad7Left", sw(47), "BtnPad7Right", sw(102), K::ButtonDefault, kNote, true, 0, true},
    {"BtnPad8Left", sw(40), "BtnPad8Right", sw(107), K::ButtonDefault, kNote, true, 0, true},
    {"TstTSLeft", touch(0), "TstTSRight", touch(1), K::KnobEndless, kCC, true, kFlagStrip, false},
    {"BtnTSLeft", sw(1000), "BtnTSRight", sw(1001), K::ButtonDefault, kNote, false, kFlagTouch, false},
    {"BtnSyncLeft", sw(43), "BtnSyncRight", sw(65), K::ButtonDefault, kNote, true, 0, false},
    {"BtnCueLeft", sw(45), "BtnCueRight", sw(66), K::ButtonDefault, kNote, true, 0, false},
    {"BtnPlayLeft", sw(42), "BtnPlayRight", sw(69), K::ButtonDefault, kNote, true, 0, false},
};

/// An FX unit control: the same number on both units.
struct tFXRow
{
    // Each row carries both units' names and ids; addFXUnit picks one pair, and the channel tells
    // the units apart.
    const char* szLeftName;
    ControlId nLeftId;
    const char* szRightName;
    ControlId nRightId;
    eFactoryKind eKind;
    IMidiAssignment::eMidiRemoteType eMidi;
    std::uint32_t nFlags;
};

constexpr tFXRow s_aFXRows[] = {
    {"KnbFX1Left", poti(29), "KnbFX1Right", poti(33), K::KnobAbsolute, kCC, 0},
    {"CapFX1Left", sw(3), "CapFX1Right", sw(7), K::ButtonDefault, kNote, kFlagTouch},
    {"KnbFX2Left", poti(30), "KnbFX2Right", poti(34), K::KnobAbsolute, kCC, 0},
    {"CapFX2Left", sw(2), "CapFX2Right", sw(6), K::ButtonDefault, kNote, kFlagTouch},
    {"KnbFX3Left", poti(31), "KnbFX3Right", poti(35), K::KnobAbsolute, kCC, 0},
    {"CapFX3Left", sw(1), "CapFX3Right", sw(5), K::ButtonDefault, kNote, kFlagTouch},
    {"KnbFX4Left", poti(32), "KnbFX4Right", poti(36), K::KnobAbsolute, kCC, 0},
    {"CapFX4Left", sw(0), "CapFX4Right", sw(4), K::ButtonDefault, kNote, kFlagTouch},
    {"BtnFX1Left", sw(18), "BtnFX1Right", sw(80), K::ButtonDefault, kNote, 0},
    {"BtnFX2Left", sw(21), "BtnFX2Right", sw(81), K::ButtonDefault, kNote, 0},
    {"BtnFX3Left", sw(19), "BtnFX3Right", sw(82), K::ButtonDefault, kNote, 0},
    {"BtnFX4Left", sw(20), "BtnFX4Right", sw(83), K::ButtonDefault, kNote, 0},
};

/// One element of a mixer strip: the name is the stem and the strip's letter.
struct tStripRow
{
    const char* szStem;
    eFactoryKind eKind;
    IMidiAssignment::eMidiRemoteType eMidi;
    std::uint32_t nFlags;
    // The order is that of s_aStripLetters, not alphabetical, so index 0 is strip C and index 1 is
    // strip A.
    ControlId aIds[4];       ///< strips C, A, B, D
    // Spelled out because the runs are not regular: C takes 0 to 9 but 40 for "BtnFilter", and B
    // takes 26 to 35 but 50 for "BtnArrowLeft". Number 40 is also used by strip D's "KnbHi"; the
    // two do not clash, because one is a note and the other a controller, which MIDI numbers
    // separately.
    unsigned char aNumbers[4];
};

// Indexed together with aIds and aNumbers, so reordering the letters means reordering both columns
// in every strip row.
constexpr char s_aStripLetters[] = {'C', 'A', 'B', 'D'};

constexpr tStripRow s_aStripRows[] = {
    {"KnbGain", K::KnobAbsolute, kCC, 0, {poti(19), poti(9), poti(14), poti(24)}, {0, 10, 26, 36}},
    {"BtnArrowLeft", K::ButtonDefault, kNote, 0, {sw(11), sw(9), sw(72), sw(74)}, {1, 11, 50, 37}},
    {"BtnArrowRight", K::ButtonDefault, kNote, 0, {sw(10), sw(14), sw(73), sw(75)}, {2, 12, 27, 38}},
    {"Mtr", K::KnobAbsolute, kCC, kFlagMeter, {poti(227), poti(238), poti(249), poti(260)}, {3, 13, 28, 39}},
    {"KnbHi", K::KnobAbsolute, kCC, 0, {poti(20), poti(10), poti(15), poti(25)}, {4, 14, 29, 40}},
    {"KnbMid", K::KnobAbsolute, kCC, 0, {poti(21), poti(11), poti(16), poti(26)}, {5, 15, 30, 41}},
    {"KnbLow", K::KnobAbsolute, kCC, 0, {poti(22), poti(12), poti(17), poti(27)}, {6, 16, 31, 42}},
    {"KnbFilter", K::KnobAbsolute, kCC, 0, {poti(23), poti(13), poti(18), poti(28)}, {7, 17, 32, 43}},
    {"BtnFilter", K::ButtonDefault, kNote, 0, {sw(13), sw(17), sw(58), sw(62)}, {40, 18, 33, 44}},
    {"BtnCue", K::ButtonDefault, kNote, 0, {sw(12), sw(16), sw(61), sw(60)}, {8, 19, 34, 45}},
    {"Fad", K::KnobAbsolute, kCC, kFlagFader, {poti(2), poti(0), poti(1), poti(3)}, {9, 20, 35, 46}},
};

/// The mixer's own controls, built between strips A and B.
struct tMixerRow
{
    const char* szName;
    ControlId nId;
    eFactoryKind eKind;
    IMidiAssignment::eMidiRemoteType eMidi;
    // Takes 21 to 25, the gap between strip A, which ends at 20, and strip B, which starts at 26
    // on the same channel.
    unsigned char nNumber;
    std::uint32_t nFlags;
};

constexpr tMixerRow s_aMixerRows[] = {
    {"BtnS", sw(8), K::ButtonDefault, kNote, 21, 0},
    {"BtnQ", sw(15), K::ButtonDefault, kNote, 22, 0},
    {"EncTempo", enc(4), K::WheelAbsolute, kCC, 23, 0},
    {"PshTempo", sw(63), K::ButtonDefault, kNote, 24, kFlagPush},
    {"FadXFader", poti(4), K::KnobAbsolute, kCC, 25, kFlagFader},
};
// clang-format on

constexpr unsigned char kLeftFXChannel = 4;
constexpr unsigned char kMixerChannel = 10;
constexpr unsigned char kRightFXChannel = 9;

using tPageSpec = Map::tPageSpec;

// Each value holds the first number above bit 16, the section in bits 8 to 15 and the channel in
// the low byte. 0xC0003 means first number 12, section 0, channel 3; 0xC0204 means first number
// 12, section 2, channel 4. Starting at 12 matters on channel 4, where the left effect unit
// already uses 0 to 11 and "Deck B - Basic" follows with 12 to 35.
constexpr tPageSpec s_aLeftPages[] = {{"Deck A - Basic", 0xC0000},
                                      {"Deck A - Shift", 0xC0001},
                                      {"Deck C - Basic", 0xC0002},
                                      {"Deck C - Shift", 0xC0003}};
constexpr tPageSpec s_aRightPages[] = {{"Deck B - Basic", 0xC0204},
                                       {"Deck B - Shift", 0xC0205},
                                       {"Deck D - Basic", 0xC0206},
                                       {"Deck D - Shift", 0xC0207}};
// Decodes to section 1, which is neither deck side, so Page leaves it without assignments.
constexpr tPageSpec s_aMixerPages[] = {{"empty", 0x2F0100}};

// Every row in this template passes through here, so deck, effect and mixer controls share one RGB
// LED lookup and one policy.
void addRow(AssignmentMap& map, Maps::tFactoryAssignment row)
{
    Maps::addFactoryAssignment(map, row, &getRGBLEDForButton, Maps::eRGBPolicy::AllOrNone);
}

void addFXUnit(AssignmentMap& map, bool right)
{
    for (const tFXRow& r : s_aFXRows)
    {
        // A fresh object for each row. bEnabled and bRGB are not set here, so they keep the
        // defaults of tFactoryAssignment; only the deck rows set them explicitly.
        Maps::tFactoryAssignment a;
        a.strName = right ? r.szRightName : r.szLeftName;
        a.nControlId = right ? r.nRightId : r.nLeftId;
        a.eKind = r.eKind;
        a.eMidi = r.eMidi;
        // The row's index, found by pointer subtraction. This works only while r is a reference
        // into the array; a copy would have an unrelated address. "KnbFX2" is the third row and
        // gets number 2 on both units.
        a.nNumber = static_cast<unsigned>(&r - s_aFXRows);
        a.nChannel = right ? kRightFXChannel : kLeftFXChannel;
        a.nSection = right ? DETAIL::SectionedDJMap::kRightSection : DETAIL::SectionedDJMap::kLeftSection;
        a.nFlags = r.nFlags;
        addRow(map, a);
    }
}

// strip is a position in the C, A, B, D order and has to be 0 to 3, as it indexes three arrays
// directly. Strip 2 with the stem "Fad" gives "FadB", poti 1 and number 35.
void addStrip(AssignmentMap& map, std::size_t strip)
{
    for (const tStripRow& r : s_aStripRows)
    {
        Maps::tFactoryAssignment a;
        a.strName = std::string(r.szStem) + s_aStripLetters[strip];
        a.nControlId = r.aIds[strip];
        a.eKind = r.eKind;
        a.eMidi = r.eMidi;
        a.nNumber = r.aNumbers[strip];
        a.nChannel = kMixerChannel;
        a.nSection = DETAIL::SectionedDJMap::kMixerSection;
        a.nFlags = r.nFlags;
        addRow(map, a);
    }
}

// Adds strips C and A, then the central controls, then B and D, so assignments are created in the
// same sequence as their main number runs.
void addMixer(AssignmentMap& map)
{
    addStrip(map, 0);
    addStrip(map, 1);
    for (const tMixerRow& r : s_aMixerRows)
    {
        Maps::tFactoryAssignment a;
        a.strName = r.szName;
        a.nControlId = r.nId;
        a.eKind = r.eKind;
        a.eMidi = r.eMidi;
        a.nNumber = r.nNumber;
        a.nChannel = kMixerChannel;
        a.nSection = DETAIL::SectionedDJMap::kMixerSection;
        a.nFlags = r.nFlags;
        addRow(map, a);
    }
    addStrip(map, 2);
    addStrip(map, 3);
}

/// The left FX unit, the mixer, the right FX unit.
void addGlobals(AssignmentMap& map)
{
    addFXUnit(map, false);
    addMixer(map);
    addFXUnit(map, true);
}

} // namespace

// Numbers the deck rows consecutively from the value above bit 16. With 0xC0205 the page is a
// right-hand one on channel 5, and its 24 rows get numbers 12 to 35.
Page::Page(unsigned pageType) : AssignmentMap("pageSet1", pageType)
{
    const unsigned first = pageType >> 16;
    // Limits the channel to 15, the highest of MIDI's sixteen channels when counted from 0.
    const auto channel = static_cast<unsigned char>(std::min(pageType & 0xFFu, 15u));
    const unsigned section = (pageType >> 8) & 0xFFu;
    // A page for any other section stays empty; this is how the mixer page ends up without
    // assignments of its own.
    if (section != DETAIL::SectionedDJMap::kLeftSection && section != DETAIL::SectionedDJMap::kRightSection)
        return;
    const bool right = section == DETAIL::SectionedDJMap::kRightSection;
    for (const tDeckRow& r : s_aDeckRows)
    {
        Maps::tFactoryAssignment a;
        a.strName = right ? r.szRightName : r.szLeftName;
        a.nControlId = right ? r.nRightId : r.nLeftId;
        a.eKind = r.eKind;
        a.eMidi = r.eMidi;
        // As with the effect rows, the position comes from the reference's address. Inserting a
        // row in the middle of the table shifts the numbers of all rows after it, on every deck
        // page.
        a.nNumber = first + static_cast<unsigned>(&r - s_aDeckRows);
        a.nChannel = channel;
        a.nSection = section;
        a.bEnabled = r.bEnabled;
        a.nFlags = r.nFlags;
        a.bRGB = r.bRGB;
        addRow(*this, a);
    }
}

Page::~Page() = default;

Map::Map(unsigned char) : SectionedDJMap(kTypeName)
{
    // The page lists follow the same left, mixer, right order as the page sets in front of them.
    // Their lengths come from std::size, so a new page only needs an entry in its array.
    // addGlobals is passed as a function for the builder to call, not run here.
    buildFactoryTemplate(m_aLeftPages, m_aMixerPages, m_aRightPages, &addGlobals,
                         {{{s_aLeftPages, std::size(s_aLeftPages)},
                           {s_aMixerPages, std::size(s_aMixerPages)},
                           {s_aRightPages, std::size(s_aRightPages)}}});
}

Map::~Map() = default;

std::unique_ptr<ControllerMap> Map::createEmptyMap() const
{
    return std::make_unique<Map>();
}

} // namespace VX::HWL2::Deckora::TrelkinR6
