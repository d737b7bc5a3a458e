// The keyboard server: input, LEDs, the transport section, the device mode and the requests of its clients.
#include "vx/hubvane/SonavexTrelkin.h"

#include "ChangedLEDReports.h"
#include "MultiUnit.h"
#include "SonavexTrelkinDetail.h"
#include "SonavexTrelkinReports.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hubvane/HIDDisplayImplementation.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/SonavexTrelkinMappingClient.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/hwl2/MsgMidi.h"
#include "vx/hwl2/SonavexTrelkinDisplayDrawContext.h"
#include "vx/hwl2/server/MIDIDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VX::HWL2::SERVER
{

namespace TrelkinServerDetail
{
namespace
{

// Returns the switch's place in s_arrTransport, which is also its bit in m_nTransportBits, or -1
// for a switch outside the table. Switch 10 is the fourth entry and gives 3.
int transportBitOfSwitch(std::uint32_t index)
{
    for (std::size_t i = 0; i < std::size(s_arrTransport); ++i)
    {
        if (s_arrTransport[i].nSwitch == index)
            return int(i);
    }
    return -1;
}

int transportBitOfNote(std::uint8_t note)
{
    for (std::size_t i = 0; i < std::size(s_arrTransport); ++i)
    {
        if (s_arrTransport[i].nNote == note)
            return int(i);
    }
    return -1;
}

std::uint32_t keysOfProduct(std::uint16_t productId)
{
    switch (productId)
    {
    case 0x1340:
        return 25;
    case 0x1360:
        return 61;
    case 0x1410:
        return 88;
    default:
        return 49;
    }
}

/// The display, with the keyboard's empty picture at hand.
class KeyboardDisplay : public HIDDisplayImplementation
{
public:
    explicit KeyboardDisplay(HIDController& controller) : HIDDisplayImplementation(72, 3, 9, 1, controller) {}

    void showEmptyPicture()
    {
        const ::VX::HWL2::SonavexTrelkin::DisplayDrawContext context;
        if (Display::GenericHID* driver = getDriver(0))
            context.flushToDisplay(*driver);
    }
};

} // namespace
} // namespace TrelkinServerDetail

namespace TSD = TrelkinServerDetail;

const ControllerUIConfig SonavexTrelkin::s_aConfig{289, 37, 1, 8, 0, 1, 0, 0};

SonavexTrelkin::SonavexTrelkin()
    : tBase(TSD::s_szName, s_aConfig),
      m_pDisplay(std::make_unique<TSD::KeyboardDisplay>(*this)), m_aModeToggle{TSD::s_nToggleSwitchA,
                                                                               TSD::s_nToggleSwitchB}
{
    setSingleInputReport(s_nInputReportId, s_nInputReportSize);
    setMaxLEDLevel(127);
    storeLEDLevels(100, 20);
    m_pDisplay->setDisplayBacklight(0, 100);
    // The callbacks only collect: processMidiData() parses a block of bytes, works through both
    // vectors and empties them before it returns.
    m_aHostParser.setCallbacks([this](const MIDI::Event& event) { m_vecHostEvents.push_back(event); },
                               [this](const MIDI::SysEx& sysex) { m_vecHostSysEx.push_back(sysex); });
    setVirtualMidiPort(std::make_unique<MIDIDevice>(MultiUnit::portName(TSD::s_szPortName, 0), false));
}

SonavexTrelkin::~SonavexTrelkin() = default;

bool SonavexTrelkin::sendReport(std::uint8_t id, const std::vector<std::uint8_t>& bytes)
{
    const HIDReport::tPtr report = HIDReport::createOwned(std::uint32_t(bytes.size()), id);
    if (!report)
        return false;
    std::memcpy(report->getPayload(), bytes.data(), bytes.size());
    return sendHIDOutputReport(*report);
}

// Sends the LED levels through a cache of those last sent. True means the keyboard is connected,
// even when there was nothing to send. m_mtxLEDs guards the cache and the last brightness levels;
// configureDeviceMode() takes it as well to invalidate the cache.
bool SonavexTrelkin::updateLEDs(bool force)
{
    if (!isConnected())
        return false;
    std::lock_guard<std::mutex> lock(m_mtxLEDs);
    // Both flags are cleared before any level is read, so a change that arrives during the work
    // sets its flag again and is picked up by the next update.
    const bool stored = m_bLEDsChanged.exchange(false);
    const bool transport = m_bTransportLEDsChanged.exchange(false);
    const std::uint32_t on = getLEDOnLevel();
    const std::uint32_t off = getLEDOffLevel();
    const bool levels = on != m_nLastOnLevel || off != m_nLastOffLevel;
    m_nLastOnLevel = on;
    m_nLastOffLevel = off;
    if (!force && !stored && !transport && !levels)
        return true;
    const LEDBrightness brightness(on, off, getMaxLEDLevel());
    const std::uint8_t full = brightness.output(LEDBrightness::s_nFullLevel);
    const std::uint8_t dark = brightness.output(0x80);
    const std::uint32_t count = std::min<std::uint32_t>(s_nButtonLEDs + 3 * getNumberOfKeys(), getLEDCount());
    const std::uint8_t bits = m_nTransportBits.load();
    std::vector<std::uint8_t> bytes(count, 0);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // For i below 3 the unsigned subtraction wraps round to a huge value, which the next test
        // rejects. LEDs 3 to 8 take their state from the host's note feedback and ignore the
        // stored levels.
        const std::uint32_t bit = i - TSD::s_nFirstTransportLED;
        if (i >= TSD::s_nFirstTransportLED && bit < std::size(TSD::s_arrTransport))
            bytes[i] = (bits >> bit) & 1 ? full : dark;
        else
            bytes[i] = brightness.output(m_aLEDLevels.get(i));
    }
    ChangedLEDReports::send(*this, m_vecLEDReportCache, TSD::s_szLEDGroup, s_nButtonLEDReportId, bytes, 0,
                            s_nButtonLEDs);
    ChangedLEDReports::send(*this, m_vecLEDReportCache, TSD::s_szLEDGroup, s_nKeyLEDReportId, bytes,
                            s_nButtonLEDs, count - s_nButtonLEDs);
    return true;
}

Interfaces::LCDDisplay* SonavexTrelkin::getLCDDisplayInterface()
{
    return m_pDisplay.get();
}

bool SonavexTrelkin::getDeviceID(std::uint8_t& id) const
{
    id = m_nDeviceID.load();
    return true;
}

void SonavexTrelkin::setDeviceID(std::uint8_t id)
{
    if (MultiUnit::changeDeviceID(*this, m_nDeviceID, id))
        writeDeviceData();
}

bool SonavexTrelkin::getDeviceRevision(std::uint32_t& revision) const
{
    revision = m_nDeviceRevision.load();
    return true;
}

// Puts back the state of a keyboard about which nothing is known, after the base class has dropped
// its own. The on brightness survives, the off brightness returns to the 20 of the constructor,
// and the user data is replaced under its own mutex. The flag set at the end makes the next
// updateLEDs() send the cleared transport LEDs.
void SonavexTrelkin::forgetValues()
{
    HIDController::forgetValues();
    m_nDeviceID.store(0);
    m_nDeviceRevision.store(0);
    m_nDetectFlags.store(0);
    storeLEDLevels(getLEDOnLevel(), 20);
    m_nTransportBits.store(0);
    m_nLEDOnByte.store(127);
    m_nLEDOffByte.store(0);
    m_nKnobSensitivity.store(s_nUnset);
    m_nTouchstripSensitivity.store(s_nUnset);
    m_nPedalSettings.store(0);
    m_nFootswitchSettings.store(0);
    m_nKnobPage.store(0);
    m_aModeToggle.forget();
    {
        std::lock_guard<std::mutex> lock(m_mtxDeviceData);
        m_aUserData = TSD::UserData();
    }
    m_bTransportLEDsChanged.store(true);
}

void SonavexTrelkin::suspend()
{
    // The client's record of what the keyboard holds is dropped here, so that
    // configureDeviceMode() in resume() sends the configuration and mode again and does not stop
    // at an unchanged mode.
    HIDController::suspend();
    if (m_pMappingClient != nullptr)
        m_pMappingClient->forgetSentState();
}

void SonavexTrelkin::resume()
{
    configureDeviceMode(getDeviceMode());
    HIDController::resume();
}

void SonavexTrelkin::turnAllDisplaysOff()
{
    m_bTransportLEDsChanged.store(false);
    for (std::uint32_t led = 0; led < getLEDCount(); ++led)
        setLEDLevelByte(led, 0);
    updateLEDs(true);
    if (isConnected())
        static_cast<TSD::KeyboardDisplay&>(*m_pDisplay).showEmptyPicture();
}

void SonavexTrelkin::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    // Without a client manager a built-in client is dropped: no pointer to it may be kept.
    if (getClientManager() != nullptr)
    {
        // Ownership goes to the registration; m_pMappingClient is only a view, taken before the
        // move empties the unique_ptr. It stays null without a client manager, so it must be
        // tested before use.
        auto client = std::make_unique<MappingClient>(*this);
        m_pMappingClient = client.get();
        registerInternalClientFor(self, std::move(client), eCommunicationDirect);
    }
    // The keyboard always starts in MIDI mode.
    chooseNewFocusClient(eModeMidi, false);
}

void SonavexTrelkin::postConnect()
{
    // The key count comes first, as later work depends on it: updateLEDs() sizes the key LED
    // report by it and processRootKey() picks its check.
    m_nNumberOfKeys.store(TSD::keysOfProduct(getHIDDeviceInfo().nProductId));
    followUnitDeviceID(m_nDeviceID.load(), m_pMappingClient, TSD::s_szPortName, false);
    m_pDisplay->initializeDisplays();
    // The mapping client learns of the device before it configures it, so that the first configuration
    // already fits the keyboard's firmware.
    if (m_pMappingClient != nullptr)
        m_pMappingClient->takeConnectedDevice();
    configureDeviceMode(getDeviceMode());
    HIDController::postConnect();
}

// With a mapping client, the client decides what to send: its configuration before the switch to
// MIDI mode, and nothing if the keyboard already is in that mode. Without one, only the two bytes
// of the mode report go out, and modes other than MIDI and application send nothing.
void SonavexTrelkin::configureDeviceMode(eMode mode)
{
    if (m_pMappingClient != nullptr)
        m_pMappingClient->setKeyboardMode(mode);
    else if (mode == eModeApplication || mode == eModeMidi)
        sendReport(TrelkinReports::s_nModeReport,
                   {mode == eModeMidi ? TSD::s_nMidiModeByte : std::uint8_t(0), 0});
    // The keyboard shows its LEDs anew in the other mode: the next update sends every one.
    std::lock_guard<std::mutex> lock(m_mtxLEDs);
    std::fill(m_vecLEDReportCache.begin(), m_vecLEDReportCache.end(), std::uint8_t(0xFF));
}

void SonavexTrelkin::onDeviceModeWillChange(eMode newMode)
{
    // The keyboard is told before the mode changes and once more afterwards; the mapping client
    // drops the second call when the mode is the same.
    if (isConnected())
        configureDeviceMode(newMode);
}

void SonavexTrelkin::onDeviceModeChanged()
{
    if (isConnected())
        configureDeviceMode(getDeviceMode());
    updateLEDs(true);
}

// Sorts the switch events of one record by receiver. Transport switches become notes on the DAW
// port, the switches of s_arrTransportClientSwitches go to the transport client, and the press
// that completes the mode toggle pair is consumed here. What is left in the record goes to the
// base class. An inconsistent record is dropped whole.
void SonavexTrelkin::onSwitchEvents(MsgSwitchesChanged& record)
{
    if (!record.isConsistent())
        return;
    std::vector<MIDI::Event> midi;
    ControlEventsRecord<MsgSwitchesChanged> transport(record.getTimestamp());
    const bool hasTransportClient = getTransportClientKey() != 0;
    std::uint32_t i = 0;
    // i moves on only when an entry stays: removeEntry() brings the next entry to the same place,
    // and stepping on would skip it.
    while (i < record.getEntryCount())
    {
        const SwitchEvent event = record.getEntry(i);
        const bool pressed = event.m_nState != 0;
        if (m_aModeToggle.update(event.m_nIndex, pressed))
        {
            // The pair is switches 5 and 16. Only the press that completes it is taken out; the
            // first press and the releases stay in the record and reach the base class.
            if (pressed && m_aModeToggle.isComplete())
            {
                record.removeEntry(i);
                toggleMode();
                continue;
            }
        }
        else if (const int bit = TSD::transportBitOfSwitch(event.m_nIndex); bit >= 0)
        {
            // Status 0x90 is Note On for channel 1, and velocity 0 stands for the release:
            // pressing switch 22 sends 0x90, 91, 127, letting it go sends 0x90, 91, 0.
            midi.push_back(
                MIDI::Event{0x90, TSD::s_arrTransport[bit].nNote, std::uint8_t(pressed ? 127 : 0), 0});
            record.removeEntry(i);
            continue;
        }
        else if (std::find(std::begin(TSD::s_arrTransportClientSwitches),
                           std::end(TSD::s_arrTransportClientSwitches),
                           event.m_nIndex) != std::end(TSD::s_arrTransportClientSwitches))
        {
            // Without a transport client, or with 128 entries already collected, the event is
            // dropped: it is removed from the record either way and does not reach the base class.
            if (hasTransportClient && transport.getEntryCount() < TSD::s_nMaxTransportEntries)
            {
                TSD::trace(DETAIL::s_szTransportGroup,
                           GP::format("transportSwitch(%d, %d)", int(event.m_nIndex), int(event.m_nState)));
                transport.addEntry(event);
            }
            record.removeEntry(i);
            continue;
        }
        ++i;
    }
    if (!midi.empty())
        sendMIDIEvents(midi, eMidiPortTypeInternal, 0);
    if (transport.getEntryCount() > 0)
        publishToClient(getTransportClientKey(), transport);
    if (record.getEntryCount() > 0)
        HIDController::onSwitchEvents(record);
}

bool SonavexTrelkin::onClientRequest(std::uint64_t key, Message& message)
{
    if (message.hasType() &&
        (message.getCode() == eMsgReloadMapping || message.getCode() == eMsgSendMidiModeSettings))
        return onDeviceSpecificMessage(key, message);
    return tBase::onClientRequest(key, message);
}

bool SonavexTrelkin::isTransportLED(unsigned index) const
{
    return std::find(std::begin(TSD::s_arrTransportLEDs), std::end(TSD::s_arrTransportLEDs), index) !=
           std::end(TSD::s_arrTransportLEDs);
}

void SonavexTrelkin::processInputReport(const HIDReport& report, const Timestamp& t)
{
    const std::uint8_t* data = report.getPayload();
    // The length is tested before any offset is used. Byte 4 holds the plug detection bits and
    // byte 36 the root key, which is signed: 0xFD reads as -3. The page report needs only its one
    // byte.
    if (report.getReportId() == s_nInputReportId && report.getLength() >= s_nInputReportSize)
    {
        processButtons(data, t);
        processDetectFlags(data[4]);
        processEncoders(data + 5, t);
        processERPs(data + 6, t);
        processRootKey(std::int8_t(data[36]));
    }
    else if (report.getReportId() == s_nPageReportId && report.getLength() >= 1)
    {
        processKnobPage(data[0]);
    }
}

void SonavexTrelkin::publishProperty(std::uint32_t id, std::uint32_t value)
{
    SimpleMessage<32> notification(eMsgUIntPropertyChanged, 12);
    notification.writeU32(16, id);
    notification.writeU32(20, value);
    publishToAll(notification);
}

void SonavexTrelkin::processDetectFlags(std::uint8_t flags)
{
    const std::uint8_t previous = m_nDetectFlags.exchange(flags);
    // The exclusive or leaves only the bits that differ from the last report, so a property is
    // published on a change and not with every report. From 0x08 to 0x18 only the pedal's bit 0x10
    // remains, and its property goes out as 1.
    const std::uint8_t changed = previous ^ flags;
    if (changed & TSD::s_nFootswitchDetectBit)
    {
        const std::uint32_t plugged = (flags & TSD::s_nFootswitchDetectBit) != 0 ? 1 : 0;
        TSD::trace(DETAIL::s_szDigitalEventGroup,
                   GP::format("Footswitch detect changed to %d", int(plugged)));
        publishProperty(TSD::s_nPropFootswitchPlugged, plugged);
    }
    if (changed & TSD::s_nPedalDetectBit)
    {
        const std::uint32_t plugged = (flags & TSD::s_nPedalDetectBit) != 0 ? 1 : 0;
        TSD::trace(DETAIL::s_szDigitalEventGroup, GP::format("Pedal detect changed to %d", int(plugged)));
        publishProperty(TSD::s_nPropPedalPlugged, plugged);
    }
}

void SonavexTrelkin::processRootKey(std::int32_t key)
{
    // Keyboards with fewer than 88 keys accept only whole octaves: 36 passes, 37 does not. With 88
    // keys each value from -3 up is accepted. A rejected key leaves the stored one as it was.
    if (key < -3 || (getNumberOfKeys() < 88 && key % 12 != 0))
    {
        TSD::trace(TSD::s_szKeyGroup, GP::format("Invalid root key %d", int(key)));
        return;
    }
    if (m_nRootKey.exchange(key) == key)
        return;
    TSD::trace(TSD::s_szKeyGroup, GP::format("Root key changed to %d", int(key)));
    // A negative key travels as its 32-bit two's complement, -3 as 0xFFFFFFFD.
    publishProperty(TSD::s_nPropRootKey, std::uint32_t(key));
}

void SonavexTrelkin::processKnobPage(std::uint8_t page)
{
    if (m_nKnobPage.exchange(page) == page)
        return;
    TSD::trace(TSD::s_szPageGroup, GP::format("ERP page changed to %d", int(page)));
    publishProperty(TSD::s_nPropPage, page);
}

void SonavexTrelkin::processMidiData(eMidiPortType portType, std::uint8_t portIndex, const std::uint8_t* data,
                                     unsigned length, const Timestamp& t)
{
    // One parser for the DAW port, the only port of the host's MIDI.
    if (portType != eMidiPortTypeExternal || portIndex != 0)
        return;
    m_aHostParser.parseData(data, length, true);
    bool changed = false;
    for (const MIDI::Event& event : m_vecHostEvents)
    {
        const int bit = TSD::transportBitOfNote(event.data1);
        // 0x80 to 0x9F covers Note Off and Note On on all channels; other messages and notes
        // outside the table light nothing but are still forwarded below.
        if (event.status < 0x80 || event.status > 0x9F || bit < 0)
            continue;
        TSD::trace(DETAIL::s_szTransportGroup,
                   GP::format("received MIDI feedback for LED %d (%d)", int(TSD::s_nFirstTransportLED + bit),
                              int(event.data2)));
        // Note 94 with value 127 gives bit 3 and mask 0x08, which updateLEDs() shows on LED 3 + 3
        // = 6. A value below 64 clears the bit.
        const std::uint8_t mask = std::uint8_t(1u << bit);
        const std::uint8_t before = m_nTransportBits.load();
        const std::uint8_t after =
            event.data2 >= 64 ? std::uint8_t(before | mask) : std::uint8_t(before & ~mask);
        if (after != before)
        {
            m_nTransportBits.store(after);
            changed = true;
        }
    }
    if (changed)
    {
        // The flag must be set first: without it the unforced update could find nothing changed
        // and return.
        m_bTransportLEDsChanged.store(true);
        updateLEDs(false);
    }
    const std::uint64_t transport = getTransportClientKey();
    if (transport != 0)
    {
        if (!m_vecHostEvents.empty())
        {
            if (auto record = MsgMidiSendMultiple::createMsg(t, portType, 0, m_vecHostEvents))
                publishToClient(transport, *record);
        }
        for (const MIDI::SysEx& sysex : m_vecHostSysEx)
        {
            if (auto record = MsgMidiSendMultiple::createMsg(t, portType, 0, sysex))
                publishToClient(transport, *record);
        }
    }
    // Cleared even without a transport client, or the next block would handle these events again.
    m_vecHostEvents.clear();
    m_vecHostSysEx.clear();
}

bool SonavexTrelkin::onDisplayMessage(std::uint64_t key, Message& message)
{
    if (message.getCode() == eMsgDisplayDraw)
    {
        MsgDisplayDraw draw(message);
        m_pDisplay->onDrawDisplayMessage(draw);
        return true;
    }
    return tBase::onDisplayMessage(key, message);
}

bool SonavexTrelkin::onPedalMessage(std::uint64_t key, Message& message)
{
    switch (message.getCode())
    {
    case eMsgSetPedalCalibrationStep:
    {
        // Without a keyboard the request counts as handled. A pedal above 1 or a mode beyond the
        // command table goes to the base class instead. Mode 2 for pedal 1 sends 0x15, 0x01.
        if (!isConnected())
            return true;
        const std::uint32_t pedal = message.readU32(16);
        const std::uint32_t mode = message.readU32(20);
        if (pedal > 1 || mode >= std::size(TSD::s_arrPedalCommands))
            break;
        sendReport(s_nPedalCommandReportId, {TSD::s_arrPedalCommands[mode], std::uint8_t(pedal & 0x0F)});
        return true;
    }
    case eMsgSetPedalConfiguration:
    {
        constexpr std::size_t size = ::VX::HWL2::SonavexTrelkin::FootControllersConfiguration::s_nSize;
        // The size field at 24 must name exactly the configuration's size, and the payload must
        // reach its end, before the bytes from 28 on are copied. A request that fails a test is
        // dropped and still reported as handled.
        if (isConnected() && getDeviceMode() == eModeApplication && m_pMappingClient != nullptr &&
            message.payloadCovers(28 + size) && message.readU32(24) == size)
        {
            ::VX::HWL2::SonavexTrelkin::FootControllersConfiguration config;
            message.readBytes(28, config.m_aBytes.data(), size);
            m_pMappingClient->reconfigureFootControllers(config);
        }
        return true;
    }
    default:
        break;
    }
    return tBase::onPedalMessage(key, message);
}

bool SonavexTrelkin::onDeviceSpecificMessage(std::uint64_t key, Message& message)
{
    const bool application = isConnected() && getDeviceMode() == eModeApplication;
    switch (message.getCode())
    {
    case eMsgWriteUserData:
        writeDeviceData();
        return true;
    case eMsgReloadMapping:
    {
        // The reply says whether the property id was the right one, not whether something was
        // reloaded. The configuration goes to the keyboard only when it is connected and in MIDI
        // mode; otherwise the client merely synchronises its own.
        const bool reload = message.readU32(16) == PropertyId::s_nReloadMapping;
        if (reload && m_pMappingClient != nullptr)
            m_pMappingClient->synchronise(isConnected() && getDeviceMode() == eModeMidi);
        message.writeU32(20, reload ? std::uint32_t(s_nResultTrue) : 0u);
        message.setReply(20, 4);
        return true;
    }
    case eMsgSendMidiModeSettings:
    {
        const bool sent = isConnected() && getDeviceMode() == eModeMidi &&
                          sendReport(s_nPedalCommandReportId, {TSD::s_nStoreModeCommand, 0});
        message.writeU32(16, sent ? std::uint32_t(s_nResultTrue) : 0u);
        message.setReply(16, 4);
        return true;
    }
    case eMsgSetKeybedVelocityCurve:
        // Velocity curve and touch strip requests take effect only in application mode; in MIDI
        // mode they are dropped but count as handled.
        if (application && m_pMappingClient != nullptr)
            m_pMappingClient->reconfigureKeybedVelocityCurve(message.readU32(16));
        return true;
    case eMsgSetTouchStripConfiguration:
    {
        constexpr std::size_t size = ::VX::HWL2::SonavexTrelkin::TouchstripConfiguration::s_nSize;
        if (application && m_pMappingClient != nullptr && message.payloadCovers(28 + size) &&
            message.readU32(24) == size)
        {
            ::VX::HWL2::SonavexTrelkin::TouchstripConfiguration config;
            message.readBytes(28, config.m_aBytes.data(), size);
            m_pMappingClient->reconfigureTouchstrips(config);
        }
        return true;
    }
    default:
        return tBase::onDeviceSpecificMessage(key, message);
    }
}

} // namespace VX::HWL2::SERVER
