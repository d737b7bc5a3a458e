/*
 * Turns a template's assignments, pages and key zones into byte buffers with a fixed layout. Each
 * builder starts from a zero-filled buffer of its report's size and fills it at fixed offsets
 * through the record writers. Those writers take a bare pointer, so the caller must leave room for
 * a whole record, and they give all zeros for a null assignment, which lets an unmapped control
 * keep its place. Nothing is sent here and no state is kept between calls; markChangedKnobs works
 * on a finished knob page and an earlier one that the caller supplies.
 */
#include "SonavexTrelkinReports.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/AssignmentMap.h"
#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/maps/Sonavex/TrelkinMap.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace VX::HWL2::SERVER::TrelkinReports
{

namespace
{

namespace Names = Sonavex::Trelkin;

// Eight 12-byte records and eight 8-byte labels make 96 + 64 = 160 bytes, which is
// s_nKnobDisplayV1Size, so these counts must change together with the sizes and offsets in the
// header.
constexpr std::size_t s_nKnobs = 8;
constexpr std::size_t s_nLabelSize = 8;
// Sixteen slots of 8 bytes fill the 128 bytes of s_nKeyZoneSize exactly.
constexpr std::size_t s_nZoneSlots = 16;
constexpr std::size_t s_nZoneRecordSize = 8;
constexpr unsigned s_nFirstPageButton = 24;
constexpr std::uint8_t s_nZoneOff = 0x80;
constexpr std::uint8_t s_nZoneFixedBits = 0x30;

struct tKindCode
{
    IMidiAssignment::eMidiRemoteType eType;
    std::uint8_t nCode;
};

// Searched from the top by kindCode. A type without a row gets 0, the same code as a missing
// assignment, and the last two rows share 13, so that code alone does not tell them apart.
constexpr tKindCode s_arrKindCodes[] = {
    {IMidiAssignment::eNote, 1},
    {IMidiAssignment::ePolyPressure, 2},
    {IMidiAssignment::eControlChange, 3},
    {IMidiAssignment::eProgramChange, 4},
    {IMidiAssignment::eChannelPressure, 5},
    {IMidiAssignment::ePitchBend, 6},
    {IMidiAssignment::eSongPosition, 7},
    {IMidiAssignment::eStart, 8},
    {IMidiAssignment::eContinue, 9},
    {IMidiAssignment::eStop, 10},
    {IMidiAssignment::eMackieButton, 11},
    {IMidiAssignment::eMackieVPot, 12},
    {IMidiAssignment::eMackieChannel, 13},
    {IMidiAssignment::eMackieMaster, 13},
};

// Stores the low 16 bits, low byte first: 300 becomes 2C 01 and -1 becomes FF FF.
void putWord(std::uint8_t* out, int value)
{
    out[0] = std::uint8_t(value & 0xFF);
    out[1] = std::uint8_t((value >> 8) & 0xFF);
}

/// Kind, number and channel: the first three bytes of every record.
void writeHead(const Assignment& a, std::uint8_t* out)
{
    // A disabled assignment gets kind 0 here, yet its number and channel are still written.
    out[0] = kindCode(&a);
    out[1] = a.getMidiID();
    out[2] = a.getChannel();
}

/// Eight bytes of 7-bit characters, left-aligned or right-aligned, zero padded.
void putText(const std::string& text, std::uint8_t* out, bool rightAligned)
{
    const std::size_t length = std::min(text.size(), s_nLabelSize);
    // Text of eight or more characters fills the field and leaves no terminating zero; three
    // characters aligned right start at index 5.
    const std::size_t start = rightAligned ? s_nLabelSize - length : 0;
    std::memset(out, 0, s_nLabelSize);
    for (std::size_t i = 0; i < length; ++i)
        out[start + i] = std::uint8_t(text[i]) & 0x7F;
}

void putLabel(const Assignment* a, std::uint8_t* out)
{
    // Without an assignment the label stays empty, so the field becomes eight zero bytes.
    std::string label;
    if (a != nullptr)
        a->getDisplayLabel(label, s_nLabelSize);
    putText(label, out, false);
}

// Takes the name by value because shortening works on the string itself and must not touch the
// caller's.
void putName(std::string name, std::uint8_t* out)
{
    Assignment::shortenLabel(name, s_nLabelSize);
    putText(name, out, true);
}

const Assignment* knobOf(const AssignmentMap* page, std::size_t knob)
{
    return page != nullptr ? page->getAssignmentByID(makeControlId(ControlIdType::Poti, unsigned(knob)))
                           : nullptr;
}

const Assignment* touchstripOf(const Names::Map& map, unsigned index)
{
    return map.getAssignmentByID(makeControlId(ControlIdType::Touch, index));
}

void writePedalsAndTouchstrips(const Names::Map& map, std::uint8_t* out)
{
    writePedalRecord(map.getAssignmentByName(Names::PEDAL_EXPRESSION_ID), out);
    writeTouchstripRecord(touchstripOf(map, 0), out + s_nTouchstripsOffset);
    writeTouchstripRecord(touchstripOf(map, 1), out + s_nTouchstripsOffset + s_nTouchstripRecordSize);
}

// Indices below 16 give a pair of neighbouring values, the first one higher: colour 5 gives 11,
// and 10 as the second byte. Indices 17 and 18 have pairs of their own, and the rest, 16 included,
// give 0x22 for both.
std::uint8_t colourByte(std::uint32_t colour, bool second)
{
    if (colour < 16)
        return std::uint8_t(2 * colour + (second ? 0 : 1));
    switch (colour)
    {
    case 17:
        return second ? 0x21 : 0x22;
    case 18:
        return second ? 0x20 : 0x21;
    default:
        return 0x22;
    }
}

} // namespace

std::uint8_t kindCode(const Assignment* a)
{
    if (a == nullptr || !a->isEnabled())
        return 0;
    for (const tKindCode& row : s_arrKindCodes)
    {
        if (row.eType == a->getMidiType())
            return row.nCode;
    }
    return 0;
}

// Layout: head in bytes 0 to 2, flags in byte 3, then minimum, maximum, default and increment as
// words at 4, 6, 8 and 10.
void writeKnobRecord(const Assignment* a, std::uint8_t* out)
{
    std::memset(out, 0, s_nRecordSize);
    if (a == nullptr)
        return;
    writeHead(*a, out);
    // Pitch bend counts as bipolar whatever the display setting says. The flag is bit 2, above the
    // two bits of the controller mode.
    const bool bipolar = a->getMidiType() == IMidiAssignment::ePitchBend ||
                         a->getBipolarDisplay() == IKnobAssignment::eBipolar;
    out[3] = std::uint8_t((std::uint32_t(a->getMidiControllerMode()) & 0x03) | (bipolar ? 0x04 : 0));
    putWord(out + 4, a->getMin());
    putWord(out + 6, a->getMax());
    putWord(out + 8, a->getDefault());
    putWord(out + 10, a->getInc());
}

// Same layout as a knob record, but byte 3 holds the behavior in bits 0 and 1, react-on-press in
// bit 2, wrap in bit 3 and a value of 3 or 4 from bit 4 up.
void writeButtonRecord(const Assignment* a, std::uint8_t* out)
{
    std::memset(out, 0, s_nRecordSize);
    if (a == nullptr)
        return;
    writeHead(*a, out);
    const IButtonAssignment::eButtonBehavior behavior = a->getButtonBehavior();
    // Toggle and increment buttons get the 3 in the upper bits without being asked; other
    // behaviors get it only through the LED-on-if-down setting, and otherwise 4.
    const bool showsState = behavior == IButtonAssignment::eToggle ||
                            behavior == IButtonAssignment::eIncrement || a->getLEDOnIfDown();
    out[3] = std::uint8_t((std::uint32_t(behavior) & 0x03) |
                          (a->getButtonReaction() == IButtonAssignment::eOnPress ? 0x04 : 0) |
                          (a->getWrap() ? 0x08 : 0) | ((showsState ? 3u : 4u) << 4));
    const IMidiAssignment::eMidiRemoteType type = a->getMidiType();
    // Notes and Mackie buttons have their minimum forced to 0, while only Mackie buttons also have
    // the maximum forced to 127.
    const bool noteLike = type == IMidiAssignment::eNote || type == IMidiAssignment::eMackieButton;
    putWord(out + 4, noteLike ? 0 : a->getMin());
    putWord(out + 6, type == IMidiAssignment::eMackieButton ? 127 : a->getMax());
    putWord(out + 8, a->getDefault());
    putWord(out + 10, a->getInc());
}

// Leaves byte 3 and bytes 10 and 11 at zero, since a pedal has neither flags nor an increment
// here.
void writePedalRecord(const Assignment* a, std::uint8_t* out)
{
    std::memset(out, 0, s_nRecordSize);
    if (a == nullptr)
        return;
    writeHead(*a, out);
    putWord(out + 4, a->getMin());
    putWord(out + 6, a->getMax());
    putWord(out + 8, a->getDefault());
}

void writeTouchstripRecord(const Assignment* a, std::uint8_t* out)
{
    // Clears all 20 bytes, because writePedalRecord below clears only the first 12.
    std::memset(out, 0, s_nTouchstripRecordSize);
    if (a == nullptr)
        return;
    // Must come before the mode bytes: it zeroes bytes 10 and 11, which the switch then fills.
    writePedalRecord(a, out);
    out[10] = out[11] = 0;
    const Assignment::tTouchStripSettings ts = a->getTouchStripSettings();
    switch (ts.nMode)
    {
    case 0:
        out[11] = std::uint8_t(ts.nLEDMode);
        // The word is stored low byte first, so 0x0200 puts 2 in byte 15 and leaves byte 14 at 0.
        putWord(out + 14, ts.nDisplay == 1 ? 0x0200 : 0);
        break;
    case 1:
        out[10] = 1;
        out[11] = std::uint8_t(ts.nLEDMode);
        out[12] = std::uint8_t(ts.nSpringStrength);
        putWord(out + 14, 0x0200);
        break;
    case 2:
        // One mode of the settings splits into two device codes, 2 with walls and 3 without, so
        // the codes after it are shifted: mode 3 is sent as 4.
        out[10] = ts.nWalls != 0 ? 2 : 3;
        out[11] = std::uint8_t(ts.nLEDMode);
        out[12] = std::uint8_t(ts.nGravity);
        out[13] = std::uint8_t(ts.nFriction);
        break;
    case 3:
        out[10] = 4;
        out[11] = 2;
        out[12] = std::uint8_t(ts.nTouchStripSteps);
        break;
    default:
        // An unknown mode keeps code 0 in byte 10, as mode 0 does, with a fixed LED byte of 1.
        out[11] = 1;
        break;
    }
    out[18] = ts.nRelative;
}

// Records come first, labels from byte 96, and in version 2 the two names at 160 and 168. The
// version 1 part is the same in both, so the names can simply be appended.
Bytes knobDisplay(const Names::Map& map, const AssignmentMap& page, bool version2)
{
    Bytes report(version2 ? s_nKnobDisplayV2Size : s_nKnobDisplayV1Size, 0);
    for (std::size_t k = 0; k < s_nKnobs; ++k)
    {
        writeKnobRecord(knobOf(&page, k), report.data() + k * s_nRecordSize);
        putLabel(knobOf(&page, k), report.data() + s_nKnobs * s_nRecordSize + k * s_nLabelSize);
    }
    if (version2)
    {
        putName(map.getMapName(), report.data() + s_nKnobDisplayV1Size);
        putName(page.getPageName(), report.data() + s_nKnobDisplayV1Size + s_nLabelSize);
    }
    return report;
}

Bytes buttons(const Names::Map& map, const AssignmentMap* page)
{
    Bytes report(s_nButtonsSize, 0);
    // The slot runs on from the page's buttons to the template's own, which puts the foot switch
    // at slots 10 and 11, bytes 120 and 132, matching s_nButtonsTipOffset and
    // s_nButtonsRingOffset. A null page blanks only the first eight slots.
    std::size_t slot = 0;
    for (unsigned i = 0; i < s_nKnobs; ++i, ++slot)
    {
        const Assignment* a =
            page != nullptr
                ? page->getAssignmentByID(makeControlId(ControlIdType::Switch, s_nFirstPageButton + i))
                : nullptr;
        writeButtonRecord(a, report.data() + slot * s_nRecordSize);
    }
    for (const char* name : {Names::BUTTON_BTNKEYSS1_ID, Names::BUTTON_BTNARPS1_ID, Names::FOOTSWITCH_TIP_ID,
                             Names::FOOTSWITCH_RING_ID})
        writeButtonRecord(map.getAssignmentByName(name), report.data() + (slot++) * s_nRecordSize);
    return report;
}

Bytes pedals(const Names::Map& map)
{
    Bytes report(s_nPedalsSize, 0);
    writePedalsAndTouchstrips(map, report.data());
    return report;
}

Bytes controllers(const Names::Map& map)
{
    Bytes report(s_nControllersSize, 0);
    writePedalsAndTouchstrips(map, report.data());
    writeButtonRecord(map.getAssignmentByName(Names::FOOTSWITCH_TIP_ID), report.data() + s_nTipOffset);
    writeButtonRecord(map.getAssignmentByName(Names::FOOTSWITCH_RING_ID), report.data() + s_nRingOffset);
    return report;
}

Bytes sustain(const Names::Map& map)
{
    Bytes report(s_nRecordSize, 0);
    writePedalRecord(map.getAssignmentByName(Names::PEDAL_SUSTAIN_ID), report.data());
    return report;
}

Bytes keyZones(const Names::Map& map)
{
    Bytes report(s_nKeyZoneSize, 0);
    const Names::KeyZoneMap& zones = map.getKeyZones();
    // Zones past the sixteenth are dropped, and the sixteenth then counts as the last used one.
    const std::size_t used = std::min(zones.size(), s_nZoneSlots);
    std::size_t slot = 0;
    for (auto it = zones.begin(); it != zones.end() && slot < used; ++it, ++slot)
    {
        std::uint8_t* out = report.data() + slot * s_nZoneRecordSize;
        // The last used zone ignores its own upper key, so no keys are left above it.
        out[0] = slot + 1 == used ? 127 : std::uint8_t(it->upperKey & 0x7F);
        // A negative transpose is sent in two's complement: -12 becomes 0xF4.
        out[1] = std::uint8_t(std::int8_t(it->transpose));
        out[2] = std::uint8_t(it->channel);
        // Velocity curve 2 gives 0x32 for a zone that is on and 0xB2 for one that is off.
        out[3] = std::uint8_t((it->off ? s_nZoneOff : 0) | s_nZoneFixedBits | (it->velocityCurve & 0x0F));
        out[4] = colourByte(it->colorIndex, false);
        out[5] = colourByte(it->colorIndex, true);
    }
    // With no zones at all this loop fills all sixteen slots.
    for (; slot < s_nZoneSlots; ++slot)
    {
        std::uint8_t* out = report.data() + slot * s_nZoneRecordSize;
        out[0] = 127;
        out[3] = s_nZoneOff;
    }
    return report;
}

Bytes velocityCurveZones(std::uint8_t curve)
{
    Bytes report(s_nKeyZoneSize, 0);
    // Only slot 0 is filled; the curve goes into byte 3 as given, without the fixed bits that
    // keyZones adds, and the other slots stay zero.
    report[0] = 127;
    report[3] = curve;
    return report;
}

Bytes knobPage(const AssignmentMap* page, std::uint8_t index)
{
    Bytes report(s_nKnobPageSize, 0);
    for (std::size_t k = 0; k < s_nKnobs; ++k)
    {
        writeKnobRecord(knobOf(page, k), report.data() + k * s_nRecordSize);
        putLabel(knobOf(page, k), report.data() + s_nKnobs * s_nRecordSize + k * s_nLabelSize);
    }
    report[s_nPageIndexByte] = index;
    return report;
}

// Compares the 12-byte records only, so a changed label alone sets no bit. The report must already
// be a full knob page, as the mask goes to byte 169. Changes to knobs 0 and 3 give 0x09.
void markChangedKnobs(Bytes& report, const Bytes& previous)
{
    std::uint8_t mask = 0;
    for (std::size_t k = 0; k < s_nKnobs; ++k)
    {
        const std::size_t offset = k * s_nRecordSize;
        // A previous report too short to hold this record counts as changed, so an empty one gives
        // 0xFF. The size test must come first, as it keeps the comparison inside the buffer.
        if (previous.size() < offset + s_nRecordSize ||
            !std::equal(report.begin() + offset, report.begin() + offset + s_nRecordSize,
                        previous.begin() + offset))
            mask = std::uint8_t(mask | (1u << k));
    }
    report[s_nPageMaskByte] = mask;
}

Bytes templateReport(const Names::Map& map)
{
    Bytes report(s_nTemplateSize, 0);
    const AssignmentMapCollBase* pages = map.getPages(0, 0);
    // Without a page collection both index and count stay 0; the name is written either way, at
    // byte 4.
    if (pages != nullptr)
    {
        report[0] = std::uint8_t(pages->getCurrentPageIndex() & 63);
        report[1] = std::uint8_t(pages->getPageCount() & 63);
    }
    putName(map.getMapName(), report.data() + 4);
    return report;
}

} // namespace VX::HWL2::SERVER::TrelkinReports
