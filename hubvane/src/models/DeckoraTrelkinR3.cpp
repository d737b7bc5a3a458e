#include "vx/hwl2/server/DeckoraTrelkinR3.h"

#include "PairToggle.h"
#include "PotiCalibrationRecords.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/server/LEDBrightness.h"
#include "vx/hwl2/server/MIDIDevice.h"
#include "vx/hwl2/server/MappingClient.h"
#include "vx/hwl2/server/SleepModeClient.h"

#include <algorithm>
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
constexpr char s_szCalibrationGroup[] = "-HWL.Server.Calibration.JWPush";
constexpr char s_szDigitalGroup[] = "-HWL.Server.Event.Digital";
constexpr char s_szPushGroup[] = "-HWL.Server.Event.JWPush";
constexpr char s_szPotiGroup[] = "-HWL.Server.Event.Poti";

constexpr std::uint32_t s_nDCInId = makeFourCC("DCIn");
constexpr std::uint32_t s_nMicrophoneId = makeFourCC("MIC ");
constexpr std::uint32_t s_nLeftOriginId = makeFourCC("JWLM");
constexpr std::uint32_t s_nRightOriginId = makeFourCC("JWRM");
constexpr std::uint8_t s_nFlagDCIn = 0x01;
constexpr std::uint8_t s_nFlagMicrophone = 0x02;

constexpr std::uint8_t s_nSwitchReportId = 1;
constexpr std::uint32_t s_nSwitchReportSize = 15;
constexpr std::uint8_t s_nAnalogReportId = 2;
constexpr std::uint32_t s_nAnalogReportSize = 52;
constexpr std::uint8_t s_nFirstDataReportId = 0xD0;
constexpr std::uint32_t s_nDataReportSize = 32;

/// Faders with minimum and maximum (from byte 4), then knobs with minimum, centre and maximum (from byte
/// 32). Potentiometers 4 and 12 are the push sensors, 22 has no record.
constexpr unsigned s_arrPlainPotis[] = {5, 13, 19, 20, 21};
constexpr unsigned s_arrCentredPotis[] = {3, 2, 1, 0, 6, 16, 17, 14, 15, 18, 7, 11, 10, 9, 8};
constexpr std::size_t s_nPlainOffset = 4;
constexpr std::size_t s_nCentredOffset = 32;
constexpr unsigned s_arrNoCenter[] = {5, 13, 19, 20, 21};
/// Push calibration: off and on level (big-endian) per wheel from byte 128, the origin bytes at 136.
constexpr std::size_t s_nPushOffset = 128;
constexpr std::size_t s_nPushOriginOffset = 136;
constexpr std::uint32_t s_arrPushWords[] = {4, 12};

/// The level meters' LEDs show only full brightness or dark; LEDs 48 and 49 are always full.
constexpr std::uint32_t s_arrOnOffLEDs[] = {0, 16, 17, 18, 19, 20, 21, 22, 23, 36};
constexpr std::uint32_t s_arrFullLEDs[] = {48, 49};

constexpr std::uint32_t s_nToggleSwitchA = 31;
constexpr std::uint32_t s_nToggleSwitchB = 39;

constexpr std::uint32_t s_nJogCommandRelevel = 42;
constexpr std::uint32_t s_nJogCommandFinalize = 10;
constexpr std::uint32_t s_nJogCommandFactory = 4012;

template <std::size_t N>
bool listed(const std::uint32_t (&list)[N], std::uint32_t value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

std::uint16_t readBigEndian(const std::uint8_t* bytes)
{
    return std::uint16_t((bytes[0] << 8) | bytes[1]);
}

void writeBigEndian(std::uint8_t* bytes, std::uint32_t value)
{
    bytes[0] = std::uint8_t(value >> 8);
    bytes[1] = std::uint8_t(value);
}

} // namespace
} // namespace TrelkinR3Detail

namespace R3D = TrelkinR3Detail;

std::atomic<bool> DeckoraTrelkinR3::s_bNoMidiInAppMode{false};

DeckoraTrelkinR3::DeckoraTrelkinR3(tMapHandlerMaker mapHandlerMaker)
    : InterfaceImpl(R3D::s_szName, Deckora::TrelkinR3::Controller::s_aConfig),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_vecStoredData(s_nUserDataSize, 0xFF), m_aModeToggle{R3D::s_nToggleSwitchA, R3D::s_nToggleSwitchB}
{
    m_vecJogwheelValues.assign(2, -999);
    setMaxLEDLevel(31);
    for (unsigned index : R3D::s_arrNoCenter)
    {
        if (Poti* poti = getPoti(index))
            poti->disableCenter(true);
    }
    m_aPushes[0].setIndex(0);
    m_aPushes[1].setIndex(1);
    loadLockForApp(getDeviceName(), s_bNoMidiInAppMode);
    setVirtualMidiPort(std::make_unique<MIDIDevice>(getDeviceName(), true));
}

DeckoraTrelkinR3::~DeckoraTrelkinR3()
{
    shutdown();
    saveModelPreferences(getDeviceName());
}

bool DeckoraTrelkinR3::updateLEDs(bool force)
{
    if (!isConnected())
        return false;
    const bool changed = m_bLEDsChanged.exchange(false);
    if (!changed && !force)
        return true;
    const LEDBrightness brightness(getLEDOnLevel(), getLEDOffLevel(), getMaxLEDLevel());
    const std::uint32_t count = getLEDCount();
    HIDReport report(count, s_nLEDReportId);
    std::uint8_t* data = report.getPayload();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint8_t level = m_aLEDLevels.get(i);
        if (R3D::listed(R3D::s_arrOnOffLEDs, i))
            data[i] = brightness.onOffOutput(level);
        else if (R3D::listed(R3D::s_arrFullLEDs, i))
            data[i] = brightness.output(LEDBrightness::s_nFullLevel);
        else
            data[i] = brightness.output(level);
    }
    sendHIDOutputReport(report);
    return true;
}

bool DeckoraTrelkinR3::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    switch (id)
    {
    case R3D::s_nDCInId:
        value = (m_nFlags.load() & R3D::s_nFlagDCIn) != 0 ? 1 : 0;
        return true;
    case R3D::s_nMicrophoneId:
        value = (m_nFlags.load() & R3D::s_nFlagMicrophone) != 0 ? 1 : 0;
        return true;
    case R3D::s_nLeftOriginId:
    case R3D::s_nRightOriginId:
    {
        std::lock_guard<std::mutex> lock(m_mtxPushes);
        unsigned off = 0, on = 0;
        unsigned char kind = 0;
        m_aPushes[id == R3D::s_nLeftOriginId ? 0 : 1].getCalibValues(off, on, kind);
        value = kind;
        return true;
    }
    default:
        return InterfaceImpl::getUIntProperty(id, value);
    }
}

bool DeckoraTrelkinR3::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    if (id == R3D::s_nDCInId)
        return true;
    return InterfaceImpl::setUIntProperty(id, value);
}

void DeckoraTrelkinR3::forgetValues()
{
    HIDController::forgetValues();
    m_nFlags.store(0);
    m_aModeToggle.forget();
    {
        std::lock_guard<std::mutex> lock(m_mtxDeviceData);
        std::fill(m_vecStoredData.begin(), m_vecStoredData.end(), 0xFF);
    }
    std::lock_guard<std::mutex> lock(m_mtxPushes);
    for (JogwheelPush& push : m_aPushes)
        push.forgetValues();
}

void DeckoraTrelkinR3::suspend()
{
    {
        std::lock_guard<std::mutex> lock(m_mtxPushes);
        for (JogwheelPush& push : m_aPushes)
            push.forgetValues();
    }
    HIDController::suspend();
}

void DeckoraTrelkinR3::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    registerMappingAndSleepClients(self, m_fnMapHandlerMaker ? m_fnMapHandlerMaker(this) : nullptr,
                                   eCommunicationDirect, getStartupMode());
}

void DeckoraTrelkinR3::onSwitchEvents(MsgSwitchesChanged& record)
{
    if (!record.isConsistent())
        return;
    // An application holding the device keeps it, and its press, while the lock is set.
    PairToggle::apply(*this, m_aModeToggle, record,
                      [this] {
                          return s_bNoMidiInAppMode.load() && getDeviceMode() == eModeApplication &&
                                 isHeldByApplication();
                      });
    if (record.getEntryCount() > 0)
        HIDController::onSwitchEvents(record);
}

void DeckoraTrelkinR3::readInputReports()
{
    HIDReport switches(R3D::s_nSwitchReportSize, R3D::s_nSwitchReportId);
    if (getHIDInputReport(switches))
        processInputReport(switches, Timestamp::now());
    HIDReport analog(R3D::s_nAnalogReportSize, R3D::s_nAnalogReportId);
    if (getHIDInputReport(analog))
        processInputReport(analog, Timestamp::now());
}

void DeckoraTrelkinR3::processInputReport(const HIDReport& report, const Timestamp& t)
{
    const std::uint8_t* data = report.getPayload();
    if (report.getReportId() == R3D::s_nSwitchReportId && report.getLength() >= R3D::s_nSwitchReportSize)
    {
        processJogwheels(data, t, std::uint8_t(data[14] >> 7));
        processButtons(data + 8, t);
        processFlags(data[13], data[14]);
    }
    else if (report.getReportId() == R3D::s_nAnalogReportId && report.getLength() >= R3D::s_nAnalogReportSize)
    {
        processEncoders(data, t);
        processPotis(data + 4, t);
    }
}

void DeckoraTrelkinR3::processFlags(std::uint8_t flags, std::uint8_t)
{
    const bool microphone = (flags & 0x80) != 0;
    const std::uint8_t old = m_nFlags.load();
    if (((old & R3D::s_nFlagMicrophone) != 0) == microphone)
        return;
    m_nFlags.store(
        std::uint8_t(microphone ? (old | R3D::s_nFlagMicrophone) : (old & ~R3D::s_nFlagMicrophone)));
    HBV1::DETAIL::trace(R3D::s_szDigitalGroup,
                        GP::format("Microphone detect changed to %d", microphone ? 1 : 0));
    SimpleMessage<32> notification(eMsgUIntPropertyChanged, 12, 16);
    notification.writeU32(16, R3D::s_nMicrophoneId);
    notification.writeU32(20, microphone ? 1 : 0);
    publishToAll(notification);
}

void DeckoraTrelkinR3::processPotis(const std::uint8_t* data, const Timestamp& t)
{
    ControlEventsRecord<MsgSwitchesChanged> switches(t);
    ControlEventsRecord<MsgPotisChanged> potis(t);
    const bool pushTraced = HBV1::DETAIL::isTraced(R3D::s_szPushGroup);
    const bool potiTraced = HBV1::DETAIL::isTraced(R3D::s_szPotiGroup);
    for (std::uint32_t i = 0; i < getPotiCount(); ++i)
    {
        const std::uint32_t raw = std::uint32_t(data[2 * i] | (data[2 * i + 1] << 8));
        if (i == R3D::s_arrPushWords[0] || i == R3D::s_arrPushWords[1])
        {
            const unsigned wheel = i == R3D::s_arrPushWords[0] ? 0 : 1;
            const std::uint32_t id = wheel == 0 ? s_nLeftPushSwitch : s_nRightPushSwitch;
            bool pushed = false;
            bool changed = false;
            {
                std::lock_guard<std::mutex> lock(m_mtxPushes);
                changed = m_aPushes[wheel].setCurrentValue(raw, t, pushed);
            }
            if (!changed)
                continue;
            switches.addEntry(SwitchEvent{id, pushed ? 1u : 0u});
            if (pushTraced)
                HBV1::DETAIL::trace(R3D::s_szPushGroup,
                                    GP::format("%02d changed to %d", int(id), pushed ? 1 : 0));
            continue;
        }
        float value = 0.0f;
        if (!getPoti(i)->calculate(int(raw), value))
            continue;
        potis.addEntry(ValueEvent{i, value});
        if (potiTraced)
            HBV1::DETAIL::trace(R3D::s_szPotiGroup, GP::format("%02d changed to %f", int(i), value));
    }
    if (switches.getEntryCount() != 0)
        onSwitchEvents(switches);
    if (potis.getEntryCount() != 0)
        onPotiEvents(potis);
}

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

bool DeckoraTrelkinR3::applyFactoryRecord(const std::vector<std::uint8_t>& factory, unsigned wheel)
{
    const std::uint8_t* record = factory.data() + 8 + 4 * wheel;
    // A 12-bit level has no bit of 0xF0 in its high byte.
    if (((record[0] | record[2]) & 0xF0) != 0)
        return false;
    const std::uint32_t off = R3D::readBigEndian(record);
    const std::uint32_t second = R3D::readBigEndian(record + 2);
    std::uint32_t on = 0;
    switch (factory[16])
    {
    case 42:
        // The second level is the full push: the wheel counts as on from half way.
        on = std::uint32_t(std::int32_t(off) + (std::int32_t(second) - std::int32_t(off)) / 2);
        break;
    case 255:
        on = second;
        break;
    default:
        HBV1::DETAIL::trace(R3D::s_szFactoryGroup, "Invalid data");
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mtxPushes);
    m_aPushes[wheel].setCalibValues(off, on, JogwheelPush::s_nKindFactory);
    return true;
}

void DeckoraTrelkinR3::readDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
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
    m_vecStoredData = block;
    PotiCalibrationRecords::applyAll(block, R3D::s_nCentredOffset, R3D::s_arrCentredPotis,
                                     R3D::s_nPlainOffset, R3D::s_arrPlainPotis,
                                     [this](std::size_t index) { return getPoti(index); });

    std::vector<std::uint8_t> factory;
    bool factoryRead = false;
    for (unsigned wheel = 0; wheel < 2; ++wheel)
    {
        const std::uint8_t* levels = block.data() + R3D::s_nPushOffset + 4 * wheel;
        const std::uint8_t origin = block[R3D::s_nPushOriginOffset + wheel];
        const std::uint16_t off = R3D::readBigEndian(levels);
        const std::uint16_t on = R3D::readBigEndian(levels + 2);
        if (levels[0] <= 15 && levels[2] <= 15)
        {
            std::lock_guard<std::mutex> pushLock(m_mtxPushes);
            m_aPushes[wheel].setCalibValues(off, on, origin);
            continue;
        }
        if (HBV1::DETAIL::isTraced(R3D::s_szCalibrationGroup))
        {
            const int w = int(wheel);
            HBV1::DETAIL::trace(R3D::s_szCalibrationGroup, GP::format("data.jwversion[%d]: 0x%02X (%d)", w,
                                                                      unsigned(origin), int(origin)));
            HBV1::DETAIL::trace(R3D::s_szCalibrationGroup,
                                GP::format("[%d].minV: 0x%04X (%d)", w, off, int(off)));
            HBV1::DETAIL::trace(R3D::s_szCalibrationGroup,
                                GP::format("[%d].maxV: 0x%04X (%d)", w, on, int(on)));
            HBV1::DETAIL::trace(
                R3D::s_szCalibrationGroup,
                GP::format("   Range: 0x%04X (%d)", unsigned(on - off) & 0xFFFFu, int(on) - int(off)));
        }
        if (off != 0xFFFF || on != 0xFFFF)
            continue;
        // Never calibrated by the user: the device's factory calibration, read once for both wheels.
        if (!factoryRead)
        {
            factory = readFactoryData();
            factoryRead = true;
        }
        if (!factory.empty())
            applyFactoryRecord(factory, wheel);
    }
}

void DeckoraTrelkinR3::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    writeDeviceDataLocked();
}

void DeckoraTrelkinR3::writeDeviceDataLocked()
{
    std::vector<std::uint8_t> block(s_nUserDataSize, 0xFF);
    // Version 1, header byte 0, as one little-endian word.
    HIDUserDataBlock::writeHeader(block, 1);
    PotiCalibrationRecords::fillAll(block, R3D::s_nCentredOffset, R3D::s_arrCentredPotis, R3D::s_nPlainOffset,
                                    R3D::s_arrPlainPotis,
                                    [this](std::size_t index) { return getPoti(index); });
    {
        std::lock_guard<std::mutex> pushLock(m_mtxPushes);
        for (unsigned wheel = 0; wheel < 2; ++wheel)
        {
            if (!m_aPushes[wheel].isCalibrated())
                continue;
            unsigned off = 0, on = 0;
            unsigned char kind = 0;
            m_aPushes[wheel].getCalibValues(off, on, kind);
            R3D::writeBigEndian(block.data() + R3D::s_nPushOffset + 4 * wheel, off);
            R3D::writeBigEndian(block.data() + R3D::s_nPushOffset + 4 * wheel + 2, on);
            block[R3D::s_nPushOriginOffset + wheel] = kind;
        }
    }
    if (block == m_vecStoredData)
        return;
    for (std::uint32_t r = 0; r * R3D::s_nDataReportSize < s_nUserDataSize; ++r)
    {
        const std::size_t offset = r * R3D::s_nDataReportSize;
        if (std::memcmp(block.data() + offset, m_vecStoredData.data() + offset, R3D::s_nDataReportSize) == 0)
            continue;
        HIDReport report(R3D::s_nDataReportSize, std::uint8_t(R3D::s_nFirstDataReportId + r));
        std::memcpy(report.getPayload(), block.data() + offset, R3D::s_nDataReportSize);
        if (!sendHIDFeatureReport(report))
        {
            // The stored copy stays: the next write tries again.
            HBV1::DETAIL::trace(R3D::s_szUserDataGroup, "Error writing to device");
            return;
        }
    }
    m_vecStoredData = block;
}

bool DeckoraTrelkinR3::onJogwheelMessage(std::uint64_t key, Message& message)
{
    const std::uint32_t code = message.getCode();
    if (code != eMsgGetJogwheelCalibration && code != eMsgSetJogwheelCalibration)
        return InterfaceImpl::onJogwheelMessage(key, message);
    const std::uint32_t wheel = message.readU32(16);
    if (code == eMsgGetJogwheelCalibration)
    {
        std::uint32_t mode = JogwheelPush::eCalibrationError;
        if (wheel <= 1)
        {
            std::lock_guard<std::mutex> lock(m_mtxPushes);
            mode = m_aPushes[wheel].getCalibrationMode();
        }
        message.writeU32(20, mode);
        message.setReply(20, 4);
        return true;
    }
    if (wheel >= 2)
        return true;
    const std::uint32_t command = message.readU32(20);
    if (command <= JogwheelPush::eCalibrationPosition4)
    {
        std::lock_guard<std::mutex> lock(m_mtxPushes);
        m_aPushes[wheel].calibrate(JogwheelPush::eCalibrationMode(command));
    }
    else if (command == R3D::s_nJogCommandFinalize)
    {
        std::lock_guard<std::mutex> lock(m_mtxDeviceData);
        bool failed = false;
        {
            std::lock_guard<std::mutex> pushLock(m_mtxPushes);
            m_aPushes[wheel].calibrate(JogwheelPush::eCalibrationFinalize);
            failed = m_aPushes[wheel].getCalibrationMode() == JogwheelPush::eCalibrationError;
        }
        if (!failed && isConnected())
            writeDeviceDataLocked();
    }
    else if (command == R3D::s_nJogCommandRelevel)
    {
        // A push held while re-levelling ends: its release must reach the client.
        bool released = false;
        {
            std::lock_guard<std::mutex> lock(m_mtxPushes);
            const bool wasPushed = m_aPushes[wheel].isPushed();
            m_aPushes[wheel].calibrate(JogwheelPush::eCalibrationRelevel);
            released = wasPushed && !m_aPushes[wheel].isPushed();
        }
        if (released)
        {
            ControlEventsRecord<MsgSwitchesChanged> record(Timestamp::now());
            record.addEntry(SwitchEvent{wheel == 0 ? s_nLeftPushSwitch : s_nRightPushSwitch, 0});
            onSwitchEvents(record);
        }
    }
    else if (command == R3D::s_nJogCommandFactory)
    {
        std::lock_guard<std::mutex> lock(m_mtxDeviceData);
        const std::vector<std::uint8_t> factory = readFactoryData();
        if (factory.empty())
            return true;
        applyFactoryRecord(factory, wheel);
        if (isConnected())
            writeDeviceDataLocked();
    }
    return true;
}

void DeckoraTrelkinR3::onLoadUserPreferences()
{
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
