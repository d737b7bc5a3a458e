#include "vx/hwl2/server/DeckoraTrelkinV3.h"

#include "DisplayDecks.h"
#include "MultiUnit.h"
#include "PotiCalibrationRecords.h"
#include "Trace.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/hwl2/server/MIDIDevice.h"
#include "vx/hwl2/server/MappingClient.h"
#include "vx/hwl2/server/Poti.h"

#include <algorithm>
#include <mutex>

namespace VX::HWL2::SERVER
{

namespace TrelkinV3Detail
{
namespace
{

constexpr char s_szName[] = "Deckora Trelkin V3";
constexpr char s_szGroup[] = "HWL.Server.UserData.TrelkinV3";
constexpr char s_szAlwaysGroup[] = "+HWL.Server.UserData.TrelkinV3";

constexpr std::uint32_t s_nApplicationFlagId = makeFourCC("Dck@");
constexpr std::uint32_t s_nStoreUserDataId = makeFourCC("FUsr");

constexpr std::uint8_t s_nSwitchReportId = 1;
constexpr std::uint32_t s_nSwitchReportSize = 16;
constexpr std::uint8_t s_nAnalogReportId = 2;
constexpr std::uint32_t s_nAnalogReportSize = 24;

constexpr std::uint32_t s_nToggleSwitch = 5;
constexpr std::uint32_t s_nPairSwitchA = 23;
constexpr std::uint32_t s_nPairSwitchB = 55;
/// The ERPs report as potentiometer ids 0-3, the potentiometers as 4-11.
constexpr std::int32_t s_nPotiIdBase = 4;
/// LEDs 118-121 keep a floor share of their own.
constexpr std::uint32_t s_nFirstDimLED = 118;

/// Flash user data: the device ID, the LED bytes, the backlight and colour calibration, the faders'
/// records (minimum, maximum) from byte 16, the FX knobs' (minimum, centre, maximum) from byte 32.
constexpr std::size_t s_nIDByte = 4;
constexpr std::size_t s_nOnByte = 5;
constexpr std::size_t s_nOffByte = 6;
constexpr std::size_t s_nBacklightByte = 7;
constexpr std::size_t s_nCalibrationByte = 8;
constexpr unsigned s_arrFaders[] = {0, 1, 2, 3};
constexpr unsigned s_arrEffectKnobs[] = {4, 5, 6, 7};
constexpr std::size_t s_nFaderRecords = 16;
constexpr std::size_t s_nKnobRecords = 32;

/// Unit numbers a client may set: 0, 1, and the erased 255.
bool acceptsID(std::uint8_t id)
{
    return id <= 1 || id == 0xFF;
}

float offShare(std::uint32_t offLevel)
{
    return std::min(std::max(float(offLevel) / 100.0f, 0.25f), 0.5f);
}

/// The floor share of LEDs 118-121.
float dimShare(std::uint32_t offLevel)
{
    const float off = float(offLevel) / 100.0f;
    if (off < 0.25f)
        return 1.0f / 32.0f;
    if (off > 0.5f)
        return 1.0f / 16.0f;
    return off * 0.125f;
}

} // namespace
} // namespace TrelkinV3Detail

namespace V3D = TrelkinV3Detail;

std::atomic<bool> DeckoraTrelkinV3::s_bNoMidiInAppMode{false};

DeckoraTrelkinV3::DeckoraTrelkinV3(tMapHandlerMaker mapHandlerMaker)
    : tBase(V3D::s_szName, Deckora::TrelkinV3::Controller::s_aConfig),
      BulkDisplayImplementation(DisplayDecks::s_nDisplayWidth, DisplayDecks::s_nDisplayHeight,
                                DisplayDecks::s_nDisplayFormat, 1, *this),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_aUserData(s_nUserDataSize, s_nProductId, "TrelkinV3", HIDUserDataBlock::s_nReportSize, 1),
      m_pThresholds(std::make_unique<DisplayDecks::ThresholdBlock>(
          s_nThresholdSize, 14,
          std::vector<DisplayDecks::ThresholdBlock::tGroup>{{makeFourCC("NT0t"), {0, 5}},
                                                            {makeFourCC("ET0t"), {1, 2, 3, 4}},
                                                            {makeFourCC("PT0t"), {6, 7, 8, 9}},
                                                            {makeFourCC("FT0t"), {10, 11, 12, 13}}},
          V3D::s_szAlwaysGroup)),
      m_vecModeToggles{ModeToggleCombination{V3D::s_nPairSwitchA, V3D::s_nPairSwitchB}}
{
    setMaxLEDLevel(DisplayDecks::s_nMaxLEDLevel);
    setPotiIdOffset(V3D::s_nPotiIdBase);
    for (unsigned index : V3D::s_arrFaders)
    {
        if (Poti* poti = getPoti(index))
            poti->disableCenter(true);
    }
    loadLockForApp(getDeviceName(), s_bNoMidiInAppMode);
    onLoadUserPreferences();
    setVirtualMidiPort(std::make_unique<MIDIDevice>(MultiUnit::portName(getDeviceName(), 0), true));
}

DeckoraTrelkinV3::~DeckoraTrelkinV3()
{
    shutdown();
    onSaveUserPreferences();
}

bool DeckoraTrelkinV3::updateLEDs(bool force)
{
    if (!isConnected())
        return false;
    const bool changed = m_bLEDsChanged.exchange(false);
    if (!changed && !force)
        return true;
    const float full = DisplayDecks::fullLevel(getLEDOnLevel());
    const float share = V3D::offShare(getLEDOffLevel());
    const float dim = V3D::dimShare(getLEDOffLevel());
    const HIDReport::tPtr report = HIDReport::createOwned(s_nLEDCount, DisplayDecks::s_nLEDReportId);
    if (!report)
        return true;
    std::uint8_t* data = report->getPayload();
    for (std::uint32_t i = 0; i < s_nLEDCount; ++i)
        data[i] = DisplayDecks::scaleLED(m_aLEDLevels.get(i), i < V3D::s_nFirstDimLED ? share : dim, full);
    // Every update sends all LEDs.
    sendHIDOutputReport(*report);
    return true;
}

bool DeckoraTrelkinV3::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    if (id == V3D::s_nApplicationFlagId)
    {
        value = m_nApplicationFlag.load();
        return true;
    }
    if (m_pThresholds->get(id, value))
        return true;
    return tBase::getUIntProperty(id, value);
}

bool DeckoraTrelkinV3::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    if (id == V3D::s_nApplicationFlagId)
    {
        DisplayDecks::setFlagCommand(*this, m_nApplicationFlag, DisplayDecks::s_nApplicationCommand, value);
        return true;
    }
    if (id == V3D::s_nStoreUserDataId)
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

bool DeckoraTrelkinV3::getDeviceID(std::uint8_t& id) const
{
    id = m_nDeviceID.load();
    return true;
}

void DeckoraTrelkinV3::setDeviceID(std::uint8_t id)
{
    const std::uint8_t current = m_nDeviceID.load();
    if (!V3D::acceptsID(id) || id == current)
        return;
    MultiUnit::traceDeviceIDChange(*this, current, id);
    m_nDeviceID.store(id);
    writeDeviceData();
}

void DeckoraTrelkinV3::forgetValues()
{
    HIDController::forgetValues();
    resetDisplayContrasts();
    m_nDeviceID.store(0);
    m_nApplicationFlag.store(0);
    m_nLEDOnByte.store(DisplayDecks::s_nMaxLEDLevel);
    m_nLEDOffByte.store(0);
    {
        std::lock_guard<std::mutex> lock(m_mtxDeviceData);
        m_aUserData.forget();
        m_pThresholds->forget();
    }
    // Switches held while the device was away complete nothing.
    for (ModeToggleCombination& pair : m_vecModeToggles)
        pair.forget();
}

void DeckoraTrelkinV3::turnAllDisplaysOff()
{
    for (std::uint32_t led = 0; led < s_nLEDCount; ++led)
        setLEDLevelByte(led, 0);
    if (!isConnected())
        return;
    updateLEDs(true);
    clearDisplays();
}

void DeckoraTrelkinV3::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    m_pMappingClient = DisplayDecks::registerClients(
        *this, self, m_fnMapHandlerMaker ? m_fnMapHandlerMaker(this, m_nDeviceID.load()) : nullptr,
        std::make_unique<DisplayDecks::SleepClient>(this, *this, *this,
                                                    std::initializer_list<std::uint32_t>{13017}));
}

void DeckoraTrelkinV3::postConnect()
{
    initializeDisplays();
    enterStartupMidiMode();
    followUnitDeviceID(m_nDeviceID.load(), m_pMappingClient);
    HIDController::postConnect();
}

void DeckoraTrelkinV3::preDisconnect()
{
    disconnectDisplays();
    onSaveUserPreferences();
    HIDController::preDisconnect();
}

void DeckoraTrelkinV3::onDeviceModeChanged()
{
    DisplayDecks::afterModeChange(*this, m_nApplicationFlag);
}

void DeckoraTrelkinV3::onSwitchEvents(MsgSwitchesChanged& record)
{
    if (!record.isConsistent())
        return;
    DisplayDecks::applyModeToggles(*this, {V3D::s_nToggleSwitch}, m_vecModeToggles, record,
                                   [this] {
                                       return s_bNoMidiInAppMode.load() &&
                                              getDeviceMode() == eModeApplication && isHeldByApplication();
                                   });
    if (record.getEntryCount() > 0)
        HIDController::onSwitchEvents(record);
}

void DeckoraTrelkinV3::readInputReports()
{
    const Timestamp t = Timestamp::now();
    HIDReport switches(V3D::s_nSwitchReportSize, V3D::s_nSwitchReportId);
    if (getHIDInputReport(switches))
        processInputReport(switches, t);
    HIDReport analog(V3D::s_nAnalogReportSize, V3D::s_nAnalogReportId);
    if (getHIDInputReport(analog))
        processInputReport(analog, t);
}

void DeckoraTrelkinV3::processInputReport(const HIDReport& report, const Timestamp& t)
{
    const std::uint8_t* data = report.getPayload();
    if (report.getReportId() == V3D::s_nSwitchReportId && report.getLength() >= V3D::s_nSwitchReportSize)
    {
        processEncoders(data, t);
        processButtons(data + 1, t);
        processTouchstrips(data + 10, t);
    }
    else if (report.getReportId() == V3D::s_nAnalogReportId && report.getLength() >= V3D::s_nAnalogReportSize)
    {
        processERPs(data, t);
        processPotis(data + 8, t);
    }
}

std::uint32_t DeckoraTrelkinV3::prepareForWrite(std::uint32_t header)
{
    const std::uint32_t own = std::uint32_t(s_nProductId) << 16;
    if ((header & 0xFFFFFF00u) == own && (header & 0xFFu) >= 2)
        return header;
    return own | 1u;
}

std::vector<std::uint8_t> DeckoraTrelkinV3::getStoredUserData()
{
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    return m_aUserData.getStoredCopy();
}

std::vector<std::uint8_t> DeckoraTrelkinV3::getThresholds()
{
    return m_pThresholds->getBytes();
}

void DeckoraTrelkinV3::configureLEDBrightness(bool save)
{
    if (!isConnected())
        return;
    DisplayDecks::sendBrightness(*this, getLEDOnLevel(), V3D::offShare(getLEDOffLevel()), m_nLEDOnByte,
                                 m_nLEDOffByte);
    if (save)
        writeDeviceData();
}

void DeckoraTrelkinV3::writeThresholds()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    m_pThresholds->write(*this);
}

void DeckoraTrelkinV3::readDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    m_pThresholds->read(*this);
    if (!retrieveDisplayContrasts() && HBV1::DETAIL::isTraced(V3D::s_szGroup))
        HBV1::DETAIL::trace(V3D::s_szGroup, "Error reading display calibration from device");
    std::vector<std::uint8_t> block;
    if (m_aUserData.read(*this, block) != HIDUserDataBlock::eReadValid)
        return;
    m_nDeviceID.store(block[V3D::s_nIDByte] > 1 ? 0 : block[V3D::s_nIDByte]);
    m_nLEDOnByte.store(block[V3D::s_nOnByte]);
    m_nLEDOffByte.store(block[V3D::s_nOffByte]);
    std::uint32_t onLevel = 100, offLevel = 25;
    DisplayDecks::levelsFromBytes(block[V3D::s_nOnByte], block[V3D::s_nOffByte], 1.0f, onLevel, offLevel);
    storeLEDLevels(onLevel, offLevel);
    PotiCalibrationRecords::applyAll(block, V3D::s_nKnobRecords, V3D::s_arrEffectKnobs, V3D::s_nFaderRecords,
                                     V3D::s_arrFaders, [this](std::size_t index) { return getPoti(index); });
}

void DeckoraTrelkinV3::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    writeDeviceDataLocked();
}

void DeckoraTrelkinV3::writeDeviceDataLocked()
{
    std::vector<std::uint8_t> block = m_aUserData.getStoredCopy();
    HIDUserDataBlock::writeHeader(block, prepareForWrite(HIDUserDataBlock::readHeader(block)));
    block[V3D::s_nIDByte] = m_nDeviceID.load();
    block[V3D::s_nOnByte] = m_nLEDOnByte.load();
    block[V3D::s_nOffByte] = m_nLEDOffByte.load();
    block[V3D::s_nBacklightByte] = std::uint8_t(m_nBacklight.load());
    getDisplayContrastData(block.data() + V3D::s_nCalibrationByte, 3);
    PotiCalibrationRecords::fillAll(block, V3D::s_nKnobRecords, V3D::s_arrEffectKnobs, V3D::s_nFaderRecords,
                                    V3D::s_arrFaders, [this](std::size_t index) { return getPoti(index); });
    m_aUserData.write(*this, block);
}

void DeckoraTrelkinV3::onLoadUserPreferences()
{
    // The LED levels live in the device's flash; only the start-up mode is a preference.
    bool midi = false;
    if (DisplayDecks::loadStartInMidiMode(getDeviceName(), midi))
        storeStartupMode(midi ? eModeMidi : eModeApplication);
}

void DeckoraTrelkinV3::onSaveUserPreferences()
{
    DisplayDecks::saveStartInMidiMode(getDeviceName(), getStartupMode() == eModeMidi);
}

bool DeckoraTrelkinV3::onDisplayMessage(std::uint64_t key, Message& message)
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

bool DeckoraTrelkinV3::onDeviceSpecificMessage(std::uint64_t key, Message& message)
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
