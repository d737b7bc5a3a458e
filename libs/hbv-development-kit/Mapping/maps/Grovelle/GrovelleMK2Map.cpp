/*
 * Supplies the factory content of the MK2 template: a table of global controls, sound pages with
 * eight buttons and eight knobs, and pad groups with colour. The Map constructor sets the template
 * properties, adds the globals, gives the group buttons their RGB children and finally adds the
 * pages through the base class. Control indices are shared with the map handler, which uses them
 * to find assignments and their LEDs.
 */
#include "vx/hwl2/maps/Grovelle/GrovelleMK2Map.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/MapProperty.h"

#include <memory>

namespace VX::HWL2::GrovelleMK2
{

namespace
{

using Grovelle::DETAIL::tControlRow;

constexpr auto kBtn = IAssignment::eButton;
constexpr auto kSw = ControlIdType::Switch;
constexpr unsigned kGroupCount = 8;
constexpr unsigned kFirstGroupSwitch = 24;
constexpr unsigned kPaletteType = 4;

// The columns are name, assignment type, control id type, index and controller number. Switches 0
// to 7 are missing because the sound pages hold them, and 12, 13 and 39 because the handler uses
// them as left, right and shift. The controller numbers keep clear of 14 to 29 and 46 to 61, which
// the sound pages use; a new row should do the same, or two controls share a number.
constexpr tControlRow s_arrMK2Globals[] = {
    {BUTTON_CONTROL_ID, kBtn, kSw, 8, 85},
    {BUTTON_STEP_ID, kBtn, kSw, 9, 86},
    {BUTTON_BROWSE_ID, kBtn, kSw, 10, 87},
    {BUTTON_SAMPLING_ID, kBtn, kSw, 11, 88},
    {BUTTON_ALL_ID, kBtn, kSw, 14, 89},
    {BUTTON_AUTO_WRITE_ID, kBtn, kSw, 15, 90},
    {BUTTON_VOLUME_ID, kBtn, kSw, 16, 7},
    {BUTTON_TEMPO_ID, kBtn, kSw, 18, 3},
    {BUTTON_SWING_ID, kBtn, kSw, 17, 9},
    {BUTTON_NOTE_REPEAT_ID, kBtn, kSw, 22, 111},
    {BUTTON_MASTER_LEFT_ID, kBtn, kSw, 19, 98},
    {BUTTON_MASTER_RIGHT_ID, kBtn, kSw, 20, 99},
    {BUTTON_ENTER_ID, kBtn, kSw, 21, 100},
    {DIAL_ID, IAssignment::eWheel, ControlIdType::Encoder, 0, 101},
    {BUTTON_DIAL_ID, kBtn, kSw, 23, 102},
    {BUTTON_A_ID, kBtn, kSw, 24, 80},
    {BUTTON_B_ID, kBtn, kSw, 25, 81},
    {BUTTON_C_ID, kBtn, kSw, 26, 82},
    {BUTTON_D_ID, kBtn, kSw, 27, 83},
    {BUTTON_E_ID, kBtn, kSw, 28, 91},
    {BUTTON_F_ID, kBtn, kSw, 29, 92},
    {BUTTON_G_ID, kBtn, kSw, 30, 93},
    {BUTTON_H_ID, kBtn, kSw, 31, 94},
    {BUTTON_RESTART_ID, kBtn, kSw, 32, 104},
    {BUTTON_STEP_LEFT_ID, kBtn, kSw, 33, 105},
    {BUTTON_STEP_RIGHT_ID, kBtn, kSw, 34, 106},
    {BUTTON_GRID_ID, kBtn, kSw, 35, 107},
    {BUTTON_PLAY_ID, kBtn, kSw, 36, 108},
    {BUTTON_REC_ID, kBtn, kSw, 37, 109},
    {BUTTON_ERASE_ID, kBtn, kSw, 38, 110},
    {BUTTON_SCENE_ID, kBtn, kSw, 40, 112},
    {BUTTON_PATTERN_ID, kBtn, kSw, 41, 113},
    {BUTTON_PAD_MODE_ID, kBtn, kSw, 42, 114},
    {BUTTON_NAVIGATE_ID, kBtn, kSw, 43, 115},
    {BUTTON_DUPLICATE_ID, kBtn, kSw, 44, 116},
    {BUTTON_SELECT_ID, kBtn, kSw, 45, 117},
    {BUTTON_SOLO_ID, kBtn, kSw, 46, 118},
    {BUTTON_MUTE_ID, kBtn, kSw, 47, 119},
};

constexpr const char* s_arrMK2Buttons[8] = {BUTTON_SCREEN_1_ID, BUTTON_SCREEN_2_ID, BUTTON_SCREEN_3_ID,
                                            BUTTON_SCREEN_4_ID, BUTTON_SCREEN_5_ID, BUTTON_SCREEN_6_ID,
                                            BUTTON_SCREEN_7_ID, BUTTON_SCREEN_8_ID};
constexpr const char* s_arrMK2Knobs[8] = {ENCODER_SCREEN_1_ID, ENCODER_SCREEN_2_ID, ENCODER_SCREEN_3_ID,
                                          ENCODER_SCREEN_4_ID, ENCODER_SCREEN_5_ID, ENCODER_SCREEN_6_ID,
                                          ENCODER_SCREEN_7_ID, ENCODER_SCREEN_8_ID};

} // namespace

SoundPage::SoundPage(unsigned index) : AssignmentMap("page", 0)
{
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    // The offset separates the controller numbers of the two pages. Index 0 gives buttons 46 to 53
    // and knobs 14 to 21, index 1 gives buttons 54 to 61 and knobs 22 to 29. The control ids are
    // the same on both, so the current page decides what a button sends.
    const unsigned offset = 8 * (index % 2);
    for (unsigned k = 0; k < 8; ++k)
        Grovelle::DETAIL::addControlChange(
            *this, {s_arrMK2Buttons[k], kBtn, kSw, k, static_cast<unsigned char>(46 + offset + k)});
    for (unsigned k = 0; k < 8; ++k)
        Grovelle::DETAIL::addControlChange(*this, {s_arrMK2Knobs[k], IAssignment::eKnob, ControlIdType::Poti,
                                                   k, static_cast<unsigned char>(14 + offset + k)});
}

SoundPage::~SoundPage() = default;

// The pads use LEDs 0 to 47, directly below the group button LEDs, which start at 48.
PadGroup::PadGroup(unsigned index) : ColourPadGroup(index, 0) {}

PadGroup::~PadGroup() = default;

Map::Map() : GroupPagesMap(kTypeName)
{
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    setMapName("Template 1");
    setTemplateIntegerProperty(kMapPropHandleTransport, 0, 1);
    setTemplateIntegerProperty(kMapPropHandleTransportWork, 1, 0);
    setTemplateIntegerProperty(kMapPropVelocityCurve, 3, 1);
    for (const tControlRow& row : s_arrMK2Globals)
    {
        Assignment* a = Grovelle::DETAIL::addControlChange(*this, row);
        // Switch 23 is the push of the dial and has no LED in the handler's table. The id type is
        // checked as well because indices count per type. The flag is added to those already set.
        if (row.nIndex == 23 && row.eIdType == kSw)
            a->setControlFlags(a->getControlFlags() | IAssignment::eFlagNoOwnLED);
        // Only switches 24 to 31, the group buttons A to H, go on to get colour children.
        if (row.eIdType != kSw || row.nIndex < kFirstGroupSwitch ||
            row.nIndex >= kFirstGroupSwitch + kGroupCount)
            continue;
        const unsigned g = row.nIndex - kFirstGroupSwitch;
        IMapStructures::DefaultColorInfo colours;
        colours.nOnColorIndex = 9;
        colours.nOffColorIndex = 9;
        colours.bHSB = true;
        IMapStructures::RGBLedIds leds;
        // A group button has six LED ids, two RGB triples, and the children name the second one:
        // group 0 has 51 to 53 and group 7 has 93 to 95. The handler lights both triples itself.
        leds.aIds[0] = 51 + 6 * g;
        leds.aIds[1] = 52 + 6 * g;
        leds.aIds[2] = 53 + 6 * g;
        addRGBChildAssignments(a, colours, leds, kPaletteType);
    }
    addFactoryPages();
}

Map::~Map() = default;

bool Map::getAssignmentDisplayName(std::string& name) const
{
    // Only the exact name "Tap" is replaced. For another name the result is false and the string
    // stays as it was.
    if (name != "Tap")
        return false;
    name = "Enter";
    return true;
}

} // namespace VX::HWL2::GrovelleMK2
