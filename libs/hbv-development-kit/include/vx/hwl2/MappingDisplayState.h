#pragma once

#include "vx/hwl2/DisplayDataDefs.h"

#include <cstdint>
#include <string>

namespace VX::HWL2
{

class Assignment;

/// What the mapping screen of a display model shows of one button or knob, and the MIDI monitor's texts.
namespace Mapping
{

enum eStateFlag : std::uint32_t
{
    eFlagEnabled = 0x001,
    eFlagBipolar = 0x002,   ///< bipolar display, "offset" relative mode or V-Pot ring mode 1
    eFlagPitchBend = 0x004, ///< sends pitch bend
    eFlagIncrement = 0x008, ///< a button or pad with the increment behaviour
    eFlagMcu14Bit = 0x010,  ///< Mackie Control button, channel or master fader, wheel
    eFlagMcuVPot = 0x020,   ///< Mackie Control V-Pot
    eFlagVertical = 0x040,  ///< vertical display direction
    eFlagRelative = 0x100,  ///< endless knob in a relative controller mode
};

struct ButtonState
{
    /// From an assignment, or the empty record ("EMPTY") for null.
    void mineFrom(const Assignment* assignment);
    /// Everything but the label: what a control event can change.
    void mineValuesFrom(const Assignment* assignment);

    Display::DataDefs::tText m_strLabel = {};
    std::uint32_t m_nFlags = 0;
    std::int32_t m_nValue = 0; ///< the last MIDI value
    float m_fLevel = 0.0f;     ///< 0..1
};

struct KnobState
{
    /// From an assignment, or the empty record ("EMPTY") for null. A pitch-bend knob keeps its centre.
    void mineFrom(const Assignment* assignment);
    /// Everything but the label: what a control event can change.
    void mineValuesFrom(const Assignment* assignment);
    /// The same in place; true when a value changed (what `sameValues` compares). The record is not
    /// copied for the comparison: its label alone takes 300 bytes.
    bool mineChangedValuesFrom(const Assignment* assignment);

    Display::DataDefs::tText m_strLabel = {};
    std::uint32_t m_nFlags = 0;
    std::int32_t m_nValue = 0;
    std::int32_t m_nCentre = 64;
    float m_fLevel = 0.0f;
};

/// True when two records show the same values (the label aside).
bool sameValues(const ButtonState& a, const ButtonState& b);
bool sameValues(const KnobState& a, const KnobState& b);

/// The four MIDI monitor texts of an assignment: channel, kind, number and value.
struct MonitorFields
{
    std::string m_strChannel;
    std::string m_strKind;
    std::string m_strNumber;
    std::string m_strValue;
};
MonitorFields getMonitorFields(const Assignment& assignment);

/// A control's display name with its trailing digits set apart ("Knob12" -> "Knob 12"); a name without
/// trailing digits gets a space at its end.
std::string spaceTrailingDigits(const std::string& name);

/// The MIDI monitor's title: "name ( label )" with the trailing digits of the name set apart.
std::string getMonitorTitle(const std::string& displayName, const Assignment& assignment);

} // namespace Mapping
} // namespace VX::HWL2
