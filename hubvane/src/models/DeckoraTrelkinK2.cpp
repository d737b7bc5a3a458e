/*
 * Runs an FX2-based controller whose switches, encoders and potentiometers arrive as raw input
 * blocks and whose LEDs are written as one analog block. Switch events pass through a two-switch
 * combination that toggles between MIDI and application mode before the rest reach the base class.
 * The device ID and the calibration share one user data block; m_aLastBlock mirrors what the
 * device holds and m_bFlashWritable says whether writing is allowed, both used under
 * m_mtxDeviceData. Reading the block must therefore come before writeDeviceData() can have an
 * effect after a connection.
 */
#include "vx/hubvane/DeckoraTrelkinK2.h"

#include "../server/ControllerTrace.h"
#include "../server/IPCServerReply.h"
#include "LEDUpdate.h"
#include "MultiUnit.h"
#include "PotiCalibrationRecords.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/MappingClient.h"
#include "vx/hubvane/SleepModeClient.h"
#include "vx/hwl2/FX2Device.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/server/Poti.h"

#include <cmath>
#include <mutex>

namespace VX::HWL2::SERVER
{

namespace
{

constexpr char s_szK2Name[] = "Deckora Trelkin K2";
/// The client model leaves out the last LED; the device takes 32 output bytes.
const ControllerUIConfig s_aK2ServerConfig{DeckoraTrelkinK2::s_nLEDCount, 40, 0, 0, 8, 4, 0, 0};
constexpr std::uint32_t s_nK2ShiftSwitch = 36;
constexpr std::uint32_t s_nK2ModeSwitch = 39;
constexpr std::size_t s_nK2IDByte = 2;
constexpr unsigned s_nK2HeaderBlockSize = 32;
// Each field takes six bytes, starting at 6 + 6 * potentiometer: number 7 begins at 48. The fields
// extend past the 32-byte header block, which also contains the first few of them.
constexpr MultiUnit::tCalibrationField s_arrK2Calibration[] = {
    {0, 6, true},  {1, 12, true}, {2, 18, true}, {3, 24, true},
    {4, 30, true}, {5, 36, true}, {6, 42, true}, {7, 48, true},
};

// Writes the first six bytes and leaves the rest of the block alone. The 1 and 0 in front are the
// marker that readDeviceData() demands before it accepts a block.
void setK2Header(std::uint8_t* block, std::uint8_t id)
{
    block[0] = 1;
    block[1] = 0;
    block[s_nK2IDByte] = id;
    block[3] = block[4] = block[5] = 0;
}

} // namespace

// Static, so one lock setting applies to every object of this class in the process; it is atomic
// because no mutex guards it.
std::atomic<bool> DeckoraTrelkinK2::s_bNoMidiInAppMode{false};

DeckoraTrelkinK2::DeckoraTrelkinK2(tMapHandlerMaker mapHandlerMaker)
    : Deckora::TrelkinK2::InterfaceImpl<Interfaces::SimpleLEDsImplBase<FX2Controller>>(s_szK2Name,
                                                                                       s_aK2ServerConfig),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)), m_aModeToggle{s_nK2ShiftSwitch, s_nK2ModeSwitch}
{
    setDeviceInputs({0, 40, 8, 3});
    saveUserPreferencesOnStop();
    setMaxLEDLevel(127);
    onLoadUserPreferences();
    loadLockForApp(getDeviceName(), s_bNoMidiInAppMode);
}

DeckoraTrelkinK2::~DeckoraTrelkinK2() = default;

bool DeckoraTrelkinK2::updateLEDs(bool force)
{
    return LEDUpdate::ifChanged(*this, m_bLEDsChanged, force,
                                [&]
                                {
                                    const LEDBrightness brightness = LEDUpdate::brightness(*this);
                                    std::array<std::uint8_t, s_nLEDCount> data{};
                                    for (std::uint32_t i = 0; i < s_nLEDCount; ++i)
                                        data[i] = brightness.output(m_aLEDLevels.get(i));
                                    // The two mode LEDs partly ignore the clients' levels. MIDI
                                    // mode forces one dark and the other to full level; otherwise
                                    // only the MIDI one is forced dark, and its counterpart keeps
                                    // the level a client gave it.
                                    if (getDeviceMode() == eModeMidi)
                                    {
                                        data[s_nModeLEDOff] = 0;
                                        data[s_nModeLEDOn] = brightness.output(LEDBrightness::s_nFullLevel);
                                    }
                                    else
                                    {
                                        data[s_nModeLEDOn] = 0;
                                    }
                                    getFX2Device().writeAnalogIO(data.data(), s_nLEDCount);
                                    return true;
                                });
}

void DeckoraTrelkinK2::turnAllDisplaysOff()
{
    for (std::uint32_t led = 0; led < s_nLEDCount; ++led)
        setLEDLevelByte(led, 0);
    if (isConnected())
    {
        // Written directly and not through updateLEDs(), which would light the mode LED again in
        // MIDI mode.
        const std::array<std::uint8_t, s_nLEDCount> dark{};
        getFX2Device().writeAnalogIO(dark.data(), s_nLEDCount);
    }
}

bool DeckoraTrelkinK2::getDeviceID(std::uint8_t& id) const
{
    id = m_nDeviceID.load();
    return true;
}

void DeckoraTrelkinK2::setDeviceID(std::uint8_t id)
{
    const std::uint8_t current = m_nDeviceID.load();
    if (!MultiUnit::acceptsDeviceID(id, current))
        return;
    // Stored before the connection check, so an ID set while disconnected still counts in memory.
    // A valid block read later replaces it.
    m_nDeviceID.store(id);
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    std::array<std::uint8_t, s_nUserDataSize> block;
    // The header block is read first because calibration fields from byte 6 onward lie in it. Only
    // the six header bytes are then changed, and the others go back as they were read.
    block.fill(0xFF);
    // A block that cannot be read is not overwritten: its calibration would be lost.
    if (!getFX2Device().readDeviceUserData(0, block.data(), s_nK2HeaderBlockSize))
        return;
    MultiUnit::traceDeviceIDChange(*this, current, id);
    setK2Header(block.data(), id);
    // The mirror follows only a successful write, and only for the 32 bytes sent, so the
    // comparison in writeDeviceData() stays true to the device.
    if (getFX2Device().writeDeviceUserData(0, block.data(), s_nK2HeaderBlockSize))
        std::copy(block.begin(), block.begin() + s_nK2HeaderBlockSize, m_aLastBlock.begin());
}

void DeckoraTrelkinK2::forgetValues()
{
    FX2Controller::forgetValues();
    {
        std::lock_guard<std::mutex> lock(m_mtxDeviceData);
        // The next device may hold a different kind of block, so writing stays barred until
        // readDeviceData() has accepted or found erased what is there.
        m_bFlashWritable = false;
    }
    m_aModeToggle.forget();
}

void DeckoraTrelkinK2::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    m_pMappingClient = registerMappingAndSleepClients(
        self, m_fnMapHandlerMaker ? m_fnMapHandlerMaker(this, m_nDeviceID.load()) : nullptr,
        eCommunicationDirect, getStartupMode());
}

void DeckoraTrelkinK2::postConnect()
{
    // The mapping client was created with the ID known at registration; reading the device may
    // have changed it since, so it is passed on again.
    if (m_pMappingClient != nullptr)
        m_pMappingClient->setDeviceID(m_nDeviceID.load());
    FX2Controller::postConnect();
}

void DeckoraTrelkinK2::onSwitchEvents(MsgSwitchesChanged& record)
{
    if (!record.isConsistent())
        return;
    std::uint32_t i = 0;
    while (i < record.getEntryCount())
    {
        const SwitchEvent event = record.getEntry(i);
        // update() comes first in the condition so that held states are tracked even while the
        // lock is set. With the lock holding the device, the event stays in the record and goes on
        // to the base class.
        if (m_aModeToggle.update(event.m_nIndex, event.m_nState != 0) && m_aModeToggle.isComplete() &&
            !lockKeepsDevice(s_bNoMidiInAppMode))
        {
            toggleMode();
            // The index is not advanced, because the following entry moves into this place;
            // advancing would skip it.
            record.removeEntry(i);
            continue;
        }
        ++i;
    }
    if (record.getEntryCount() > 0)
        FX2Controller::onSwitchEvents(record);
}

void DeckoraTrelkinK2::processDigitalInputs(const std::uint8_t* data, const Timestamp& t)
{
    processEncoders(data + 5, t);
    processButtons(data, t);
}

void DeckoraTrelkinK2::processAnalogInputs(const std::uint8_t* data, const Timestamp& t)
{
    ControlEventsRecord<MsgPotisChanged> record(t);
    const bool traced = HBV1::DETAIL::isTraced(DETAIL::s_szPotiEventGroup);
    for (std::size_t k = 0; k < getPotiCount(); ++k)
    {
        float value = 0.0f;
        // Two bytes per potentiometer, high byte first: 0x0A and 0x3C give 0x0A3C, or 2620. When
        // calculate() returns false there is no entry, and a record without entries is not sent.
        if (!getPoti(k)->calculate((data[2 * k] << 8) | data[2 * k + 1], value))
            continue;
        if (traced)
            HBV1::DETAIL::trace(DETAIL::s_szPotiEventGroup, GP::format("%02d changed to %f", int(k), value));
        record.addEntry(ValueEvent{std::uint32_t(k), value});
    }
    if (record.getEntryCount() != 0)
        onPotiEvents(record);
}

std::int32_t DeckoraTrelkinK2::getPotiRawValue(std::size_t index) const
{
    const Poti* poti = getPoti(index);
    return poti != nullptr ? poti->getAcceptedValue() : Poti::s_nNoValue;
}

void DeckoraTrelkinK2::readDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    std::vector<std::uint8_t> block(s_nUserDataSize, 0xFF);
    if (!getFX2Device().readDeviceUserData(0, block.data(), s_nUserDataSize))
        return;
    // Copied before the header is judged, so that the mirror shows the device's content even when
    // the block is erased or not accepted.
    std::copy(block.begin(), block.end(), m_aLastBlock.begin());
    if (block[0] == 0xFF && block[1] == 0xFF)
    {
        // Erased: the first write gives it a block.
        m_bFlashWritable = true;
        return;
    }
    // An unknown header leaves the ID, the calibration and m_bFlashWritable untouched. After
    // forgetValues() that means writeDeviceData() will not overwrite the foreign block.
    if (block[0] != 1 || block[1] != 0)
        return;
    m_bFlashWritable = true;
    m_nDeviceID.store(MultiUnit::deviceIDFromBlock(block[s_nK2IDByte]));
    for (const MultiUnit::tCalibrationField& field : s_arrK2Calibration)
        PotiCalibrationRecords::apply(block, field.nOffset, field.bCenter, getPoti(field.nPoti), true);
}

void DeckoraTrelkinK2::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    if (!m_bFlashWritable)
        return;
    // Built from 0xFF and not from the last block, so bytes outside the header and the calibration
    // fields are sent as 0xFF.
    std::vector<std::uint8_t> block(s_nUserDataSize, 0xFF);
    setK2Header(block.data(), m_nDeviceID.load());
    for (const MultiUnit::tCalibrationField& field : s_arrK2Calibration)
        PotiCalibrationRecords::fill(block, field.nOffset, field.bCenter, getPoti(field.nPoti), true);
    // An unchanged block costs no write. As the mirror is updated only on success, a failed write
    // still differs and is tried again on the next call.
    if (std::equal(block.begin(), block.end(), m_aLastBlock.begin()))
        return;
    if (getFX2Device().writeDeviceUserData(0, block.data(), s_nUserDataSize))
        std::copy(block.begin(), block.end(), m_aLastBlock.begin());
}

void DeckoraTrelkinK2::onLoadUserPreferences()
{
    loadModelPreferences(MultiUnit::unitPrefix(getDeviceName(), m_nDeviceID.load()));
}

void DeckoraTrelkinK2::onSaveUserPreferences()
{
    saveModelPreferences(MultiUnit::unitPrefix(getDeviceName(), m_nDeviceID.load()));
}

bool DeckoraTrelkinK2::onDisplayMessage(std::uint64_t key, Message& message)
{
    // The K2's "displays" are its LED levels: display 0 the on level, any other the off level.
    const std::uint32_t property =
        message.readU32(16) == 0 ? PropertyId::s_nLEDOnLevel : PropertyId::s_nLEDOffLevel;
    switch (message.getCode())
    {
    case eMsgGetDisplayBacklight:
    {
        // Stays 0 in the answer if the property cannot be read. The answer goes to offset 20,
        // where the set message carries its value.
        std::uint32_t value = 0;
        getUIntProperty(property, value);
        DETAIL::answerWord(message, 20, value);
        return true;
    }
    case eMsgSetDisplayBacklight:
        setUIntProperty(property, message.readU32(20));
        return true;
    default:
        return FX2Controller::onDisplayMessage(key, message);
    }
}

bool DeckoraTrelkinK2::onDeviceSpecificMessage(std::uint64_t key, Message& message)
{
    if (onLockForAppMessage(getDeviceName(), s_bNoMidiInAppMode, message))
        return true;
    return FX2Controller::onDeviceSpecificMessage(key, message);
}

} // namespace VX::HWL2::SERVER
