/*
 * Builds the factory maps of the Pipsa and of its MK2 variant from shared tables. Both
 * constructors set the same properties, add their global buttons and end with addFactoryPages. The
 * Pipsa takes the whole global table, while the MK2 puts five rows of its own in place of the
 * first five and adds colour children to GROUP. The sound page here holds the dial, its push and
 * the three F keys, and both maps use one table of display names.
 */
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMap.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/MapProperty.h"

#include <iterator>

namespace VX::HWL2::GrovellePipsa
{

namespace
{

using Grovelle::DETAIL::tControlRow;

constexpr auto kPipsaBtn = IAssignment::eButton;
constexpr auto kPipsaSw = ControlIdType::Switch;

/// The first five rows are the Pipsa's own; the MK2 shares the rest.
constexpr std::size_t kPipsaOwnRows = 5;
// Row order matters, since the MK2 map starts copying at index kPipsaOwnRows. A row inserted among
// the first five without raising that constant would push GROUP into the MK2 map as well, next to
// the MK2's own GROUP row.
constexpr tControlRow s_arrPipsaGlobals[] = {
    {MAIN_ID, kPipsaBtn, kPipsaSw, 20, 92},      {ENTER_ID, kPipsaBtn, kPipsaSw, 16, 93},
    {BROWSE_ID, kPipsaBtn, kPipsaSw, 15, 87},    {SAMPLING_ID, kPipsaBtn, kPipsaSw, 14, 88},
    {GROUP_ID, kPipsaBtn, kPipsaSw, 13, 86},     {REPEAT_ID, kPipsaBtn, kPipsaSw, 12, 111},
    {RESTART_ID, kPipsaBtn, kPipsaSw, 7, 104},   {PREV_ID, kPipsaBtn, kPipsaSw, 6, 105},
    {NEXT_ID, kPipsaBtn, kPipsaSw, 5, 106},      {GRID_ID, kPipsaBtn, kPipsaSw, 4, 107},
    {PLAY_ID, kPipsaBtn, kPipsaSw, 3, 108},      {REC_ID, kPipsaBtn, kPipsaSw, 2, 109},
    {ERASE_ID, kPipsaBtn, kPipsaSw, 1, 110},     {SCENE_ID, kPipsaBtn, kPipsaSw, 31, 112},
    {PATTERN_ID, kPipsaBtn, kPipsaSw, 30, 113},  {PADMODE_ID, kPipsaBtn, kPipsaSw, 29, 114},
    {NAVIGATE_ID, kPipsaBtn, kPipsaSw, 28, 115}, {DUPLICATE_ID, kPipsaBtn, kPipsaSw, 27, 116},
    {SELECT_ID, kPipsaBtn, kPipsaSw, 26, 117},   {SOLO_ID, kPipsaBtn, kPipsaSw, 25, 118},
    {MUTE_ID, kPipsaBtn, kPipsaSw, 24, 119},
};

// Uses the same five controller numbers as the Pipsa's own rows, but on partly different switches:
// 87 moves from switch 15 to 14, 88 from 14 to 13, and 86 from 13 to 15.
constexpr tControlRow s_arrPipsaMK2Own[] = {
    {GrovellePipsaMK2::CONTROL_ID, kPipsaBtn, kPipsaSw, 20, 92},
    {GrovellePipsaMK2::MAIN_ID, kPipsaBtn, kPipsaSw, 16, 93},
    {GrovellePipsaMK2::BROWSE_ID, kPipsaBtn, kPipsaSw, 14, 87},
    {GrovellePipsaMK2::SAMPLING_ID, kPipsaBtn, kPipsaSw, 13, 88},
    {GrovellePipsaMK2::GROUP_ID, kPipsaBtn, kPipsaSw, 15, 86},
};
constexpr unsigned kPipsaMK2GroupSwitch = 15;

/// "Template 1", the transport left to the device, velocity curve 3.
void setPipsaFactoryProperties(ControllerMap& map)
{
    map.setMapName("Template 1");
    map.setTemplateIntegerProperty(kMapPropHandleTransport, 0, 1);
    map.setTemplateIntegerProperty(kMapPropHandleTransportWork, 0, 1);
    map.setTemplateIntegerProperty(kMapPropVelocityCurve, 3, 1);
}

constexpr Grovelle::DETAIL::tDisplayName s_arrPipsaDisplayNames[] = {{"Keyboard", "Pad Mode"},
                                                                     {NAVIGATE_ID, "View"}};

} // namespace

SoundPage::SoundPage(unsigned index) : AssignmentMap("page", 0)
{
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    // The dial and its push take 14 and 15 on even pages and 22 and 23 on odd ones. The F keys
    // below do not use the offset and send 89, 90 and 91 on each page.
    const auto offset = static_cast<unsigned char>(8 * (index % 2));
    Grovelle::DETAIL::addControlChange(*this, {DIAL_ID, IAssignment::eWheel, ControlIdType::Encoder, 0,
                                               static_cast<unsigned char>(14 + offset)});
    Assignment* push = Grovelle::DETAIL::addControlChange(
        *this, {DIAL_PUSH_ID, kPipsaBtn, kPipsaSw, 11, static_cast<unsigned char>(15 + offset)});
    // The flag is added to those already set, so the others survive. Switch 11 has no LED in the
    // switch tables of either handler.
    push->setControlFlags(push->getControlFlags() | IAssignment::eFlagNoOwnLED);
    Grovelle::DETAIL::addControlChange(*this, {F1_ID, kPipsaBtn, kPipsaSw, 23, 89});
    Grovelle::DETAIL::addControlChange(*this, {F2_ID, kPipsaBtn, kPipsaSw, 22, 90});
    Grovelle::DETAIL::addControlChange(*this, {F3_ID, kPipsaBtn, kPipsaSw, 21, 91});
}

SoundPage::~SoundPage() = default;

Map::Map() : GroupPagesMap(kTemplateTypeName)
{
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    setPipsaFactoryProperties(*this);
    for (const tControlRow& row : s_arrPipsaGlobals)
        Grovelle::DETAIL::addControlChange(*this, row);
    addFactoryPages();
}

Map::~Map() = default;

bool Map::getAssignmentDisplayName(std::string& name) const
{
    return Grovelle::DETAIL::renameForDisplay(name, s_arrPipsaDisplayNames);
}

} // namespace VX::HWL2::GrovellePipsa

namespace VX::HWL2::GrovellePipsaMK2
{

// The 30 is the first pad LED and must equal kMK2FirstPadLED in the MK2 handler, which draws the
// page chooser on the same LEDs.
PadGroup::PadGroup(unsigned index) : ColourPadGroup(index, 30) {}

PadGroup::~PadGroup() = default;

Map::Map() : GroupPagesMap(kTypeName)
{
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    // This helper and the tables used below sit in an unnamed namespace of GrovellePipsa, so they
    // can be reached only from within this source file.
    GrovellePipsa::setPipsaFactoryProperties(*this);
    for (const GrovellePipsa::tControlRow& row : GrovellePipsa::s_arrPipsaMK2Own)
    {
        Assignment* a = Grovelle::DETAIL::addControlChange(*this, row);
        // Only GROUP, on switch 15, goes on to get colour children; the other four rows are
        // finished here.
        if (row.nIndex != GrovellePipsa::kPipsaMK2GroupSwitch)
            continue;
        IMapStructures::DefaultColorInfo colours;
        // On and off use the same colour index, so the two states do not differ in their index.
        colours.nOnColorIndex = 9;
        colours.nOffColorIndex = 9;
        colours.bHSB = true;
        IMapStructures::RGBLedIds leds;
        // LEDs 8, 9 and 10 form one colour LED. The handler addresses it by its first id,
        // kMK2GroupLED, and its plain LED loop passes over assignments that have children.
        leds.aIds[0] = 8;
        leds.aIds[1] = 9;
        leds.aIds[2] = 10;
        addRGBChildAssignments(a, colours, leds, 4);
    }
    const auto& shared = GrovellePipsa::s_arrPipsaGlobals;
    // Adds rows 5 to 20, from REPEAT to MUTE, whose switches and numbers are the same on both
    // devices.
    for (std::size_t i = GrovellePipsa::kPipsaOwnRows; i < std::size(shared); ++i)
        Grovelle::DETAIL::addControlChange(*this, shared[i]);
    addFactoryPages();
}

Map::~Map() = default;

bool Map::getAssignmentDisplayName(std::string& name) const
{
    return Grovelle::DETAIL::renameForDisplay(name, GrovellePipsa::s_arrPipsaDisplayNames);
}

} // namespace VX::HWL2::GrovellePipsaMK2
