/*
 * Runs a mixer as a HID device: digital reports become switch events and property notifications,
 * analog reports feed the knobs and faders, and LED levels go back out in two reports. A focused
 * application or the MIDI mapping client holds the device, and the mode byte sent with the LEDs
 * tells it which. Small settings live in atomics, while the copy of the flash block is guarded by
 * m_mtxDeviceData. A flash write rebuilds the block from those atomics and the current
 * calibration, so a change has to reach them before the write.
 */
#include "vx/hubvane/DeckoraTrelkinM4.h"

#include "../server/ControllerTrace.h"
#include "ChangedLEDReports.h"
#include "DeckSettings.h"
#include "LEDUpdate.h"
#include "PotiCalibrationRecords.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/gp/Registry.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/MappingClient.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/server/MIDIDevice.h"

#include <algorithm>
#include <cmath>

namespace VX::HWL2::SERVER
{

namespace TrelkinM4Detail
{
namespace
{

constexpr char s_szName[] = "Deckora Trelkin M4";
constexpr char s_szLEDGroup[] = "-HWL.Server.LEDs.TrelkinM4";

constexpr std::uint32_t s_nCueAId = makeFourCC("CueA");
constexpr std::uint32_t s_nCueBId = makeFourCC("CueB");
constexpr std::uint32_t s_nMixAuxId = makeFourCC("MxAx");
constexpr std::uint32_t s_nPhonoAId = makeFourCC("PhnA");
constexpr std::uint32_t s_nPhonoBId = makeFourCC("PhnB");
constexpr std::uint32_t s_nDeckoraAId = makeFourCC("DckA");
constexpr std::uint32_t s_nDeckoraBId = makeFourCC("DcKB");
constexpr std::uint32_t s_nULAId = makeFourCC("ULA ");
constexpr std::uint32_t s_nULBId = makeFourCC("ULB ");
constexpr std::uint32_t s_nULCDId = makeFourCC("ULCD");
constexpr std::uint32_t s_nXFadeReverseId = makeFourCC("XFRv");

// processInputData reads up to data[8], which is why the first size is 9: two encoder bytes, six
// switch bytes and one status byte.
constexpr HIDController::tDeckReportSizes s_aInputReports{9, 52};
constexpr std::uint32_t s_nSwitchCount = 48;

// The low three bits of the mode byte stay free here, because updateLEDs puts the UL bits there
// while an application holds the device.
constexpr std::uint8_t s_nModeBase = 0x90;
constexpr std::uint8_t s_nMixAuxBit = 0x40;
constexpr std::uint32_t s_nMaxLevel = 127;

/// Status flags: bit, property, trace line. Bits 3 and 4 are the Deckora modes, kept in the mode flags too.
struct tStatusFlag
{
    std::uint8_t nBit;
    std::uint32_t nId;
    const char* szTrace;
};
constexpr tStatusFlag s_arrStatusFlags[] = {
    {0, DeckSettings::s_nMicrophoneId, "Microphone mode changed to %d"},
    {1, s_nCueAId, "Cue Mode A changed to %d"},
    {2, s_nCueBId, "Cue Mode B changed to %d"},
    {3, s_nDeckoraAId, "Deckora Mode A changed to %d"},
    {4, s_nDeckoraBId, "Deckora Mode B changed to %d"},
};
// Subtracting this from a status bit gives the bit in the mode flags: status bit 3 becomes mask
// 0x01 and bit 4 becomes mask 0x02. The Deckora rows must therefore stay last and adjacent in the
// table above.
constexpr std::uint8_t s_nFirstDeckoraBit = 3;

/// The switches that report a setting of the device rather than a press: switch, bit of the selector
/// byte, property, trace line.
struct tSelector
{
    std::uint32_t nSwitch;
    std::uint8_t nBit;
    std::uint32_t nId;
    const char* szTrace;
};
// The switch numbers count bits through the six switch bytes, so 31, 23 and 47 are the top bits of
// bytes 3, 2 and 5. The second column is a different numbering: the position in m_nSelectors.
constexpr tSelector s_arrSelectors[] = {
    {31, 0, s_nPhonoAId, "Phono/Line A changed to %d"},
    {23, 1, s_nPhonoBId, "Phono/Line B changed to %d"},
    {47, 2, s_nXFadeReverseId, "XFade Rev changed to %d"},
};

/// User data: the LED bytes and mode flags, the knobs' and faders' records from byte 32 (minimum, centre,
/// maximum), the three without centre from byte 170. Words little-endian.
constexpr std::size_t s_nOnByteOffset = 4;
constexpr std::size_t s_nModeFlagsOffset = 5;
constexpr std::size_t s_nOffByteOffset = 6;
constexpr unsigned s_arrCentredPotis[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                          12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 25};
constexpr unsigned s_arrPlainPotis[] = {22, 23, 24};
// The 23 centred records take three two-byte words each, so they fill 32 + 23 * 6 = 170, exactly
// where the plain ones start. Adding a poti to the first list would move into the second area.
constexpr std::size_t s_nCentredOffset = 32;
constexpr std::size_t s_nPlainOffset = 170;
// This is not the list of potis without a centre in the flash: 0 and 20, for example, have a
// three-word record and still get their centre disabled.
constexpr unsigned s_arrNoCenter[] = {0, 2, 4, 5, 8, 15, 20, 21, 22, 23, 24};

constexpr std::uint32_t s_nToggleSwitchA = 3;
constexpr std::uint32_t s_nToggleSwitchB = 32;
/// The cue-mode LEDs, lit by the device's cue modes while no application holds it.
constexpr std::uint32_t s_nCueALED = 128;
constexpr std::uint32_t s_nCueBLED = 129;

/// Full or dark: the two pairs of LEDs, the digits and meters, the last LED.
bool isOnOffLED(std::uint32_t led)
{
    return led <= 1 || led == 10 || led == 11 || (led >= 52 && led <= 126) || led == 133;
}

/// The factors of an on and an off level (percent): the brightness of a lit LED, e, and the share of it
/// that an unlit LED keeps, f.
void levelFactors(std::uint32_t onLevel, std::uint32_t offLevel, float& e, float& f)
{
    // An on level of 0 still gives e = 0.1, and 100 gives 1.0. The off share ends at 0.4, so an
    // unlit LED stays clearly darker than a lit one. Levels of 50 and 50 give e = 0.55 and f =
    // 0.2.
    e = float(onLevel) * 0.9f / 100.0f + 0.1f;
    f = float(offLevel) / 100.0f * 0.4f;
}

std::uint32_t limitedPercent(float value)
{
    // The limits are tested before the cast, since converting a negative float to an unsigned
    // integer is undefined. A result of -0.6 becomes 0 and 250 becomes 100.
    const float rounded = std::nearbyint(value);
    return rounded <= 0.0f ? 0u : (rounded >= 100.0f ? 100u : std::uint32_t(rounded));
}

} // namespace
} // namespace TrelkinM4Detail

namespace M4D = TrelkinM4Detail;

// Static, so one lock setting applies to every instance of this class in the process.
std::atomic<bool> DeckoraTrelkinM4::s_bNoMidiInAppMode{false};

DeckoraTrelkinM4::DeckoraTrelkinM4(tMapHandlerMaker mapHandlerMaker)
    : TableLevelMetersImpl(M4D::s_szName, Deckora::TrelkinM4::Controller::s_aConfig),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_aUserData(s_nUserDataSize, s_nProductId, "TrelkinM4"), m_aModeToggle{M4D::s_nToggleSwitchA,
                                                                             M4D::s_nToggleSwitchB}
{
    setDeckInputReports(M4D::s_aInputReports);
    saveUserPreferencesOnStop();
    setMaxLEDLevel(M4D::s_nMaxLevel);
    disableCenters(M4D::s_arrNoCenter);
    loadLockForApp(getDeviceName(), s_bNoMidiInAppMode);
    setVirtualMidiPort(std::make_unique<MIDIDevice>(getDeviceName(), true));
}

DeckoraTrelkinM4::~DeckoraTrelkinM4() = default;

void DeckoraTrelkinM4::sendModeReport()
{
    // Both bytes travel together, so a change of one sends the other again as it stands. Callers
    // store the new value first and then call this.
    HIDReport report(2, s_nModeReportId);
    report.getPayload()[0] = m_nModeByte.load();
    report.getPayload()[1] = m_nFeatureByte.load();
    sendHIDFeatureReport(report);
}

bool DeckoraTrelkinM4::updateLEDs(bool force)
{
    return LEDUpdate::ifChanged(
        *this, m_bLEDsChanged, force,
        [&]
        {
            // Both conditions are needed: a focus client alone may be the mapping client in MIDI
            // mode. With the UL bits at their reset value 0x03 an application gets 0x93, otherwise
            // the byte is 0x90.
            const bool application = getFocusClientKey() != 0 && getDeviceMode() == eModeApplication;
            const std::uint8_t mode =
                application ? std::uint8_t(M4D::s_nModeBase | (m_nULBits.load() & 0x07)) : M4D::s_nModeBase;
            // The exchange sends the report only when the byte differs from the last one.
            // forgetValues and turnAllDisplaysOff leave 0 there, which neither mode produces, so
            // the next update sends it again.
            if (m_nModeByte.exchange(mode) != mode)
                sendModeReport();
            if (!application)
            {
                // Without an application the cue LEDs show the device's cue modes.
                const std::uint8_t status = m_nStatus.load();
                // Masks 0x02 and 0x04 are status bits 1 and 2, the two cue rows of
                // s_arrStatusFlags. The levels are stored before the loop below reads them, so
                // they go out in this same update.
                m_aLEDLevels.store(M4D::s_nCueALED, (status & 0x02) != 0 ? LEDBrightness::s_nFullLevel : 0,
                                   getMaxLEDLevel());
                m_aLEDLevels.store(M4D::s_nCueBLED, (status & 0x04) != 0 ? LEDBrightness::s_nFullLevel : 0,
                                   getMaxLEDLevel());
            }
            const LEDBrightness brightness = LEDUpdate::brightness(*this);
            // The smaller of the two sizes bounds the loop, so no LED without a cache entry is
            // sent.
            const std::uint32_t count =
                std::min<std::uint32_t>(getLEDCount(), std::uint32_t(m_vecLEDReportCache.size()));
            std::vector<std::uint8_t> bytes(count, 0);
            for (std::uint32_t i = 0; i < count; ++i)
            {
                const std::uint8_t level = m_aLEDLevels.get(i);
                bytes[i] = M4D::isOnOffLED(i) ? brightness.onOffOutput(level) : brightness.output(level);
            }
            // The mapping client's thread and a client's request both update the LEDs: the cache is theirs
            // one at a time, but not while a report goes out (a mode change reaches this update again).
            ChangedLEDReports::sendLocked(*this, m_vecLEDReportCache, m_mtxLEDReports, M4D::s_szLEDGroup,
                                          s_nFirstLEDReportId, bytes, 0, s_nFirstReportLEDs);
            // The second report takes up where the first ended. The subtraction is unsigned, so
            // count has to be at least s_nFirstReportLEDs.
            ChangedLEDReports::sendLocked(*this, m_vecLEDReportCache, m_mtxLEDReports, M4D::s_szLEDGroup,
                                          s_nFirstLEDReportId + 1, bytes, s_nFirstReportLEDs,
                                          count - s_nFirstReportLEDs);
            return true;
        });
}

// Answers from the atomics without taking m_mtxDeviceData, so a client's query does not wait for a
// flash transfer. Ids found in neither table nor the switch go to the base class.
bool DeckoraTrelkinM4::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    for (const M4D::tStatusFlag& flag : M4D::s_arrStatusFlags)
    {
        // The Deckora modes answer the mode flags, which a client may have set.
        if (flag.nId == id && flag.nBit < M4D::s_nFirstDeckoraBit)
        {
            value = (m_nStatus.load() >> flag.nBit) & 1u;
            return true;
        }
    }
    for (const M4D::tSelector& selector : M4D::s_arrSelectors)
    {
        if (selector.nId == id)
        {
            value = (m_nSelectors.load() >> selector.nBit) & 1u;
            return true;
        }
    }
    switch (id)
    {
    case M4D::s_nMixAuxId:
        value = (m_nFeatureByte.load() & M4D::s_nMixAuxBit) != 0 ? 1 : 0;
        return true;
    case M4D::s_nDeckoraAId:
    case M4D::s_nDeckoraBId:
        // Deckora A is bit 0 and B is bit 1: mode flags of 0x02 answer 0 for A and 1 for B.
        value = (m_nModeFlags.load() >> (id == M4D::s_nDeckoraAId ? 0 : 1)) & 1u;
        return true;
    case M4D::s_nULAId:
    case M4D::s_nULBId:
    case M4D::s_nULCDId:
        value = (m_nULBits.load() >> (id == M4D::s_nULAId ? 0 : (id == M4D::s_nULBId ? 1 : 2))) & 1u;
        return true;
    default:
        return TableLevelMetersImpl::getUIntProperty(id, value);
    }
}

// Any value other than 0 counts as on. The cue modes, the microphone and the selector switches
// have no case here, because the device reports them, so a request to set one goes on to the base
// class.
bool DeckoraTrelkinM4::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    const bool set = value != 0;
    switch (id)
    {
    case M4D::s_nMixAuxId:
    {
        const std::uint8_t feature = m_nFeatureByte.load();
        // The bit is kept even while the device is away, and the report only goes out when it is
        // connected.
        m_nFeatureByte.store(
            std::uint8_t(set ? (feature | M4D::s_nMixAuxBit) : (feature & ~M4D::s_nMixAuxBit)));
        if (isConnected())
            sendModeReport();
        return true;
    }
    case M4D::s_nDeckoraAId:
    case M4D::s_nDeckoraBId:
    {
        // The flag belongs to the device's flash, so without a device the request is accepted but
        // changes nothing.
        if (!isConnected())
            return true;
        // Taken before the flags are read, because processDigitalFlags changes the same byte under
        // this mutex when the device switches its mode itself.
        std::lock_guard<std::mutex> lock(m_mtxDeviceData);
        const std::uint8_t bit = id == M4D::s_nDeckoraAId ? 0x01 : 0x02;
        const std::uint8_t flags = m_nModeFlags.load();
        const std::uint8_t wanted = std::uint8_t(set ? (flags | bit) : (flags & ~bit));
        // A request for the state already set ends here and causes no flash write.
        if (wanted == flags)
            return true;
        m_nModeFlags.store(wanted);
        // The variant without a lock is required: m_mtxDeviceData is already held, and a
        // std::mutex must not be locked twice by the same thread.
        writeDeviceDataLocked();
        return true;
    }
    case M4D::s_nULAId:
    case M4D::s_nULBId:
    case M4D::s_nULCDId:
    {
        const std::uint8_t bit = id == M4D::s_nULAId ? 0x01 : (id == M4D::s_nULBId ? 0x02 : 0x04);
        const std::uint8_t bits = m_nULBits.load();
        // Only the memory changes here. The bits reach the device as part of the mode byte that
        // updateLEDs builds for an application.
        m_nULBits.store(std::uint8_t(set ? (bits | bit) : (bits & ~bit)));
        return true;
    }
    default:
        return TableLevelMetersImpl::setUIntProperty(id, value);
    }
}

// Puts the values back to a known start, so that nothing from the previous connection is taken for
// the state of the next one. Mix/aux and the first two UL bits start as on, the status and the
// selectors as off.
void DeckoraTrelkinM4::forgetValues()
{
    HIDController::forgetValues();
    {
        std::lock_guard<std::mutex> lock(m_mtxDeviceData);
        m_aUserData.forget();
    }
    m_nModeByte.store(0);
    m_nModeFlags.store(0);
    m_nFeatureByte.store(M4D::s_nMixAuxBit);
    m_nStatus.store(0);
    m_nLEDOnByte.store(M4D::s_nMaxLevel);
    m_nLEDOffByte.store(0);
    m_nULBits.store(0x03);
    m_nSelectors.store(0);
    // A switch held while the device was away completes nothing.
    m_aModeToggle.forget();
}

void DeckoraTrelkinM4::turnAllDisplaysOff()
{
    for (std::uint32_t led = 0; led < getLEDCount(); ++led)
        setLEDLevelByte(led, 0);
    if (!isConnected())
        return;
    // The forced update comes before the mode byte is cleared, because updateLEDs sets that byte
    // to one of its own values. The other way round the device would end with mode 0x90 instead of
    // 0.
    updateLEDs(true);
    if (m_nModeByte.exchange(0) != 0)
        sendModeReport();
}

void DeckoraTrelkinM4::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    // A mixer has no sleep client: without an application its mapping client runs it, in MIDI mode.
    if (m_fnMapHandlerMaker)
        registerMappingClient(self, m_fnMapHandlerMaker(this), eCommunicationDirect);
    // Comes after the registration, so that the mapping client is there to be chosen.
    chooseNewFocusClient(eModeMidi, false);
}

void DeckoraTrelkinM4::postConnect()
{
    // Passing false sends the brightness to the device without writing the flash, so connecting
    // alone causes no write from here.
    configureLEDBrightness(false);
    HIDController::postConnect();
}

// Looks for the press that completes the mode toggle pair, takes it out of the record and changes
// the mode. What is left goes to the base class, so clients see the first switch of the pair but
// not the completing press.
void DeckoraTrelkinM4::onSwitchEvents(MsgSwitchesChanged& record)
{
    if (!record.isConsistent())
        return;
    std::uint32_t i = 0;
    while (i < record.getEntryCount())
    {
        const SwitchEvent event = record.getEntry(i);
        const bool pressed = event.m_nState != 0;
        // The update comes first in the chain so that the pair sees each event, releases included.
        // The lock is asked last: while it keeps the device, the completing press stays in the
        // record as an ordinary one.
        if (!m_aModeToggle.update(event.m_nIndex, pressed) || !pressed || !m_aModeToggle.isComplete() ||
            lockKeepsDevice(s_bNoMidiInAppMode))
        {
            ++i;
            continue;
        }
        // Removing an entry moves the next one to index i, so i is not advanced on this path.
        record.removeEntry(i);
        toggleMode();
        // Nobody to serve the new mode: back to the one that has a client.
        if (getFocusClientKey() == 0)
            toggleMode();
    }
    if (record.getEntryCount() > 0)
        HIDController::onSwitchEvents(record);
}

void DeckoraTrelkinM4::processInputData(const std::uint8_t* data, const Timestamp& t)
{
    // Bytes 0 and 1 belong to the encoders, 2 to 7 to the 48 switches and 8 to the status flags.
    processEncoders(data, t);
    processButtons(data + 2, t);
    processDigitalFlags(data[8]);
}

void DeckoraTrelkinM4::processAnalogData(const std::uint8_t* data, const Timestamp& t)
{
    processPotis(data, t);
}

// Reports changes that come from the device itself, through processButtons and
// processDigitalFlags. setUIntProperty does not call it.
void DeckoraTrelkinM4::notify(std::uint32_t id, std::uint32_t value)
{
    SimpleMessage<32> notification(eMsgUIntPropertyChanged, 12, 16);
    notification.writeU32(16, id);
    notification.writeU32(20, value);
    publishToAll(notification);
}

// Compares the switch bits with the last known states and handles only the differences. Selector
// switches become properties, the others are gathered into one record with a single timestamp.
void DeckoraTrelkinM4::processButtons(const std::uint8_t* data, const Timestamp& t)
{
    ControlEventsRecord<MsgSwitchesChanged> record(t);
    const bool traced = HBV1::DETAIL::isTraced(DETAIL::s_szButtonEventGroup);
    for (std::uint32_t s = 0; s < M4D::s_nSwitchCount && s < m_vecButtonStates.size(); ++s)
    {
        // Switch 31, for example, is bit 7 of byte 3.
        const bool down = ((data[s / 8] >> (s % 8)) & 1u) != 0;
        if (down == m_vecButtonStates[s])
            continue;
        m_vecButtonStates[s] = down;
        const auto selector = std::find_if(std::begin(M4D::s_arrSelectors), std::end(M4D::s_arrSelectors),
                                           [s](const M4D::tSelector& each) { return each.nSwitch == s; });
        if (selector != std::end(M4D::s_arrSelectors))
        {
            const std::uint8_t bits = m_nSelectors.load();
            const std::uint8_t bit = std::uint8_t(1u << selector->nBit);
            m_nSelectors.store(std::uint8_t(down ? (bits | bit) : (bits & ~bit)));
            HBV1::DETAIL::trace(DETAIL::s_szDigitalEventGroup, GP::format(selector->szTrace, down ? 1 : 0));
            notify(selector->nId, down ? 1 : 0);
            // A selector shows a position, not a press, so it is never added to the record and
            // cannot take part in the mode toggle.
            continue;
        }
        if (traced)
            HBV1::DETAIL::trace(DETAIL::s_szButtonEventGroup,
                                GP::format("%02d changed to %d", int(s), down ? 1 : 0));
        record.addEntry(SwitchEvent{s, down ? 1u : 0u});
    }
    if (record.getEntryCount() != 0)
        onSwitchEvents(record);
}

void DeckoraTrelkinM4::processDigitalFlags(std::uint8_t flags)
{
    // The exchange stores the new byte and returns the previous one, so each difference is handled
    // once. After forgetValues the previous byte is 0, and only the flags that are set are
    // notified.
    const std::uint8_t old = m_nStatus.exchange(flags);
    if (old == flags)
        return;
    for (const M4D::tStatusFlag& flag : M4D::s_arrStatusFlags)
    {
        const std::uint32_t value = (flags >> flag.nBit) & 1u;
        if (((old >> flag.nBit) & 1u) == value)
            continue;
        HBV1::DETAIL::trace(DETAIL::s_szDigitalEventGroup, GP::format(flag.szTrace, int(value)));
        notify(flag.nId, value);
        if (flag.nBit < M4D::s_nFirstDeckoraBit)
            continue;
        // The device changed its mode itself: the copy of the flash follows, so no write repeats it.
        std::lock_guard<std::mutex> lock(m_mtxDeviceData);
        const std::uint8_t bit = std::uint8_t(1u << (flag.nBit - M4D::s_nFirstDeckoraBit));
        const std::uint8_t modeFlags = m_nModeFlags.load();
        const std::uint8_t updated = std::uint8_t(value != 0 ? (modeFlags | bit) : (modeFlags & ~bit));
        m_nModeFlags.store(updated);
        // Without this the stored copy would differ from the device's flash, and the next
        // comparison would see a change that the device already has.
        m_aUserData.setStoredByte(M4D::s_nModeFlagsOffset, updated);
    }
}

// Chooses the header for a flash write. A header with this product id, a zero second byte and a
// low byte of 2 or more is kept, so a later version is not lowered. Everything else, an erased
// 0xFFFFFFFF included, becomes the product id with a low byte of 1.
std::uint32_t DeckoraTrelkinM4::prepareForWrite(std::uint32_t header)
{
    const std::uint32_t own = std::uint32_t(s_nProductId) << 16;
    if ((header & 0xFFFFFF00u) == own && (header & 0xFFu) >= 2)
        return header;
    return own | 1u;
}

// Turns the calculation of configureLEDBrightness round. Bytes 70 and 14 give (0.551 - 0.1) / 0.9,
// about 50 percent on, and 0.2 / 0.4, 50 percent off. On bytes up to 12 fall below the 10 percent
// base and are limited to 0.
void DeckoraTrelkinM4::levelsFromBytes(std::uint8_t onByte, std::uint8_t offByte, std::uint32_t& onLevel,
                                       std::uint32_t& offLevel)
{
    onLevel = M4D::limitedPercent((float(onByte) / float(M4D::s_nMaxLevel) - 0.1f) * 100.0f / 0.9f);
    // An on byte of 0 leaves nothing to divide by: the LEDs are dark either way.
    offLevel = onByte == 0 ? 0u : M4D::limitedPercent(float(offByte) / float(onByte) * 100.0f / 0.4f);
}

void DeckoraTrelkinM4::configureLEDBrightness(bool save)
{
    if (!isConnected())
        return;
    float e = 0.0f, f = 0.0f;
    M4D::levelFactors(getLEDOnLevel(), getLEDOffLevel(), e, f);
    const float maximum = float(M4D::s_nMaxLevel);
    const float off = e * maximum * f;
    // The two parts add up to e * maximum, so the on byte does not depend on the off level. Levels
    // of 50 and 50 give about 69.9 for on and 14.0 for off.
    const float on = (1.0f - f) * e * maximum + off;
    m_nLEDOffByte.store(LEDBrightness::round(off));
    m_nLEDOnByte.store(LEDBrightness::round(on));
    HIDReport report(1, s_nBrightnessReportId);
    // The report carries the on byte only. The off byte is kept for the flash block and for
    // working out the off level again.
    report.getPayload()[0] = m_nLEDOnByte.load();
    sendHIDFeatureReport(report);
    if (save)
        writeDeviceData();
}

void DeckoraTrelkinM4::readDeviceData()
{
    m_aUserData.readValid(
        *this, m_mtxDeviceData,
        [this](const std::vector<std::uint8_t>& block)
        {
            // The raw bytes are kept beside the levels derived from them, so a later write that
            // changes something else puts the same brightness bytes back.
            m_nLEDOnByte.store(block[M4D::s_nOnByteOffset]);
            m_nLEDOffByte.store(block[M4D::s_nOffByteOffset]);
            m_nModeFlags.store(block[M4D::s_nModeFlagsOffset]);
            std::uint32_t onLevel = 100, offLevel = 0;
            levelsFromBytes(block[M4D::s_nOnByteOffset], block[M4D::s_nOffByteOffset], onLevel, offLevel);
            storeLEDLevels(onLevel, offLevel);
            PotiCalibrationRecords::applyAll(block, M4D::s_nCentredOffset, M4D::s_arrCentredPotis,
                                             M4D::s_nPlainOffset, M4D::s_arrPlainPotis,
                                             [this](std::size_t index) { return getPoti(index); });
        });
}

void DeckoraTrelkinM4::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    writeDeviceDataLocked();
}

// The caller must hold m_mtxDeviceData. The block starts as a copy from m_aUserData, and only the
// brightness bytes, the mode flags and the calibration records are replaced in it.
void DeckoraTrelkinM4::writeDeviceDataLocked()
{
    std::vector<std::uint8_t> block = m_aUserData.copyForWrite(prepareForWrite);
    block[M4D::s_nOnByteOffset] = m_nLEDOnByte.load();
    block[M4D::s_nModeFlagsOffset] = m_nModeFlags.load();
    block[M4D::s_nOffByteOffset] = m_nLEDOffByte.load();
    PotiCalibrationRecords::fillAll(block, M4D::s_nCentredOffset, M4D::s_arrCentredPotis, M4D::s_nPlainOffset,
                                    M4D::s_arrPlainPotis,
                                    [this](std::size_t index) { return getPoti(index); });
    m_aUserData.write(*this, block);
}

void DeckoraTrelkinM4::onLoadUserPreferences()
{
    // The LED levels live in the device's flash; only the start-up mode is a preference.
    unsigned value = 0;
    // The start-up mode changes only when the lookup succeeds; otherwise the present one stays. A
    // stored value other than 0 means MIDI mode.
    if (GP::Registry::get((getDeviceName() + " StartInMidiMode").c_str(), 0u, value,
                          GP::Registry::eGetUserThenSystem))
        storeStartupMode(value != 0 ? eModeMidi : eModeApplication);
}

void DeckoraTrelkinM4::onSaveUserPreferences()
{
    savePreferences();
}

void DeckoraTrelkinM4::savePreferences() const
{
    GP::Registry::set((getDeviceName() + " StartInMidiMode").c_str(), getStartupMode() == eModeMidi ? 1u : 0u,
                      GP::Registry::eSetUser);
}

bool DeckoraTrelkinM4::onDeviceSpecificMessage(std::uint64_t key, Message& message)
{
    // The lock setting is tried first, and a message it handles does not reach the base class.
    if (onLockForAppMessage(getDeviceName(), s_bNoMidiInAppMode, message))
        return true;
    return TableLevelMetersImpl::onDeviceSpecificMessage(key, message);
}

} // namespace VX::HWL2::SERVER
