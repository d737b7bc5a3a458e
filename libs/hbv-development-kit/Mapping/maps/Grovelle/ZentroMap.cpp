/*
 * Builds the default template of a pad controller: global buttons and foot switches on the map
 * itself, and three sets of pages for the matrix buttons, the level section and the touch strips.
 * The Map constructor walks a constant table for the globals, then adds the pages with a type
 * number that packs MIDI channel and page position; the page constructors unpack it to derive
 * their MIDI numbers. Lookups, incoming MIDI, focus loss and XML go through shared helpers that
 * take the map and the same three page sets, so a further set would have to join each of those
 * lists.
 */
#include "vx/hwl2/maps/Grovelle/ZentroMap.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/XMLUtil.h"
#include "vx/hwl2/maps/FactoryMapContent.h"
#include "vx/hwl2/models/GrovelleZentro.h"

#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace VX::HWL2::GrovelleZentro
{

namespace
{

constexpr char kZentroColorIndex[] = "color-index";
/// The page-type switches' elements, by page set, and live-script mode's.
constexpr const char* s_arrZentroDisableElements[3] = {"disableMatrixButtonPages", "disableIOLevelPages",
                                                       "disableTouchstripPages"};
// The element's presence alone turns the mode on; readContent() does not look at its content.
constexpr char kZentroLiveScriptMode[] = "liveScriptMode";
// Serves twice: as the column letter in matrix button names and as the page letter in touch strip
// page names.
constexpr char s_arrZentroLetters[] = "ABCDEFGH";

enum class eZentroGlobal : std::uint8_t
{
    ColourButton, ///< controller, with a colour-index child on the button's LED
    Button,       ///< controller
    Mackie,       ///< Mackie Control button
    Footswitch,   ///< controller on a foot-switch jack, no LED
};

// One row per global control. The Map constructor turns each row into an assignment, so a global
// button is added, renumbered or disabled by editing the table alone.
struct tZentroGlobal
{
    const char* szName;
    eZentroGlobal eKind;
    // Controller number for the controller kinds, button number for Mackie; the Map constructor
    // passes it on as the MIDI ID in both cases.
    unsigned char nNumber;
    // Index of the hardware switch. The control id is made from it and the LED is looked up by it,
    // so it must stay unique within the table.
    unsigned nSwitch;
    // False still adds the assignment, but in the disabled state.
    bool bEnabled;
};

using G = eZentroGlobal;
// Controller numbers run without a gap from 0 to 41 through the first two kinds, so a new row
// there needs a free number elsewhere. Switches 1 to 8, 82 to 89 and 90 to 93 are page buttons as
// well: the map handler reports no assignment for them while their page type is enabled, and these
// rows apply once it is off.
constexpr tZentroGlobal s_arrZentroGlobals[] = {
    {BUTTON_SCENE_1_ID, G::ColourButton, 0, 1, true},   {BUTTON_SCENE_2_ID, G::ColourButton, 1, 2, true},
    {BUTTON_SCENE_3_ID, G::ColourButton, 2, 3, true},   {BUTTON_SCENE_4_ID, G::ColourButton, 3, 4, true},
    {BUTTON_SCENE_5_ID, G::ColourButton, 4, 5, true},   {BUTTON_SCENE_6_ID, G::ColourButton, 5, 6, true},
    {BUTTON_SCENE_7_ID, G::ColourButton, 6, 7, true},   {BUTTON_SCENE_8_ID, G::ColourButton, 7, 8, true},
    {BUTTON_GROUP_A_ID, G::ColourButton, 8, 82, true},  {BUTTON_GROUP_B_ID, G::ColourButton, 9, 83, true},
    {BUTTON_GROUP_C_ID, G::ColourButton, 10, 84, true}, {BUTTON_GROUP_D_ID, G::ColourButton, 11, 85, true},
    {BUTTON_GROUP_E_ID, G::ColourButton, 12, 86, true}, {BUTTON_GROUP_F_ID, G::ColourButton, 13, 87, true},
    {BUTTON_GROUP_G_ID, G::ColourButton, 14, 88, true}, {BUTTON_GROUP_H_ID, G::ColourButton, 15, 89, true},
    {BUTTON_ARRANGE_ID, G::Button, 16, 0, true},        {BUTTON_STEP_ID, G::Button, 17, 9, true},
    {BUTTON_PAD_MODE_ID, G::Button, 18, 10, true},      {BUTTON_CLEAR_ID, G::Button, 19, 11, true},
    {BUTTON_DUPLICATE_ID, G::Button, 20, 12, true},     {BUTTON_DPAD_1_ID, G::Button, 21, 13, true},
    {BUTTON_DPAD_4_ID, G::Button, 22, 14, true},        {BUTTON_DPAD_2_ID, G::Button, 23, 15, true},
    {BUTTON_DPAD_3_ID, G::Button, 24, 16, true},        {BUTTON_ARP_REPEAT_ID, G::Button, 25, 17, true},
    {BUTTON_MACRO_ID, G::Button, 26, 95, true},         {BUTTON_LEVEL_ID, G::Button, 27, 96, true},
    {BUTTON_AUX_ID, G::Button, 28, 97, true},           {BUTTON_CONTROL_ID, G::Button, 29, 98, true},
    {BUTTON_AUTO_ID, G::Button, 30, 99, true},          {BUTTON_BROWSE_ID, G::Button, 31, 94, true},
    {BUTTON_PERFORM_ID, G::Button, 32, 100, true},      {BUTTON_VARIATION_ID, G::Button, 33, 101, true},
    {BUTTON_LOCK_ID, G::Button, 34, 102, true},         {BUTTON_TUNE_ID, G::Button, 35, 103, true},
    {BUTTON_SWING_ID, G::Button, 36, 104, true},        {BUTTON_SELECT_ID, G::Button, 37, 114, false},
    {BUTTON_MST_ID, G::Button, 38, 90, true},           {BUTTON_GRP_ID, G::Button, 39, 91, true},
    {BUTTON_IN1_ID, G::Button, 40, 92, true},           {BUTTON_CUE_ID, G::Button, 41, 93, true},
    {BUTTON_PLAY_ID, G::Mackie, 94, 106, true},         {BUTTON_RECORD_ID, G::Mackie, 95, 107, true},
    {BUTTON_ARROW_LEFT_ID, G::Mackie, 91, 108, true},   {BUTTON_ARROW_RIGHT_ID, G::Mackie, 92, 109, true},
    {BUTTON_TEMPO_ID, G::Mackie, 93, 110, true},        {BUTTON_GRID_ID, G::Mackie, 73, 111, false},
    {BUTTON_SOLO_ID, G::Mackie, 16, 112, false},        {BUTTON_MUTE_ID, G::Mackie, 24, 113, false},
    {FOOTSWITCH_TIP_ID, G::Footswitch, 64, 117, true},  {FOOTSWITCH_RING_ID, G::Footswitch, 65, 118, true},
};

// Parallel to the touch names below: entry i of both arrays belongs to the same strip, and the
// Touchstrip constructor gives the two assignments the same MIDI number.
constexpr const char* s_arrZentroStrips[8] = {TOUCHSTRIP_A_ID, TOUCHSTRIP_B_ID, TOUCHSTRIP_C_ID,
                                              TOUCHSTRIP_D_ID, TOUCHSTRIP_E_ID, TOUCHSTRIP_F_ID,
                                              TOUCHSTRIP_G_ID, TOUCHSTRIP_H_ID};
constexpr const char* s_arrZentroStripTouches[8] = {
    TOUCH_TOUCHSTRIP_A_ID, TOUCH_TOUCHSTRIP_B_ID, TOUCH_TOUCHSTRIP_C_ID, TOUCH_TOUCHSTRIP_D_ID,
    TOUCH_TOUCHSTRIP_E_ID, TOUCH_TOUCHSTRIP_F_ID, TOUCH_TOUCHSTRIP_G_ID, TOUCH_TOUCHSTRIP_H_ID};

// Maps an assignment's internal name to the one presented to the user, for controls whose two
// names differ.
struct tZentroDisplayName
{
    const char* szName;
    const char* szShown;
};
constexpr tZentroDisplayName s_arrZentroDisplayNames[] = {{BUTTON_VARIATION_ID, "BtnNote"},
                                                          {BUTTON_ARRANGE_ID, "BtnSong"}};

ControlId zentroSwitch(unsigned index)
{
    return makeControlId(ControlIdType::Switch, index);
}

/// A button of the current thread's defaults (gate, LED while held, as the constructors set them).
std::unique_ptr<Assignment> zentroButton(const char* name, IMidiAssignment::eMidiRemoteType midi,
                                         unsigned char number, unsigned char channel)
{
    auto a = std::make_unique<Assignment>(IAssignment::eButton, name);
    a->setMidiType(midi);
    a->setMidiID(number);
    a->setChannel(channel);
    return a;
}

/// Adds `a` and, when `led` is given, its colour-index child driving that LED.
void addZentroAssignment(AssignmentMap& page, std::unique_ptr<Assignment> a, ControlId id, bool enabled,
                         const std::uint32_t* led = nullptr)
{
    // Taken before release() empties the pointer; the child colour assignment below needs its
    // parent after the page has received it.
    Assignment* parent = a.get();
    // Names and ids are unique in the factory tables: the page keeps each of them.
    page.addAssignment(a.release(), id, 0, enabled);
    if (led == nullptr)
        return;
    IMapStructures::RGBLedIds leds;
    // A colour index is a single value for a single LED, so all the colour components point at the
    // same LED. Controls with separate LEDs per component, such as the touch strips, must not pass
    // `led` and add their child themselves.
    std::fill(std::begin(leds.aIds), std::end(leds.aIds), *led);
    page.addRGBChildAssignments(parent, IMapStructures::DefaultColorInfo{}, leds, 0);
}

/// The first LED of switch `index`; 0 when it has none.
std::uint32_t zentroButtonLED(unsigned index)
{
    LEDInfo info;
    return getLEDForControl(eControlTypeSwitch, index, info) ? info.index : 0;
}

/// Page type bits: the page's position in its set and its channel.
unsigned zentroPageIndex(unsigned type)
{
    // The low three bits, so a set can hold at most eight distinguishable pages. For type 517
    // (channel 2, page 5) this gives 517 & 7 = 5.
    return type & 7;
}
unsigned char zentroPageChannel(unsigned type)
{
    // Bits 8 to 11, which hold the zero-based channel: 517 >> 8 = 2. The mask keeps the result in
    // 0 to 15.
    return static_cast<unsigned char>((type >> 8) & 15);
}

} // namespace

// ---------------------------------------------------------------------------------------------- pages

MatrixButton::MatrixButton(unsigned type) : AssignmentMap("scene", 0)
{
    // zentroButton() takes gate mode and the LED behaviour from the thread's defaults, so the
    // guard has to live until the last button of the page is made.
    const ButtonDefaultsGuard defaults(IButtonAssignment::eGate, true);
    const unsigned channel = zentroPageChannel(type);
    // Each page starts an octave above the one before, so neighbouring pages overlap: page 0
    // covers notes 0 to 63, page 1 covers 12 to 75.
    unsigned note = 12 * zentroPageIndex(type);
    bool past127 = false;
    // Notes rise from left to right and from row 8 down to row 1, so BtnA8 has the page's lowest
    // note. On page 6, which starts at 72, BtnH2 is the 56th button and reaches 127; it and the
    // whole of row 1 end up disabled.
    for (unsigned row = 8; row >= 1; --row)
        for (unsigned column = 0; column < 8; ++column)
        {
            // Switch indices count from row 1 upwards, against the order of the loop: BtnA1 is 18,
            // BtnA8 is 18 + 56 = 74 and BtnH8 is 81.
            const unsigned index = 18 + 8 * (row - 1) + column;
            // Written out in place (rows are single digits): a formatted name costs more than the button
            // it names, on each of the many pages a template is made with.
            const char name[] = {'B', 't', 'n', s_arrZentroLetters[column], char('0' + row), '\0'};
            auto a =
                zentroButton(name, IMidiAssignment::eNote, static_cast<unsigned char>(std::min(note, 127u)),
                             static_cast<unsigned char>(channel));
            const std::uint32_t led = zentroButtonLED(index);
            // The button that reaches note 127 and every one after it are parked there, disabled.
            addZentroAssignment(*this, std::move(a), zentroSwitch(index), !past127 && note < 127, &led);
            past127 = past127 || note >= 127;
            ++note;
        }
}

MatrixButton::~MatrixButton() = default;

bool MatrixButton::readSpecific(const pugi::xml_node& node, bool)
{
    // A missing attribute leaves the present colour index as it is, and its absence is no error:
    // the result is true either way.
    for (const pugi::xml_attribute attribute : node.attributes())
        if (XMLUtil::isName(attribute.name(), kZentroColorIndex))
            m_nColorIndex = attribute.as_uint();
    return true;
}

void MatrixButton::writeSpecific(XMLStreamWriter& out, bool) const
{
    out.attribute(kZentroColorIndex, m_nColorIndex);
}

// All controls of a level page share one MIDI number, 42 to 45 for the four pages the map adds,
// and one channel. Push and touch of the encoder are told apart from the rest by their message
// types, note and poly pressure.
IOLevel::IOLevel(unsigned type) : AssignmentMap("page", 0)
{
    const ButtonDefaultsGuard defaults(IButtonAssignment::eGate, true);
    const auto number = static_cast<unsigned char>(42 + zentroPageIndex(type));
    const unsigned char channel = zentroPageChannel(type);
    const char* meters[2] = {LEVEL_METER_1_ID, LEVEL_METER_2_ID};
    for (unsigned m = 0; m < 2; ++m)
    {
        auto meter = std::make_unique<Assignment>(IAssignment::eKnob, meters[m]);
        meter->setMidiID(number);
        meter->setChannel(channel);
        // A meter only shows what the host sends.
        meter->setKnobKind(IKnobAssignment::eAbsoluteControl);
        meter->setControlFlags(meter->getControlFlags() | IAssignment::eFlagValueLEDs);
        // Ids 1000 and 1001 are also what the map handler passes when it animates the two meters'
        // LED chains, so both places have to change together.
        addZentroAssignment(*this, std::move(meter), makeControlId(ControlIdType::Poti, 1000 + m), true);
    }
    auto wheel = std::make_unique<Assignment>(IAssignment::eWheel, ENCODER_BROWSE_ID);
    wheel->setMidiID(number);
    wheel->setChannel(channel);
    // The wheel sends an absolute position instead of ticks; the mode set in the next statement
    // goes with this one.
    wheel->setTicksMode(false);
    wheel->setMidiControllerMode(IMidiAssignment::eAbsolute);
    addZentroAssignment(*this, std::move(wheel), makeControlId(ControlIdType::Encoder, 0), true);

    auto push = zentroButton(PUSH_BROWSE_ID, IMidiAssignment::eNote, number, channel);
    push->setControlFlags(push->getControlFlags() | IAssignment::eFlagNoOwnLED);
    addZentroAssignment(*this, std::move(push), zentroSwitch(116), true);
    auto touch = zentroButton(TOUCH_BROWSE_ID, IMidiAssignment::ePolyPressure, number, channel);
    touch->setControlFlags(touch->getControlFlags() | IAssignment::eFlagTouchNoLED);
    // Added disabled, unlike the push: touching the encoder has an assignment on the page but does
    // not act until it is enabled.
    addZentroAssignment(*this, std::move(touch), zentroSwitch(115), false);
}

IOLevel::~IOLevel() = default;

// Eight strips with consecutive numbers from 48 + 8 * page: page 0 uses 48 to 55, page 7 uses 104
// to 111. Each strip gets a colour child and a separate touch assignment with the strip's own
// number, sent as poly pressure.
Touchstrip::Touchstrip(unsigned type) : AssignmentMap("page", 0)
{
    const ButtonDefaultsGuard defaults(IButtonAssignment::eGate, true);
    const unsigned base = 48 + 8 * zentroPageIndex(type);
    const unsigned char channel = zentroPageChannel(type);
    for (unsigned i = 0; i < 8; ++i)
    {
        const auto number = static_cast<unsigned char>(base + i);
        auto strip = std::make_unique<Assignment>(IAssignment::eKnob, s_arrZentroStrips[i]);
        strip->setMidiID(number);
        strip->setChannel(channel);
        strip->setKnobKind(IKnobAssignment::eEndless);
        strip->setControlFlags(strip->getControlFlags() | IAssignment::eFlagHasLED |
                               IAssignment::eFlagLEDStrip);
        strip->setLEDOnIfDown(true);
        // Fetched before the strip is moved away, because the colour child is attached only after
        // the strip is on the page.
        Assignment* parent = strip.get();
        addZentroAssignment(*this, std::move(strip), makeControlId(ControlIdType::Touch, i), true);
        // Three consecutive LEDs per strip, one per colour component, with strips 11 LEDs apart:
        // strip 0 uses 133 to 135, strip 1 uses 144 to 146, strip 7 uses 210 to 212. This is why
        // addZentroAssignment() was called without an LED.
        IMapStructures::RGBLedIds leds;
        for (unsigned k = 0; k < 3; ++k)
            leds.aIds[k] = 133 + 11 * i + k;
        addRGBChildAssignments(parent, IMapStructures::DefaultColorInfo{}, leds, 0);

        auto touch =
            zentroButton(s_arrZentroStripTouches[i], IMidiAssignment::ePolyPressure, number, channel);
        touch->setControlFlags(touch->getControlFlags() | IAssignment::eFlagTouchNoLED);
        // Touch switches are numbered from 1000, clear of the indices in the table of globals,
        // which end at 118.
        addZentroAssignment(*this, std::move(touch), zentroSwitch(1000 + i), true);
    }
}

Touchstrip::~Touchstrip() = default;

// ------------------------------------------------------------------------------------------- template

Map::Map(unsigned char channel)
    : ControllerMap(kTypeName), m_nChannel(std::min<unsigned char>(channel, 15)),
      m_aMatrixPages("scenePages"), m_aIOLevelPages("iolevelPages"), m_aTouchstripPages("touchstripPages")
{
    setTemplateIntegerProperty(kMapPropHandleTransport, 0, 1);
    setTemplateIntegerProperty(kMapPropHandleTransportWork, 0, 1);
    setMapName("Template 1");

    // Covers the globals made in the loop below; each page constructor sets up a guard of its own.
    const ButtonDefaultsGuard defaults(IButtonAssignment::eGate, true);
    for (const tZentroGlobal& row : s_arrZentroGlobals)
    {
        const bool mackie = row.eKind == G::Mackie;
        std::unique_ptr<Assignment> a;
        // Foot switches are a different assignment type, so they bypass zentroButton() and have
        // number and channel set here.
        if (row.eKind == G::Footswitch)
        {
            a = std::make_unique<Assignment>(IAssignment::eFootswitch, row.szName);
            a->setMidiID(row.nNumber);
            a->setChannel(m_nChannel);
            a->setFootswitchInput(true);
        }
        else
        {
            a = zentroButton(row.szName,
                             mackie ? IMidiAssignment::eMackieButton : IMidiAssignment::eControlChange,
                             row.nNumber, m_nChannel);
        }
        // Looked up for each row, but handed on only for colour buttons; the other kinds get no
        // colour child.
        const std::uint32_t led = zentroButtonLED(row.nSwitch);
        addZentroAssignment(*this, std::move(a), zentroSwitch(row.nSwitch), row.bEnabled,
                            row.eKind == G::ColourButton ? &led : nullptr);
    }

    // One channel for the globals and the pages alike.
    const unsigned type = unsigned(m_nChannel) << 8;
    // The page position goes into the low bits of `type`, which the shifted channel leaves free.
    // The first page of each set is the one added with the flag set.
    for (unsigned p = 0; p < 8; ++p)
        m_aMatrixPages.add("Matrix Page " + std::to_string(p + 1), p == 0, type | p);
    static constexpr const char* kIOLevelPages[] = {"Master", "Group", "Input", "Cue"};
    for (unsigned p = 0; p < 4; ++p)
        m_aIOLevelPages.add(kIOLevelPages[p], p == 0, type | p);
    for (unsigned p = 0; p < 8; ++p)
        m_aTouchstripPages.add(std::string("Touch Strip Page ") + s_arrZentroLetters[p], p == 0, type | p);
}

Map::~Map() = default;

// The one place that ties a set number to its member; an unknown number yields null, which
// getPages() and getPagesWritable() pass on to their callers.
const AssignmentMapCollBase* Map::pageSet(unsigned set) const
{
    switch (set)
    {
    case eMatrixPages:
        return &m_aMatrixPages;
    case eIOLevelPages:
        return &m_aIOLevelPages;
    case eTouchstripPages:
        return &m_aTouchstripPages;
    default:
        return nullptr;
    }
}

Assignment* Map::getAssignmentByName(const std::string& name) const
{
    return Maps::findAssignmentByName(*this, name, {&m_aMatrixPages, &m_aIOLevelPages, &m_aTouchstripPages});
}

Assignment* Map::getAssignmentByID(unsigned controlId) const
{
    return Maps::findAssignmentByID(*this, controlId,
                                    {&m_aMatrixPages, &m_aIOLevelPages, &m_aTouchstripPages});
}

const AssignmentMapCollBase* Map::getPages(unsigned set, unsigned) const
{
    return pageSet(set);
}

AssignmentMapCollBase* Map::getPagesWritable(unsigned set, unsigned)
{
    // The cast only takes off the const that pageSet() put on: the map is non-const here, and the
    // pages are its own members.
    return const_cast<AssignmentMapCollBase*>(pageSet(set));
}

bool Map::getPagesOfTypeEnabled(unsigned set) const
{
    // The range check comes first, so an unknown set reads as disabled instead of indexing past
    // the array.
    return set < 3 && m_arrPagesOn[set];
}

void Map::setPagesOfTypeEnabled(unsigned set, bool enabled)
{
    // An unknown set is ignored.
    if (set < 3)
        m_arrPagesOn[set] = enabled;
}

bool Map::onMIDIEvents(const EventList& events, bool echo)
{
    return Maps::offerMIDIEvents(*this, events, echo,
                                 {&m_aMatrixPages, &m_aIOLevelPages, &m_aTouchstripPages});
}

void Map::onFocusLost(EventList& out) const
{
    Maps::collectFocusLost(*this, out, {&m_aMatrixPages, &m_aIOLevelPages, &m_aTouchstripPages});
}

// `name` is both input and output: it is replaced only when the table has an entry for it and
// stays untouched when the result is false.
bool Map::getAssignmentDisplayName(std::string& name) const
{
    for (const tZentroDisplayName& entry : s_arrZentroDisplayNames)
        if (name == entry.szName)
        {
            name = entry.szShown;
            return true;
        }
    return false;
}

bool Map::readContent(const pugi::xml_node& node, bool withLiveState)
{
    // The XML records only what differs from the defaults, so these have to be restored first.
    // Otherwise a page type disabled by an earlier read would stay disabled when the new content
    // says nothing about it.
    std::fill(std::begin(m_arrPagesOn), std::end(m_arrPagesOn), true);
    m_bLiveScriptMode = false;
    const bool read = Maps::readFactoryContent(*this, node, withLiveState,
                                               {&m_aMatrixPages, &m_aIOLevelPages, &m_aTouchstripPages});
    for (const pugi::xml_node child : node.children())
    {
        if (child.type() != pugi::node_element)
            continue;
        // The position in the element table is the set number: the third element, for example,
        // clears m_arrPagesOn[2].
        for (unsigned set = 0; set < 3; ++set)
            if (XMLUtil::isName(child.name(), s_arrZentroDisableElements[set]))
                m_arrPagesOn[set] = false;
        if (XMLUtil::isName(child.name(), kZentroLiveScriptMode))
            m_bLiveScriptMode = true;
    }
    // Reports the factory content's result alone; the switches above are taken over even when that
    // part failed.
    return read;
}

// Counterpart of readContent(): an enabled page type and an inactive live-script mode leave no
// element, since reading starts from exactly those values.
void Map::writeContent(XMLStreamWriter& out, bool withLiveState) const
{
    for (unsigned set = 0; set < 3; ++set)
        if (!m_arrPagesOn[set])
            out.emptyElement(s_arrZentroDisableElements[set]);
    if (m_bLiveScriptMode)
        out.emptyElement(kZentroLiveScriptMode);
    Maps::writeFactoryContent(*this, out, withLiveState,
                              {&m_aMatrixPages, &m_aIOLevelPages, &m_aTouchstripPages});
}

} // namespace VX::HWL2::GrovelleZentro
