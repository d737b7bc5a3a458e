/*
 * Gives the factory tables short constexpr names for control ids, MIDI types and flag sets, so
 * that a table row stays on one line and can be built at compile time.
 */
#pragma once

#include "vx/hwl2/maps/FactoryAssignment.h"

// Short forms in which the model files write their factory tables.
namespace VX::HWL2::Maps::TableSyntax
{

using K = eFactoryKind;

// The index counts within one control type: sw(3) and poti(3) are made with different types and so
// name different controls.
constexpr ControlId sw(std::uint32_t i)
{
    return makeControlId(ControlIdType::Switch, i);
}
constexpr ControlId poti(std::uint32_t i)
{
    return makeControlId(ControlIdType::Poti, i);
}
constexpr ControlId enc(std::uint32_t i)
{
    return makeControlId(ControlIdType::Encoder, i);
}
constexpr ControlId touch(std::uint32_t i)
{
    return makeControlId(ControlIdType::Touch, i);
}
constexpr auto kCC = IMidiAssignment::eControlChange;
constexpr auto kNote = IMidiAssignment::eNote;
constexpr std::uint32_t kFlagTouch = IAssignment::eFlagTouchNoLED;
constexpr std::uint32_t kFlagPush = IAssignment::eFlagNoOwnLED;
// Differs from kFlagPush by eFlagHasLED alone.
constexpr std::uint32_t kFlagPushLED = IAssignment::eFlagNoOwnLED | IAssignment::eFlagHasLED;
constexpr std::uint32_t kFlagFader = IAssignment::eFlagFader;
constexpr std::uint32_t kFlagStrip = IAssignment::eFlagLEDStrip | IAssignment::eFlagHasLED;
constexpr std::uint32_t kFlagMeter = IAssignment::eFlagValueLEDs;

} // namespace VX::HWL2::Maps::TableSyntax
