#pragma once

#include "vx/hwl2/AssignmentEnums.h"
#include "vx/hwl2/ControlId.h"

#include <cstdint>
#include <string>

namespace VX::HWL2
{
class AssignmentMap;
}

namespace VX::HWL2::Maps
{

/// The assignment kinds of the factory tables and the kind settings each one implies.
enum class eFactoryKind : std::uint8_t
{
    KnobAbsolute,  ///< knob with the absolute flag (potentiometer, fader, meter)
    KnobEndless,   ///< knob without it (endless knob, touch strip)
    WheelRelative, ///< wheel in plain mode sending relative values ("comp")
    WheelAbsolute, ///< wheel in plain mode sending absolute values
    Button,        ///< button with behaviour gate
    ButtonToggle,  ///< button with behaviour toggle
    ButtonDefault, ///< button with the thread's default behaviour at the moment it is built
};

/// The model's colour LEDs of a switch: `led` receives the LED of colour channel `component` (0..2).
using RGBLookup = bool (*)(std::uint32_t button, std::uint32_t component, std::uint32_t& led);

/// How the colour children of a pad are added.
enum class eRGBPolicy : std::uint8_t
{
    ZeroForMissing, ///< always added; a channel the table lacks gets LED 0
    AllOrNone,      ///< added only when every channel is found
};

/// One factory assignment as a page builds it.
struct tFactoryAssignment
{
    std::string strName;
    eFactoryKind eKind = eFactoryKind::Button;
    ControlId nControlId = 0;
    IMidiAssignment::eMidiRemoteType eMidi = IMidiAssignment::eControlChange;
    unsigned nNumber = 0; ///< kept in 8 bits; events limit it to 127
    unsigned char nChannel = 0;
    unsigned nSection = 0;
    bool bEnabled = true;
    std::uint32_t nFlags = 0; ///< `IAssignment::eControlFlag` bits
    bool bRGB = false;        ///< a pad with hue, saturation and brightness children
};

/// A row of a deck table: one control with its basic and shift numbers.
struct tFactoryRow
{
    const char* szName;
    eFactoryKind eKind;
    ControlId nId;
    IMidiAssignment::eMidiRemoteType eMidi;
    unsigned char nBasic;
    unsigned char nShift;
    bool bEnabled;
    std::uint32_t nFlags;
    bool bRGB;
};

/// The assignment of a row on a page of the channel and section, with the shift or basic number.
tFactoryAssignment makeFactoryAssignment(const tFactoryRow& row, bool shift, unsigned char channel,
                                         unsigned section);

/// Creates the assignment, adds it to `page` and, for a pad, its colour children (on colour 2, off colour
/// 1, HSB) with the LEDs `rgb` gives for the switch index.
void addFactoryAssignment(AssignmentMap& page, const tFactoryAssignment& row, RGBLookup rgb,
                          eRGBPolicy policy);

} // namespace VX::HWL2::Maps
