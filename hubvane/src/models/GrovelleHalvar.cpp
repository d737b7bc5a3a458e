/*
 * Runs a pad controller with two 480 by 272 displays, foot switch sockets and a user data block
 * held in the device. Switch reports feed the button, foot switch, encoder and ERP handlers, while
 * pad reports are unpacked into 16 words and played if the focus client is awake. Clients reach
 * touch sensitivity and foot switch state through integer properties, and a changed sensitivity is
 * written to the device at once. m_vecStored mirrors the device's block under m_mtxDeviceData:
 * reading fills it, and writing compares against it to send only changed parts. A block must have
 * been read without error before it may be written.
 */
#include "vx/hubvane/GrovelleHalvar.h"

#include "../server/ControllerTrace.h"
#include "GrovelleHalvarSleepModeClient.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/gp/Registry.h"
#include "vx/hubvane/GrooveBoxUserData.h"
#include "vx/hubvane/HIDUserDataBlock.h"
#include "vx/hubvane/InternalClient.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/PadControlImplementation.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/hwl2/server/MIDIDevice.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace VX::HWL2::SERVER
{

namespace GrovelleHalvarDetail
{
namespace
{

constexpr char s_szPortName[] = "Grovelle Halvar Virtual";
constexpr char s_szPreferencePrefix[] = "Grovelle Halvar";
constexpr char s_szUserDataGroup[] = "HWL.Server.UserData.GrovelleHalvar";
constexpr char s_szUserDataAlwaysGroup[] = "+HWL.Server.UserData.GrovelleHalvar";

// Property ids offered to clients. The two foot switch ids report the plugged state and ignore
// writes, while the sensitivity and the two mode ids can be set.
constexpr std::uint32_t s_nTouchSensitivityId = makeFourCC("ETSn");
constexpr std::uint32_t s_nFootSwitch1Id = makeFourCC("FS01");
constexpr std::uint32_t s_nFootSwitch2Id = makeFourCC("FS02");
constexpr std::uint32_t s_nFootSwitchMode1Id = makeFourCC("FSM1");
constexpr std::uint32_t s_nFootSwitchMode2Id = makeFourCC("FSM2");
// Masks within the flags byte of the switch report, tested both for property queries and for
// change notifications.
constexpr std::uint8_t s_nFootSwitch1Bit = 0x04;
constexpr std::uint8_t s_nFootSwitch2Bit = 0x40;
constexpr std::uint8_t s_nMaxTouchSensitivity = 7;
// Given to clients while no sensitivity has been set or read. It lies within the settable range of
// 0 to 7.
constexpr std::uint32_t s_nUnsetTouchSensitivityAnswer = 6;

// Payload offsets that apply only after the switch report has passed its minimum length of 32
// bytes.
constexpr std::size_t s_nFSFlagsByte = 7;
constexpr std::size_t s_nEncoderByte = 12;
constexpr std::size_t s_nERPByte = 14;
// Eight groups of three bytes, each holding two pads of 12 bits.
constexpr std::uint32_t s_nPadReportSize = 24;

constexpr std::uint32_t s_arrReportLEDs[] = {62, 44, 52, 55};
constexpr unsigned s_arrTransportLEDs[] = {142, 143, 144, 146, 148};

constexpr std::uint32_t s_nBacklight = 85;
constexpr std::uint32_t s_nOnLevel = 100;
constexpr std::uint32_t s_nOffLevel = 25;

/// The user data: three reports of 32 bytes, the middle one never written.
constexpr std::uint8_t s_nFirstUserReportId = 0xD0;
constexpr std::uint32_t s_nChunkSize = 32;
// Chunk numbers, not byte offsets: chunk 0 covers bytes 0 to 31 and chunk 2 bytes 64 to 95. A
// field placed in bytes 32 to 63 would therefore never reach the device.
constexpr std::uint8_t s_arrWrittenChunks[] = {0, 2};
constexpr std::size_t s_nBacklightByte = 4;
constexpr std::size_t s_nCompensationByte = 5;
constexpr std::size_t s_nVelocityByte = 6;
constexpr std::size_t s_nTouchSensitivityByte = 7;
constexpr std::size_t s_nSensitivityByte = 8;
// This offset is the first byte of chunk 2, so the calibration travels in a different report from
// the other settings.
constexpr std::size_t s_nCalibrationByte = 64;
constexpr std::size_t s_nCalibrationSize = 6;

constexpr tGrooveBoxScreenRow s_aRow{"Grovelle Halvar Controller",
                                     HWL2::GrovelleHalvar::Controller::s_aConfig,
                                     "-HWL.Server.LEDs.GrovelleHalvar",
                                     0x80,
                                     Interfaces::DETAIL::span(s_arrReportLEDs),
                                     Interfaces::DETAIL::span(s_arrTransportLEDs),
                                     {GrovelleHalvar::s_nShiftSwitch,
                                      GrovelleHalvar::s_nChannelSwitch,
                                      GrovelleHalvar::s_nPluginSwitch,
                                      {24, 25, 28, 29, 31},
                                      true},
                                     0x01,
                                     32,
                                     480,
                                     272,
                                     0x60,
                                     2,
                                     20,
                                     true};

} // namespace
} // namespace GrovelleHalvarDetail

namespace GHVD = GrovelleHalvarDetail;

// The mirror starts as all 0xFF, the same pattern that readDeviceData takes for a blank block.
GrovelleHalvar::GrovelleHalvar(tMapHandlerMaker mapHandlerMaker, tInstanceClientMaker instanceClientMaker)
    : GrooveBoxScreenController(GHVD::s_aRow, std::move(mapHandlerMaker), std::move(instanceClientMaker)),
      m_vecStored(s_nUserDataSize, 0xFF)
{
    // Gives the backlight a valid level before any device has been read.
    m_nBacklight.store(GHVD::s_nBacklight);
    onLoadUserPreferences();
    setVirtualMidiPort(std::make_unique<MIDIDevice>(GHVD::s_szPortName, true));
}

GrovelleHalvar::~GrovelleHalvar() = default;

void GrovelleHalvar::savePreferencesOnStop()
{
    // The qualified name pins the call to this class's version, whatever a derived class
    // overrides.
    GrovelleHalvar::onSaveUserPreferences();
    GrooveBoxScreenController::savePreferencesOnStop();
}

bool GrovelleHalvar::getNextLEDInPart(LEDInfo& info) const
{
    // Each pair is the start of a 24-LED range and the start of the three LEDs that follow it in
    // the walk. LEDs come in threes and only the position within the three is kept, so 64 leads to
    // 86 + 2 = 88. All other indices are left to the base class.
    static constexpr std::uint32_t s_arrRanges[3][2] = {{0, 24}, {62, 86}, {106, 130}};
    for (const auto& range : s_arrRanges)
    {
        if (info.index >= range[0] && info.index < range[0] + 24)
        {
            info.index = range[1] + (info.index - range[0]) % 3;
            return getLEDInfo(info);
        }
    }
    return HWL2::GrovelleHalvar::getNextLEDInPart(info);
}

// Answers from atomics alone and takes no lock, so a query does not wait for a device transfer in
// progress. Ids not known here go to InterfaceImpl.
bool GrovelleHalvar::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    switch (id)
    {
    case GHVD::s_nTouchSensitivityId:
    {
        const std::uint8_t sensitivity = m_nTouchSensitivity.load();
        // The internal unset marker must not leak out to clients, who expect a level.
        value = sensitivity == s_nTouchSensitivityUnset ? GHVD::s_nUnsetTouchSensitivityAnswer : sensitivity;
        return true;
    }
    case GHVD::s_nFootSwitch1Id:
        value = (m_nFSFlags.load() & GHVD::s_nFootSwitch1Bit) != 0 ? 1 : 0;
        return true;
    case GHVD::s_nFootSwitch2Id:
        value = (m_nFSFlags.load() & GHVD::s_nFootSwitch2Bit) != 0 ? 1 : 0;
        return true;
    case GHVD::s_nFootSwitchMode1Id:
        value = m_bFootSwitchMode1.load() ? 1 : 0;
        return true;
    case GHVD::s_nFootSwitchMode2Id:
        value = m_bFootSwitchMode2.load() ? 1 : 0;
        return true;
    default:
        return InterfaceImpl::getUIntProperty(id, value);
    }
}

bool GrovelleHalvar::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    switch (id)
    {
    case GHVD::s_nTouchSensitivityId:
    {
        // Larger values are clamped, not refused: 9 is stored as 7 and the call still returns
        // true.
        const std::uint8_t sensitivity =
            std::uint8_t(std::min<std::uint32_t>(value, GHVD::s_nMaxTouchSensitivity));
        // Swapping and comparing in one step means that a repeated value causes no device traffic.
        // writeDeviceData takes m_mtxDeviceData, so this must not run with that mutex held.
        if (m_nTouchSensitivity.exchange(sensitivity) != sensitivity)
            writeDeviceData();
        return true;
    }
    case GHVD::s_nFootSwitch1Id:
    case GHVD::s_nFootSwitch2Id:
        // The device tells whether a foot switch is plugged; a client cannot change it.
        return true;
    case GHVD::s_nFootSwitchMode1Id:
    case GHVD::s_nFootSwitchMode2Id:
        // A value above 1 leaves the mode as it was, though the id still counts as handled. The
        // mode is kept in preferences, so nothing is sent to the device.
        if (value <= 1)
            (id == GHVD::s_nFootSwitchMode1Id ? m_bFootSwitchMode1 : m_bFootSwitchMode2).store(value != 0);
        return true;
    default:
        return InterfaceImpl::setUIntProperty(id, value);
    }
}

void GrovelleHalvar::forgetValues()
{
    GrovelleHIDController::forgetValues();
    resetDisplayContrasts();
    // With the flags at zero, a foot switch that is still plugged shows up as a change in the next
    // switch report and is announced again.
    m_nFSFlags.store(0);
    m_nTouchSensitivity.store(s_nTouchSensitivityUnset);
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    // Blank bytes keep one device's settings from being merged into a block written to the next.
    std::fill(m_vecStored.begin(), m_vecStored.end(), std::uint8_t(0xFF));
}

void GrovelleHalvar::processInputReport(const HIDReport& report, const Timestamp& t)
{
    const std::uint8_t* data = report.getPayload();
    if (report.getReportId() == m_rRow.nSwitchReportId && report.getLength() >= m_rRow.nSwitchReportSize)
    {
        processButtons(data, t);
        processFSFlags(data[GHVD::s_nFSFlagsByte]);
        processEncoders(data + GHVD::s_nEncoderByte, t);
        processERPs(data + GHVD::s_nERPByte, t);
    }
    else if (report.getReportId() == s_nPadReportId && report.getLength() >= GHVD::s_nPadReportSize)
    {
        // Pads are played only for a client that is awake.
        std::uint32_t type = 0;
        // A missing focus client is treated like the sleep client: the report is dropped before
        // any unpacking.
        if (!getFocusClientType(type) || type == eClientRoleSleep)
            return;
        unsigned short words[16];
        unpackPads(data, words);
        processPadFrames(words, 1, t);
    }
}

// Spreads 24 bytes over 16 words, with the pad number in the top four bits and the 12-bit value
// below. The middle byte of a group is shared: its high nibble tops the even pad's value and its
// low nibble ends the odd pad's. With k = 1, the bytes 0x34, 0x12, 0xAB give 0x134 and 0xAB2,
// stored as 0x2134 and 0x3AB2.
void GrovelleHalvar::unpackPads(const std::uint8_t* data, unsigned short (&words)[16])
{
    for (unsigned k = 0; k < 8; ++k)
    {
        const std::uint8_t* group = data + 3 * k;
        const unsigned even = ((group[1] & 0xF0u) << 4) | group[0];
        const unsigned odd = (unsigned(group[2]) << 4) | (group[1] & 0x0Fu);
        words[2 * k] = static_cast<unsigned short>(((2 * k) << 12) | even);
        words[2 * k + 1] = static_cast<unsigned short>(((2 * k + 1) << 12) | odd);
    }
}

// Publishes one property change for each socket whose bit differs from the last report. Going from
// 0x04 to 0x40 flips both bits, so socket 1 is announced as 0 and socket 2 as 1.
void GrovelleHalvar::processFSFlags(std::uint8_t flags)
{
    // The new flags are stored before anything is published, so a client that queries the property
    // on being notified gets the new state.
    const std::uint8_t previous = m_nFSFlags.exchange(flags);
    const struct
    {
        std::uint8_t nBit;
        std::uint32_t nId;
        int nSocket;
    } sockets[] = {{GHVD::s_nFootSwitch1Bit, GHVD::s_nFootSwitch1Id, 1},
                   {GHVD::s_nFootSwitch2Bit, GHVD::s_nFootSwitch2Id, 2}};
    for (const auto& socket : sockets)
    {
        if (((previous ^ flags) & socket.nBit) == 0)
            continue;
        const std::uint32_t plugged = (flags & socket.nBit) != 0 ? 1 : 0;
        if (HBV1::DETAIL::isTraced(DETAIL::s_szDigitalEventGroup))
            HBV1::DETAIL::trace(
                DETAIL::s_szDigitalEventGroup,
                GP::format("Footswitch %d detect changed to %d", socket.nSocket, int(plugged)));
        // The payload carries the property id at offset 16 and its new value at 20, the same 0 or
        // 1 that getUIntProperty returns.
        SimpleMessage<32> notification(eMsgUIntPropertyChanged, 12, 16);
        notification.writeU32(16, socket.nId);
        notification.writeU32(20, plugged);
        publishToAll(notification);
    }
}

void GrovelleHalvar::traceUserData(const char* text) const
{
    if (HBV1::DETAIL::isTraced(GHVD::s_szUserDataGroup))
        HBV1::DETAIL::trace(GHVD::s_szUserDataGroup, text);
}

// Keeps a header that has the product id in its upper half, a zero second byte and a nonzero low
// byte. Anything else, such as the 0xFFFFFFFF of a blank block, is replaced by the product id with
// the lower 16 bits zero.
std::uint32_t GrovelleHalvar::prepareForWrite(std::uint32_t header)
{
    const std::uint32_t own = std::uint32_t(s_nProductId) << 16;
    if ((header & 0xFFFFFF00u) == own && (header & 0xFFu) != 0)
        return header;
    return own;
}

// Reads the whole block into a local copy and takes it over only once every chunk has arrived and
// the header matches. A failure midway thus leaves m_vecStored untouched.
void GrovelleHalvar::readDeviceData()
{
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    m_nBacklight.store(GHVD::s_nBacklight);
    std::vector<std::uint8_t> block(s_nUserDataSize, 0xFF);
    for (std::uint32_t chunk = 0; chunk < s_nUserDataSize / GHVD::s_nChunkSize; ++chunk)
    {
        // Chunks have consecutive report ids, so chunk 2 is read from 0xD0 + 2 = 0xD2.
        HIDReport report(GHVD::s_nChunkSize, std::uint8_t(GHVD::s_nFirstUserReportId + chunk));
        if (!getHIDFeatureReport(report) || report.getLength() != GHVD::s_nChunkSize)
        {
            traceUserData("Error reading user data from device");
            // This flag makes writeDeviceData refuse to write until a later read succeeds.
            m_bUserDataUnread = true;
            return;
        }
        std::memcpy(block.data() + GHVD::s_nChunkSize * chunk, report.getPayload(), GHVD::s_nChunkSize);
    }
    m_bUserDataUnread = false;
    // Two leading 0xFF bytes mark a block that was never filled in. It counts as read, so a later
    // write may give it its first contents.
    if (block[0] == 0xFF && block[1] == 0xFF)
        return;
    // The low byte is masked out, so blocks that differ only there are accepted alike.
    if ((HIDUserDataBlock::readHeader(block) & 0xFFFFFF00u) != (std::uint32_t(s_nProductId) << 16))
    {
        traceUserData("Invalid user data ID");
    }
    else
    {
        m_vecStored = block;
        // Out-of-range bytes are skipped one by one, so a bad backlight keeps the default of 85
        // without costing the other settings.
        if (block[GHVD::s_nBacklightByte] <= s_nMaxLevel)
            m_nBacklight.store(block[GHVD::s_nBacklightByte]);
        if (block[GHVD::s_nTouchSensitivityByte] <= GHVD::s_nMaxTouchSensitivity)
            m_nTouchSensitivity.store(block[GHVD::s_nTouchSensitivityByte]);
        getPadControl().setPadVelocity(block[GHVD::s_nVelocityByte]);
        getPadControl().setPadSensitivity(HIDUserDataBlock::readWord(block, GHVD::s_nSensitivityByte));
    }
    if (!retrieveDisplayContrasts())
        traceUserData("Error reading display calibration from device");
    // Uses the mirror and not the local block, so after a header mismatch the compensation byte
    // comes from what was stored before.
    GrooveBoxUserData::readFactoryData(*this, s_nProductId, GHVD::s_szUserDataGroup,
                                       m_vecStored[GHVD::s_nCompensationByte] != 0);
}

// Builds the new block on a copy of the mirror, lays the current settings over it and sends the
// chunks that differ. Bytes that no setting covers go back as they were read.
void GrovelleHalvar::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    // Until the device's block is known, a write would put blank bytes over its display calibration.
    if (m_bUserDataUnread)
    {
        traceUserData("User data not written because it could not be read from the device");
        return;
    }
    std::vector<std::uint8_t> block = m_vecStored;
    HIDUserDataBlock::writeHeader(block, prepareForWrite(HIDUserDataBlock::readHeader(block)));
    block[GHVD::s_nBacklightByte] = std::uint8_t(m_nBacklight.load());
    block[GHVD::s_nCompensationByte] = 0xFF;
    block[GHVD::s_nVelocityByte] = getPadControl().getPadVelocity();
    block[GHVD::s_nTouchSensitivityByte] = m_nTouchSensitivity.load();
    HIDUserDataBlock::writeWord(block, GHVD::s_nSensitivityByte, getPadControl().getPadSensitivity());
    // Fills bytes 64 to 69, so a change of contrast alone sends only report 0xD2.
    getDisplayContrastData(block.data() + GHVD::s_nCalibrationByte, GHVD::s_nCalibrationSize);
    if (block == m_vecStored)
    {
        traceUserData("User data not written because there weren't any changes");
        return;
    }
    for (std::uint8_t chunk : GHVD::s_arrWrittenChunks)
    {
        const std::size_t first = GHVD::s_nChunkSize * chunk;
        if (std::equal(block.begin() + first, block.begin() + first + GHVD::s_nChunkSize,
                       m_vecStored.begin() + first))
            continue;
        HIDReport report(GHVD::s_nChunkSize, std::uint8_t(GHVD::s_nFirstUserReportId + chunk));
        std::memcpy(report.getPayload(), block.data() + first, GHVD::s_nChunkSize);
        if (!sendHIDFeatureReport(report))
        {
            HBV1::DETAIL::trace(GHVD::s_szUserDataAlwaysGroup, "Error writing data to device");
            // The mirror keeps its old contents on failure, so the next write finds the same
            // differences and sends them again, including a chunk that had already gone through.
            return;
        }
    }
    // Reached only when every changed chunk was sent, which keeps the mirror equal to what the
    // device was given.
    m_vecStored = block;
}

void GrovelleHalvar::postConnect()
{
    initializeDisplays();
    GrovelleHIDController::postConnect();
}

// The displays are detached and the preferences saved before the base class takes the connection
// down.
void GrovelleHalvar::preDisconnect()
{
    disconnectDisplays();
    onSaveUserPreferences();
    GrovelleHIDController::preDisconnect();
}

void GrovelleHalvar::onLoadUserPreferences()
{
    storeLEDLevels(GHVD::s_nOnLevel, GHVD::s_nOffLevel);
    const std::string prefix = GHVD::s_szPreferencePrefix;
    unsigned int value = 0;
    // The lookup has to be the left operand: it fills value before the right side tests it. A key
    // that cannot be read gives false, whatever value held before.
    m_bFootSwitchMode1.store(GP::Registry::get((prefix + " FootSwitch1Mode").c_str(), 0u, value,
                                               GP::Registry::eGetUserThenSystem) &&
                             value != 0);
    m_bFootSwitchMode2.store(GP::Registry::get((prefix + " FootSwitch2Mode").c_str(), 0u, value,
                                               GP::Registry::eGetUserThenSystem) &&
                             value != 0);
}

void GrovelleHalvar::onSaveUserPreferences()
{
    const std::string prefix = GHVD::s_szPreferencePrefix;
    // Writes the user setting, which the load looks up ahead of the system one.
    GP::Registry::set((prefix + " FootSwitch1Mode").c_str(), m_bFootSwitchMode1.load() ? 1u : 0u,
                      GP::Registry::eSetUser);
    GP::Registry::set((prefix + " FootSwitch2Mode").c_str(), m_bFootSwitchMode2.load() ? 1u : 0u,
                      GP::Registry::eSetUser);
}

std::unique_ptr<InternalClient> GrovelleHalvar::makeSleepClient()
{
    return std::make_unique<SleepModeClient>(this);
}

// The sleep client.

GrovelleHalvar::SleepModeClient::SleepModeClient(GrovelleHalvar* controller)
    : SERVER::SleepModeClient(controller), m_pHalvar(controller)
{
    // The order matches the display numbers: index 0 is left and index 1 is right. Loading here,
    // once, means that entering sleep needs no resource access.
    const unsigned int ids[] = {s_nLeftPictureId, s_nRightPictureId};
    for (std::size_t display = 0; display < 2; ++display)
    {
        UIA::Picture& picture = m_arrPictures[display];
        // The size is checked only after a successful load. A picture of any other size than the
        // display's is treated like a missing one.
        if (!loadPNG(picture, ids[display]) || picture.getWidth() != int(GHVD::s_aRow.nDisplayWidth) ||
            picture.getHeight() != int(GHVD::s_aRow.nDisplayHeight))
        {
            // Without the resource the displays go dark.
            picture.setSize(int(GHVD::s_aRow.nDisplayWidth), int(GHVD::s_aRow.nDisplayHeight));
            picture.clear(s_nBlack);
        }
    }
}

GrovelleHalvar::SleepModeClient::~SleepModeClient() = default;

void GrovelleHalvar::SleepModeClient::enterSleepMode()
{
    // Without a device there is nothing to darken or draw on.
    if (!isDevicePresent())
        return;
    m_pHalvar->darkenForSleep(s_nSleepBacklight);
    for (std::uint32_t display = 0; display < 2; ++display)
        m_pHalvar->drawDisplay(display, m_arrPictures[display], 0, nullptr);
}

void GrovelleHalvar::SleepModeClient::leaveSleepMode()
{
    // Waking is passed on even when the device has gone, with its presence as the argument, so the
    // controller can tell the two cases apart.
    m_pHalvar->wakeFromSleep(isDevicePresent());
}

} // namespace VX::HWL2::SERVER
