/*
 * Reduces an assignment to what a screen needs: a label, flag bits, an integer value and a 0 to 1
 * level for buttons and knobs, and short text fields describing its last message. Taking the full
 * state copies the label and then the values; the values can also be taken alone, which leaves the
 * label as it was. Comparisons likewise look at values and flags only, so a changed label has to
 * be picked up by a full take. The MIDI type decides which number is read, how it is scaled and
 * which flags are set. Nothing is kept between calls except in the records themselves.
 */
#include "vx/hwl2/MappingDisplayState.h"

#include "vx/hwl2/Assignment.h"

#include <algorithm>
#include <cstdio>

namespace VX::HWL2::Mapping
{
namespace
{

using IA = IAssignment;
using IM = IMidiAssignment;

std::string labelOf(const Assignment& a)
{
    std::string label;
    a.getLabel(label);
    return label;
}

/// The label of a control's screen record; "EMPTY" for a control without assignment.
void mineLabelFrom(Display::DataDefs::tText& target, const Assignment* assignment)
{
    if (assignment == nullptr)
    {
        Display::DataDefs::copyText(target, "EMPTY");
        return;
    }
    Display::DataDefs::copyText(target, labelOf(*assignment));
}

// The clamp keeps the fraction within 0 to 1 even when the assignment reports a value outside that
// range.
float unitLevel(const Assignment& a)
{
    return std::clamp(a.getValue(), 0.0f, 1.0f);
}

// The format must consume exactly one int. Output longer than 31 characters is cut, not overrun.
std::string printInt(const char* format, int value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Kinds for which the button behaviour is consulted; for others the increment flag stays clear.
bool hasBehavior(IA::eType type)
{
    return type == IA::eButton || type == IA::eFootswitch || type == IA::ePadTrigger ||
           type == IA::ePadPressure;
}

/// Value of a V-Pot's LED ring from its ring position (low four bits) and mode (bits 4 and 5).
int vpotValue(int external, bool& bipolar)
{
    const int p = external & 15;
    const int mode = (external >> 4) & 3;
    bipolar = mode == 1;
    switch (mode)
    {
    case 1:
        // Positions 0 and 6 both give the centre, 64. Positions 1 to 5 give 0 to 52 in steps of
        // 13, and 7 to 11 give 75 to 127, so the two halves leave a gap around the centre.
        if (p == 0 || p == 6)
            return 64;
        return p <= 5 ? 13 * p - 13 : 13 * p - 16;
    case 3:
        if (p == 0 || p == 6)
            return 64;
        // Position 1 gives 27 and 4 gives 102; 5 reaches 127 and the cap holds the later ones
        // there.
        return std::min(25 * p + 2, 127);
    default:
        // Position 0 is dark at 0, while 1 already gives 40 and each further step adds 8.
        return p == 0 ? 0 : 8 * p + 32;
    }
}

} // namespace

void ButtonState::mineFrom(const Assignment* assignment)
{
    mineLabelFrom(m_strLabel, assignment);
    mineValuesFrom(assignment);
}

void ButtonState::mineValuesFrom(const Assignment* assignment)
{
    if (assignment == nullptr)
    {
        // Everything is reset, so a control that lost its assignment shows no stale value.
        m_nFlags = 0;
        m_nValue = 0;
        m_fLevel = 0.0f;
        return;
    }
    const Assignment& a = *assignment;
    m_nFlags = a.isEnabled() ? std::uint32_t(eFlagEnabled) : 0u;
    if (hasBehavior(a.getType()) && a.getButtonBehavior() == IButtonAssignment::eIncrement)
        m_nFlags |= eFlagIncrement;
    m_nValue = a.getMidiValue();
    m_fLevel = unitLevel(a);
}

// The level is compared exactly: any difference, however small, counts as a change.
bool sameValues(const ButtonState& a, const ButtonState& b)
{
    return a.m_nFlags == b.m_nFlags && a.m_nValue == b.m_nValue && a.m_fLevel == b.m_fLevel;
}

bool sameValues(const KnobState& a, const KnobState& b)
{
    return a.m_nFlags == b.m_nFlags && a.m_nValue == b.m_nValue && a.m_nCentre == b.m_nCentre &&
           a.m_fLevel == b.m_fLevel;
}

// Overwrites the record and returns true if that altered it. The old values are saved first
// because mining works in place; the label is neither refreshed nor compared.
bool KnobState::mineChangedValuesFrom(const Assignment* assignment)
{
    const std::uint32_t flags = m_nFlags;
    const std::int32_t value = m_nValue;
    const std::int32_t centre = m_nCentre;
    const float level = m_fLevel;
    mineValuesFrom(assignment);
    return !(m_nFlags == flags && m_nValue == value && m_nCentre == centre && m_fLevel == level);
}

void KnobState::mineFrom(const Assignment* assignment)
{
    mineLabelFrom(m_strLabel, assignment);
    mineValuesFrom(assignment);
}

void KnobState::mineValuesFrom(const Assignment* assignment)
{
    if (assignment == nullptr)
    {
        m_nFlags = 0;
        m_nValue = 0;
        m_nCentre = 0;
        m_fLevel = 0.0f;
        return;
    }
    const Assignment& a = *assignment;
    // Assigned, not or-ed: this drops the flags of the previous take, and the branches below only
    // add to it.
    m_nFlags = a.isEnabled() ? std::uint32_t(eFlagEnabled) : 0u;

    switch (a.getMidiType())
    {
    case IM::ePitchBend:
        m_nValue = std::clamp(a.getMidiValue(), 0, 16384);
        m_fLevel = unitLevel(a);
        m_nFlags |= eFlagPitchBend;
        return;
    case IM::eMackieVPot:
    {
        bool bipolar = false;
        m_nCentre = 64;
        m_nFlags |= eFlagMcuVPot;
        // The ring's state comes from the external value, not from the assignment's own MIDI
        // value.
        m_nValue = vpotValue(a.getExternalMidiValue(), bipolar);
        if (bipolar)
            m_nFlags |= eFlagBipolar;
        m_fLevel = float(m_nValue) / 127.0f;
        return;
    }
    case IM::eMackieButton:
    case IM::eMackieChannel:
    case IM::eMackieMaster:
    case IM::eMackieWheel:
        m_nValue = std::clamp(a.getExternalMidiValue(), 0, 16383);
        // 16383 gives 1.0, and the centre 8192 gives about 0.5.
        m_fLevel = float(m_nValue) / 16383.0f;
        m_nCentre = 8192;
        m_nFlags |= eFlagMcu14Bit;
        return;
    default:
        break;
    }

    m_nValue = std::clamp(a.getMidiValue(), 0, 127);
    m_fLevel = unitLevel(a);
    // Minimum and maximum may be given in reverse: 0 to 127 and 127 to 0 both give the centre 63.
    const int lo = std::min(a.getMin(), a.getMax());
    const int hi = std::max(a.getMin(), a.getMax());
    m_nCentre = lo + (hi - lo) / 2;

    const auto mode = a.getMidiControllerMode();
    const bool relative = mode == IM::eRelativeTwosComplement || mode == IM::eRelativeOffset;
    if (a.getType() == IA::eKnob && a.getKnobKind() == IKnobAssignment::eEndless && relative)
    {
        m_nFlags |= eFlagRelative;
        int rest = a.getInc();
        if (mode == IM::eRelativeOffset)
        {
            m_nFlags |= eFlagBipolar;
            rest = std::clamp(a.getInc() + 64, 0, 127);
        }
        // Replaces the level set above with an on/off one: 1 only while the last value equals the
        // increment. In offset mode that is shifted by 64, so an increment of 1 matches the value
        // 65.
        m_fLevel = m_nValue == rest ? 1.0f : 0.0f;
    }
    else if (a.getType() == IA::eKnob || a.getType() == IA::ePedal)
    {
        // Vertical display wins: the bipolar setting is then not looked at.
        if (a.getDisplayDirection() == IKnobAssignment::eVertical)
            m_nFlags |= eFlagVertical;
        else if (a.getBipolarDisplay() == IKnobAssignment::eBipolar)
            m_nFlags |= eFlagBipolar;
    }
}

MonitorFields getMonitorFields(const Assignment& a)
{
    MonitorFields f;
    const int last = a.getMidiValue();
    const int last7 = std::clamp(last, 0, 127);
    // Channels are stored from zero, so 0 prints as "CH. 1".
    const std::string channel = printInt("CH.%2d", int(a.getChannel()) + 1);
    switch (a.getMidiType())
    {
    case IM::eNote:
        f = {channel, "NOTE ON", printInt("%3d", a.getMidiID()), printInt("%3d", last7)};
        break;
    case IM::eControlChange:
        f = {channel, "CTRL CH", printInt("%3d", a.getMidiID()), printInt("%3d", last7)};
        break;
    case IM::ePolyPressure:
        f = {channel, "POLY AT", printInt("%3d", last7), ""};
        break;
    case IM::eProgramChange:
        f = {channel, "PROG CH", printInt("%3d", last7), ""};
        break;
    case IM::eChannelPressure:
        f = {channel, "CHAN AT", printInt("%3d", last7), ""};
        break;
    case IM::eSongPosition:
        f = {channel, "SONGPOS", printInt("%3d", last7), ""};
        break;
    case IM::ePitchBend:
        // Splits the 14-bit value into its high and low seven bits: 8192 prints as 64 and 0.
        f = {channel, "PITCHB", printInt("%2d", (last >> 7) & 127), printInt("%2d", last & 127)};
        break;
    case IM::eStart:
        f = {"", "PLAY", "", ""};
        break;
    case IM::eContinue:
        f = {"", "CONT", "", ""};
        break;
    case IM::eStop:
        f = {"", "STOP", "", ""};
        break;
    case IM::eMackieButton:
        f = {"MCU", "BUTTON", last != 0 ? "DN" : "UP", ""};
        break;
    case IM::eMackieVPot:
        // Values from 65 up are left turns with 64 taken off: 3 prints as "R 3", 67 as "L 3".
        f = {"MCU", "VPOT", last < 65 ? printInt("R%2d", last) : printInt("L%2d", last - 64), ""};
        break;
    case IM::eMackieChannel:
        // Percentage of full scale, rounded down: 8192 gives 50, and only 16383 reaches 100.
        f = {"MCU", "CHANNEL", printInt("%3d", int(long(a.getExternalMidiValue()) * 100 / 16383)), ""};
        break;
    case IM::eMackieMaster:
        f = {"MCU", "MASTER ", printInt("%3d", int(long(a.getExternalMidiValue()) * 100 / 16383)), ""};
        break;
    case IM::eMackieWheel:
        f = {"MCU", "WHEEL", last != 0 ? "L" : "R", ""};
        break;
    default:
        f = {channel, "GENERIC", printInt("%3d", a.getMidiID()), printInt("%3d", last7)};
        break;
    }
    return f;
}

// "Knob12" becomes "Knob 12". A name that is empty or all digits comes back unchanged, as there is
// no word to separate.
std::string spaceTrailingDigits(const std::string& name)
{
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
        --end;
    if (end == 0)
        return name;
    return name.substr(0, end) + " " + name.substr(end);
}

// "Knob12" with the label "Cutoff" gives "Knob 12 ( Cutoff )".
std::string getMonitorTitle(const std::string& displayName, const Assignment& assignment)
{
    return spaceTrailingDigits(displayName) + " ( " + labelOf(assignment) + " )";
}

} // namespace VX::HWL2::Mapping
