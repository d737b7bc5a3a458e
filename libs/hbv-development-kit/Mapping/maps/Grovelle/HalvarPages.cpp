/*
 * Builds the default MIDI assignments of the knob, group, master and jogwheel pages, and reads and
 * writes the attributes that knob and group pages add to the map file. Each constructor uses its
 * page number to derive controller numbers, notes or a channel, and leaves the page without
 * assignments when the number is out of its range. Colours are held as indices; older palette
 * numbers are converted on reading and are not written back. The adjusters at the end add colour
 * children to pad triggers and group buttons, skipping controls that already have them.
 */
#include "vx/hwl2/maps/Grovelle/HalvarPages.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/gp/Format.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/AssignmentColorDef.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/XMLUtil.h"
#include "vx/hwl2/maps/Deckora/DJColorButtons.h"

#include <pugixml.hpp>

#include <cstring>
#include <memory>
#include <string>

namespace VX::HWL2::GrovelleHalvar
{

namespace
{

constexpr auto kHalvarPalette = AssignmentColorDef::eLegacyPalette5;
constexpr char kHalvarGroupColorIndex[] = "color-index";
// Only read, for files that hold a palette number; writing uses the index attribute.
constexpr char kHalvarGroupLegacyColor[] = "color";
// Followed by a column digit from 1 to 8 and then by nothing, "-index" or "B-index".
constexpr char kHalvarColumnPrefix[] = "colorColumn";
constexpr char kHalvarExplicitMCU[] = "explicitMCU";

constexpr const char* s_arrHalvarButtons[8] = {BUTTON_BUTTON_1_ID, BUTTON_BUTTON_2_ID, BUTTON_BUTTON_3_ID,
                                               BUTTON_BUTTON_4_ID, BUTTON_BUTTON_5_ID, BUTTON_BUTTON_6_ID,
                                               BUTTON_BUTTON_7_ID, BUTTON_BUTTON_8_ID};
// Switch index by button position, not in ascending order: button 2 is switch 71 and button 4 is
// switch 65.
constexpr unsigned s_arrHalvarButtonSwitches[8] = {64, 71, 70, 65, 69, 66, 68, 67};
constexpr const char* s_arrHalvarKnobs[8] = {ENCODER_KNOB_1_ID, ENCODER_KNOB_2_ID, ENCODER_KNOB_3_ID,
                                             ENCODER_KNOB_4_ID, ENCODER_KNOB_5_ID, ENCODER_KNOB_6_ID,
                                             ENCODER_KNOB_7_ID, ENCODER_KNOB_8_ID};
constexpr const char* s_arrHalvarCaps[8] = {BUTTON_KNOB_CAP_1_ID, BUTTON_KNOB_CAP_2_ID, BUTTON_KNOB_CAP_3_ID,
                                            BUTTON_KNOB_CAP_4_ID, BUTTON_KNOB_CAP_5_ID, BUTTON_KNOB_CAP_6_ID,
                                            BUTTON_KNOB_CAP_7_ID, BUTTON_KNOB_CAP_8_ID};
constexpr const char* s_arrHalvarPads[16] = {PAD_PAD_1_ID,  PAD_PAD_2_ID,  PAD_PAD_3_ID,  PAD_PAD_4_ID,
                                             PAD_PAD_5_ID,  PAD_PAD_6_ID,  PAD_PAD_7_ID,  PAD_PAD_8_ID,
                                             PAD_PAD_9_ID,  PAD_PAD_10_ID, PAD_PAD_11_ID, PAD_PAD_12_ID,
                                             PAD_PAD_13_ID, PAD_PAD_14_ID, PAD_PAD_15_ID, PAD_PAD_16_ID};
/// Pads in the order they are added: the bottom row first.
constexpr unsigned s_arrHalvarPadOrder[16] = {13, 14, 15, 16, 9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4};
/// First LED of the RGB LED by control index: pads 0..15, then switches 16..23 (the group buttons).
constexpr unsigned s_arrHalvarFirstLED[24] = {74, 77, 80, 83, 62,  65,  68,  71,  12,  15,  18,  21,
                                              0,  3,  6,  9,  106, 118, 121, 109, 112, 124, 127, 115};

/// A control-change assignment on `channel`, added to `page`; returns it (the tables hold each name once).
Assignment* addHalvarCC(AssignmentMap& page, IAssignment::eType type, const char* name, ControlId id,
                        unsigned char number, unsigned char channel = 0, bool enabled = true)
{
    auto a = std::make_unique<Assignment>(type, name);
    a->setMidiType(IMidiAssignment::eControlChange);
    a->setMidiID(number);
    a->setChannel(channel);
    // Taken before release() empties the unique_ptr. Callers go on configuring the assignment
    // through this pointer after the page has received it.
    Assignment* added = a.get();
    page.addAssignment(a.release(), id, 0, enabled);
    return added;
}

/// A colour of a knob page's file: index values above white are legacy palette numbers.
unsigned halvarLegacyColor(unsigned value)
{
    eColorName colour = eColorWhite;
    // White is set again on failure, so the result does not depend on what the lookup left in the
    // variable.
    if (!AssignmentColorDef::getLegacyColorNameFromDB(kHalvarPalette, value, colour))
        colour = eColorWhite;
    return static_cast<unsigned>(colour);
}

unsigned halvarIndexColor(unsigned value)
{
    return value <= static_cast<unsigned>(eColorWhite) ? value : halvarLegacyColor(value);
}

void addHalvarRGBChildren(IMapAssignmentStorage& storage, Assignment* a)
{
    // The child named with the suffix "H" marks an assignment that already has its colour
    // children, so running an adjuster twice adds no second set.
    if (storage.getAssignmentByName(a->getControlID() + "H") != nullptr)
        return;
    // The control index selects the first LED directly: pad index 0 starts at LED 74, group switch
    // 18 at LED 121.
    const unsigned index = getControlIdIndex(a->getControlIndex());
    // Every control that passes the visitors' tests has one of the table's indices.
    if (index >= std::size(s_arrHalvarFirstLED))
        return;
    Deckora::DETAIL::addColorChildren(storage, a, s_arrHalvarFirstLED[index], kHalvarPalette);
}

} // namespace

// --- knob page ---

Knob::Knob(unsigned pageType) : AssignmentMap("knob", pageType)
{
    // The colours are filled before the early return, so pages above 1 have defaults too although
    // they get no assignments.
    m_aKnobColors.fill(kDefaultColor);
    m_aButtonColors.fill(kDefaultColor);
    if (pageType > 1)
        return;
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    const bool second = pageType == 1;
    for (unsigned k = 0; k < 8; ++k)
    {
        // Page 0 uses controllers 46 to 53 and page 1 uses 54 to 61, directly above the range of
        // the knobs and caps below.
        Assignment* b = addHalvarCC(*this, IAssignment::eButton, s_arrHalvarButtons[k],
                                    makeControlId(ControlIdType::Switch, s_arrHalvarButtonSwitches[k]),
                                    static_cast<unsigned char>((second ? 54 : 46) + k));
        b->setButtonBehavior(IButtonAssignment::eToggle);
        // Only the buttons of the first page get a display column.
        if (!second)
            b->setDisplayColumn(k);
    }
    for (unsigned k = 0; k < 8; ++k)
    {
        // Knobs and caps alternate: on page 0 the knobs take 14, 16 to 28 and the caps 15, 17 to
        // 29. Page 1 goes on with 30 to 45, so no number is used twice on channel 0.
        Assignment* knob =
            addHalvarCC(*this, IAssignment::eKnob, s_arrHalvarKnobs[k], makeControlId(ControlIdType::Poti, k),
                        static_cast<unsigned char>((second ? 30 : 14) + 2 * k));
        knob->setDisplayColumn(k);
        // The last argument enables the caps on page 1 only; on page 0 they exist but are
        // disabled.
        Assignment* cap = addHalvarCC(*this, IAssignment::eButton, s_arrHalvarCaps[k],
                                      makeControlId(ControlIdType::Switch, 88 + k),
                                      static_cast<unsigned char>((second ? 31 : 15) + 2 * k), 0, second);
        cap->setButtonBehavior(IButtonAssignment::eToggle);
        cap->setControlFlags(cap->getControlFlags() | IAssignment::eFlagTouchNoLED);
    }
}

Knob::~Knob() = default;

bool Knob::readSpecific(const pugi::xml_node& node, bool)
{
    // Reset first, so that a node without the attribute turns the mode off. Columns without an
    // attribute keep the colours they had.
    m_bExplicitMCU = false;
    const std::size_t prefix = std::strlen(kHalvarColumnPrefix);
    for (const pugi::xml_attribute attribute : node.attributes())
    {
        const char* name = attribute.name();
        if (XMLUtil::isName(name, kHalvarExplicitMCU))
        {
            m_bExplicitMCU = attribute.as_int() != 0;
            continue;
        }
        // A matching prefix guarantees that name[prefix] exists, if only as the terminator. The
        // digit test then keeps the column within 0 to 7.
        if (std::strncmp(name, kHalvarColumnPrefix, prefix) != 0 || name[prefix] < '1' || name[prefix] > '8')
            continue;
        const unsigned column = static_cast<unsigned>(name[prefix] - '1');
        // For "colorColumn3B-index" the column is 2 and the rest is "B-index". A name such as
        // "colorColumn12" leaves "2", which fits no case and is ignored.
        const char* rest = name + prefix + 1;
        // The bare form holds a palette number and sets the knob colour only. If a node has both
        // forms for a column, the later attribute wins.
        if (XMLUtil::isName(rest, "-index"))
            m_aKnobColors[column] = halvarIndexColor(attribute.as_uint());
        else if (XMLUtil::isName(rest, "B-index"))
            m_aButtonColors[column] = halvarIndexColor(attribute.as_uint());
        else if (*rest == '\0')
            m_aKnobColors[column] = halvarLegacyColor(attribute.as_uint());
    }
    return true;
}

void Knob::writeSpecific(XMLStreamWriter& out, bool) const
{
    for (unsigned k = 0; k < kColumns; ++k)
    {
        // "colorColumn1-index" and "colorColumn1B-index" to "colorColumn8...".
        char knob[] = "colorColumn1-index";
        char button[] = "colorColumn1B-index";
        // The size counts the terminator, so subtracting 1 gives 11, the position of the digit in
        // both names. The names are local arrays because this character is overwritten for each
        // column.
        knob[sizeof kHalvarColumnPrefix - 1] = char('1' + k);
        button[sizeof kHalvarColumnPrefix - 1] = char('1' + k);
        out.attribute(knob, m_aKnobColors[k]);
        out.attribute(button, m_aButtonColors[k]);
    }
    out.attribute(kHalvarExplicitMCU, m_bExplicitMCU ? 1 : 0);
}

// --- pad-group page ---

Group::Group(unsigned pageType) : AssignmentMap("group", 0)
{
    // The low byte is the group number, 0 to 7. A set bit in 0x300 leaves the page empty even if
    // the group number is valid: 0x102 gets no pads.
    const unsigned g = pageType & 0xFFu;
    if (g > 7 || (pageType & 0x300u) != 0)
        return;
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    for (unsigned p : s_arrHalvarPadOrder)
    {
        // Turns the rows upside down, since pad names count from the top and indices from the
        // bottom: pad 13 gets index 0 and pad 1 gets index 12.
        const unsigned index = 4 * (3 - (p - 1) / 4) + (p - 1) % 4;
        // Groups start 12 notes apart but span 16, so pads 13 to 16 share their notes with pads 1
        // to 4 of the next group. Group 0 covers 12 to 27; the highest note is 84 + 11 + 16 = 111,
        // within the MIDI range.
        const auto note = static_cast<unsigned char>(12 * g + 11 + p);
        const std::string pad = s_arrHalvarPads[p - 1];
        auto trigger = std::make_unique<Assignment>(IAssignment::ePadTrigger, pad + "_TRIGGER");
        trigger->setButtonBehavior(IButtonAssignment::eGate);
        trigger->setMidiType(IMidiAssignment::eNote);
        trigger->setMidiID(note);
        addAssignment(trigger.release(), makeControlId(ControlIdType::PadHit, index), 0, true);
        auto pressure = std::make_unique<Assignment>(IAssignment::ePadPressure, pad + "_PRESSURE");
        pressure->setButtonBehavior(IButtonAssignment::eGate);
        pressure->setMidiType(IMidiAssignment::ePolyPressure);
        // Polyphonic pressure is addressed by note, so it must carry the same number as the pad's
        // trigger.
        pressure->setMidiID(note);
        addAssignment(pressure.release(), makeControlId(ControlIdType::PadPressure, index), 0, true);
    }
    // Runs after the loop because the adjuster works on the assignments already on the page.
    changeAssignments(DETAIL::AdjustRGBAssignments(*this));
}

Group::~Group() = default;

bool Group::readSpecific(const pugi::xml_node& node, bool)
{
    // The first of the two colour attributes in the node decides and ends the search. With
    // neither, the colour stays as it was.
    for (const pugi::xml_attribute attribute : node.attributes())
    {
        if (XMLUtil::isName(attribute.name(), kHalvarGroupColorIndex))
        {
            m_nColorIndex = attribute.as_uint();
            return true;
        }
        if (XMLUtil::isName(attribute.name(), kHalvarGroupLegacyColor))
        {
            eColorName colour = eColorTurquoise;
            // An unknown palette number gives the default colour, not the start value of the
            // lookup variable.
            m_nColorIndex =
                AssignmentColorDef::getLegacyColorNameFromDB(kHalvarPalette, attribute.as_uint(), colour)
                    ? static_cast<unsigned>(colour)
                    : kDefaultColor;
            return true;
        }
    }
    return true;
}

void Group::writeSpecific(XMLStreamWriter& out, bool) const
{
    out.attribute(kHalvarGroupColorIndex, m_nColorIndex);
}

// --- master and jog-wheel pages ---

Master::Master(unsigned pageType) : AssignmentMap("master", 0)
{
    // The page number also becomes the channel, so the eight pages send the same controller 5 on
    // channels 0 to 7.
    if (pageType > 7)
        return;
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    Assignment* level =
        addHalvarCC(*this, IAssignment::eKnob, ENCODER_LEVEL_ID, makeControlId(ControlIdType::Poti, 8), 5,
                    static_cast<unsigned char>(pageType));
    level->setKnobKind(IKnobAssignment::eEndless);
}

Master::~Master() = default;

Jogwheel::Jogwheel(unsigned pageType) : AssignmentMap("jogwheel", 0)
{
    // Pages 0 to 5 use their number as the channel; ring, push and turn keep controllers 76, 75
    // and 74 on each.
    if (pageType > 5)
        return;
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    const auto channel = static_cast<unsigned char>(pageType);
    Assignment* ring = addHalvarCC(*this, IAssignment::eKnob, LEDCHAIN_JOGWHEEL_RING_ID,
                                   makeControlId(ControlIdType::Poti, 1002), 76, channel);
    ring->setControlFlags(ring->getControlFlags() | IAssignment::eFlagValueLEDs);
    ring->setKnobKind(IKnobAssignment::eAbsoluteControl);
    Assignment* turn = addHalvarCC(*this, IAssignment::eWheel, DIAL_JOGWHEEL_TURN_ID,
                                   makeControlId(ControlIdType::Encoder, 0), 74, channel);
    turn->setTicksMode(false);
    turn->setMidiControllerMode(IMidiAssignment::eAbsolute);
    auto push = std::make_unique<Assignment>(IAssignment::eButton, BUTTON_JOGWHEEL_PUSH_ID);
    push->setButtonBehavior(IButtonAssignment::eToggle);
    push->setMidiType(IMidiAssignment::eControlChange);
    push->setMidiID(75);
    push->setChannel(channel);
    // Adds one flag and clears another while keeping the rest, before the page receives the
    // assignment.
    push->setControlFlags((push->getControlFlags() | IAssignment::eFlagNoOwnLED) & ~IAssignment::eFlagHasLED);
    addAssignment(push.release(), makeControlId(ControlIdType::Switch, 51), 0, true);
}

Jogwheel::~Jogwheel() = default;

// --- RGB adjusters ---

void DETAIL::AdjustRGBAssignments::modifyAssignment(Assignment* assignment) const
{
    // Pressure assignments are passed over, so each pad gets one set of colour children, named
    // after its trigger.
    if (assignment != nullptr && assignment->getType() == IAssignment::ePadTrigger)
        addHalvarRGBChildren(m_rStorage, assignment);
}

void DETAIL::AdjustRGBAssignmentsOfGroupButtons::modifyAssignment(Assignment* assignment) const
{
    static constexpr char kGroupPrefix[] = "ButtonGroup";
    if (assignment == nullptr || assignment->getType() != IAssignment::eButton)
        return;
    const std::string& name = assignment->getControlID();
    // The prefix has 11 characters, so exactly one more must follow: "ButtonGroupA" passes, while
    // "ButtonGroup" alone or a longer name does not.
    if (name.size() == 12 && name.compare(0, std::strlen(kGroupPrefix), kGroupPrefix) == 0)
        addHalvarRGBChildren(m_rStorage, assignment);
}

} // namespace VX::HWL2::GrovelleHalvar
