#include "vx/hwl2/server/SonavexTrelkin.h"

#include "ChangedLEDReports.h"
#include "MultiUnit.h"
#include "SonavexTrelkinReports.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/hwl2/MsgMidi.h"
#include "vx/hwl2/SonavexTrelkinDisplayDrawContext.h"
#include "vx/hwl2/server/HIDDisplayImplementation.h"
#include "vx/hwl2/server/LEDBrightness.h"
#include "vx/hwl2/server/MIDIDevice.h"
#include "vx/hwl2/server/SonavexTrelkinMappingClient.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VX::HWL2::SERVER
{

namespace TrelkinServerDetail
{
namespace
{

using HBV1::DETAIL::isTraced;
using HBV1::DETAIL::trace;
using ::VX::HWL2::SonavexTrelkin::UserData;

constexpr char s_szName[] = "Sonavex Trelkin";
constexpr char s_szPortName[] = "Sonavex Trelkin DAW";
constexpr char s_szUserDataGroup[] = "HWL.Server.UserData.SonavexTrelkin";
constexpr char s_szUserDataAlwaysGroup[] = "+HWL.Server.UserData.SonavexTrelkin";
constexpr char s_szLEDGroup[] = "-HWL.Server.LEDs.SonavexTrelkin";
constexpr char s_szPageGroup[] = "-HWL.Server.Event.Page";
constexpr char s_szDigitalGroup[] = "-HWL.Server.Event.Digital";
constexpr char s_szKeyGroup[] = "-HWL.Server.Event.Key";
constexpr char s_szTransportGroup[] = "HWL.Server.Transport";

constexpr std::uint32_t s_nPropPage = makeFourCC("CPag");
constexpr std::uint32_t s_nPropKnobSensitivity = makeFourCC("ETSn");
constexpr std::uint32_t s_nPropTouchstripSensitivity = makeFourCC("TSSn");
constexpr std::uint32_t s_nPropFootswitchPlugged = makeFourCC("FS01");
constexpr std::uint32_t s_nPropFootswitch2 = makeFourCC("FS02");
constexpr std::uint32_t s_nPropFootswitchPolarity = makeFourCC("FS0P");
constexpr std::uint32_t s_nPropFootswitchContinuous = makeFourCC("FS0C");
constexpr std::uint32_t s_nPropKeys = makeFourCC("Keys");
constexpr std::uint32_t s_nPropPedalPlugged = makeFourCC("Pdl1");
constexpr std::uint32_t s_nPropPedal2 = makeFourCC("Pdl2");
constexpr std::uint32_t s_nPropPedalPolarity = makeFourCC("PdlP");
constexpr std::uint32_t s_nPropPedalVersion = makeFourCC("PdlV");
constexpr std::uint32_t s_nPropRootKey = makeFourCC("RKey");
constexpr std::uint32_t s_nPropWriteUserData = makeFourCC("FUsr");

constexpr std::uint8_t s_nFootswitchDetectBit = 0x08;
constexpr std::uint8_t s_nPedalDetectBit = 0x10;
constexpr std::uint8_t s_nMidiModeByte = 0xD9;
constexpr std::uint8_t s_nStoreModeCommand = 0x30;
constexpr std::uint8_t s_arrPedalCommands[] = {0x11, 0x13, 0x15, 0x16};

/// Sensitivities run from 1 to 10; unset reads as 5.
constexpr std::uint8_t s_nDefaultSensitivity = 5;
constexpr std::uint8_t s_nMaxSensitivity = 10;

/// User data block bytes.
constexpr std::size_t s_nIDByte = 4;
constexpr std::size_t s_nOnByte = 5;
constexpr std::size_t s_nOffByte = 6;
constexpr std::size_t s_nFixedByte = 7;
constexpr std::size_t s_nTouchstripByte = 9;
constexpr std::size_t s_nKnobByte = 10;
constexpr std::size_t s_nPedalByte = 11;
constexpr std::size_t s_nFootswitchByte = 12;
constexpr std::size_t s_nFactoryRevisionByte = 16;

constexpr std::uint32_t s_nToggleSwitchA = 5;
constexpr std::uint32_t s_nToggleSwitchB = 16;
constexpr std::size_t s_nMaxTransportEntries = 128;

/// The Mackie Control transport section: a switch sends its note on the DAW port, and the host's note
/// feedback lights LED 3 + bit.
struct tTransportSwitch
{
    std::uint32_t nSwitch;
    std::uint8_t nNote;
};

constexpr tTransportSwitch s_arrTransport[] = {
    {19, 86}, {22, 91}, {23, 92}, {10, 94}, {9, 95}, {8, 93},
};
constexpr std::uint32_t s_nFirstTransportLED = 3;
constexpr std::uint32_t s_arrTransportClientSwitches[] = {11, 12, 13, 15};
constexpr unsigned s_arrTransportLEDs[] = {16, 18, 19, 20};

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
    setMaxLEDLevel(127);
    storeLEDLevels(100, 20);
    m_pDisplay->setDisplayBacklight(0, 100);
    m_aHostParser.setCallbacks([this](const MIDI::Event& event) { m_vecHostEvents.push_back(event); },
                               [this](const MIDI::SysEx& sysex) { m_vecHostSysEx.push_back(sysex); });
    setVirtualMidiPort(std::make_unique<MIDIDevice>(MultiUnit::portName(TSD::s_szPortName, 0), false));
}

SonavexTrelkin::~SonavexTrelkin()
{
    shutdown();
}

bool SonavexTrelkin::sendReport(std::uint8_t id, const std::vector<std::uint8_t>& bytes)
{
    const HIDReport::tPtr report = HIDReport::createOwned(std::uint32_t(bytes.size()), id);
    if (!report)
        return false;
    std::memcpy(report->getPayload(), bytes.data(), bytes.size());
    return sendHIDOutputReport(*report);
}

bool SonavexTrelkin::updateLEDs(bool force)
{
    if (!isConnected())
        return false;
    std::lock_guard<std::mutex> lock(m_mtxLEDs);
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

bool SonavexTrelkin::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    auto sensitivity = [](std::uint8_t stored)
    { return stored == s_nUnset ? TSD::s_nDefaultSensitivity : std::uint32_t(stored); };
    switch (id)
    {
    case TSD::s_nPropPage:
        value = m_nKnobPage.load();
        return true;
    case TSD::s_nPropKnobSensitivity:
        value = sensitivity(m_nKnobSensitivity.load());
        return true;
    case TSD::s_nPropTouchstripSensitivity:
        value = sensitivity(m_nTouchstripSensitivity.load());
        return true;
    case TSD::s_nPropFootswitchPlugged:
        value = (m_nDetectFlags.load() & TSD::s_nFootswitchDetectBit) != 0 ? 1 : 0;
        return true;
    case TSD::s_nPropFootswitch2:
        value = m_nFootswitchSettings.load() & 1;
        return true;
    case TSD::s_nPropFootswitchPolarity:
        value = (m_nFootswitchSettings.load() >> 1) & 1;
        return true;
    case TSD::s_nPropFootswitchContinuous:
        value = (m_nFootswitchSettings.load() >> 2) & 1;
        return true;
    case TSD::s_nPropKeys:
        value = getNumberOfKeys();
        return true;
    case TSD::s_nPropPedalPlugged:
        value = (m_nDetectFlags.load() & TSD::s_nPedalDetectBit) != 0 ? 1 : 0;
        return true;
    case TSD::s_nPropPedal2:
        value = m_nPedalSettings.load() & 1;
        return true;
    case TSD::s_nPropPedalPolarity:
        value = (m_nPedalSettings.load() >> 1) & 1;
        return true;
    case TSD::s_nPropPedalVersion:
    {
        std::uint32_t firmware = 0;
        value = 1;
        if (isConnected() && getFirmwareVersion(firmware) && firmware > 67)
            value = firmware > 70 && m_nDeviceRevision.load() > 2 ? 3 : 2;
        return true;
    }
    case TSD::s_nPropRootKey:
        value = std::uint32_t(m_nRootKey.load());
        return true;
    default:
        return tBase::getUIntProperty(id, value);
    }
}

bool SonavexTrelkin::setSettingsBit(std::atomic<std::uint8_t>& settings, std::uint8_t bit, bool on)
{
    const std::uint8_t before = settings.load();
    const std::uint8_t after = on ? std::uint8_t(before | bit) : std::uint8_t(before & ~bit);
    settings.store(after);
    return before != after;
}

bool SonavexTrelkin::hasNewPedalFirmware() const
{
    std::uint32_t firmware = 0;
    return getFirmwareVersion(firmware) && firmware > 70;
}

void SonavexTrelkin::sendPedalSettings()
{
    if (isConnected() && hasNewPedalFirmware() && m_nDeviceRevision.load() > 2)
        sendReport(s_nPedalSettingsReportId,
                   {m_nPedalSettings.load(), m_nFootswitchSettings.load(), 0xFF, 0xFF});
}

bool SonavexTrelkin::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    const bool on = value != 0;
    const bool all88 = on && getNumberOfKeys() == 88;
    switch (id)
    {
    case TSD::s_nPropPage:
    case TSD::s_nPropFootswitchPlugged:
    case TSD::s_nPropKeys:
    case TSD::s_nPropPedalPlugged:
    case TSD::s_nPropPedalVersion:
    case TSD::s_nPropRootKey:
        // The device reports these; a client cannot change them.
        return true;
    case TSD::s_nPropKnobSensitivity:
        setSensitivity(m_nKnobSensitivity, value);
        return true;
    case TSD::s_nPropTouchstripSensitivity:
        setSensitivity(m_nTouchstripSensitivity, value);
        return true;
    case TSD::s_nPropFootswitch2:
    case TSD::s_nPropFootswitchPolarity:
    case TSD::s_nPropFootswitchContinuous:
    {
        const std::uint8_t bit =
            id == TSD::s_nPropFootswitch2 ? 1 : (id == TSD::s_nPropFootswitchPolarity ? 2 : 4);
        if (setSettingsBit(m_nFootswitchSettings, bit, all88))
            sendPedalSettings();
        return true;
    }
    case TSD::s_nPropPedalPolarity:
        if (setSettingsBit(m_nPedalSettings, 2, all88))
            sendPedalSettings();
        return true;
    case TSD::s_nPropPedal2:
        if (setSettingsBit(m_nPedalSettings, 1, on))
        {
            // Older firmware takes the setting from the user data only.
            if (hasNewPedalFirmware())
                sendPedalSettings();
            else
                writeDeviceData();
        }
        return true;
    case TSD::s_nPropWriteUserData:
        if (on)
            writeDeviceData();
        return true;
    default:
        return tBase::setUIntProperty(id, value);
    }
}

void SonavexTrelkin::setSensitivity(std::atomic<std::uint8_t>& stored, std::uint32_t value)
{
    const auto clamped = std::uint8_t(std::clamp<std::uint32_t>(value, 1, TSD::s_nMaxSensitivity));
    const std::uint8_t current = stored.load();
    if (clamped == current || (current == s_nUnset && clamped == TSD::s_nDefaultSensitivity))
        return;
    stored.store(clamped);
    writeDeviceData();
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
        auto client = std::make_unique<MappingClient>(*this);
        m_pMappingClient = client.get();
        registerInternalClientFor(self, std::move(client), eCommunicationDirect);
    }
    // The keyboard always starts in MIDI mode.
    chooseNewFocusClient(eModeMidi, false);
}

void SonavexTrelkin::postConnect()
{
    m_nNumberOfKeys.store(TSD::keysOfProduct(getHIDDeviceInfo().nProductId));
    const std::uint8_t id = m_nDeviceID.load();
    if (id != m_nMidiDeviceID)
    {
        replaceVirtualMidiPort(
            std::make_unique<MIDIDevice>(MultiUnit::portName(TSD::s_szPortName, id), false));
        if (m_pMappingClient != nullptr)
            m_pMappingClient->setDeviceID(id);
        m_nMidiDeviceID = id;
    }
    m_pDisplay->initializeDisplays();
    // The mapping client learns of the device before it configures it, so that the first configuration
    // already fits the keyboard's firmware.
    if (m_pMappingClient != nullptr)
        m_pMappingClient->takeConnectedDevice();
    configureDeviceMode(getDeviceMode());
    HIDController::postConnect();
}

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
    if (isConnected())
        configureDeviceMode(newMode);
}

void SonavexTrelkin::onDeviceModeChanged()
{
    if (isConnected())
        configureDeviceMode(getDeviceMode());
    updateLEDs(true);
}

void SonavexTrelkin::configureLEDBrightness(bool)
{
    if (!isConnected())
        return;
    const LEDBrightness brightness(getLEDOnLevel(), getLEDOffLevel(), getMaxLEDLevel());
    const std::uint8_t full = brightness.output(LEDBrightness::s_nFullLevel);
    const std::uint8_t off = brightness.output(0x80);
    m_nLEDOnByte.store(full);
    m_nLEDOffByte.store(off);
    sendReport(s_nBrightnessReportId, {full, off});
}

TSD::UserData SonavexTrelkin::getStoredUserData()
{
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    return m_aUserData;
}

void SonavexTrelkin::readDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    HIDReport report(TSD::UserData::s_nSize, s_nUserDataReportId);
    if (!getHIDFeatureReport(report) || report.getLength() != TSD::UserData::s_nSize)
    {
        TSD::trace(TSD::s_szUserDataGroup, "Error reading user data from device");
    }
    else
    {
        const std::uint8_t* data = report.getPayload();
        if (data[3] != 0x13 || data[2] != 0x50 || data[1] != 0x00)
        {
            // Erased flash is no error.
            if (!(data[0] == 0xFF && data[1] == 0xFF) && TSD::isTraced(TSD::s_szUserDataGroup))
                TSD::trace(TSD::s_szUserDataGroup, "Invalid user data ID");
        }
        else
        {
            std::copy(data, data + TSD::UserData::s_nSize, m_aUserData.m_aBytes.begin());
            const std::uint8_t id = data[TSD::s_nIDByte];
            m_nDeviceID.store(MultiUnit::deviceIDFromBlock(id));
            const std::uint8_t on = data[TSD::s_nOnByte];
            const std::uint8_t off = data[TSD::s_nOffByte];
            m_nLEDOnByte.store(on);
            m_nLEDOffByte.store(off);
            // An on level of 0 leaves nothing to scale the off level by: off at 0 %.
            const double offPercent = on == 0 ? 0.0 : std::round(double(off) / double(on) * 100.0 / 0.4);
            const double onPercent = std::round((double(on) / 127.0 - 0.1) * 100.0 / 0.9);
            storeLEDLevels(std::uint32_t(std::clamp(onPercent, 0.0, 100.0)),
                           std::uint32_t(std::clamp(offPercent, 0.0, 100.0)));
            for (auto [byte, target] : {std::pair{TSD::s_nTouchstripByte, &m_nTouchstripSensitivity},
                                        std::pair{TSD::s_nKnobByte, &m_nKnobSensitivity}})
            {
                if (data[byte] >= 1 && data[byte] <= TSD::s_nMaxSensitivity)
                    target->store(data[byte]);
            }
            if (data[0] != 0)
            {
                m_nPedalSettings.store(data[TSD::s_nPedalByte]);
                m_nFootswitchSettings.store(data[TSD::s_nFootswitchByte]);
            }
        }
    }
    HIDReport factory(TSD::UserData::s_nSize, s_nFactoryDataReportId);
    if (!getHIDFeatureReport(factory) || factory.getLength() != TSD::UserData::s_nSize)
    {
        TSD::trace(TSD::s_szUserDataGroup, "Error reading factory data from device");
        return;
    }
    const std::uint8_t* data = factory.getPayload();
    if (std::uint16_t(data[2] | (data[3] << 8)) == getHIDDeviceInfo().nProductId)
        m_nDeviceRevision.store(data[TSD::s_nFactoryRevisionByte]);
    else
        TSD::trace(TSD::s_szUserDataGroup, "Invalid factory data ID");
}

void SonavexTrelkin::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    TSD::UserData block = m_aUserData;
    block.prepareForWrite();
    std::uint8_t* data = block.m_aBytes.data();
    data[TSD::s_nIDByte] = m_nDeviceID.load();
    data[TSD::s_nOnByte] = m_nLEDOnByte.load();
    data[TSD::s_nOffByte] = m_nLEDOffByte.load();
    data[TSD::s_nFixedByte] = 100;
    data[TSD::s_nTouchstripByte] = m_nTouchstripSensitivity.load();
    data[TSD::s_nKnobByte] = m_nKnobSensitivity.load();
    if (hasNewPedalFirmware() && m_nDeviceRevision.load() >= 3)
    {
        data[TSD::s_nPedalByte] = m_nPedalSettings.load();
        data[TSD::s_nFootswitchByte] = getNumberOfKeys() == 88 ? m_nFootswitchSettings.load() : 0;
    }
    else
    {
        data[TSD::s_nPedalByte] = m_nPedalSettings.load() & 1;
        data[TSD::s_nFootswitchByte] = 0;
    }
    if (block == m_aUserData)
    {
        if (TSD::isTraced(TSD::s_szUserDataGroup))
            TSD::trace(TSD::s_szUserDataGroup, "User data not written because there weren't any changes");
        return;
    }
    HIDReport report(TSD::UserData::s_nSize, s_nUserDataReportId);
    std::memcpy(report.getPayload(), data, TSD::UserData::s_nSize);
    if (!sendHIDFeatureReport(report))
    {
        TSD::trace(TSD::s_szUserDataAlwaysGroup, "Error writing to device");
        return;
    }
    m_aUserData = block;
}

void SonavexTrelkin::onSwitchEvents(MsgSwitchesChanged& record)
{
    if (!record.isConsistent())
        return;
    std::vector<MIDI::Event> midi;
    ControlEventsRecord<MsgSwitchesChanged> transport(record.getTimestamp());
    const bool hasTransportClient = getTransportClientKey() != 0;
    std::uint32_t i = 0;
    while (i < record.getEntryCount())
    {
        const SwitchEvent event = record.getEntry(i);
        const bool pressed = event.m_nState != 0;
        if (m_aModeToggle.update(event.m_nIndex, pressed))
        {
            if (pressed && m_aModeToggle.isComplete())
            {
                record.removeEntry(i);
                toggleMode();
                continue;
            }
        }
        else if (const int bit = TSD::transportBitOfSwitch(event.m_nIndex); bit >= 0)
        {
            midi.push_back(
                MIDI::Event{0x90, TSD::s_arrTransport[bit].nNote, std::uint8_t(pressed ? 127 : 0), 0});
            record.removeEntry(i);
            continue;
        }
        else if (std::find(std::begin(TSD::s_arrTransportClientSwitches),
                           std::end(TSD::s_arrTransportClientSwitches),
                           event.m_nIndex) != std::end(TSD::s_arrTransportClientSwitches))
        {
            if (hasTransportClient && transport.getEntryCount() < TSD::s_nMaxTransportEntries)
            {
                TSD::trace(TSD::s_szTransportGroup,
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

void SonavexTrelkin::readInputReports()
{
    HIDReport report(s_nInputReportSize, s_nInputReportId);
    if (getHIDInputReport(report))
        processInputReport(report, Timestamp::now());
}

void SonavexTrelkin::processInputReport(const HIDReport& report, const Timestamp& t)
{
    const std::uint8_t* data = report.getPayload();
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
    const std::uint8_t changed = previous ^ flags;
    if (changed & TSD::s_nFootswitchDetectBit)
    {
        const std::uint32_t plugged = (flags & TSD::s_nFootswitchDetectBit) != 0 ? 1 : 0;
        TSD::trace(TSD::s_szDigitalGroup, GP::format("Footswitch detect changed to %d", int(plugged)));
        publishProperty(TSD::s_nPropFootswitchPlugged, plugged);
    }
    if (changed & TSD::s_nPedalDetectBit)
    {
        const std::uint32_t plugged = (flags & TSD::s_nPedalDetectBit) != 0 ? 1 : 0;
        TSD::trace(TSD::s_szDigitalGroup, GP::format("Pedal detect changed to %d", int(plugged)));
        publishProperty(TSD::s_nPropPedalPlugged, plugged);
    }
}

void SonavexTrelkin::processRootKey(std::int32_t key)
{
    if (key < -3 || (getNumberOfKeys() < 88 && key % 12 != 0))
    {
        TSD::trace(TSD::s_szKeyGroup, GP::format("Invalid root key %d", int(key)));
        return;
    }
    if (m_nRootKey.exchange(key) == key)
        return;
    TSD::trace(TSD::s_szKeyGroup, GP::format("Root key changed to %d", int(key)));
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
        if (event.status < 0x80 || event.status > 0x9F || bit < 0)
            continue;
        TSD::trace(TSD::s_szTransportGroup,
                   GP::format("received MIDI feedback for LED %d (%d)", int(TSD::s_nFirstTransportLED + bit),
                              int(event.data2)));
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

namespace VX::HWL2::SonavexTrelkin
{

std::uint32_t UserData::getHeader() const
{
    return std::uint32_t(m_aBytes[0]) | (std::uint32_t(m_aBytes[1]) << 8) |
           (std::uint32_t(m_aBytes[2]) << 16) | (std::uint32_t(m_aBytes[3]) << 24);
}

void UserData::prepareForWrite()
{
    const std::uint32_t header = getHeader();
    if ((header & 0xFFFFFF00u) == (s_nOwnHeader & 0xFFFFFF00u) && (header & 0xFFu) != 0)
        return;
    for (std::size_t i = 0; i < 4; ++i)
        m_aBytes[i] = std::uint8_t(s_nOwnHeader >> (8 * i));
}

} // namespace VX::HWL2::SonavexTrelkin
