/*
 * Holds one table that describes the known messages by code, with the smallest payload and the
 * reply area of each, and looks entries up by a linear scan. The table is constant, so lookups
 * share no mutable state and need no set-up call. A message is identified by the low 24 bits of
 * its type, which also serve as up to three printable characters when a name is wanted for it.
 * isRecordConsistent relies on the lookup for its minimum sizes.
 */
#include "vx/hwl2/MessageTypes.h"

#include <cstdio>
#include <iterator>

namespace VX::HWL2
{

namespace
{

// Smallest payload that holds what a handler reads, and the reply the requester reserves. Codes that
// several ports share ('##', 'SgV', '@@', 'MS') carry their smallest size. Variable records list the
// size of their fixed part; their counts are checked by isRecordConsistent.
constexpr MessageInfo s_arrCatalogue[] = {
    // Main port.
    {eMsgGetServiceVersion, 4, 16, 4},
    {eMsgDeviceConnect, 20, 24, 1032},
    {eMsgDeviceConnectInstance, 20, 24, 1032},
    {eMsgDeviceSubscribe, 20, 24, 1032},
    {eMsgGetDeviceClassEnabled, 8, 20, 4},
    {eMsgTraceClients, 4, 0, 0},
    // Client manager.
    {eMsgConnectionEstablished, 16, 16, 4},
    {eMsgPing, 12, 0, 0},
    {eMsgPingAnswer, 12, 0, 0},
    {eMsgPingAllClients, 4, 0, 0},
    {eMsgDisconnect, 4, 0, 0},
    {eMsgDisconnectWithReply, 4, 16, 4},
    {eMsgGetClientId, 4, 16, 4},
    {eMsgGetClientKind, 4, 16, 4},
    {eMsgSetInstanceName, 16, 0, 0},
    {eMsgSetClientKind, 8, 0, 0},
    {eMsgSubscribeMidi, 8, 0, 0},
    {eMsgInstanceListUpdates, 8, 0, 0},
    {eMsgGetClientIdAt, 8, 20, 4},
    {eMsgGetClientName, 8, 24, 1028},
    {eMsgGetClientKindOf, 8, 20, 4},
    // Service controller.
    {eMsgRequestController, 8, 0, 0},
    {eMsgReleaseController, 4, 0, 0},
    {eMsgGetDeviceId, 4, 16, 4},
    {eMsgSetDeviceId, 8, 0, 0},
    {eMsgGetFirmwareVersion, 4, 16, 4},
    {eMsgGetDeviceRevision, 4, 16, 4},
    {eMsgGetSerialNumber, 4, 24, 516},
    {eMsgGetDriverVersion, 4, 24, 516},
    {eMsgGetDeviceConnected, 4, 16, 4},
    {eMsgGetDeviceMode, 4, 20, 4},
    {eMsgSetDeviceMode, 12, 0, 0},
    {eMsgGetStartupMode, 8, 20, 4},
    {eMsgSetStartupMode, 12, 0, 0},
    {eMsgGetMidiTransport, 4, 16, 4},
    {eMsgSetMidiTransport, 8, 0, 0},
    {eMsgGetUIntProperty, 8, 20, 4},
    {eMsgGetFloatProperty, 8, 20, 4},
    {eMsgSetUIntProperty, 12, 0, 0},
    {eMsgSetFloatProperty, 12, 0, 0},
    {eMsgLEDUpdate, 8, 0, 0},
    {eMsgLEDUpdateIncremental, 8, 0, 0},
    {eMsgGetDisplayBacklight, 8, 20, 4},
    {eMsgGetDisplayContrast, 8, 20, 4},
    {eMsgGetDisplayInverted, 8, 20, 4},
    {eMsgSetDisplayBacklight, 12, 0, 0},
    {eMsgSetDisplayContrast, 12, 0, 0},
    {eMsgSetDisplayInverted, 12, 0, 0},
    {eMsgDisplayDraw, 20, 16, 4},
    {eMsgGetKnobTouchSensitivity, 4, 20, 4},
    {eMsgSetKnobTouchSensitivity, 12, 0, 0},
    {eMsgQueryPotiValues, 8, 0, 0},
    {eMsgSetPotiCalibration, 12, 0, 0},
    {eMsgMidi, 24, 0, 0},
    {eMsgDebugGetTraceCode, 4, 20, 4},
    {eMsgDebugGetThreshold, 4, 20, 4},
    {eMsgDebugSetTraceCode, 12, 0, 0},
    {eMsgDebugSetThreshold, 12, 0, 0},
    // Model-specific requests.
    {eMsgWriteUserData, 8, 0, 0},
    {eMsgGetMidiLockForApp, 4, 20, 4},
    {eMsgSetMidiLockForApp, 12, 0, 0},
    {eMsgGetJogwheelCalibration, 8, 20, 4},
    {eMsgSetJogwheelCalibration, 12, 0, 0},
    {eMsgSetPedalCalibrationStep, 12, 0, 0},
    {eMsgSetPedalConfiguration, 40, 0, 0},
    {eMsgSetTouchStripConfiguration, 56, 0, 0},
    {eMsgSetKeybedVelocityCurve, 8, 0, 0},
    {eMsgReloadMapping, 8, 20, 4},
    {eMsgSendMidiModeSettings, 4, 16, 4},
    {eMsgSetLEDDisplayValue, 12, 0, 0},
    {eMsgPedalStopCalibration, 8, 0, 0},
    {eMsgPedalRecalibrate, 8, 0, 0},
    {eMsgGetPedalAsSwitch, 8, 20, 4},
    {eMsgGetPedalSampleTip, 8, 20, 4},
    {eMsgSetPedalAsSwitch, 12, 0, 0},
    {eMsgSetPedalSampleTip, 12, 0, 0},
    // Subscription port.
    {eMsgQueryConnectedDevices, 4, 0, 0},
    // Notifications.
    {eMsgDeviceState, 8, 0, 0},
    {eMsgFocusState, 8, 0, 0},
    {eMsgUIntPropertyChanged, 12, 0, 0},
    {eMsgFloatPropertyChanged, 12, 0, 0},
    {eMsgSwitchesChanged, 16, 0, 0},
    {eMsgEncodersChanged, 16, 0, 0},
    {eMsgPotisChanged, 16, 0, 0},
    {eMsgPedalsChanged, 16, 0, 0},
    {eMsgPadsChanged, 16, 0, 0},
    {eMsgJogwheelsChanged, 16, 0, 0},
    {eMsgTouchControlsChanged, 16, 0, 0},
    {eMsgDeviceArrived, 16, 0, 0},
    {eMsgDeviceRemoved, 16, 0, 0},
};

} // namespace

// The table has static storage, so the returned pointer stays valid for the whole run and must not
// be freed. count is pure output: its old value is overwritten.
const MessageInfo* getMessageCatalogue(std::size_t& count)
{
    count = std::size(s_arrCatalogue);
    return s_arrCatalogue;
}

// Accepts a full type or a bare code and returns a pointer into the static table. Null means the
// code is not catalogued, which callers must handle; isRecordConsistent, for one, does not treat
// it as an error. If a code were listed twice, the first entry would win.
const MessageInfo* findMessageInfo(std::uint32_t typeOrCode)
{
    // The top byte is not part of the code. Table entries are compared unmasked, so an entry with
    // a bit set above bit 23 would never be found.
    const std::uint32_t code = typeOrCode & 0x00FFFFFFu;
    for (const MessageInfo& info : s_arrCatalogue)
    {
        if (info.code == code)
        {
            return &info;
        }
    }
    return nullptr;
}

// Builds the name from the code's three bytes, highest first: 0x536756 gives "SgV". If a byte is
// not printable, the whole code is returned as hex, so the result is never empty.
std::string getMessageName(std::uint32_t typeOrCode)
{
    const char chars[3] = {char(typeOrCode >> 16), char(typeOrCode >> 8), char(typeOrCode)};
    std::string name;
    for (int i = 0; i < 3; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(chars[i]);
        // A zero is accepted only in the last place, where it marks a two-character code: 0x4D5300
        // gives "MS", but 0x005300 falls through to the hex form.
        if (i == 2 && c == 0)
        {
            break;
        }
        // Characters gathered so far are dropped here, so a name is never half text and half hex.
        // The text is eight characters and a terminator, which fits the buffer.
        if (c < 0x20 || c > 0x7E)
        {
            char hex[16];
            std::snprintf(hex, sizeof(hex), "0x%06X", unsigned(typeOrCode & 0x00FFFFFFu));
            return hex;
        }
        name += char(c);
    }
    return name;
}

} // namespace VX::HWL2
