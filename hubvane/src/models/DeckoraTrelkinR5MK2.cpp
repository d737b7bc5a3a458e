#include "vx/hwl2/server/DeckoraTrelkinR5MK2.h"

#include "ChangedLEDReports.h"
#include "DeckSettings.h"
#include "PotiCalibrationRecords.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/server/LEDBrightness.h"
#include "vx/hwl2/server/MIDIDevice.h"
#include "vx/hwl2/server/MappingClient.h"
#include "vx/hwl2/server/SleepModeClient.h"

namespace VX::HWL2::SERVER
{

namespace TrelkinR5MK2Detail
{
namespace
{

constexpr char s_szName[] = "Deckora Trelkin R5 MK2";
constexpr char s_szLEDGroup[] = "-HWL.Server.LEDs.TrelkinR5MK2";
constexpr char s_szDigitalGroup[] = "-HWL.Server.Event.Digital";

constexpr std::uint32_t s_nBusPowerId = makeFourCC("BPwr");
constexpr std::uint32_t s_nFootSwitchId = makeFourCC("FS  ");
constexpr std::uint32_t s_nFootSwitchModeId = makeFourCC("FSMd");
constexpr std::uint32_t s_nPhonoAId = makeFourCC("PhnA");
constexpr std::uint32_t s_nPhonoBId = makeFourCC("PhnB");

/// The status bits, their property ids and their trace lines.
struct tStatusFlag
{
    std::uint8_t nBit;
    std::uint32_t nId;
    const char* szTrace;
};
constexpr tStatusFlag s_arrStatusFlags[] = {
    {0, s_nBusPowerId, "Bus Powered Mode changed to %d"},
    {3, s_nFootSwitchId, "Footswitch detect changed to %d"},
    {5, s_nPhonoAId, "Phono/Line A changed to %d"},
    {6, s_nPhonoBId, "Phono/Line B changed to %d"},
};

constexpr std::uint8_t s_nSwitchReportId = 1;
constexpr std::uint32_t s_nSwitchReportSize = 20;
constexpr std::uint8_t s_nAnalogReportId = 2;
constexpr std::uint32_t s_nAnalogReportSize = 124;

constexpr unsigned s_arrCentredPotis[] = {28, 29, 30, 31, 32, 33, 34, 35, 11, 15, 19, 23, 10,
                                          14, 18, 22, 9,  13, 17, 21, 8,  12, 16, 20, 7};
constexpr unsigned s_arrPlainPotis[] = {24, 25, 26, 27, 1, 2, 0};
constexpr std::size_t s_nCentredOffset = 14;
constexpr std::size_t s_nPlainOffset = 164;
constexpr unsigned s_arrNoCenter[] = {0, 1, 2, 24, 25, 26, 27};

/// LEDs per report: 0x80 0-51, 0x81 52-113, 0x82 114-173.
constexpr std::uint32_t s_arrReportStarts[] = {0, 52, 114, 174};
constexpr std::uint32_t s_nFullLED = 41;
constexpr std::uint32_t s_nFirstDigitLED = 140;

constexpr std::uint32_t s_nToggleShift = 48;
constexpr std::uint32_t s_nToggleA = 35;
constexpr std::uint32_t s_nToggleB = 27;

/// The four meters (LEDs 0-6, 8-14, 16-22, 24-30) and the digits from 140 show only full or dark.
bool isOnOffLED(std::uint32_t led)
{
    return (led < 31 && led % 8 != 7) || led >= s_nFirstDigitLED;
}

} // namespace
} // namespace TrelkinR5MK2Detail

namespace R5MK2D = TrelkinR5MK2Detail;

DeckoraTrelkinR5MK2::DeckoraTrelkinR5MK2(tMapHandlerMaker mapHandlerMaker)
    : TableLevelMetersImpl(R5MK2D::s_szName, Deckora::TrelkinR5MK2::Controller::s_aConfig),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_aUserData(s_nUserDataSize, s_nProductId, "TrelkinR5MK2"), m_aModeToggle{R5MK2D::s_nToggleB,
                                                                                R5MK2D::s_nToggleA,
                                                                                R5MK2D::s_nToggleShift}
{
    m_vecJogwheelValues.assign(2, -999);
    setMaxLEDLevel(127);
    for (unsigned index : R5MK2D::s_arrNoCenter)
    {
        if (Poti* poti = getPoti(index))
            poti->disableCenter(true);
    }
    setVirtualMidiPort(std::make_unique<MIDIDevice>(getDeviceName(), true));
}

DeckoraTrelkinR5MK2::~DeckoraTrelkinR5MK2()
{
    shutdown();
    savePreferences();
}

bool DeckoraTrelkinR5MK2::updateLEDs(bool force)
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
        if (R5MK2D::isOnOffLED(i))
            bytes[i] = brightness.onOffOutput(level);
        else if (i == R5MK2D::s_nFullLED)
            bytes[i] = brightness.output(LEDBrightness::s_nFullLevel);
        else
            bytes[i] = brightness.output(level);
    }
    for (std::uint32_t r = 0; r + 1 < std::size(R5MK2D::s_arrReportStarts); ++r)
        ChangedLEDReports::send(*this, m_vecLEDReportCache, R5MK2D::s_szLEDGroup,
                                std::uint8_t(s_nFirstLEDReportId + r), bytes, R5MK2D::s_arrReportStarts[r],
                                R5MK2D::s_arrReportStarts[r + 1] - R5MK2D::s_arrReportStarts[r]);
    return true;
}

bool DeckoraTrelkinR5MK2::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    if (id == R5MK2D::s_nFootSwitchModeId)
    {
        value = m_nFootSwitchMode.load();
        return true;
    }
    for (const R5MK2D::tStatusFlag& flag : R5MK2D::s_arrStatusFlags)
    {
        if (flag.nId == id)
        {
            value = (m_nFlags.load() >> flag.nBit) & 1u;
            return true;
        }
    }
    return TableLevelMetersImpl::getUIntProperty(id, value);
}

bool DeckoraTrelkinR5MK2::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    if (id == R5MK2D::s_nFootSwitchModeId)
    {
        m_nFootSwitchMode.store(value);
        return true;
    }
    // The device tells these; a client cannot change them.
    for (const R5MK2D::tStatusFlag& flag : R5MK2D::s_arrStatusFlags)
    {
        if (flag.nId == id)
            return true;
    }
    return TableLevelMetersImpl::setUIntProperty(id, value);
}

void DeckoraTrelkinR5MK2::forgetValues()
{
    HIDController::forgetValues();
    m_nFlags.store(0);
    m_aUserData.forget();
    // All three held states go, switch 27's too: a switch held while the device was away completes nothing.
    m_aModeToggle.forget();
}

void DeckoraTrelkinR5MK2::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    registerMappingAndSleepClients(self, m_fnMapHandlerMaker ? m_fnMapHandlerMaker(this) : nullptr,
                                   eCommunicationQueued, eModeApplication);
}

void DeckoraTrelkinR5MK2::postConnect()
{
    enterStartupMidiMode();
    HIDController::postConnect();
}

void DeckoraTrelkinR5MK2::onSwitchEvents(MsgSwitchesChanged& record)
{
    if (!record.isConsistent())
        return;
    std::uint32_t i = 0;
    while (i < record.getEntryCount())
    {
        const SwitchEvent event = record.getEntry(i);
        // The held states decide: releasing 27 while 35 and 48 stay held toggles again.
        if (m_aModeToggle.update(event.m_nIndex, event.m_nState != 0) &&
            m_aModeToggle.isHeld(R5MK2D::s_nToggleShift) &&
            (m_aModeToggle.isHeld(R5MK2D::s_nToggleA) || m_aModeToggle.isHeld(R5MK2D::s_nToggleB)))
        {
            record.removeEntry(i);
            toggleMode();
            continue;
        }
        ++i;
    }
    if (record.getEntryCount() > 0)
        HIDController::onSwitchEvents(record);
}

void DeckoraTrelkinR5MK2::readInputReports()
{
    const Timestamp t = Timestamp::now();
    HIDReport switches(R5MK2D::s_nSwitchReportSize, R5MK2D::s_nSwitchReportId);
    if (getHIDInputReport(switches))
        processInputReport(switches, t);
    HIDReport analog(R5MK2D::s_nAnalogReportSize, R5MK2D::s_nAnalogReportId);
    if (getHIDInputReport(analog))
        processInputReport(analog, t);
}

void DeckoraTrelkinR5MK2::processInputReport(const HIDReport& report, const Timestamp& t)
{
    const std::uint8_t* data = report.getPayload();
    if (report.getReportId() == R5MK2D::s_nSwitchReportId &&
        report.getLength() >= R5MK2D::s_nSwitchReportSize)
    {
        processJogwheels(data, t, std::uint8_t(data[19] >> 7));
        processButtons(data + 8, t);
        processFlags(data[8]);
    }
    else if (report.getReportId() == R5MK2D::s_nAnalogReportId &&
             report.getLength() >= R5MK2D::s_nAnalogReportSize)
    {
        processEncoders(data, t);
        processPotis(data + 6, t);
    }
}

void DeckoraTrelkinR5MK2::processFlags(std::uint8_t flags)
{
    const std::uint8_t old = m_nFlags.exchange(flags);
    for (const R5MK2D::tStatusFlag& flag : R5MK2D::s_arrStatusFlags)
    {
        const std::uint32_t value = (flags >> flag.nBit) & 1u;
        if (((old >> flag.nBit) & 1u) == value)
            continue;
        HBV1::DETAIL::trace(R5MK2D::s_szDigitalGroup, GP::format(flag.szTrace, int(value)));
        SimpleMessage<32> notification(eMsgUIntPropertyChanged, 12, 16);
        notification.writeU32(16, flag.nId);
        notification.writeU32(20, value);
        publishToAll(notification);
    }
}

std::uint32_t DeckoraTrelkinR5MK2::prepareForWrite(std::uint32_t header)
{
    const std::uint32_t own = std::uint32_t(s_nProductId) << 16;
    if ((header & 0xFFFFFF00u) == own && (header & 0xFFu) >= 2)
        return header;
    return own | 1u;
}

void DeckoraTrelkinR5MK2::readDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    std::vector<std::uint8_t> block;
    if (m_aUserData.read(*this, block) != HIDUserDataBlock::eReadValid)
        return;
    PotiCalibrationRecords::applyAll(block, R5MK2D::s_nCentredOffset, R5MK2D::s_arrCentredPotis,
                                     R5MK2D::s_nPlainOffset, R5MK2D::s_arrPlainPotis,
                                     [this](std::size_t index) { return getPoti(index); });
}

void DeckoraTrelkinR5MK2::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    std::vector<std::uint8_t> block = m_aUserData.getStoredCopy();
    HIDUserDataBlock::writeHeader(block, prepareForWrite(HIDUserDataBlock::readHeader(block)));
    PotiCalibrationRecords::fillAll(block, R5MK2D::s_nCentredOffset, R5MK2D::s_arrCentredPotis,
                                    R5MK2D::s_nPlainOffset, R5MK2D::s_arrPlainPotis,
                                    [this](std::size_t index) { return getPoti(index); });
    m_aUserData.write(*this, block);
}

void DeckoraTrelkinR5MK2::onLoadUserPreferences()
{
    loadModelPreferences(getDeviceName());
    DeckSettings::loadFootSwitchMode(getDeviceName(), m_nFootSwitchMode);
}

void DeckoraTrelkinR5MK2::onSaveUserPreferences()
{
    savePreferences();
}

void DeckoraTrelkinR5MK2::savePreferences() const
{
    saveModelPreferences(getDeviceName());
    DeckSettings::saveFootSwitchMode(getDeviceName(), m_nFootSwitchMode.load());
}

bool DeckoraTrelkinR5MK2::onDeviceSpecificMessage(std::uint64_t key, Message& message)
{
    // No lock for application on this model.
    if (DeckSettings::answerWithoutLockForApp(message))
        return true;
    return TableLevelMetersImpl::onDeviceSpecificMessage(key, message);
}

} // namespace VX::HWL2::SERVER
