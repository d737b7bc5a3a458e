/*
 * Runs a deck with two jogwheels whose push sensors are calibrated separately from the knobs and
 * faders. Digital reports feed the jogwheels, switches and microphone flag, and analog reports
 * feed the encoders and potis, with the push sensors' words handled by m_aPushes. The user data
 * block is moved in 32-byte feature reports and compared with a stored copy, so that only changed
 * parts are written. m_mtxDeviceData guards that copy and the transfers. Where the block holds no
 * push calibration, the device's factory record takes its place.
 */
#include "vx/hubvane/DeckoraTrelkinR3.h"

#include "../server/ControllerTrace.h"
#include "DeckSettings.h"
#include "LEDUpdate.h"
#include "PairToggle.h"
#include "PotiCalibrationRecords.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/MappingClient.h"
#include "vx/hubvane/SleepModeClient.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/server/MIDIDevice.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace VX::HWL2::SERVER
{

namespace TrelkinR3Detail
{
namespace
{

constexpr char s_szName[] = "Deckora Trelkin R3";
constexpr char s_szUserDataGroup[] = "+HWL.Server.UserData.TrelkinR3";
constexpr char s_szFactoryGroup[] = "+HWL.Server.FactoryData.TrelkinR3";

constexpr std::uint8_t s_nFlagDCIn = 0x01;
// These masks belong to m_nFlags, not to the input report, where the microphone is bit 0x80 of
// byte 13.
constexpr std::uint8_t s_nFlagMicrophone = 0x02;

// The digital report is read up to data[14], hence 15 bytes. In the analog one four encoder bytes
// leave 48, room for 24 two-byte words.
constexpr HIDController::tDeckReportSizes s_aInputReports{15, 52};
// Report r holds the block's bytes from r * 32. The push calibration at byte 128, for example,
// starts report 0xD4.
constexpr std::uint8_t s_nFirstDataReportId = 0xD0;
constexpr std::uint32_t s_nDataReportSize = 32;

/// Faders with minimum and maximum (from byte 4), then knobs with minimum, centre and maximum (from byte
/// 32). Potentiometers 4 and 12 are the push sensors, 22 has no record.
constexpr unsigned s_arrPlainPotis[] = {5, 13, 19, 20, 21};
constexpr unsigned s_arrCentredPotis[] = {3, 2, 1, 0, 6, 16, 17, 14, 15, 18, 7, 11, 10, 9, 8};
constexpr std::size_t s_nPlainOffset = 4;
// The 15 centred records of six bytes end at 122, before the push calibration at 128. The five
// plain ones of four bytes end at 24, before this offset. A longer list has to respect both
// limits.
constexpr std::size_t s_nCentredOffset = 32;
constexpr unsigned s_arrNoCenter[] = {5, 13, 19, 20, 21};
/// Push calibration: off and on level (big-endian) per wheel from byte 128, the origin bytes at 136.
constexpr std::size_t s_nPushOffset = 128;
constexpr std::size_t s_nPushOriginOffset = 136;
// Positions in the analog report, in the order of the wheels: word 4 is the first wheel's sensor
// and word 12 the second's.
constexpr std::array<std::uint32_t, 2> s_arrPushWords{4, 12};

/// The level meters' LEDs show only full brightness or dark; LEDs 48 and 49 are always full.
constexpr std::uint32_t s_arrOnOffLEDs[] = {0, 16, 17, 18, 19, 20, 21, 22, 23, 36};
constexpr std::uint32_t s_arrFullLEDs[] = {48, 49};

constexpr std::uint32_t s_nToggleSwitchA = 31;
constexpr std::uint32_t s_nToggleSwitchB = 39;

template <std::size_t N>
bool listed(const std::uint32_t (&list)[N], std::uint32_t value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

} // namespace
} // namespace TrelkinR3Detail

namespace R3D = TrelkinR3Detail;

std::atomic<bool> DeckoraTrelkinR3::s_bNoMidiInAppMode{false};

DeckoraTrelkinR3::DeckoraTrelkinR3(tMapHandlerMaker mapHandlerMaker)
    : InterfaceImpl(R3D::s_szName, Deckora::TrelkinR3::Controller::s_aConfig),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)), m_vecStoredData(s_nUserDataSize, 0xFF),
      m_aPushes(s_nLeftPushSwitch, s_nRightPushSwitch, R3D::s_szFactoryGroup), m_aModeToggle{
                                                                                   R3D::s_nToggleSwitchA,
                                                                                   R3D::s_nToggleSwitchB}
{
    setDeckInputReports(R3D::s_aInputReports);
    saveUserPreferencesOnStop();
    m_vecJogwheelValues.assign(2, -999);
    setMaxLEDLevel(31);
    disableCenters(R3D::s_arrNoCenter);
    loadLockForApp(getDeviceName(), s_bNoMidiInAppMode);
    setVirtualMidiPort(std::make_unique<MIDIDevice>(getDeviceName(), true));
}

DeckoraTrelkinR3::~DeckoraTrelkinR3() = default;

bool DeckoraTrelkinR3::updateLEDs(bool force)
{
    return LEDUpdate::inOneReport(*this, m_bLEDsChanged, force, s_nLEDReportId,
                                  [&](std::uint32_t led, const LEDBrightness& brightness)
                                  {
                                      const std::uint8_t level = m_aLEDLevels.get(led);
                                      if (R3D::listed(R3D::s_arrOnOffLEDs, led))
                                          return brightness.onOffOutput(level);
                                      // The stored level is ignored for these LEDs, but the result
                                      // still passes through the brightness setting.
                                      if (R3D::listed(R3D::s_arrFullLEDs, led))
                                          return brightness.output(LEDBrightness::s_nFullLevel);
                                      return brightness.output(level);
                                  });
}

bool DeckoraTrelkinR3::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    switch (id)
    {
    case DeckSettings::s_nDCInId:
        value = (m_nFlags.load() & R3D::s_nFlagDCIn) != 0 ? 1 : 0;
        return true;
    case DeckSettings::s_nMicrophoneId:
        value = (m_nFlags.load() & R3D::s_nFlagMicrophone) != 0 ? 1 : 0;
        return true;
    case DeckPushes::s_nLeftOriginId:
    case DeckPushes::s_nRightOriginId:
        // The left id asks for wheel 0, the right one for wheel 1.
        value = m_aPushes.getOrigin(id == DeckPushes::s_nLeftOriginId ? 0 : 1);
        return true;
    default:
        return InterfaceImpl::getUIntProperty(id, value);
    }
}

bool DeckoraTrelkinR3::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    // The DC input is something the device reports, so a request to set it is accepted without
    // changing anything and does not reach the base class.
    if (id == DeckSettings::s_nDCInId)
        return true;
    return InterfaceImpl::setUIntProperty(id, value);
}

void DeckoraTrelkinR3::forgetValues()
{
    HIDController::forgetValues();
    m_nFlags.store(0);
    m_aModeToggle.forget();
    {
        // The inner block ends the lock before m_aPushes is reset. The 0xFF filling matches an
        // erased flash, so the next device's data is not compared with the old one's.
        std::lock_guard<std::mutex> lock(m_mtxDeviceData);
        std::fill(m_vecStoredData.begin(), m_vecStoredData.end(), 0xFF);
    }
    m_aPushes.forgetValues();
}

void DeckoraTrelkinR3::suspend()
{
    // The push state is dropped before the base class suspends, so that a push held at that moment
    // is not carried over.
    m_aPushes.forgetValues();
    HIDController::suspend();
}

void DeckoraTrelkinR3::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    registerMappingAndSleepClients(self, m_fnMapHandlerMaker ? m_fnMapHandlerMaker(this) : nullptr,
                                   eCommunicationDirect, getStartupMode());
}

// Does the same work as a plain walk over the record, with the lock read each time the function is
// called, so a change of the setting counts at once.
void DeckoraTrelkinR3::onSwitchEvents(MsgSwitchesChanged& record)
{
    // An application holding the device keeps it, and its press, while the lock is set.
    PairToggle::walk(*this, m_aModeToggle, record, [this] { return lockKeepsDevice(s_bNoMidiInAppMode); });
}

void DeckoraTrelkinR3::processInputData(const std::uint8_t* data, const Timestamp& t)
{
    // The top bit of byte 14 goes to the jogwheels along with the start of the report. The
    // switches begin at byte 8 and the microphone flag is in byte 13.
    processJogwheels(data, t, std::uint8_t(data[14] >> 7));
    processButtons(data + 8, t);
    processFlags(data[13], data[14]);
}

void DeckoraTrelkinR3::processAnalogData(const std::uint8_t* data, const Timestamp& t)
{
    // The first four bytes are the encoders', and the words read by processPotis start after them.
    processEncoders(data, t);
    processPotis(data + 4, t);
}

void DeckoraTrelkinR3::processFlags(std::uint8_t flags, std::uint8_t)
{
    const bool microphone = (flags & 0x80) != 0;
    const std::uint8_t old = m_nFlags.load();
    // Reports arrive whether or not anything changed, so an unchanged microphone flag ends here
    // and clients are notified only of a real change.
    if (((old & R3D::s_nFlagMicrophone) != 0) == microphone)
        return;
    m_nFlags.store(
        std::uint8_t(microphone ? (old | R3D::s_nFlagMicrophone) : (old & ~R3D::s_nFlagMicrophone)));
    HBV1::DETAIL::trace(DETAIL::s_szDigitalEventGroup,
                        GP::format("Microphone detect changed to %d", microphone ? 1 : 0));
    SimpleMessage<32> notification(eMsgUIntPropertyChanged, 12, 16);
    notification.writeU32(16, DeckSettings::s_nMicrophoneId);
    notification.writeU32(20, microphone ? 1 : 0);
    publishToAll(notification);
}

// Hands each word to m_aPushes, which knows from s_arrPushWords which two belong to the push
// sensors, and gets the other potis through getPoti. Bytes 0x34 and 0x12 make the word 0x1234.
void DeckoraTrelkinR3::processPotis(const std::uint8_t* data, const Timestamp& t)
{
    // Little-endian words, one after the other.
    m_aPushes.feedAnalogWords(
        *this, std::uint32_t(getPotiCount()), R3D::s_arrPushWords,
        [data](std::uint32_t i) { return std::uint32_t(data[2 * i] | (data[2 * i + 1] << 8)); },
        [this](std::size_t index) { return getPoti(index); }, t);
}

// An empty vector stands for a failed or short read, so callers have to test for it before they
// use the record.
std::vector<std::uint8_t> DeckoraTrelkinR3::readFactoryData()
{
    HIDReport report(R3D::s_nDataReportSize, s_nFactoryReportId);
    if (!getHIDFeatureReport(report) || report.getLength() != R3D::s_nDataReportSize)
    {
        HBV1::DETAIL::trace(R3D::s_szFactoryGroup, "Error reading data");
        return {};
    }
    return std::vector<std::uint8_t>(report.getPayload(), report.getPayload() + R3D::s_nDataReportSize);
}

void DeckoraTrelkinR3::readDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    // The reports are gathered in a local block. If one of them fails, the stored copy and the
    // calibration in use stay untouched instead of being half replaced.
    std::vector<std::uint8_t> block(s_nUserDataSize, 0xFF);
    for (std::uint32_t r = 0; r * R3D::s_nDataReportSize < s_nUserDataSize; ++r)
    {
        HIDReport report(R3D::s_nDataReportSize, std::uint8_t(R3D::s_nFirstDataReportId + r));
        if (!getHIDFeatureReport(report) || report.getLength() != R3D::s_nDataReportSize)
        {
            HBV1::DETAIL::trace(R3D::s_szUserDataGroup, "Error reading data");
            return;
        }
        // An erased flash: the calibration in memory stays.
        if (r == 0 && report.getPayload()[0] == 0xFF && report.getPayload()[1] == 0xFF)
            return;
        std::memcpy(block.data() + r * R3D::s_nDataReportSize, report.getPayload(), R3D::s_nDataReportSize);
    }
    if (block[0] != 1 || block[1] != 0)
    {
        HBV1::DETAIL::trace(R3D::s_szUserDataGroup, GP::format("Invalid data (header 0x%02X, version %d)",
                                                               unsigned(block[1]), int(block[0])));
        return;
    }
    // Stored only after the header has been accepted, since writeDeviceDataLocked takes this copy
    // as what the flash contains.
    m_vecStoredData = block;
    PotiCalibrationRecords::applyAll(block, R3D::s_nCentredOffset, R3D::s_arrCentredPotis,
                                     R3D::s_nPlainOffset, R3D::s_arrPlainPotis,
                                     [this](std::size_t index) { return getPoti(index); });

    // The result is a bit mask of the wheels without calibration in the block: 0x01 for wheel 0,
    // 0x02 for wheel 1, and 0x03 for both.
    const unsigned blank = m_aPushes.readFrom(block, R3D::s_nPushOffset, R3D::s_nPushOriginOffset);
    if (blank == 0)
        return;
    // Never calibrated by the user: the device's factory calibration, read once for both wheels.
    const std::vector<std::uint8_t> factory = readFactoryData();
    // Without a factory record the wheels keep the calibration they have at this point.
    if (factory.empty())
        return;
    for (unsigned wheel = 0; wheel < 2; ++wheel)
    {
        if ((blank & (1u << wheel)) != 0)
            m_aPushes.applyFactoryRecord(factory, wheel);
    }
}

void DeckoraTrelkinR3::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    writeDeviceDataLocked();
}

// The caller must hold m_mtxDeviceData. The block is built anew from 0xFF rather than from the
// stored copy, so bytes that no record covers are written as erased.
void DeckoraTrelkinR3::writeDeviceDataLocked()
{
    std::vector<std::uint8_t> block(s_nUserDataSize, 0xFF);
    // Version 1, header byte 0, as one little-endian word.
    HIDUserDataBlock::writeHeader(block, 1);
    PotiCalibrationRecords::fillAll(block, R3D::s_nCentredOffset, R3D::s_arrCentredPotis, R3D::s_nPlainOffset,
                                    R3D::s_arrPlainPotis,
                                    [this](std::size_t index) { return getPoti(index); });
    m_aPushes.writeTo(block, R3D::s_nPushOffset, R3D::s_nPushOriginOffset);
    if (block == m_vecStoredData)
        return;
    for (std::uint32_t r = 0; r * R3D::s_nDataReportSize < s_nUserDataSize; ++r)
    {
        const std::size_t offset = r * R3D::s_nDataReportSize;
        // Only the 32-byte parts that differ are sent. A change in the push calibration at byte
        // 128, for example, sends report 0xD4 and leaves the unchanged ones out.
        if (std::memcmp(block.data() + offset, m_vecStoredData.data() + offset, R3D::s_nDataReportSize) == 0)
            continue;
        HIDReport report(R3D::s_nDataReportSize, std::uint8_t(R3D::s_nFirstDataReportId + r));
        std::memcpy(report.getPayload(), block.data() + offset, R3D::s_nDataReportSize);
        if (!sendHIDFeatureReport(report))
        {
            // The stored copy stays: the next write tries again.
            HBV1::DETAIL::trace(R3D::s_szUserDataGroup, "Error writing to device");
            // Reports already sent are not recorded either, so the next write sends them again
            // together with the failed one.
            return;
        }
    }
    // Reached only when each changed part was sent, so the copy matches the flash again.
    m_vecStoredData = block;
}

bool DeckoraTrelkinR3::onJogwheelMessage(std::uint64_t key, Message& message)
{
    // The write callback is the variant that expects m_mtxDeviceData to be held, which is why the
    // mutex is passed along with it. Messages not handled there go to the base class.
    if (m_aPushes.onJogwheelMessage(
            *this, message, m_mtxDeviceData, [this] { return readFactoryData(); },
            [this] { writeDeviceDataLocked(); }))
        return true;
    return InterfaceImpl::onJogwheelMessage(key, message);
}

void DeckoraTrelkinR3::onLoadUserPreferences()
{
    // The keys depend only on the device name, so units of this model share their preferences.
    loadModelPreferences(getDeviceName());
}

void DeckoraTrelkinR3::onSaveUserPreferences()
{
    saveModelPreferences(getDeviceName());
}

bool DeckoraTrelkinR3::onDeviceSpecificMessage(std::uint64_t key, Message& message)
{
    if (onLockForAppMessage(getDeviceName(), s_bNoMidiInAppMode, message))
        return true;
    return InterfaceImpl::onDeviceSpecificMessage(key, message);
}

} // namespace VX::HWL2::SERVER
