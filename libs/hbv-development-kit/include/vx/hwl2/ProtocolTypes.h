#pragma once

#include "vx/gp/FourCC.h"

#include <cstdint>

namespace VX::HWL2
{

/// Version byte at the top of every message type word that these programs build.
constexpr std::uint32_t s_nProtocolVersion = 2;

/// The 24-bit code of a message: two or three ASCII characters, the first in bits 16..23, the
/// third in bits 0..7 (0 for a two-character code).
template <std::size_t N>
constexpr std::uint32_t makeMessageCode(const char (&code)[N])
{
    static_assert(N == 3 || N == 4, "message codes have two or three characters");
    std::uint32_t value =
        (std::uint32_t(std::uint8_t(code[0])) << 16) | (std::uint32_t(std::uint8_t(code[1])) << 8);
    if constexpr (N == 4)
    {
        value |= std::uint32_t(std::uint8_t(code[2]));
    }
    return value;
}

/// The type word of a message: protocol version in the top byte, the code below.
constexpr std::uint32_t makeMessageTypeWord(std::uint32_t code)
{
    return (s_nProtocolVersion << 24) | (code & 0x00FFFFFFu);
}

using VX::GP::makeFourCC;

/// Result words of replies: 'true' means success, 0 means no; the connection error words are
/// further values of the same kind.
using eResult = std::uint32_t;
constexpr eResult s_nResultTrue = makeFourCC("true");
constexpr eResult s_nResultFalse = 0;

/// MIDI port types of a device: the service's virtual port ("internal") and the device's own MIDI
/// jacks ("external").
enum eMidiPortType : std::uint32_t
{
    eMidiPortTypeInternal = 1,
    eMidiPortTypeExternal = 2,
};

/// Roles in which a client connects to a device; the service uses further kinds for its own
/// built-in clients.
enum eClientRole : std::uint32_t
{
    eClientRolePrimary = makeFourCC("prmy"),
    eClientRoleMidi = makeFourCC("Midi"),
    eClientRoleSleep = makeFourCC("Slep"),
    eClientRoleSecondary = makeFourCC("scnd"),
    eClientRoleServiceMapping = makeFourCC("SMap"),
    eClientRoleInstance = makeFourCC("Inst"),
};

/// Why a client asks for the device focus.
enum eControllerRequestType : std::uint32_t
{
    eControllerRequestStartup = makeFourCC("strt"),
    eControllerRequestInstance = makeFourCC("inst"),
    eControllerRequestUser = makeFourCC("user"),
};

/// Device modes as carried in 'DgM', 'DsM', 'Dgs' and 'Dss'.
enum eDeviceMode : std::uint32_t
{
    eDeviceModeApplication = makeFourCC("APP "),
    eDeviceModeMidi = makeFourCC("MIDI"),
    eDeviceModeInstance = makeFourCC("Inst"),
};

/// Application code of the maker's own applications in connect requests.
constexpr std::uint32_t s_nApplicationCode = makeFourCC("VxMM");

/// Product id of a subscription to every product family.
constexpr std::uint32_t s_nAllProducts = 0xFFFF;

/// Property ids and words that travel inside payloads.
namespace PropertyId
{
constexpr std::uint32_t s_nClientCount = makeFourCC("#Cln");
constexpr std::uint32_t s_nFocusClient = makeFourCC("@Cln");
constexpr std::uint32_t s_nLEDOffLevel = makeFourCC("LED0");
constexpr std::uint32_t s_nLEDOnLevel = makeFourCC("LED1");
constexpr std::uint32_t s_nTransportProcessing = makeFourCC("MTpt");
constexpr std::uint32_t s_nKnobTouchSensitivity = makeFourCC("KnTS");
constexpr std::uint32_t s_nInstanceList = makeFourCC("INST");
constexpr std::uint32_t s_nInstanceListUpdated = makeFourCC("Updt");
constexpr std::uint32_t s_nDisplayBacklight = makeFourCC("DisB");
constexpr std::uint32_t s_nDisplayInverted = makeFourCC("DisI");
constexpr std::uint32_t s_nDisplayContrast = makeFourCC("DisC");
constexpr std::uint32_t s_nDisplayContrastRed = makeFourCC("DCR0");
constexpr std::uint32_t s_nDisplayContrastGreen = makeFourCC("DCG0");
constexpr std::uint32_t s_nDisplayContrastBlue = makeFourCC("DCB0");
constexpr std::uint32_t s_nReloadMapping = makeFourCC("MMap");
} // namespace PropertyId

/// Trace codes that switch on the event-timing trace of a controller.
constexpr std::uint32_t s_nTraceCodeAll = makeFourCC("All ");
constexpr std::uint32_t s_nTraceCodeIPC = makeFourCC("ipc ");

} // namespace VX::HWL2
