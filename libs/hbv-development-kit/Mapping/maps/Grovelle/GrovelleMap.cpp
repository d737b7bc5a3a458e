/*
 * Builds the factory map of one controller: buttons and knobs that stay the same on each page,
 * sound pages for the eight screen knobs and buttons, and pad groups. Constant rows name a
 * control, its kind, its hardware index and its controller number, and the constructors hand them
 * to DETAIL::addControlChange. Map sets its properties, adds the global rows and finishes with
 * addFactoryPages. Reading a stored map goes through the base class, after which one property is
 * set again.
 */
#include "vx/hwl2/maps/Grovelle/GrovelleMap.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/MapProperty.h"

#include <memory>

namespace VX::HWL2::Grovelle
{

namespace
{

using DETAIL::tControlRow;

constexpr auto kBtn = IAssignment::eButton;
constexpr auto kKnob = IAssignment::eKnob;
constexpr auto kSw = ControlIdType::Switch;
constexpr auto kPot = ControlIdType::Poti;

// Hardware indices and controller numbers are both unique within their kind here. The numbers also
// stay clear of 14..29 and 46..61, which SoundPage hands out, so a new row must avoid those ranges
// too.
constexpr tControlRow s_arrGlobals[] = {
    {CONTROL_ID, kBtn, kSw, 24, 85},  {STEP_ID, kBtn, kSw, 31, 86},     {BROWSE_ID, kBtn, kSw, 25, 87},
    {SAMPLE_ID, kBtn, kSw, 30, 88},   {F1_ID, kBtn, kSw, 27, 89},       {F2_ID, kBtn, kSw, 28, 90},
    {VOLUME_ID, kKnob, kPot, 0, 7},   {TEMPO_ID, kKnob, kPot, 1, 3},    {SWING_ID, kKnob, kPot, 2, 9},
    {REPEAT_ID, kBtn, kSw, 40, 111},  {GROUP_A_ID, kBtn, kSw, 23, 80},  {GROUP_B_ID, kBtn, kSw, 22, 81},
    {GROUP_C_ID, kBtn, kSw, 21, 82},  {GROUP_D_ID, kBtn, kSw, 20, 83},  {GROUP_E_ID, kBtn, kSw, 16, 91},
    {GROUP_F_ID, kBtn, kSw, 17, 92},  {GROUP_G_ID, kBtn, kSw, 18, 93},  {GROUP_H_ID, kBtn, kSw, 19, 94},
    {LOOP_ID, kBtn, kSw, 15, 104},    {PREV_ID, kBtn, kSw, 14, 105},    {NEXT_ID, kBtn, kSw, 13, 106},
    {GRID_ID, kBtn, kSw, 12, 107},    {PLAY_ID, kBtn, kSw, 41, 108},    {RECORD_ID, kBtn, kSw, 9, 109},
    {ERASE_ID, kBtn, kSw, 10, 110},   {SCENE_ID, kBtn, kSw, 7, 112},    {PATTERN_ID, kBtn, kSw, 6, 113},
    {KEYBOARD_ID, kBtn, kSw, 5, 114}, {NAVIGATE_ID, kBtn, kSw, 4, 115}, {DUPLICATE_ID, kBtn, kSw, 3, 116},
    {SELECT_ID, kBtn, kSw, 2, 117},   {SOLO_ID, kBtn, kSw, 1, 118},     {MUTE_ID, kBtn, kSw, 0, 119},
};

constexpr const char* s_arrKnobNames[8] = {SCREEN_KNOB1_ID, SCREEN_KNOB2_ID, SCREEN_KNOB3_ID,
                                           SCREEN_KNOB4_ID, SCREEN_KNOB5_ID, SCREEN_KNOB6_ID,
                                           SCREEN_KNOB7_ID, SCREEN_KNOB8_ID};
constexpr const char* s_arrButtonNames[8] = {SCREEN_BUTTON1_ID, SCREEN_BUTTON2_ID, SCREEN_BUTTON3_ID,
                                             SCREEN_BUTTON4_ID, SCREEN_BUTTON5_ID, SCREEN_BUTTON6_ID,
                                             SCREEN_BUTTON7_ID, SCREEN_BUTTON8_ID};

using DETAIL::tDisplayName;
constexpr tDisplayName s_arrDisplayNames[] = {
    {KEYBOARD_ID, "Pad Mode"}, {F1_ID, "Snap"}, {F2_ID, "Auto Write"}};

} // namespace

SoundPage::SoundPage(unsigned index) : AssignmentMap("page", 0)
{
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    // Even and odd pages alternate between two number blocks. Page 0 gives the knobs 14..21 and
    // the buttons 46..53, page 1 gives 22..29 and 54..61, and page 2 uses the numbers of page 0
    // again.
    const unsigned offset = 8 * (index % 2);
    for (unsigned k = 0; k < 8; ++k)
        DETAIL::addControlChange(
            *this, {s_arrKnobNames[k], kKnob, kPot, 3 + k, static_cast<unsigned char>(14 + offset + k)});
    // The switch indices run against the button order: k = 0 is button 1 on switch 39, k = 7 is
    // button 8 on switch 32.
    for (unsigned k = 0; k < 8; ++k)
        DETAIL::addControlChange(
            *this, {s_arrButtonNames[k], kBtn, kSw, 39 - k, static_cast<unsigned char>(46 + offset + k)});
}

SoundPage::~SoundPage() = default;

PadGroup::PadGroup(unsigned index) : AssignmentMap("group", 0)
{
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    Assignment* triggers[16] = {};
    DETAIL::addPadGroupPads(*this, index, triggers);
}

PadGroup::~PadGroup() = default;

Map::Map() : GroupPagesMap(kTypeName)
{
    // Lives until the constructor ends, so the global rows and the factory pages are both added
    // while it is in force.
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    setMapName("Template 1");
    setTemplateIntegerProperty(kMapPropHandleTransport, 0, 1);
    setTemplateIntegerProperty(kMapPropHandleTransportWork, 0, 1);
    setTemplateIntegerProperty(kMapPropVelocityCurve, 3, 1);
    for (const tControlRow& row : s_arrGlobals)
        DETAIL::addControlChange(*this, row);
    addFactoryPages();
}

Map::~Map() = default;

bool Map::getAssignmentDisplayName(std::string& name) const
{
    return DETAIL::renameForDisplay(name, s_arrDisplayNames);
}

bool Map::readContent(const pugi::xml_node& node, bool withLiveState)
{
    const bool read = GroupPagesMap::readContent(node, withLiveState);
    // Set after the base has read the node, so this value replaces whatever the content brought
    // for the port. It is set even when reading fails, and the caller still gets the base's
    // result.
    setTemplateIntegerProperty(kMapPropMidiPort, 1, 1);
    return read;
}

} // namespace VX::HWL2::Grovelle
