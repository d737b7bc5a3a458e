#pragma once

#include "vx/hwl2/ProtocolTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace VX::HWL2
{

/// The 24-bit codes of every message of the protocol. Record constructors add the version byte.
enum eMessageType : std::uint32_t
{
    // Requests to the service's main port.
    eMsgGetServiceVersion = makeMessageCode("SgV"),
    eMsgDeviceConnect = makeMessageCode("DC"),
    eMsgDeviceConnectInstance = makeMessageCode("DI"),
    eMsgDeviceSubscribe = makeMessageCode("Du"),
    eMsgGetDeviceClassEnabled = makeMessageCode("Dg$"),
    eMsgTraceClients = makeMessageCode("##"),

    // Requests on a client's request port answered by the client manager.
    eMsgConnectionEstablished = makeMessageCode("@C"),
    eMsgPing = makeMessageCode("@@"),
    eMsgPingAnswer = makeMessageCode("@#"),
    eMsgPingAllClients = makeMessageCode("#@"),
    eMsgDisconnect = makeMessageCode("D-"),
    eMsgDisconnectWithReply = makeMessageCode("Dd"),
    eMsgGetClientId = makeMessageCode("IgI"),
    eMsgGetClientKind = makeMessageCode("IgT"),
    eMsgSetInstanceName = makeMessageCode("IsN"),
    eMsgSetClientKind = makeMessageCode("IsT"),
    eMsgSubscribeMidi = makeMessageCode("Mu"),
    eMsgInstanceListUpdates = makeMessageCode("cu"),
    eMsgGetClientIdAt = makeMessageCode("cgI"),
    eMsgGetClientName = makeMessageCode("cgN"),
    eMsgGetClientKindOf = makeMessageCode("cgT"),

    // Requests answered by the device's service controller.
    eMsgRequestController = makeMessageCode("CC"),
    eMsgReleaseController = makeMessageCode("C-"),
    eMsgGetDeviceId = makeMessageCode("Cg#"),
    eMsgSetDeviceId = makeMessageCode("Cs#"),
    eMsgGetFirmwareVersion = makeMessageCode("CgF"),
    eMsgGetDeviceRevision = makeMessageCode("CgR"),
    eMsgGetSerialNumber = makeMessageCode("CgS"),
    eMsgGetDriverVersion = makeMessageCode("DgD"),
    eMsgGetDeviceConnected = makeMessageCode("DgC"),
    eMsgGetDeviceMode = makeMessageCode("DgM"),
    eMsgSetDeviceMode = makeMessageCode("DsM"),
    eMsgGetStartupMode = makeMessageCode("Dgs"),
    eMsgSetStartupMode = makeMessageCode("Dss"),
    eMsgGetMidiTransport = makeMessageCode("Igt"),
    eMsgSetMidiTransport = makeMessageCode("Ist"),
    eMsgGetUIntProperty = makeMessageCode("Vgu"),
    eMsgGetFloatProperty = makeMessageCode("Vgf"),
    eMsgSetUIntProperty = makeMessageCode("Vsu"),
    eMsgSetFloatProperty = makeMessageCode("Vsf"),
    eMsgLEDUpdate = makeMessageCode("lu"),
    eMsgLEDUpdateIncremental = makeMessageCode("lU"),
    eMsgGetDisplayBacklight = makeMessageCode("dgB"),
    eMsgGetDisplayContrast = makeMessageCode("dgC"),
    eMsgGetDisplayInverted = makeMessageCode("dgI"),
    eMsgSetDisplayBacklight = makeMessageCode("dsB"),
    eMsgSetDisplayContrast = makeMessageCode("dsC"),
    eMsgSetDisplayInverted = makeMessageCode("dsI"),
    eMsgDisplayDraw = makeMessageCode("dsD"),
    eMsgGetKnobTouchSensitivity = makeMessageCode("egS"),
    eMsgSetKnobTouchSensitivity = makeMessageCode("esS"),
    eMsgQueryPotiValues = makeMessageCode("eq0"),
    eMsgSetPotiCalibration = makeMessageCode("osO"),
    eMsgMidi = makeMessageCode("MS"),
    eMsgDebugGetTraceCode = makeMessageCode("#g?"),
    eMsgDebugGetThreshold = makeMessageCode("#gI"),
    eMsgDebugSetTraceCode = makeMessageCode("#s?"),
    eMsgDebugSetThreshold = makeMessageCode("#sI"),

    // Model-specific requests.
    eMsgWriteUserData = makeMessageCode("Ds@"),
    eMsgGetMidiLockForApp = makeMessageCode("DgL"),
    eMsgSetMidiLockForApp = makeMessageCode("DsL"),
    eMsgGetJogwheelCalibration = makeMessageCode("jgO"),
    eMsgSetJogwheelCalibration = makeMessageCode("jsO"),
    eMsgSetPedalCalibrationStep = makeMessageCode("psO"),
    eMsgSetPedalConfiguration = makeMessageCode("psC"),
    eMsgSetTouchStripConfiguration = makeMessageCode("tsC"),
    eMsgSetKeybedVelocityCurve = makeMessageCode("ksV"),
    eMsgReloadMapping = makeMessageCode("MY"),
    eMsgSendMidiModeSettings = makeMessageCode("MsD"),
    eMsgSetLEDDisplayValue = makeMessageCode("dsV"),
    eMsgPedalStopCalibration = makeMessageCode("pX"),
    eMsgPedalRecalibrate = makeMessageCode("pr"),
    eMsgGetPedalAsSwitch = makeMessageCode("pgS"),
    eMsgGetPedalSampleTip = makeMessageCode("pgt"),
    eMsgSetPedalAsSwitch = makeMessageCode("psS"),
    eMsgSetPedalSampleTip = makeMessageCode("pst"),

    // Requests on a subscription's request port.
    eMsgQueryConnectedDevices = makeMessageCode("DqC"),

    // Messages from the service to a client's notification port.
    eMsgDeviceState = makeMessageCode("DN"),
    eMsgFocusState = makeMessageCode("CN"),
    eMsgUIntPropertyChanged = makeMessageCode("VNf"),
    eMsgFloatPropertyChanged = makeMessageCode("VNu"),
    eMsgSwitchesChanged = makeMessageCode("sN"),
    eMsgEncodersChanged = makeMessageCode("wN"),
    eMsgPotisChanged = makeMessageCode("eN"),
    eMsgPedalsChanged = makeMessageCode("pN"),
    eMsgPadsChanged = makeMessageCode("PN"),
    eMsgJogwheelsChanged = makeMessageCode("jN"),
    eMsgTouchControlsChanged = makeMessageCode("tN"),
    eMsgDeviceArrived = makeMessageCode("DN+"),
    eMsgDeviceRemoved = makeMessageCode("DN-"),
};

/// One entry of the message catalogue: the code, the smallest payload that holds every field a
/// handler reads, and the reply the requester reserves (offset and size; 0 / 0 for one-way messages).
struct MessageInfo
{
    eMessageType code;
    std::uint32_t minPayloadSize;
    std::uint32_t replyOffset;
    std::uint32_t replySize;
};

/// The whole catalogue, one entry per code.
const MessageInfo* getMessageCatalogue(std::size_t& count);

/// The entry of a code (the low 24 bits of `typeOrCode` are used), or null for an unknown code.
const MessageInfo* findMessageInfo(std::uint32_t typeOrCode);

/// The code of a type word as text for trace lines: its characters ("SgV"), or "0x" and six hex
/// digits when a character is not printable.
std::string getMessageName(std::uint32_t typeOrCode);

} // namespace VX::HWL2
