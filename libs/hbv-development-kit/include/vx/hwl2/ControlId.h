#pragma once

#include <cstdint>

namespace VX::HWL2
{

/// The kind of hardware event a control id comes from; it sits in the top four bits of the id. This
/// numbering belongs to control ids only: the LED interface's `ControlType` counts differently.
enum class ControlIdType : std::uint32_t
{
    Switch = 1,      ///< buttons and other two-state controls
    Poti = 2,        ///< absolute knobs and faders (and endless knobs that report as potentiometers)
    Pedal = 3,       ///< pedals
    Encoder = 4,     ///< endless encoders
    PadHit = 5,      ///< pad hits (velocity)
    PadPressure = 6, ///< pad pressure
    Jogwheel = 7,    ///< jog wheels
    Touch = 8,       ///< touch sensors
};

/// Control ids are 32-bit unsigned: type in bits 28-31, the device's index of the control below. Type 8
/// sets the top bit, so ids are never compared as signed values.
using ControlId = std::uint32_t;

constexpr ControlId kControlIdTypeMask = 0xF0000000u;
constexpr ControlId kControlIdIndexMask = 0x0FFFFFFFu;
constexpr unsigned kControlIdTypeShift = 28;

/// A touch control with touch index i also owns the switch assignment of index i + 1000.
constexpr std::uint32_t kTouchSwitchTwinOffset = 1000;

/// Type field of the LED child assignments of a colour control; no hardware event produces it.
constexpr std::uint32_t kColorChildIdType = 15;

constexpr ControlId makeControlId(std::uint32_t type, std::uint32_t index)
{
    return (type << kControlIdTypeShift) | (index & kControlIdIndexMask);
}

constexpr ControlId makeControlId(ControlIdType type, std::uint32_t index)
{
    return makeControlId(static_cast<std::uint32_t>(type), index);
}

/// The type field (0..15) of an id.
constexpr std::uint32_t getControlIdType(ControlId id)
{
    return id >> kControlIdTypeShift;
}

constexpr std::uint32_t getControlIdIndex(ControlId id)
{
    return id & kControlIdIndexMask;
}

/// The switch twin of touch index i: `Switch` with index i + 1000.
constexpr ControlId makeTouchSwitchTwinId(std::uint32_t touchIndex)
{
    return makeControlId(ControlIdType::Switch, touchIndex + kTouchSwitchTwinOffset);
}

/// The id of LED child n of a colour control: 0xF0000000 + n.
constexpr ControlId makeColorChildId(std::uint32_t ledIndex)
{
    return makeControlId(kColorChildIdType, ledIndex);
}

} // namespace VX::HWL2
