/*
 * Defines the constants shared by the keyboard server: trace group names, property codes, byte
 * positions in the user data block and the tables of the transport section. The server looks up
 * switches and notes in the transport table by position, so the order of its entries carries
 * meaning as well as their values.
 */
#pragma once

// What the keyboard server's sources share: trace groups, property codes and the places of the keyboard's
// settings in its user data block.
#include "../server/ControllerTrace.h"
#include "Trace.h"
#include "vx/hubvane/SonavexTrelkinRecords.h"
#include "vx/hwl2/ProtocolTypes.h"

#include <cstddef>
#include <cstdint>

namespace VX::HWL2::SERVER::TrelkinServerDetail
{

using HBV1::DETAIL::isTraced;
using HBV1::DETAIL::trace;
using ::VX::HWL2::SonavexTrelkin::UserData;

constexpr char s_szName[] = "Sonavex Trelkin";
constexpr char s_szPortName[] = "Sonavex Trelkin DAW";
constexpr char s_szUserDataGroup[] = "HWL.Server.UserData.SonavexTrelkin";
constexpr char s_szUserDataAlwaysGroup[] = "+HWL.Server.UserData.SonavexTrelkin";
constexpr char s_szLEDGroup[] = "-HWL.Server.LEDs.SonavexTrelkin";
constexpr char s_szPageGroup[] = "-HWL.Server.Event.Page";
constexpr char s_szKeyGroup[] = "-HWL.Server.Event.Key";

// These codes name the properties in notifications and queries. The mapping client defines "CPag",
// "RKey" and "Keys" once more in its own source, so the two must stay equal.
constexpr std::uint32_t s_nPropPage = makeFourCC("CPag");
constexpr std::uint32_t s_nPropKnobSensitivity = makeFourCC("ETSn");
constexpr std::uint32_t s_nPropTouchstripSensitivity = makeFourCC("TSSn");
constexpr std::uint32_t s_nPropFootswitchPlugged = makeFourCC("FS01");
constexpr std::uint32_t s_nPropFootswitch2 = makeFourCC("FS02");
constexpr std::uint32_t s_nPropFootswitchPolarity = makeFourCC("FS0P");
constexpr std::uint32_t s_nPropFootswitchContinuous = makeFourCC("FS0C");
constexpr std::uint32_t s_nPropKeys = makeFourCC("Keys");
constexpr std::uint32_t s_nPropPedalPlugged = makeFourCC("Pdl1");
constexpr std::uint32_t s_nPropPedal2 = makeFourCC("Pdl2");
constexpr std::uint32_t s_nPropPedalPolarity = makeFourCC("PdlP");
constexpr std::uint32_t s_nPropPedalVersion = makeFourCC("PdlV");
constexpr std::uint32_t s_nPropRootKey = makeFourCC("RKey");
constexpr std::uint32_t s_nPropWriteUserData = makeFourCC("FUsr");

constexpr std::uint8_t s_nFootswitchDetectBit = 0x08;
constexpr std::uint8_t s_nPedalDetectBit = 0x10;
constexpr std::uint8_t s_nMidiModeByte = 0xD9;
constexpr std::uint8_t s_nStoreModeCommand = 0x30;
// Indexed by the mode of a calibration request: mode 0 sends 0x11, mode 3 sends 0x16, and a higher
// mode is out of range.
constexpr std::uint8_t s_arrPedalCommands[] = {0x11, 0x13, 0x15, 0x16};

/// Sensitivities run from 1 to 10; unset reads as 5.
constexpr std::uint8_t s_nDefaultSensitivity = 5;
constexpr std::uint8_t s_nMaxSensitivity = 10;

/// User data block bytes.
constexpr std::size_t s_nIDByte = 4;
constexpr std::size_t s_nOnByte = 5;
constexpr std::size_t s_nOffByte = 6;
constexpr std::size_t s_nFixedByte = 7;
constexpr std::size_t s_nTouchstripByte = 9;
constexpr std::size_t s_nKnobByte = 10;
constexpr std::size_t s_nPedalByte = 11;
constexpr std::size_t s_nFootswitchByte = 12;
constexpr std::size_t s_nFactoryRevisionByte = 16;

constexpr std::uint32_t s_nToggleSwitchA = 5;
constexpr std::uint32_t s_nToggleSwitchB = 16;
constexpr std::size_t s_nMaxTransportEntries = 128;

/// The Mackie Control transport section: a switch sends its note on the DAW port, and the host's note
/// feedback lights LED 3 + bit.
struct tTransportSwitch
{
    std::uint32_t nSwitch;
    std::uint8_t nNote;
};

// An entry's place is its bit in the server's 8-bit transport state and its offset from LED 3:
// switch 19 with note 86 is bit 0 and LED 3, switch 8 with note 93 is bit 5 and LED 8. Moving an
// entry moves its light, and more than eight entries would not fit.
constexpr tTransportSwitch s_arrTransport[] = {
    {19, 86}, {22, 91}, {23, 92}, {10, 94}, {9, 95}, {8, 93},
};
constexpr std::uint32_t s_nFirstTransportLED = 3;
// Events of these switches go to the transport client only and make no note.
constexpr std::uint32_t s_arrTransportClientSwitches[] = {11, 12, 13, 15};
constexpr unsigned s_arrTransportLEDs[] = {16, 18, 19, 20};

} // namespace VX::HWL2::SERVER::TrelkinServerDetail
