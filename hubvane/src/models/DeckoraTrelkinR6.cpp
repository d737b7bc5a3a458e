#include "vx/hwl2/server/DeckoraTrelkinR6.h"

#include "DisplayDecks.h"
#include "PotiCalibrationRecords.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/hwl2/server/MIDIDevice.h"
#include "vx/hwl2/server/Poti.h"

#include <mutex>

namespace VX::HWL2::SERVER
{

namespace TrelkinR6Detail
{
namespace
{

constexpr char s_szName[] = "Deckora Trelkin R6";
constexpr char s_szGroup[] = "HWL.Server.UserData.TrelkinR6";
constexpr char s_szAlwaysGroup[] = "+HWL.Server.UserData.TrelkinR6";
constexpr char s_szLEDGroup[] = "-HWL.Server.LEDs.TrelkinR6";
constexpr char s_szDigitalGroup[] = "-HWL.Server.Event.Digital";

constexpr std::uint32_t s_nApplicationFlagId = makeFourCC("Dck@");
constexpr std::uint32_t s_nAuxModeId = makeFourCC("AUXm");
constexpr std::uint32_t s_nStoreUserDataId = makeFourCC("FUsr");
constexpr std::uint8_t s_nAuxCommand = 0x22;

constexpr std::uint8_t s_nSwitchReportId = 1;
constexpr std::uint32_t s_nSwitchReportSize = 29;
constexpr std::uint8_t s_nAnalogReportId = 2;
constexpr std::uint32_t s_nAnalogReportSize = 78;
constexpr std::size_t s_nAuxModeByte = 11;

constexpr DisplayDecks::tLEDLayout s_aLEDLayout{281, 104, 208, 227, 270, 273};

constexpr std::uint32_t s_nToggleSwitchLeft = 38;
constexpr std::uint32_t s_nToggleSwitchRight = 76;
constexpr std::uint32_t s_nBrowseSwitch = 89;
constexpr std::uint32_t s_nPairSwitchLeft = 44;
constexpr std::uint32_t s_nPairSwitchRight = 68;

constexpr unsigned s_arrNoCenter[] = {0, 1, 2, 3, 4, 5, 6, 8};
/// Flash user data: the LED bytes, the backlight and both displays' colour calibration, the records of
/// potentiometers 0-4 (minimum, maximum) from byte 14 and of 5-36 (minimum, centre, maximum) from byte 34.
constexpr std::size_t s_nOnByte = 4;
constexpr std::size_t s_nOffByte = 5;
constexpr std::size_t s_nBacklightByte = 6;
constexpr std::size_t s_nCalibrationByte = 8;
constexpr unsigned s_arrPlainPotis[] = {0, 1, 2, 3, 4};
constexpr unsigned s_arrCentredPotis[] = {5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                          21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};
constexpr std::size_t s_nPlainRecords = 14;
constexpr std::size_t s_nCentredRecords = 34;

} // namespace
} // namespace TrelkinR6Detail

namespace R6D = TrelkinR6Detail;

std::atomic<bool> DeckoraTrelkinR6::s_bNoMidiInAppMode{false};

DeckoraTrelkinR6::DeckoraTrelkinR6(tMapHandlerMaker mapHandlerMaker)
    : tBase(R6D::s_szName, Deckora::TrelkinR6::Controller::s_aConfig),
      BulkDisplayImplementation(DisplayDecks::s_nDisplayWidth, DisplayDecks::s_nDisplayHeight,
                                DisplayDecks::s_nDisplayFormat, 2, *this),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_aUserData(s_nUserDataSize, s_nProductId, "TrelkinR6", s_nUserDataSize),
      m_pThresholds(std::make_unique<DisplayDecks::ThresholdBlock>(
          s_nThresholdSize, 0,
          std::vector<DisplayDecks::ThresholdBlock::tGroup>{{makeFourCC("NT0l"), {0, 1}},
                                                            {makeFourCC("PT0l"), {2, 3, 4, 5}},
                                                            {makeFourCC("NT0r"), {6, 7}},
                                                            {makeFourCC("PT0r"), {8, 9, 10, 11}}},
          R6D::s_szAlwaysGroup)),
      m_vecModeToggles{ModeToggleCombination{R6D::s_nBrowseSwitch, R6D::s_nPairSwitchLeft},
                       ModeToggleCombination{R6D::s_nBrowseSwitch, R6D::s_nPairSwitchRight}}
{
    setMaxLEDLevel(DisplayDecks::s_nMaxLEDLevel);
    for (unsigned index : R6D::s_arrNoCenter)
    {
        if (Poti* poti = getPoti(index))
            poti->disableCenter(true);
    }
    loadLockForApp(getDeviceName(), s_bNoMidiInAppMode);
    onLoadUserPreferences();
    setVirtualMidiPort(std::make_unique<MIDIDevice>(getDeviceName(), true));
}

DeckoraTrelkinR6::~DeckoraTrelkinR6()
{
    shutdown();
    onSaveUserPreferences();
}

bool DeckoraTrelkinR6::updateLEDs(bool force)
{
    if (!isConnected())
        return false;
    const bool changed = m_bLEDsChanged.exchange(false);
    if (!changed && !force)
        return true;
    const std::vector<std::uint8_t> bytes = DisplayDecks::layoutBytes(
        R6D::s_aLEDLayout, [this](std::uint32_t led) { return m_aLEDLevels.get(led); }, getLEDOnLevel(),
        getLEDOffLevel());
    DisplayDecks::sendLayoutReports(*this, R6D::s_aLEDLayout, m_vecLEDReportCache, R6D::s_szLEDGroup, bytes);
    return true;
}

bool DeckoraTrelkinR6::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    if (id == R6D::s_nApplicationFlagId || id == R6D::s_nAuxModeId)
    {
        value = id == R6D::s_nAuxModeId ? m_nAuxMode.load() : m_nApplicationFlag.load();
        return true;
    }
    if (m_pThresholds->get(id, value))
        return true;
    return tBase::getUIntProperty(id, value);
}

bool DeckoraTrelkinR6::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    if (id == R6D::s_nApplicationFlagId)
    {
        DisplayDecks::setFlagCommand(*this, m_nApplicationFlag, DisplayDecks::s_nApplicationCommand, value);
        return true;
    }
    if (id == R6D::s_nAuxModeId)
    {
        DisplayDecks::setFlagCommand(*this, m_nAuxMode, R6D::s_nAuxCommand, value & 1u);
        return true;
    }
    if (id == R6D::s_nStoreUserDataId)
    {
        if (value != 0)
            writeDeviceData();
        return true;
    }
    bool changed = false;
    if (m_pThresholds->set(id, value, changed))
    {
        if (changed)
            writeThresholds();
        return true;
    }
    return tBase::setUIntProperty(id, value);
}

void DeckoraTrelkinR6::forgetValues()
{
    HIDController::forgetValues();
    resetDisplayContrasts();
    m_nApplicationFlag.store(0);
    m_nAuxMode.store(0);
    m_nLEDOnByte.store(DisplayDecks::s_nMaxLEDLevel);
    m_nLEDOffByte.store(0);
    {
        std::lock_guard<std::mutex> lock(m_mtxDeviceData);
        m_aUserData.forget();
        m_bUserDataRead = false;
        m_pThresholds->forget();
    }
    // Switches held while the device was away complete nothing.
    for (ModeToggleCombination& pair : m_vecModeToggles)
        pair.forget();
}

void DeckoraTrelkinR6::turnAllDisplaysOff()
{
    for (std::uint32_t led = 0; led < getLEDCount(); ++led)
        setLEDLevelByte(led, 0);
    if (!isConnected())
        return;
    updateLEDs(true);
    clearDisplays();
}

void DeckoraTrelkinR6::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    DisplayDecks::registerClients(
        *this, self, m_fnMapHandlerMaker ? m_fnMapHandlerMaker(this) : nullptr,
        std::make_unique<DisplayDecks::SleepClient>(this, *this, *this,
                                                    std::initializer_list<std::uint32_t>{13021, 13022}));
}

void DeckoraTrelkinR6::postConnect()
{
    initializeDisplays();
    enterStartupMidiMode();
    HIDController::postConnect();
}

void DeckoraTrelkinR6::preDisconnect()
{
    disconnectDisplays();
    onSaveUserPreferences();
    HIDController::preDisconnect();
}

void DeckoraTrelkinR6::onDeviceModeChanged()
{
    DisplayDecks::afterModeChange(*this, m_nApplicationFlag);
}

void DeckoraTrelkinR6::onSwitchEvents(MsgSwitchesChanged& record)
{
    if (!record.isConsistent())
        return;
    DisplayDecks::applyModeToggles(
        *this, {R6D::s_nToggleSwitchLeft, R6D::s_nToggleSwitchRight}, m_vecModeToggles, record,
        [this] {
            return s_bNoMidiInAppMode.load() && getDeviceMode() == eModeApplication && isHeldByApplication();
        });
    if (record.getEntryCount() > 0)
        HIDController::onSwitchEvents(record);
}

void DeckoraTrelkinR6::readInputReports()
{
    const Timestamp t = Timestamp::now();
    HIDReport switches(R6D::s_nSwitchReportSize, R6D::s_nSwitchReportId);
    if (getHIDInputReport(switches))
        processInputReport(switches, t);
    // The potentiometers do not fit a report in place.
    const HIDReport::tPtr analog = HIDReport::createOwned(R6D::s_nAnalogReportSize, R6D::s_nAnalogReportId);
    if (analog && getHIDInputReport(*analog))
        processInputReport(*analog, t);
}

void DeckoraTrelkinR6::processInputReport(const HIDReport& report, const Timestamp& t)
{
    const std::uint8_t* data = report.getPayload();
    if (report.getReportId() == R6D::s_nSwitchReportId && report.getLength() >= R6D::s_nSwitchReportSize)
    {
        processEncoders(data, t);
        processButtons(data + 3, t);
        processTouchstrips(data + 17, t);
        processAuxMode(data[R6D::s_nAuxModeByte] & 1u);
    }
    else if (report.getReportId() == R6D::s_nAnalogReportId && report.getLength() >= R6D::s_nAnalogReportSize)
    {
        processPotis(data, t);
    }
}

void DeckoraTrelkinR6::processAuxMode(std::uint8_t bit)
{
    if (m_nAuxMode.exchange(bit) == bit)
        return;
    HBV1::DETAIL::trace(R6D::s_szDigitalGroup, GP::format("Aux mode changed to %d", int(bit)));
    DisplayDecks::notifyProperty(*this, R6D::s_nAuxModeId, bit);
}

std::uint32_t DeckoraTrelkinR6::prepareForWrite(std::uint32_t header)
{
    const std::uint32_t own = std::uint32_t(s_nProductId) << 16;
    if ((header & 0xFFFFFF00u) == own && (header & 0xFFu) >= 2)
        return header;
    return own | 1u;
}

std::vector<std::uint8_t> DeckoraTrelkinR6::getStoredUserData()
{
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    return m_aUserData.getStoredCopy();
}

std::vector<std::uint8_t> DeckoraTrelkinR6::getThresholds()
{
    return m_pThresholds->getBytes();
}

bool DeckoraTrelkinR6::keepsData() const
{
    return getHIDDeviceInfo().nVersion >= s_nFirstDataVersion;
}

void DeckoraTrelkinR6::configureLEDBrightness(bool save)
{
    if (!isConnected())
        return;
    DisplayDecks::sendBrightness(*this, getLEDOnLevel(), DisplayDecks::floorShare(getLEDOffLevel()),
                                 m_nLEDOnByte, m_nLEDOffByte);
    if (save)
        writeDeviceData();
}

void DeckoraTrelkinR6::writeThresholds()
{
    if (!isConnected() || !keepsData())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    m_pThresholds->write(*this);
}

void DeckoraTrelkinR6::readDeviceData()
{
    if (!isConnected() || !keepsData())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    m_pThresholds->read(*this);
    if (!retrieveDisplayContrasts() && HBV1::DETAIL::isTraced(R6D::s_szGroup))
        HBV1::DETAIL::trace(R6D::s_szGroup, "Error reading display calibration from device");
    std::vector<std::uint8_t> block;
    const HIDUserDataBlock::eReadResult result = m_aUserData.read(*this, block);
    // A flash that could not be read, or holds another's block, is never overwritten.
    m_bUserDataRead = result == HIDUserDataBlock::eReadValid || result == HIDUserDataBlock::eReadErased;
    if (result != HIDUserDataBlock::eReadValid)
        return;
    m_nLEDOnByte.store(block[R6D::s_nOnByte]);
    m_nLEDOffByte.store(block[R6D::s_nOffByte]);
    std::uint32_t onLevel = 100, offLevel = 25;
    DisplayDecks::levelsFromBytes(block[R6D::s_nOnByte], block[R6D::s_nOffByte], 0.64f, onLevel, offLevel);
    storeLEDLevels(onLevel, offLevel);
    PotiCalibrationRecords::applyAll(block, R6D::s_nCentredRecords, R6D::s_arrCentredPotis,
                                     R6D::s_nPlainRecords, R6D::s_arrPlainPotis,
                                     [this](std::size_t index) { return getPoti(index); });
}

void DeckoraTrelkinR6::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    if (!m_bUserDataRead)
        return;
    std::vector<std::uint8_t> block = m_aUserData.getStoredCopy();
    HIDUserDataBlock::writeHeader(block, prepareForWrite(HIDUserDataBlock::readHeader(block)));
    block[R6D::s_nOnByte] = m_nLEDOnByte.load();
    block[R6D::s_nOffByte] = m_nLEDOffByte.load();
    block[R6D::s_nBacklightByte] = std::uint8_t(m_nBacklight.load());
    getDisplayContrastData(block.data() + R6D::s_nCalibrationByte, 6);
    PotiCalibrationRecords::fillAll(block, R6D::s_nCentredRecords, R6D::s_arrCentredPotis,
                                    R6D::s_nPlainRecords, R6D::s_arrPlainPotis,
                                    [this](std::size_t index) { return getPoti(index); });
    m_aUserData.write(*this, block);
}

void DeckoraTrelkinR6::onLoadUserPreferences()
{
    // The LED levels live in the device's flash; only the start-up mode is a preference.
    bool midi = false;
    if (DisplayDecks::loadStartInMidiMode(getDeviceName(), midi))
        storeStartupMode(midi ? eModeMidi : eModeApplication);
}

void DeckoraTrelkinR6::onSaveUserPreferences()
{
    DisplayDecks::saveStartInMidiMode(getDeviceName(), getStartupMode() == eModeMidi);
}

bool DeckoraTrelkinR6::onDisplayMessage(std::uint64_t key, Message& message)
{
    if (message.getCode() != eMsgDisplayDraw)
        return tBase::onDisplayMessage(key, message);
    if (isConnected())
    {
        MsgDisplayDraw draw(message);
        onDrawDisplayMessage(draw);
    }
    return true;
}

bool DeckoraTrelkinR6::onDeviceSpecificMessage(std::uint64_t key, Message& message)
{
    if (onLockForAppMessage(getDeviceName(), s_bNoMidiInAppMode, message))
        return true;
    if (message.getCode() == eMsgWriteUserData)
    {
        writeDeviceData();
        return true;
    }
    return tBase::onDeviceSpecificMessage(key, message);
}

} // namespace VX::HWL2::SERVER
