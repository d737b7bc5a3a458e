#include "vx/hwl2/server/DeckoraTrelkinR3MK2.h"

#include "ChangedLEDReports.h"
#include "PairToggle.h"
#include "PotiCalibrationRecords.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/server/LEDBrightness.h"
#include "vx/hwl2/server/MIDIDevice.h"
#include "vx/hwl2/server/MappingClient.h"
#include "vx/hwl2/server/SleepModeClient.h"

#include <algorithm>
#include <cstring>

namespace VX::HWL2::SERVER
{

namespace TrelkinR3MK2Detail
{
namespace
{

constexpr char s_szName[] = "Deckora Trelkin R3 MK2";
constexpr char s_szLEDGroup[] = "-HWL.Server.LEDs.TrelkinR3MK2";
constexpr char s_szDigitalGroup[] = "-HWL.Server.Event.Digital";
constexpr std::uint32_t s_nBusPowerId = makeFourCC("BPwr");
constexpr std::uint8_t s_nFlagBusPowered = 0x01;

constexpr std::uint8_t s_nSwitchReportId = 1;
constexpr std::uint32_t s_nSwitchReportSize = 16;
constexpr std::uint8_t s_nAnalogReportId = 2;
constexpr std::uint32_t s_nAnalogReportSize = 50;

/// Knobs with minimum, centre and maximum (from byte 12), then the faders with minimum and maximum (from
/// byte 108). Potentiometers 3 and 6 have no record.
constexpr unsigned s_arrCentredPotis[] = {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 4, 5};
constexpr unsigned s_arrPlainPotis[] = {1, 2, 7, 8, 0};
constexpr std::size_t s_nCentredOffset = 12;
constexpr std::size_t s_nPlainOffset = 108;
constexpr unsigned s_arrNoCenter[] = {0, 1, 2, 5, 7, 8};

/// The level meters' LEDs show only full brightness or dark; the two LEDs 28 and 29 are always full.
constexpr std::uint32_t s_nOnOffLEDs = 10;
constexpr std::uint32_t s_arrFullLEDs[] = {28, 29};

constexpr std::uint32_t s_nToggleSwitchA = 3;
constexpr std::uint32_t s_nToggleSwitchB = 19;

} // namespace
} // namespace TrelkinR3MK2Detail

namespace R3MK2D = TrelkinR3MK2Detail;

std::atomic<bool> DeckoraTrelkinR3MK2::s_bNoMidiInAppMode{false};

DeckoraTrelkinR3MK2::DeckoraTrelkinR3MK2(tMapHandlerMaker mapHandlerMaker)
    : TableLevelMetersImpl(R3MK2D::s_szName, Deckora::TrelkinR3MK2::Controller::s_aConfig),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_aUserData(s_nUserDataSize, s_nProductId, "TrelkinR3MK2"), m_aModeToggle{R3MK2D::s_nToggleSwitchA,
                                                                                R3MK2D::s_nToggleSwitchB}
{
    m_vecJogwheelValues.assign(2, -999);
    setMaxLEDLevel(127);
    for (unsigned index : R3MK2D::s_arrNoCenter)
    {
        if (Poti* poti = getPoti(index))
            poti->disableCenter(true);
    }
    loadLockForApp(getDeviceName(), s_bNoMidiInAppMode);
    setVirtualMidiPort(std::make_unique<MIDIDevice>(getDeviceName(), true));
}

DeckoraTrelkinR3MK2::~DeckoraTrelkinR3MK2()
{
    shutdown();
    saveModelPreferences(getDeviceName());
}

bool DeckoraTrelkinR3MK2::updateLEDs(bool force)
{
    if (!isConnected())
        return false;
    const bool changed = m_bLEDsChanged.exchange(false);
    if (!changed && !force)
        return true;
    const LEDBrightness brightness(getLEDOnLevel(), getLEDOffLevel(), getMaxLEDLevel());
    const std::uint32_t count =
        std::min<std::uint32_t>(getLEDCount(), std::uint32_t(m_vecLEDReportCache.size()));
    std::vector<std::uint8_t> bytes(count, 0);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint8_t level = m_aLEDLevels.get(i);
        std::uint8_t out = 0;
        if (i < R3MK2D::s_nOnOffLEDs)
            out = brightness.onOffOutput(level);
        else if (std::find(std::begin(R3MK2D::s_arrFullLEDs), std::end(R3MK2D::s_arrFullLEDs), i) !=
                 std::end(R3MK2D::s_arrFullLEDs))
            out = brightness.output(LEDBrightness::s_nFullLevel);
        else
            out = brightness.output(level);
        bytes[i] = out;
    }
    ChangedLEDReports::send(*this, m_vecLEDReportCache, R3MK2D::s_szLEDGroup, s_nFirstLEDReportId, bytes, 0,
                            s_nFirstReportLEDs);
    ChangedLEDReports::send(*this, m_vecLEDReportCache, R3MK2D::s_szLEDGroup, s_nFirstLEDReportId + 1, bytes,
                            s_nFirstReportLEDs, count - s_nFirstReportLEDs);
    return true;
}

bool DeckoraTrelkinR3MK2::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    if (id == R3MK2D::s_nBusPowerId)
    {
        value = (m_nFlags.load() & R3MK2D::s_nFlagBusPowered) != 0 ? 1 : 0;
        return true;
    }
    return TableLevelMetersImpl::getUIntProperty(id, value);
}

bool DeckoraTrelkinR3MK2::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    // The device tells its power source; a client cannot change it.
    if (id == R3MK2D::s_nBusPowerId)
        return true;
    return TableLevelMetersImpl::setUIntProperty(id, value);
}

void DeckoraTrelkinR3MK2::forgetValues()
{
    HIDController::forgetValues();
    m_nFlags.store(0);
    m_aUserData.forget();
    // A switch held while the device was away completes nothing.
    m_aModeToggle.forget();
}

void DeckoraTrelkinR3MK2::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    registerMappingAndSleepClients(self, m_fnMapHandlerMaker ? m_fnMapHandlerMaker(this) : nullptr,
                                   eCommunicationQueued, eModeApplication);
}

void DeckoraTrelkinR3MK2::postConnect()
{
    enterStartupMidiMode();
    HIDController::postConnect();
}

void DeckoraTrelkinR3MK2::onSwitchEvents(MsgSwitchesChanged& record)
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

void DeckoraTrelkinR3MK2::readInputReports()
{
    HIDReport switches(R3MK2D::s_nSwitchReportSize, R3MK2D::s_nSwitchReportId);
    if (getHIDInputReport(switches))
        processInputReport(switches, Timestamp::now());
    HIDReport analog(R3MK2D::s_nAnalogReportSize, R3MK2D::s_nAnalogReportId);
    if (getHIDInputReport(analog))
        processInputReport(analog, Timestamp::now());
}

void DeckoraTrelkinR3MK2::processInputReport(const HIDReport& report, const Timestamp& t)
{
    const std::uint8_t* data = report.getPayload();
    if (report.getReportId() == R3MK2D::s_nSwitchReportId &&
        report.getLength() >= R3MK2D::s_nSwitchReportSize)
    {
        processJogwheels(data, t, std::uint8_t(data[15] >> 7));
        processButtons(data + 8, t);
        processFlags(data[12]);
    }
    else if (report.getReportId() == R3MK2D::s_nAnalogReportId &&
             report.getLength() >= R3MK2D::s_nAnalogReportSize)
    {
        processEncoders(data, t);
        processPotis(data + 4, t);
    }
}

void DeckoraTrelkinR3MK2::processFlags(std::uint8_t flags)
{
    const std::uint8_t busPowered = flags & R3MK2D::s_nFlagBusPowered;
    if ((m_nFlags.load() & R3MK2D::s_nFlagBusPowered) == busPowered)
        return;
    m_nFlags.store(std::uint8_t((m_nFlags.load() & ~R3MK2D::s_nFlagBusPowered) | busPowered));
    HBV1::DETAIL::trace(R3MK2D::s_szDigitalGroup,
                        GP::format("Bus Powered Mode changed to %d", int(busPowered)));
    SimpleMessage<32> notification(eMsgUIntPropertyChanged, 12, 16);
    notification.writeU32(16, R3MK2D::s_nBusPowerId);
    notification.writeU32(20, busPowered);
    publishToAll(notification);
}

std::uint32_t DeckoraTrelkinR3MK2::prepareForWrite(std::uint32_t header)
{
    const std::uint32_t own = std::uint32_t(s_nProductId) << 16;
    if ((header & 0xFFFFFF00u) == own && (header & 0xFFu) != 0)
        return header;
    return own;
}

void DeckoraTrelkinR3MK2::readDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    std::vector<std::uint8_t> block;
    if (m_aUserData.read(*this, block) != HIDUserDataBlock::eReadValid)
        return;
    PotiCalibrationRecords::applyAll(block, R3MK2D::s_nCentredOffset, R3MK2D::s_arrCentredPotis,
                                     R3MK2D::s_nPlainOffset, R3MK2D::s_arrPlainPotis,
                                     [this](std::size_t index) { return getPoti(index); });
}

void DeckoraTrelkinR3MK2::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    std::vector<std::uint8_t> block = m_aUserData.getStoredCopy();
    HIDUserDataBlock::writeHeader(block, prepareForWrite(HIDUserDataBlock::readHeader(block)));
    PotiCalibrationRecords::fillAll(block, R3MK2D::s_nCentredOffset, R3MK2D::s_arrCentredPotis,
                                    R3MK2D::s_nPlainOffset, R3MK2D::s_arrPlainPotis,
                                    [this](std::size_t index) { return getPoti(index); });
    m_aUserData.write(*this, block);
}

void DeckoraTrelkinR3MK2::onLoadUserPreferences()
{
    loadModelPreferences(getDeviceName());
}

void DeckoraTrelkinR3MK2::onSaveUserPreferences()
{
    saveModelPreferences(getDeviceName());
}

bool DeckoraTrelkinR3MK2::onDeviceSpecificMessage(std::uint64_t key, Message& message)
{
    if (onLockForAppMessage(getDeviceName(), s_bNoMidiInAppMode, message))
        return true;
    return HIDController::onDeviceSpecificMessage(key, message);
}

} // namespace VX::HWL2::SERVER
