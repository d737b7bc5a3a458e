#include "vx/hwl2/server/DeckoraTrelkinR9.h"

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

#include <iterator>
#include <mutex>

namespace VX::HWL2::SERVER
{

namespace TrelkinR9Detail
{
namespace
{

constexpr char s_szName[] = "Deckora Trelkin R9";
constexpr char s_szGroup[] = "HWL.Server.UserData.TrelkinR9";
constexpr char s_szAlwaysGroup[] = "+HWL.Server.UserData.TrelkinR9";
constexpr char s_szLEDGroup[] = "-HWL.Server.LEDs.TrelkinR9";
constexpr char s_szDigitalGroup[] = "-HWL.Server.Event.Digital";

constexpr std::uint32_t s_nApplicationFlagId = makeFourCC("Dck@");
constexpr std::uint32_t s_nStoreUserDataId = makeFourCC("FUsr");
constexpr std::uint32_t s_nMicSettingId = makeFourCC("MICT");
constexpr std::uint8_t s_nDeckModeCommand = 0x24;
constexpr std::uint8_t s_nFilterCommand = 0x25;
constexpr std::uint8_t s_nCueCommand = 0x26;
constexpr std::uint8_t s_nMicSettingCommand = 0x27;

constexpr std::uint8_t s_nSwitchReportId = 1;
constexpr std::uint32_t s_nSwitchReportSize = 40;
constexpr std::uint8_t s_nAnalogReportId = 2;
constexpr std::uint32_t s_nAnalogReportSize = 108;

constexpr DisplayDecks::tLEDLayout s_aLEDLayout{309, 118, 236, 236, 279, 308};

constexpr std::uint32_t s_nToggleSwitchLeft = 5;
constexpr std::uint32_t s_nToggleSwitchRight = 69;
constexpr std::uint32_t s_nBackSwitch = 87;
constexpr std::uint32_t s_nPairSwitchLeft = 47;
constexpr std::uint32_t s_nPairSwitchRight = 111;

/// The ERPs report as potentiometer ids 0-7, the potentiometers as 8-53.
constexpr std::int32_t s_nPotiIdBase = 8;
/// Potentiometers 8-20, 29, 30, 32 and 33.
constexpr unsigned s_arrNoCenter[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 21, 22, 24, 25};
/// Flash user data: the LED bytes, the backlight and both displays' colour calibration, the records of
/// potentiometers 8-20 (minimum, maximum) from byte 32 and of 21-53 (minimum, centre, maximum) from byte 84.
constexpr std::size_t s_nOnByte = 4;
constexpr std::size_t s_nOffByte = 5;
constexpr std::size_t s_nBacklightByte = 6;
constexpr std::size_t s_nCalibrationByte = 8;
constexpr unsigned s_arrPlainPotis[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr unsigned s_arrCentredPotis[] = {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                                          30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};
constexpr std::size_t s_nPlainRecords = 32;
constexpr std::size_t s_nCentredRecords = 84;

/// The mixer's state bytes.
enum eSource : std::uint8_t
{
    ePhono,
    eCrossfader,
    eModes,
    eCueMic,
    eMicAssign,
};

/// A field of the mixer's state: its byte, shift and mask, its property and trace line; the settable ones
/// with their device command.
struct tField
{
    eSource nSource;
    std::uint8_t nShift;
    std::uint8_t nMask;
    std::uint32_t nId;
    const char* szTrace;
    std::uint8_t nCommand;
};

// Announced in this order.
constexpr tField s_arrFields[] = {
    {ePhono, 2, 1, makeFourCC("PhnA"), "Phono/Line A changed to %d", 0},
    {ePhono, 1, 1, makeFourCC("PhnB"), "Phono/Line B changed to %d", 0},
    {ePhono, 3, 1, makeFourCC("PhnC"), "Phono/Line C changed to %d", 0},
    {ePhono, 0, 1, makeFourCC("PhnD"), "Phono/Line D changed to %d", 0},
    {eCrossfader, 4, 3, makeFourCC("XFAA"), "XFader A assigment changed to %d", 0},
    {eCrossfader, 0, 3, makeFourCC("XFAB"), "XFader B assigment changed to %d", 0},
    {eCrossfader, 6, 3, makeFourCC("XFAC"), "XFader C assigment changed to %d", 0},
    {eCrossfader, 2, 3, makeFourCC("XFAD"), "XFader D assigment changed to %d", 0},
    {eModes, 0, 1, makeFourCC("DckA"), "Deckora Mode A changed to %d", s_nDeckModeCommand},
    {eModes, 1, 1, makeFourCC("DckB"), "Deckora Mode B changed to %d", s_nDeckModeCommand},
    {eModes, 2, 1, makeFourCC("DckC"), "Deckora Mode C changed to %d", s_nDeckModeCommand},
    {eModes, 3, 1, makeFourCC("DckD"), "Deckora Mode D changed to %d", s_nDeckModeCommand},
    {eModes, 4, 1, makeFourCC("FltA"), "Filter A changed to %d", s_nFilterCommand},
    {eModes, 5, 1, makeFourCC("FltB"), "Filter B changed to %d", s_nFilterCommand},
    {eModes, 6, 1, makeFourCC("FltC"), "Filter C changed to %d", s_nFilterCommand},
    {eModes, 7, 1, makeFourCC("FltD"), "Filter D changed to %d", s_nFilterCommand},
    {eCueMic, 0, 1, makeFourCC("CueA"), "Cue A changed to %d", s_nCueCommand},
    {eCueMic, 1, 1, makeFourCC("CueB"), "Cue B changed to %d", s_nCueCommand},
    {eCueMic, 2, 1, makeFourCC("CueC"), "Cue C changed to %d", s_nCueCommand},
    {eCueMic, 3, 1, makeFourCC("CueD"), "Cue D changed to %d", s_nCueCommand},
    {eCueMic, 4, 1, makeFourCC("MIC1"), "Mic 1 state changed to %d", 0},
    {eCueMic, 5, 1, makeFourCC("MIC2"), "Mic 2 state changed to %d", 0},
    {eMicAssign, 0, 3, makeFourCC("McA1"), "Mic 1 assign changed to %d", 0},
    {eMicAssign, 2, 3, makeFourCC("McA2"), "Mic 2 assign changed to %d", 0},
    {eMicAssign, 4, 15, makeFourCC("InpA"), "Input Activity changed to 0x%X", 0},
};

const tField* findField(std::uint32_t id)
{
    for (const tField& field : s_arrFields)
    {
        if (field.nId == id)
            return &field;
    }
    return nullptr;
}

} // namespace
} // namespace TrelkinR9Detail

namespace R9D = TrelkinR9Detail;

std::atomic<bool> DeckoraTrelkinR9::s_bNoMidiInAppMode{false};

DeckoraTrelkinR9::DeckoraTrelkinR9(tMapHandlerMaker mapHandlerMaker)
    : tBase(R9D::s_szName, Deckora::TrelkinR9::Controller::s_aConfig),
      BulkDisplayImplementation(DisplayDecks::s_nDisplayWidth, DisplayDecks::s_nDisplayHeight,
                                DisplayDecks::s_nDisplayFormat, 2, *this),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_aUserData(s_nUserDataSize, s_nProductId, "TrelkinR9", s_nUserDataSize / 2, 1),
      m_pThresholds(std::make_unique<DisplayDecks::ThresholdBlock>(
          s_nThresholdSize, 28,
          std::vector<DisplayDecks::ThresholdBlock::tGroup>{{makeFourCC("NT0l"), {0, 5}},
                                                            {makeFourCC("ET0l"), {1, 2, 3, 4}},
                                                            {makeFourCC("PT0l"), {6, 7, 8, 9}},
                                                            {makeFourCC("FT0l"), {10, 11, 12, 13}},
                                                            {makeFourCC("NT0r"), {14, 19}},
                                                            {makeFourCC("ET0r"), {15, 16, 17, 18}},
                                                            {makeFourCC("PT0r"), {20, 21, 22, 23}},
                                                            {makeFourCC("FT0r"), {24, 25, 26, 27}}},
          R9D::s_szAlwaysGroup)),
      m_vecModeToggles{ModeToggleCombination{R9D::s_nBackSwitch, R9D::s_nPairSwitchLeft},
                       ModeToggleCombination{R9D::s_nBackSwitch, R9D::s_nPairSwitchRight}}
{
    setMaxLEDLevel(DisplayDecks::s_nMaxLEDLevel);
    setPotiIdOffset(R9D::s_nPotiIdBase);
    for (unsigned index : R9D::s_arrNoCenter)
    {
        if (Poti* poti = getPoti(index))
            poti->disableCenter(true);
    }
    loadLockForApp(getDeviceName(), s_bNoMidiInAppMode);
    onLoadUserPreferences();
    setVirtualMidiPort(std::make_unique<MIDIDevice>(getDeviceName(), true));
}

DeckoraTrelkinR9::~DeckoraTrelkinR9()
{
    shutdown();
    onSaveUserPreferences();
}

bool DeckoraTrelkinR9::updateLEDs(bool force)
{
    if (!isConnected())
        return false;
    const bool changed = m_bLEDsChanged.exchange(false);
    if (!changed && !force)
        return true;
    const std::vector<std::uint8_t> bytes = DisplayDecks::layoutBytes(
        R9D::s_aLEDLayout, [this](std::uint32_t led) { return m_aLEDLevels.get(led); }, getLEDOnLevel(),
        getLEDOffLevel());
    DisplayDecks::sendLayoutReports(*this, R9D::s_aLEDLayout, m_vecLEDReportCache, R9D::s_szLEDGroup, bytes);
    return true;
}

bool DeckoraTrelkinR9::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    if (id == R9D::s_nApplicationFlagId)
    {
        value = m_nApplicationFlag.load();
        return true;
    }
    if (const R9D::tField* field = R9D::findField(id))
    {
        const std::atomic<std::uint8_t>* const states[] = {&m_nPhono, &m_nCrossfader, &m_nModes, &m_nCueMic,
                                                           &m_nMicAssign};
        value = (states[field->nSource]->load() >> field->nShift) & field->nMask;
        return true;
    }
    if (m_pThresholds->get(id, value))
        return true;
    return tBase::getUIntProperty(id, value);
}

bool DeckoraTrelkinR9::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    if (id == R9D::s_nApplicationFlagId)
    {
        DisplayDecks::setFlagCommand(*this, m_nApplicationFlag, DisplayDecks::s_nApplicationCommand, value);
        return true;
    }
    if (const R9D::tField* field = R9D::findField(id))
    {
        // The device reports the other fields: they cannot be set.
        if (field->nCommand != 0)
        {
            setNibbleBit(field->nSource == R9D::eModes ? m_nModes : m_nCueMic, field->nShift < 4 ? 0 : 4,
                         field->nShift, value != 0, field->nCommand);
        }
        return true;
    }
    if (id == R9D::s_nMicSettingId)
    {
        const std::uint8_t nibble = std::uint8_t(value & 0x0F);
        if (m_nMicSetting.exchange(nibble) != nibble)
            DisplayDecks::sendCommand(*this, R9D::s_nMicSettingCommand, nibble);
        return true;
    }
    if (id == R9D::s_nStoreUserDataId)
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

void DeckoraTrelkinR9::forgetValues()
{
    HIDController::forgetValues();
    resetDisplayContrasts();
    m_nApplicationFlag.store(0);
    for (std::atomic<std::uint8_t>* state :
         {&m_nPhono, &m_nCrossfader, &m_nModes, &m_nCueMic, &m_nMicAssign, &m_nMicSetting})
        state->store(0);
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

void DeckoraTrelkinR9::turnAllDisplaysOff()
{
    for (std::uint32_t led = 0; led < getLEDCount(); ++led)
        setLEDLevelByte(led, 0);
    if (!isConnected())
        return;
    updateLEDs(true);
    clearDisplays();
}

void DeckoraTrelkinR9::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    DisplayDecks::registerClients(
        *this, self, m_fnMapHandlerMaker ? m_fnMapHandlerMaker(this) : nullptr,
        std::make_unique<DisplayDecks::SleepClient>(this, *this, *this,
                                                    std::initializer_list<std::uint32_t>{13014, 13015}));
}

void DeckoraTrelkinR9::postConnect()
{
    initializeDisplays();
    enterStartupMidiMode();
    HIDController::postConnect();
}

void DeckoraTrelkinR9::preDisconnect()
{
    disconnectDisplays();
    onSaveUserPreferences();
    HIDController::preDisconnect();
}

void DeckoraTrelkinR9::onDeviceModeChanged()
{
    DisplayDecks::afterModeChange(*this, m_nApplicationFlag);
}

void DeckoraTrelkinR9::onSwitchEvents(MsgSwitchesChanged& record)
{
    if (!record.isConsistent())
        return;
    DisplayDecks::applyModeToggles(
        *this, {R9D::s_nToggleSwitchLeft, R9D::s_nToggleSwitchRight}, m_vecModeToggles, record,
        [this] {
            return s_bNoMidiInAppMode.load() && getDeviceMode() == eModeApplication && isHeldByApplication();
        });
    if (record.getEntryCount() > 0)
        HIDController::onSwitchEvents(record);
}

void DeckoraTrelkinR9::readInputReports()
{
    const Timestamp t = Timestamp::now();
    HIDReport switches(R9D::s_nSwitchReportSize, R9D::s_nSwitchReportId);
    if (getHIDInputReport(switches))
        processInputReport(switches, t);
    // The potentiometers do not fit a report in place.
    const HIDReport::tPtr analog = HIDReport::createOwned(R9D::s_nAnalogReportSize, R9D::s_nAnalogReportId);
    if (analog && getHIDInputReport(*analog))
        processInputReport(*analog, t);
}

void DeckoraTrelkinR9::processInputReport(const HIDReport& report, const Timestamp& t)
{
    const std::uint8_t* data = report.getPayload();
    if (report.getReportId() == R9D::s_nSwitchReportId && report.getLength() >= R9D::s_nSwitchReportSize)
    {
        processEncoders(data, t);
        processButtons(data + 3, t);
        processTouchstrips(data + 25, t);
        processModes(data[20], data[23], data[37], data[38], data[39]);
    }
    else if (report.getReportId() == R9D::s_nAnalogReportId && report.getLength() >= R9D::s_nAnalogReportSize)
    {
        processERPs(data, t);
        processPotis(data + 16, t);
    }
}

void DeckoraTrelkinR9::processModes(std::uint8_t phono, std::uint8_t crossfader, std::uint8_t modes,
                                    std::uint8_t cueMic, std::uint8_t micAssign)
{
    std::atomic<std::uint8_t>* const states[] = {&m_nPhono, &m_nCrossfader, &m_nModes, &m_nCueMic,
                                                 &m_nMicAssign};
    const std::uint8_t current[] = {phono, crossfader, modes, cueMic, micAssign};
    std::uint8_t previous[std::size(current)];
    for (std::size_t i = 0; i < std::size(current); ++i)
        previous[i] = states[i]->exchange(current[i]);
    for (const R9D::tField& field : R9D::s_arrFields)
    {
        const std::uint32_t value = (current[field.nSource] >> field.nShift) & field.nMask;
        if (((previous[field.nSource] >> field.nShift) & field.nMask) == value)
            continue;
        HBV1::DETAIL::trace(R9D::s_szDigitalGroup, GP::format(field.szTrace, int(value)));
        DisplayDecks::notifyProperty(*this, field.nId, value);
    }
}

void DeckoraTrelkinR9::setNibbleBit(std::atomic<std::uint8_t>& state, unsigned shift, unsigned bit, bool set,
                                    std::uint8_t command)
{
    const std::uint8_t mask = std::uint8_t(1u << bit);
    const std::uint8_t before = set ? state.fetch_or(mask) : state.fetch_and(std::uint8_t(~mask));
    const std::uint8_t after = std::uint8_t(set ? (before | mask) : (before & ~mask));
    if (before != after)
        DisplayDecks::sendCommand(*this, command, std::uint8_t((after >> shift) & 0x0F));
}

std::uint32_t DeckoraTrelkinR9::prepareForWrite(std::uint32_t header)
{
    const std::uint32_t own = std::uint32_t(s_nProductId) << 16;
    if ((header & 0xFFFFFF00u) == own && (header & 0xFFu) >= 3)
        return header;
    return own | 2u;
}

std::vector<std::uint8_t> DeckoraTrelkinR9::getStoredUserData()
{
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    return m_aUserData.getStoredCopy();
}

std::vector<std::uint8_t> DeckoraTrelkinR9::getThresholds()
{
    return m_pThresholds->getBytes();
}

bool DeckoraTrelkinR9::keepsThresholds() const
{
    return getHIDDeviceInfo().nVersion >= s_nFirstThresholdVersion;
}

void DeckoraTrelkinR9::configureLEDBrightness(bool save)
{
    if (!isConnected())
        return;
    DisplayDecks::sendBrightness(*this, getLEDOnLevel(), DisplayDecks::floorShare(getLEDOffLevel()),
                                 m_nLEDOnByte, m_nLEDOffByte);
    if (save)
        writeDeviceData();
}

void DeckoraTrelkinR9::writeThresholds()
{
    if (!isConnected() || !keepsThresholds())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    m_pThresholds->write(*this);
}

void DeckoraTrelkinR9::readDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    if (keepsThresholds())
        m_pThresholds->read(*this);
    if (!retrieveDisplayContrasts() && HBV1::DETAIL::isTraced(R9D::s_szGroup))
        HBV1::DETAIL::trace(R9D::s_szGroup, "Error reading display calibration from device");
    std::vector<std::uint8_t> block;
    if (m_aUserData.read(*this, block) != HIDUserDataBlock::eReadValid)
        return;
    m_nLEDOnByte.store(block[R9D::s_nOnByte]);
    m_nLEDOffByte.store(block[R9D::s_nOffByte]);
    std::uint32_t onLevel = 100, offLevel = 25;
    DisplayDecks::levelsFromBytes(block[R9D::s_nOnByte], block[R9D::s_nOffByte], 0.64f, onLevel, offLevel);
    storeLEDLevels(onLevel, offLevel);
    PotiCalibrationRecords::applyAll(block, R9D::s_nCentredRecords, R9D::s_arrCentredPotis,
                                     R9D::s_nPlainRecords, R9D::s_arrPlainPotis,
                                     [this](std::size_t index) { return getPoti(index); });
}

void DeckoraTrelkinR9::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    std::vector<std::uint8_t> block = m_aUserData.getStoredCopy();
    HIDUserDataBlock::writeHeader(block, prepareForWrite(HIDUserDataBlock::readHeader(block)));
    block[R9D::s_nOnByte] = m_nLEDOnByte.load();
    block[R9D::s_nOffByte] = m_nLEDOffByte.load();
    block[R9D::s_nBacklightByte] = std::uint8_t(m_nBacklight.load());
    getDisplayContrastData(block.data() + R9D::s_nCalibrationByte, 6);
    PotiCalibrationRecords::fillAll(block, R9D::s_nCentredRecords, R9D::s_arrCentredPotis,
                                    R9D::s_nPlainRecords, R9D::s_arrPlainPotis,
                                    [this](std::size_t index) { return getPoti(index); });
    m_aUserData.write(*this, block);
}

void DeckoraTrelkinR9::onLoadUserPreferences()
{
    // The LED levels live in the device's flash; only the start-up mode is a preference.
    bool midi = false;
    if (DisplayDecks::loadStartInMidiMode(getDeviceName(), midi))
        storeStartupMode(midi ? eModeMidi : eModeApplication);
}

void DeckoraTrelkinR9::onSaveUserPreferences()
{
    DisplayDecks::saveStartInMidiMode(getDeviceName(), getStartupMode() == eModeMidi);
}

bool DeckoraTrelkinR9::onDisplayMessage(std::uint64_t key, Message& message)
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

bool DeckoraTrelkinR9::onDeviceSpecificMessage(std::uint64_t key, Message& message)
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
