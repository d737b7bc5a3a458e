/*
 * Builds the factory template of a single-deck unit whose MIDI channels depend on a device index.
 * Map's constructor adds the global FX rows to itself and then four pages, packing the device
 * index and the page kind into one type number that Page decodes again into channel and shift
 * layer. At run time Map passes MIDI events to its own rows and to the page collection, and focus
 * loss to its own rows and the current page. Reading and writing cover the same two parts.
 */
#include "vx/hwl2/maps/Deckora/TrelkinV3Map.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "../FactoryTableSyntax.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/maps/FactoryMapContent.h"
#include "vx/hwl2/models/Deckora/TrelkinV3.h"

#include <algorithm>

namespace VX::HWL2::Deckora::TrelkinV3
{

namespace
{

using namespace Maps;
using namespace Maps::TableSyntax;

// clang-format off
/// The FX section (global); only the basic number is used.
constexpr tFactoryRow s_aGlobalRows[] = {
    {"PotiFx1", K::KnobAbsolute, poti(8), kCC, 30, 30, true, 0, false},
    {"TouchFx1", K::Button, sw(62), kCC, 70, 70, false, kFlagTouch, false},
    {"PotiFx2", K::KnobAbsolute, poti(9), kCC, 31, 31, true, 0, false},
    {"TouchFx2", K::Button, sw(63), kCC, 71, 71, false, kFlagTouch, false},
    {"PotiFx3", K::KnobAbsolute, poti(10), kCC, 32, 32, true, 0, false},
    {"TouchFx3", K::Button, sw(68), kCC, 72, 72, false, kFlagTouch, false},
    {"PotiFx4", K::KnobAbsolute, poti(11), kCC, 33, 33, true, 0, false},
    {"TouchFx4", K::Button, sw(69), kCC, 73, 73, false, kFlagTouch, false},
    {"ButtonFx1", K::Button, sw(7), kCC, 34, 34, true, 0, false},
    {"ButtonFx2", K::Button, sw(10), kCC, 35, 35, true, 0, false},
    {"ButtonFx3", K::Button, sw(9), kCC, 36, 36, true, 0, false},
    {"ButtonFx4", K::Button, sw(8), kCC, 37, 37, true, 0, false},
    {"ButtonA", K::Button, sw(24), kCC, 49, 49, true, 0, false},
    {"ButtonB", K::Button, sw(25), kCC, 50, 50, true, 0, false},
    {"ButtonC", K::Button, sw(26), kCC, 51, 51, true, 0, false},
    {"ButtonD", K::Button, sw(27), kCC, 52, 52, true, 0, false},
    {"ButtonFxSelect", K::Button, sw(6), kCC, 39, 39, true, 0, false},
};

/// The deck controls of every page; Shift pages use the shift numbers.
constexpr tFactoryRow s_aPageRows[] = {
    {"Erp1", K::KnobEndless, poti(0), kCC, 92, 112, true, 0, false},
    {"TouchErp1", K::Button, sw(57), kCC, 96, 116, false, kFlagTouch, false},
    {"Erp2", K::KnobEndless, poti(1), kCC, 93, 113, true, 0, false},
    {"TouchErp2", K::Button, sw(58), kCC, 97, 117, false, kFlagTouch, false},
    {"Erp3", K::KnobEndless, poti(2), kCC, 94, 114, true, 0, false},
    {"TouchErp3", K::Button, sw(59), kCC, 98, 118, false, kFlagTouch, false},
    {"Erp4", K::KnobEndless, poti(3), kCC, 95, 115, true, 0, false},
    {"TouchErp4", K::Button, sw(60), kCC, 99, 119, false, kFlagTouch, false},
    {"ButtonOn1", K::Button, sw(20), kCC, 24, 28, true, 0, false},
    {"ButtonOn2", K::Button, sw(19), kCC, 25, 29, true, 0, false},
    {"ButtonOn3", K::Button, sw(18), kCC, 26, 30, true, 0, false},
    {"ButtonOn4", K::Button, sw(17), kCC, 27, 31, true, 0, false},
    {"Fader1", K::KnobAbsolute, poti(4), kCC, 84, 104, true, kFlagFader, false},
    {"TouchFader1", K::Button, sw(64), kCC, 88, 108, false, kFlagTouch, false},
    {"Fader2", K::KnobAbsolute, poti(5), kCC, 85, 105, true, kFlagFader, false},
    {"TouchFader2", K::Button, sw(65), kCC, 89, 109, false, kFlagTouch, false},
    {"Fader3", K::KnobAbsolute, poti(6), kCC, 86, 106, true, kFlagFader, false},
    {"TouchFader3", K::Button, sw(66), kCC, 90, 110, false, kFlagTouch, false},
    {"Fader4", K::KnobAbsolute, poti(7), kCC, 87, 107, true, kFlagFader, false},
    {"TouchFader4", K::Button, sw(67), kCC, 91, 111, false, kFlagTouch, false},
    {"ButtonPad1", K::Button, sw(43), kCC, 15, 45, true, 0, true},
    {"ButtonPad2", K::Button, sw(40), kCC, 16, 46, true, 0, true},
    {"ButtonPad3", K::Button, sw(32), kCC, 17, 47, true, 0, true},
    {"ButtonPad4", K::Button, sw(33), kCC, 18, 48, true, 0, true},
    {"ButtonPad5", K::Button, sw(45), kCC, 11, 41, true, 0, true},
    {"ButtonPad6", K::Button, sw(46), kCC, 12, 42, true, 0, true},
    {"ButtonPad7", K::Button, sw(47), kCC, 13, 43, true, 0, true},
    {"ButtonPad8", K::Button, sw(41), kCC, 14, 44, true, 0, true},
    {"Touchstrip", K::KnobEndless, touch(0), kCC, 2, 32, true, kFlagStrip, false},
    {"TouchTouchstrip", K::Button, sw(1000), kNote, 2, 32, true, kFlagTouch, false},
    {"ButtonSync", K::Button, sw(54), kCC, 8, 38, true, 0, false},
    {"ButtonCue", K::Button, sw(53), kCC, 9, 39, true, 0, false},
    {"ButtonPlay", K::Button, sw(52), kCC, 10, 40, true, 0, false},
    {"EncoderBrowse", K::WheelRelative, enc(1), kCC, 100, 120, true, 0, false},
    {"PushBrowse", K::Button, sw(3), kCC, 101, 121, true, kFlagPush, false},
    {"TouchBrowse", K::Button, sw(61), kCC, 102, 122, false, kFlagTouch, false},
    {"ButtonBack", K::Button, sw(23), kCC, 103, 123, true, 0, false},
    {"ButtonCapture", K::Button, sw(21), kCC, 56, 57, true, 0, false},
    {"ButtonEdit", K::Button, sw(16), kCC, 58, 59, true, 0, false},
    {"EncoderLoop", K::WheelRelative, enc(0), kCC, 21, 51, true, 0, false},
    {"PushLoop", K::Button, sw(36), kCC, 22, 52, true, kFlagPushLED, false},
    {"TouchLoop", K::Button, sw(56), kCC, 23, 53, false, kFlagTouch, false},
    {"ButtonHotcue", K::Button, sw(51), kCC, 74, 78, true, 0, false},
    {"ButtonLoop", K::Button, sw(50), kCC, 75, 79, true, 0, false},
    {"ButtonFreeze", K::Button, sw(49), kCC, 76, 80, true, 0, false},
    {"ButtonRemix", K::Button, sw(48), kCC, 77, 81, true, 0, false},
    {"ButtonDrift", K::Button, sw(44), kCC, 6, 36, true, 0, false},
};
// clang-format on

constexpr const char* s_aPageNames[] = {"Deck A - Basic", "Deck A - Shift", "Deck C - Basic",
                                        "Deck C - Shift"};
// Equals device index 1 times 256, as Map's constructor packs it: index 1 with kind 2 gives 0x102,
// deck C of the second unit.
constexpr unsigned kSecondUnitBit = 0x100;

} // namespace

// Takes the kind from the low byte and adds every page row for that deck and layer. Type 0x103
// means kind 3 on the second unit, so the rows go to channel 7 with their shift numbers.
Page::Page(unsigned pageType, Maps::RGBLookup rgb) : AssignmentMap("pageSet1", 0)
{
    const unsigned kind = pageType & 0xFFu;
    // A kind without a page name leaves the page empty.
    if (kind >= std::size(s_aPageNames))
        return;
    const bool secondUnit = (pageType & kSecondUnitBit) != 0;
    const bool deckC = kind >= 2;
    // The second unit's decks sit five channels above the first's: deck A on 0 or 5, deck C on 2
    // or 7. getFXChannel uses the same step, so the channels of the two units do not overlap.
    const auto channel = static_cast<unsigned char>(deckC ? (secondUnit ? 7 : 2) : (secondUnit ? 5 : 0));
    const bool shift = (kind & 1u) != 0;
    // Without a lookup from the caller, getRGBLEDForButton is used.
    for (const tFactoryRow& r : s_aPageRows)
        Maps::addFactoryAssignment(*this, makeFactoryAssignment(r, shift, channel, 0),
                                   rgb ? rgb : &getRGBLEDForButton, Maps::eRGBPolicy::ZeroForMissing);
}

Page::~Page() = default;

// Reports success without reading anything, matching writeSpecific, which writes nothing. Giving a
// page data of its own means changing both.
bool Page::readSpecific(const pugi::xml_node&, bool)
{
    return true;
}

void Page::writeSpecific(XMLStreamWriter&, bool) const {}

// Gives 4, 9 and 14 for device indexes 0, 1 and 2. Index 3 would give 19, beyond the 16 MIDI
// channels, and is held at 15.
unsigned char Map::getFXChannel(unsigned char deviceIndex)
{
    const auto channel = static_cast<unsigned char>(5 * deviceIndex + 4);
    return std::min<unsigned char>(channel, 15);
}

// Creates the complete template for one device: the global rows on the FX channel, then the four
// deck pages.
Map::Map(unsigned char deviceIndex) : ControllerMap(kTypeName)
{
    // A named local, so it stays in force to the end of the constructor and covers both the global
    // rows and the pages created below. An unnamed temporary would be gone before the first row.
    const ButtonDefaultsGuard defaults(IButtonAssignment::eGate);
    setTemplateIntegerProperty(kMapPropShiftMode, 0, 1);
    setTemplateIntegerProperty(kMapPropDeckState, 0, 1);
    setTemplateIntegerProperty(kMapPropResetUndoSelection, 0, 1);
    setMapName("Template 1");
    // The layer is fixed to basic, which is why the global rows repeat the same number in both
    // columns. They get no RGB lookup.
    for (const tFactoryRow& r : s_aGlobalRows)
        Maps::addFactoryAssignment(*this, makeFactoryAssignment(r, false, getFXChannel(deviceIndex), 0),
                                   nullptr, Maps::eRGBPolicy::ZeroForMissing);
    // The position in s_aPageNames becomes the page kind, from which Page derives deck and shift,
    // so reordering the names would put them on the wrong contents. The flag is true for the first
    // page alone.
    for (unsigned kind = 0; kind < std::size(s_aPageNames); ++kind)
        m_aPages.add(s_aPageNames[kind], kind == 0, deviceIndex * 256u + kind);
}

Map::~Map() = default;

// Returns true if either the global rows or the pages report true.
bool Map::onMIDIEvents(const EventList& events, bool echo)
{
    const bool global = AssignmentMap::onMIDIEvents(events, echo);
    // The page call stands on the left of the || so that it always runs. With the operands
    // swapped, a true result from the global rows would keep the events from the pages.
    return m_aPages.onMIDIEvents(events, echo) || global;
}

void Map::onFocusLost(EventList& out) const
{
    AssignmentMap::onFocusLost(out);
    // There may be no current page, hence the test. The other pages are not told about the loss of
    // focus.
    if (const AssignmentMap* page = m_aPages.getCurrentPage())
        page->onFocusLost(out);
}

// Both arguments are ignored because there is one collection. The pointer refers to a member and
// is valid only as long as this map.
const AssignmentMapCollBase* Map::getPages(unsigned, unsigned) const
{
    return &m_aPages;
}

AssignmentMapCollBase* Map::getPagesWritable(unsigned, unsigned)
{
    return &m_aPages;
}

// Has no effect: the map's single page collection is not switched by type.
void Map::setPagesOfTypeEnabled(unsigned, bool) {}

bool Map::readContent(const pugi::xml_node& node, bool withLiveState)
{
    // The collection list has to match the one in writeContent, so that what is saved is also what
    // gets loaded.
    return Maps::readFactoryContent(*this, node, withLiveState, {&m_aPages});
}

void Map::writeContent(XMLStreamWriter& out, bool withLiveState) const
{
    Maps::writeFactoryContent(*this, out, withLiveState, {&m_aPages});
}

// Uses the constructor's default device index, and the result already contains the factory rows
// and the four pages.
std::unique_ptr<ControllerMap> Map::createEmptyMap() const
{
    return std::make_unique<Map>();
}

} // namespace VX::HWL2::Deckora::TrelkinV3
