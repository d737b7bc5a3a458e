// The requests a service controller answers for its clients, and the gate that decides who drives the
// LEDs and sends MIDI.
#include "vx/hubvane/ControllerBase.h"

#include "ControllerTrace.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hubvane/ClientManager.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageStrings.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/hwl2/server/Poti.h"

#include <algorithm>
#include <type_traits>

namespace VX::HWL2::SERVER
{

using DETAIL::answerWord;
using DETAIL::s_szTransportGroup;
using HBV1::DETAIL::trace;

namespace
{

/// The class letter of a request code: the first of its characters.
char classOf(std::uint32_t code)
{
    // Takes bits 16 to 23, so a code of 0x00504142 belongs to class 'P' (0x50).
    return char((code >> 16) & 0xFF);
}

void answerFloat(Message& message, std::uint32_t offset, float value)
{
    // The value has to be written and also marked as the reply, which here is the four bytes at
    // `offset`.
    message.writeF32(offset, value);
    message.setReply(offset, 4);
}

/// An ASCII string result at +24.
void answerText(Message& message, const std::string& text)
{
    const std::uint32_t units =
        StringField::writeASCII(message, StringField::s_nLengthOffset, text, StringField::s_nMaxUnits);
    // The reply starts at the length word, so its four bytes are added to the count that
    // writeASCII returns.
    message.setReply(StringField::s_nLengthOffset, units + 4);
}

/// A property notification {id, value} as 'VNf' (unsigned) or 'VNu' (float).
template <class tValue>
void makeNotification(Message& message, std::uint32_t id, tValue value)
{
    message.writeU32(16, id);
    if constexpr (std::is_same_v<tValue, float>)
        message.writeF32(20, value);
    else
        message.writeU32(20, value);
}

} // namespace

// Codes with a handler of their own are tried first, then the class letter picks a handler, and
// the rest goes through the focus gate. A message without a type is refused at once.
bool ControllerBase::onClientRequest(std::uint64_t key, Message& message)
{
    if (!message.hasType())
        return false;
    bool bHandled = false;
    // `bHandled` keeps two kinds of false apart: a known request that failed ends here, an unknown
    // code goes on to the class letters.
    const bool bResult = onExactRequest(key, message, bHandled);
    if (bHandled)
        return bResult;

    const std::uint32_t code = message.getCode();
    switch (classOf(code))
    {
    // These classes do not pass the gate. Where the focus matters, the branch or its handler
    // compares the key itself, as drawing and the poti query do.
    case '#':
        return onDebugMessage(message);
    case 'D':
        return onDeviceSpecificMessage(key, message);
    case 'P':
        return onPadMessage(key, message);
    case 'e':
    case 'o':
        return onPotiMessage(key, message);
    case 'j':
        return onJogwheelMessage(key, message);
    case 'p':
        return onPedalMessage(key, message);
    case 'd':
        if (code == eMsgDisplayDraw && key != m_nFocusKey.load())
        {
            // The sender learns that it does not own the display.
            MsgDisplayDraw(message).setResult(false);
            return true;
        }
        return onDisplayMessage(key, message);
    default:
        return onGatedRequest(key, message);
    }
}

bool ControllerBase::onExactRequest(std::uint64_t key, Message& message, bool& handled)
{
    // Set in advance and withdrawn only in the default branch, so each case may simply return and
    // its result is final.
    handled = true;
    switch (message.getCode())
    {
    case eMsgReleaseController:
        return onControllerRelease(key, message);
    case eMsgRequestController:
        return onControllerAcquire(key, message);
    case eMsgGetDeviceId:
    {
        std::uint8_t id = 0;
        if (!getDeviceID(id))
            return false;
        answerWord(message, 16, id);
        return true;
    }
    case eMsgSetDeviceId:
    {
        std::uint8_t id = 0;
        if (!getDeviceID(id))
            return false;
        // Only the low byte counts, so 0x105 asks for id 5. The device is written to only when the
        // id differs from the present one.
        const auto wanted = std::uint8_t(message.readU32(16) & 0xFF);
        if (wanted != id)
            setDeviceID(wanted);
        return true;
    }
    case eMsgGetFirmwareVersion:
    {
        std::uint32_t version = 0;
        // An unknown version is answered as 0, unlike the device id, whose request fails without
        // an answer.
        if (!getFirmwareVersion(version))
            version = 0;
        answerWord(message, 16, version);
        return true;
    }
    case eMsgGetDeviceRevision:
    {
        std::uint32_t revision = 0;
        getDeviceRevision(revision);
        answerWord(message, 16, revision);
        return true;
    }
    case eMsgGetSerialNumber:
    case eMsgGetDriverVersion:
    {
        std::string text;
        if (message.getCode() == eMsgGetSerialNumber)
            getSerialNumber(text);
        else
            getDriverVersion(text);
        answerText(message, text);
        return true;
    }
    case eMsgGetDeviceConnected:
        answerWord(message, 16, isConnected() ? s_nResultTrue : 0);
        return true;
    case eMsgGetDeviceMode:
        answerWord(message, 20, m_eDeviceMode.load());
        return true;
    case eMsgGetStartupMode:
        answerWord(message, 20, m_eStartupMode.load());
        return true;
    case eMsgSetDeviceMode:
    case eMsgSetStartupMode:
    {
        const std::uint32_t mode = message.readU32(20);
        // Clients can choose only application or MIDI mode. Other values, eModeInstance among
        // them, are ignored, yet the request counts as handled.
        if (mode != eModeApplication && mode != eModeMidi)
            return true;
        if (message.getCode() == eMsgSetDeviceMode)
            setDeviceMode(mode);
        else
            setStartupMode(eMode(mode));
        return true;
    }
    case eMsgGetMidiTransport:
        answerWord(message, 16, getMIDITransportEnabled() ? s_nResultTrue : 0);
        return true;
    case eMsgSetMidiTransport:
        return onTransportRequest(key, message);
    // Goes straight to the device-specific handler and so does not depend on who holds the focus.
    case eMsgReloadMapping:
        return onDeviceSpecificMessage(key, message);
    case eMsgGetUIntProperty:
    {
        std::uint32_t value = 0;
        // An unknown property fails the request and no answer is written.
        if (!getUIntProperty(message.readU32(16), value))
            return false;
        answerWord(message, 20, value);
        return true;
    }
    case eMsgGetFloatProperty:
    {
        float value = 0.0f;
        if (!getFloatProperty(message.readU32(16), value))
            return false;
        answerFloat(message, 20, value);
        return true;
    }
    case eMsgSetUIntProperty:
    {
        const std::uint32_t id = message.readU32(16);
        // A rejected value returns before the echo, so other clients hear only of settings that
        // were accepted.
        if (!setUIntProperty(id, message.readU32(20)))
            return false;
        // A focus move by property announces itself through 'CN'.
        if (id != PropertyId::s_nFocusClient)
            echoProperty(key, id, false);
        return true;
    }
    case eMsgSetFloatProperty:
    {
        const std::uint32_t id = message.readU32(16);
        if (!setFloatProperty(id, message.readF32(20)))
            return false;
        echoProperty(key, id, true);
        return true;
    }
    default:
        handled = false;
        return false;
    }
}

// Reads the property back instead of repeating the requested value, so the notification carries
// what the controller actually holds. If it cannot be read, nothing is published.
void ControllerBase::echoProperty(std::uint64_t key, std::uint32_t id, bool isFloat)
{
    if (isFloat)
    {
        float value = 0.0f;
        if (!getFloatProperty(id, value))
            return;
        SimpleMessage<32> echo(eMsgFloatPropertyChanged, 12);
        makeNotification(echo, id, value);
        publishToAll(echo, key);
        return;
    }
    std::uint32_t value = 0;
    if (!getUIntProperty(id, value))
        return;
    SimpleMessage<32> echo(eMsgUIntPropertyChanged, 12);
    makeNotification(echo, id, value);
    publishToAll(echo, key);
}

bool ControllerBase::onTransportRequest(std::uint64_t key, Message& message)
{
    const bool bEnabled = message.readU32(16) == s_nResultTrue;
    trace(s_szTransportGroup, GP::format("setTransportEnabled(%d)", bEnabled ? 1 : 0));
    // Done before the sender is entered: switching on without a transport client may adopt some
    // other one, which the sender then replaces.
    setMIDITransportEnabled(bEnabled);
    if (key != m_nTransportKey.load())
    {
        ClientProperties properties;
        ClientManager* manager = m_pClientManager.load();
        // A sender whose properties the manager cannot supply is not entered. Key and properties
        // are stored under one lock so that they belong together.
        if (manager != nullptr && manager->getControllerClientProperties(this, key, properties))
        {
            std::lock_guard<std::recursive_mutex> lock(m_mtxTransport);
            m_nTransportKey.store(key);
            m_aTransportProperties = properties;
        }
    }
    trace(s_szTransportGroup, GP::format("TransportClient set to 0x%016X", key));
    return true;
}

// Suppose A has the focus, B is the transport client and transport processing is needed: A gets
// everything but the transport LEDs, B gets only those, and a third client is denied. When it is
// not needed, A gets everything and B nothing. A mapping client with the focus keeps the transport
// LEDs, as does a client that holds both roles.
ControllerBase::eGate ControllerBase::evaluateGate(std::uint64_t key) const
{
    const std::uint64_t focus = m_nFocusKey.load();
    const std::uint64_t transport = m_nTransportKey.load();
    const bool bNeeded = needsTransportProcessing();
    // Without the test for 0, a request with key 0 would pass as the holder whenever the focus is
    // free.
    if (key != 0 && key == focus)
    {
        if (transport != 0 && bNeeded && transport != focus &&
            m_nFocusType.load() != eClientRoleServiceMapping)
            return eGateNoTransport;
        return eGateAll;
    }
    if (key != 0 && key == transport && bNeeded)
        return eGateTransportOnly;
    return eGateDenied;
}

bool ControllerBase::onGatedRequest(std::uint64_t key, Message& message)
{
    const eGate gate = evaluateGate(key);
    // A denied request counts as handled; the sender gets no answer and nothing reaches the
    // device.
    if (gate == eGateDenied)
        return true;
    switch (message.getCode())
    {
    case eMsgMidi:
        // The gate value is not passed on, so a client admitted for transport only can send MIDI
        // as well. The two LED cases are the ones that use it to filter.
        onMidiMessage(key, message);
        return true;
    case eMsgLEDUpdateIncremental:
        setLEDLevelsByIndex(message, gate);
        return true;
    case eMsgLEDUpdate:
        setLEDLevelsInBulk(key, message, gate);
        return true;
    default:
        return onDeviceSpecificMessage(key, message);
    }
}

// Each entry takes four bytes from offset 20 on: the LED index in the first two and the level in
// the last.
void ControllerBase::setLEDLevelsByIndex(const Message& message, eGate gate)
{
    constexpr std::size_t kEntries = 20;
    // Limits the stated count to the entries really present: a payload ending at 32 holds (32 -
    // 20) / 4 = 3, so a count of 10 becomes 3. The comparison keeps the unsigned subtraction from
    // wrapping for short messages.
    const std::size_t available =
        message.getPayloadEnd() > kEntries ? (message.getPayloadEnd() - kEntries) / 4 : 0;
    const std::size_t count = std::min<std::size_t>(message.readU32(16), available);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::size_t offset = kEntries + 4 * i;
        const unsigned led = message.readU16(offset);
        const bool bTransport = isTransportLED(led);
        // Each side's entries for the other side's LEDs are passed over, and those LEDs keep their
        // level.
        if ((gate == eGateTransportOnly && !bTransport) || (gate == eGateNoTransport && bTransport))
            continue;
        setLEDLevel(led, message.readU8(offset + 3));
    }
    // Called once after all levels are set, even if each entry was skipped.
    updateLEDs(true);
}

void ControllerBase::setLEDLevelsInBulk(std::uint64_t key, const Message& message, eGate gate)
{
    constexpr std::size_t kLevels = 20;
    const std::size_t available = message.getPayloadEnd() > kLevels ? message.getPayloadEnd() - kLevels : 0;
    // The smallest of the stated count, the device's LED count and the bytes present wins: 100
    // stated, 40 LEDs and 30 bytes set the first 30 LEDs and leave the others alone.
    const std::size_t count =
        std::min<std::size_t>({std::size_t(message.readU32(16)), std::size_t(m_aConfig.numLEDs), available});
    if (gate == eGateTransportOnly)
        trace(s_szTransportGroup, GP::format("updateLEDs from TransportClient 0x%016X", key));
    for (std::size_t led = 0; led < count; ++led)
    {
        const bool bTransport = isTransportLED(unsigned(led));
        // A skipped LED still uses up its byte, because the position in the message is the LED
        // index.
        if ((gate == eGateTransportOnly && !bTransport) || (gate == eGateNoTransport && bTransport))
            continue;
        setLEDLevel(std::uint32_t(led), message.readU8(kLevels + led));
    }
    updateLEDs(true);
}

// A device without a display interface fails all of these requests.
bool ControllerBase::onDisplayMessage(std::uint64_t key, Message& message)
{
    Interfaces::LCDDisplay* display = getLCDDisplayInterface();
    if (display == nullptr)
        return false;
    const std::uint32_t index = message.readU32(16);
    switch (message.getCode())
    {
    case eMsgGetDisplayBacklight:
        answerWord(message, 20, display->getDisplayBacklight(index));
        return true;
    case eMsgGetDisplayContrast:
        answerFloat(message, 20, display->getDisplayContrast(index));
        return true;
    case eMsgGetDisplayInverted:
        answerWord(message, 20, display->getDisplayInverted(index) ? s_nResultTrue : 0);
        return true;
    case eMsgSetDisplayBacklight:
    {
        display->setDisplayBacklight(index, message.readU32(20));
        SimpleMessage<32> echo(eMsgUIntPropertyChanged, 12);
        // The value is read back from the display, so clients see the level it kept and not the
        // one requested.
        makeNotification(echo, PropertyId::s_nDisplayBacklight, display->getDisplayBacklight(index));
        publishToAll(echo, key);
        return true;
    }
    case eMsgSetDisplayInverted:
    {
        const bool bInverted = message.readU32(20) == s_nResultTrue;
        display->setDisplayInverted(index, bInverted);
        // The index is added to the property id, so one beyond the last display would name a
        // different property; such a request gets no echo.
        if (index < display->getDisplayCount())
        {
            SimpleMessage<32> echo(eMsgUIntPropertyChanged, 12);
            makeNotification(echo, PropertyId::s_nDisplayInverted + index, std::uint32_t(bInverted ? 1 : 0));
            publishToAll(echo, key);
        }
        return true;
    }
    case eMsgSetDisplayContrast:
    {
        // The word is a display index below 64, else (display + 1) * 64 + colour channel.
        display->setDisplayContrast(index, message.readF32(20));
        // Index 1 means display 1 as a whole. Index 130 gives 130 / 64 - 1 = 1 and 130 % 64 = 2,
        // the blue channel of display 1; index 64 is the red channel of display 0.
        const std::uint32_t displayIndex = index < 64 ? index : index / 64 - 1;
        std::uint32_t id = 0;
        if (index < 64)
            id = PropertyId::s_nDisplayContrast + displayIndex;
        else if (index % 64 == 0)
            id = PropertyId::s_nDisplayContrastRed + displayIndex;
        else if (index % 64 == 1)
            id = PropertyId::s_nDisplayContrastGreen + displayIndex;
        else if (index % 64 == 2)
            id = PropertyId::s_nDisplayContrastBlue + displayIndex;
        // The id stays 0 for a channel above 2, such as index 67. The contrast call has been made
        // by then, but there is no property to announce.
        if (id != 0 && displayIndex < display->getDisplayCount())
        {
            SimpleMessage<32> echo(eMsgFloatPropertyChanged, 12);
            makeNotification(echo, id, display->getDisplayContrast(index));
            publishToAll(echo, key);
        }
        return true;
    }
    default:
        return false;
    }
}

bool ControllerBase::onPotiMessage(std::uint64_t key, Message& message)
{
    switch (message.getCode())
    {
    case eMsgGetKnobTouchSensitivity:
    {
        float value = 0.0f;
        // A controller without this property still answers, with 0.
        if (!getFloatProperty(PropertyId::s_nKnobTouchSensitivity, value))
            value = 0.0f;
        answerFloat(message, 20, value);
        return true;
    }
    case eMsgSetKnobTouchSensitivity:
        setFloatProperty(PropertyId::s_nKnobTouchSensitivity, message.readF32(20));
        return true;
    case eMsgQueryPotiValues:
        // Other clients get no values, though their query counts as handled.
        if (key != 0 && key == m_nFocusKey.load())
            queryPotis(key, message);
        return true;
    case eMsgSetPotiCalibration:
    {
        const std::uint32_t index = message.readU32(16);
        const auto mode = Poti::eCalibrationMode(message.readU32(20));
        // An index that matches no poti addresses all of them.
        if (Poti* poti = getPoti(index))
            poti->calibrate(mode);
        else
        {
            for (const auto& each : m_vecPotis)
                each->calibrate(mode);
        }
        // Gets the index as it was sent, so the hook has to expect one that names no single poti.
        if (mode == Poti::eCalibrationNone)
            onPotiCalibrationEnded(index);
        return true;
    }
    default:
        return false;
    }
}

void ControllerBase::queryPotis(std::uint64_t key, const Message& message)
{
    ControlEventsRecord<MsgPotisChanged> record(Timestamp::now());
    const std::uint32_t wanted = message.readU32(16);
    // With 5 potis, a wanted index of 2 covers just that one, while 9 is out of range and covers
    // all five.
    const bool bOne = wanted < m_vecPotis.size();
    const std::size_t first = bOne ? wanted : 0;
    const std::size_t end = bOne ? wanted + 1 : m_vecPotis.size();
    for (std::size_t i = first; i < end; ++i)
    {
        Poti& poti = *m_vecPotis[i];
        if (!poti.hasValue())
        {
            // Reported as soon as it has a value.
            poti.setQueryPending();
            continue;
        }
        // The reported id is the position plus m_nPotiIdOffset: position 3 with an offset of 10 is
        // reported as 13.
        record.addEntry({std::uint32_t(std::int64_t(i) + m_nPotiIdOffset), poti.getLastOutput()});
    }
    // Sent even when no poti had a value yet, so the client gets an empty record in reply.
    publishToClient(key, record);
}

// The false goes back through onClientRequest as the result of the whole request.
bool ControllerBase::onPadMessage(std::uint64_t, Message&)
{
    return false;
}

bool ControllerBase::onPedalMessage(std::uint64_t, Message&)
{
    return false;
}

bool ControllerBase::onJogwheelMessage(std::uint64_t, Message&)
{
    return false;
}

// Reached by codes of class 'D', by the mapping reload, and by gated codes that onGatedRequest has
// no case for.
bool ControllerBase::onDeviceSpecificMessage(std::uint64_t, Message&)
{
    return false;
}

} // namespace VX::HWL2::SERVER
