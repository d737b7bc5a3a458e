/*
 * Runs a controller that may be one of several units, told apart by a device ID kept in the flash
 * next to the knob and fader calibration. One input report carries switches, encoders and potis,
 * and one output report carries the LEDs. The ID selects the preference keys and is passed on to
 * the mapping client. The flash copy is guarded by m_mtxDeviceData and shows what the device was
 * last known to hold, so that an unchanged block is not written again.
 */
#include "vx/hubvane/DeckoraTrelkinP4.h"

#include "LEDUpdate.h"
#include "MultiUnit.h"
#include "PairToggle.h"
#include "PotiCalibrationRecords.h"
#include "Trace.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/SleepModeClient.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/server/MIDIDevice.h"
#include "vx/hwl2/server/Poti.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace VX::HWL2::SERVER
{

namespace
{

constexpr char s_szP4Name[] = "Deckora Trelkin P4";
/// The older keys, named after the USB product id: read when the P4's own are missing, never written.
constexpr char s_szP4OlderName[] = "1120";
constexpr char s_szP4Group[] = "HWL.Server.UserData.TrelkinP4";
constexpr char s_szP4AlwaysGroup[] = "+HWL.Server.UserData.TrelkinP4";
// Pressing these two together changes between the modes; the constructor hands them to
// m_aModeToggle.
constexpr std::uint32_t s_nShiftSwitch = 23;
constexpr std::uint32_t s_nBrowseSwitch = 19;
// Bytes 0 and 1 hold the version and 3 to 5 are written as 0, so calibration starts at byte 6. The
// four knobs take six bytes each up to 30, the four faders four each up to 46.
constexpr std::size_t s_nP4IDByte = 2;
/// The knobs with minimum, centre and maximum, then the faders with minimum and maximum.
constexpr MultiUnit::tCalibrationField s_arrP4Calibration[] = {
    {0, 6, true},   {1, 12, true},  {2, 18, true},  {3, 24, true},
    {4, 30, false}, {5, 34, false}, {6, 38, false}, {7, 42, false},
};
/// The faders have no centre detent.
constexpr unsigned s_arrP4Faders[] = {4, 5, 6, 7};

} // namespace

std::atomic<bool> DeckoraTrelkinP4::s_bNoMidiInAppMode{false};

DeckoraTrelkinP4::DeckoraTrelkinP4(tMapHandlerMaker mapHandlerMaker)
    : InterfaceImpl(s_szP4Name, Deckora::TrelkinP4::Controller::s_aConfig),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_vecStoredUserData(s_nUserDataSize, 0xFF), m_aModeToggle{s_nShiftSwitch, s_nBrowseSwitch}
{
    setSingleInputReport(s_nInputReportId, s_nInputReportSize);
    setMaxLEDLevel(127);
    disableCenters(s_arrP4Faders);
    // Runs before a device ID has been read from a device, so these are the preferences of the ID
    // the object starts with.
    onLoadUserPreferences();
    loadLockForApp(getDeviceName(), s_bNoMidiInAppMode, s_szP4OlderName);
    setVirtualMidiPort(std::make_unique<MIDIDevice>(MultiUnit::portName(getDeviceName(), 0), true));
}

DeckoraTrelkinP4::~DeckoraTrelkinP4() = default;

// The qualified call picks this class's version even if a derived class overrides it. The
// preferences are saved before the base class does its own part of the stop.
void DeckoraTrelkinP4::savePreferencesOnStop()
{
    DeckoraTrelkinP4::onSaveUserPreferences();
    HIDController::savePreferencesOnStop();
}

bool DeckoraTrelkinP4::updateLEDs(bool force)
{
    return LEDUpdate::ifChanged(
        *this, m_bLEDsChanged, force,
        [&]
        {
            const LEDBrightness brightness = LEDUpdate::brightness(*this);
            const std::uint32_t count = getLEDCount();
            // 80 bytes do not fit a report in place.
            const HIDReport::tPtr report = HIDReport::createOwned(count, s_nLEDReportId);
            // Without a report there is nothing to send, and the update ends with the same result
            // as a sent one.
            if (!report)
                return true;
            std::uint8_t* data = report->getPayload();
            for (std::uint32_t i = 0; i < count; ++i)
            {
                const std::uint8_t level = m_aLEDLevels.get(i);
                // The LEDs below s_nOnOffLEDs know only lit and unlit, the others follow their
                // level.
                data[i] = i < s_nOnOffLEDs ? brightness.onOffOutput(level) : brightness.output(level);
            }
            // Sent every time: the next change or forced update sends every LED again.
            sendHIDOutputReport(*report);
            return true;
        });
}

bool DeckoraTrelkinP4::getDeviceID(std::uint8_t& id) const
{
    id = m_nDeviceID.load();
    return true;
}

void DeckoraTrelkinP4::setDeviceID(std::uint8_t id)
{
    // The flash is written only when changeDeviceID returns true. writeDeviceData takes the mutex
    // itself, so it must not be held here.
    if (MultiUnit::changeDeviceID(*this, m_nDeviceID, id))
        writeDeviceData();
}

void DeckoraTrelkinP4::forgetValues()
{
    HIDController::forgetValues();
    m_nDeviceID.store(0);
    {
        std::lock_guard<std::mutex> lock(m_mtxDeviceData);
        // Filled like an erased flash, so that the next write is compared with no leftover data
        // from the unit that was connected before.
        std::fill(m_vecStoredUserData.begin(), m_vecStoredUserData.end(), 0xFF);
    }
    // Switches held while the device was away complete nothing.
    m_aModeToggle.forget();
}

void DeckoraTrelkinP4::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    // The mapping client is kept because postConnect has to tell it the unit's device ID, which
    // may differ from the one used here.
    m_pMappingClient = registerMappingAndSleepClients(
        self, m_fnMapHandlerMaker ? m_fnMapHandlerMaker(this, m_nDeviceID.load()) : nullptr,
        eCommunicationDirect, getStartupMode());
}

void DeckoraTrelkinP4::postConnect()
{
    // Done before the base class continues, so that the mapping client already follows this unit's
    // ID by then.
    followUnitDeviceID(m_nDeviceID.load(), m_pMappingClient);
    HIDController::postConnect();
}

void DeckoraTrelkinP4::onSwitchEvents(MsgSwitchesChanged& record)
{
    // An application holding the device keeps it, and its press, while the lock is set.
    PairToggle::walk(*this, m_aModeToggle, record, [this] { return lockKeepsDevice(s_bNoMidiInAppMode); });
}

void DeckoraTrelkinP4::processInputData(const std::uint8_t* data, const Timestamp& t)
{
    // Bytes 0 to 3 are the switches, byte 4 the encoders, and the potis start at byte 5.
    processButtons(data, t);
    processEncoders(data + 4, t);
    processPotis(data + 5, t);
}

std::vector<std::uint8_t> DeckoraTrelkinP4::getStoredUserData()
{
    // The lock covers the copy, so a caller gets a whole block and not one that is half replaced.
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    return m_vecStoredUserData;
}

void DeckoraTrelkinP4::readDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    HIDReport report(s_nUserDataSize, s_nUserDataReportId);
    // A failed or short read leaves the stored copy, the ID and the calibration as they were.
    if (!getHIDFeatureReport(report) || report.getLength() != s_nUserDataSize)
        return;
    const std::uint8_t* data = report.getPayload();
    // Version 1 only; an erased block reads 0xFF.
    if (data[0] != 1 || data[1] != 0)
        return;
    m_vecStoredUserData.assign(data, data + s_nUserDataSize);
    m_nDeviceID.store(MultiUnit::deviceIDFromBlock(data[s_nP4IDByte]));
    for (const MultiUnit::tCalibrationField& field : s_arrP4Calibration)
        PotiCalibrationRecords::apply(m_vecStoredUserData, field.nOffset, field.bCenter, getPoti(field.nPoti),
                                      false);
}

// Builds the new block on a copy of the stored one, so bytes without a meaning here keep their
// values. It is sent only when it differs from the stored block.
void DeckoraTrelkinP4::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    std::vector<std::uint8_t> block = m_vecStoredUserData;
    block[0] = 1;
    block[1] = 0;
    block[3] = block[4] = block[5] = 0;
    block[s_nP4IDByte] = m_nDeviceID.load();
    for (const MultiUnit::tCalibrationField& field : s_arrP4Calibration)
        PotiCalibrationRecords::fill(block, field.nOffset, field.bCenter, getPoti(field.nPoti), false);
    if (block == m_vecStoredUserData)
    {
        if (HBV1::DETAIL::isTraced(s_szP4Group))
            HBV1::DETAIL::trace(s_szP4Group, "User data not written because there weren't any changes");
        return;
    }
    HIDReport report(s_nUserDataSize, s_nUserDataReportId);
    std::memcpy(report.getPayload(), block.data(), s_nUserDataSize);
    // After an error the stored copy stays as it was, so the next call still finds the difference
    // and tries again.
    if (!sendHIDFeatureReport(report))
    {
        HBV1::DETAIL::trace(s_szP4AlwaysGroup, "Error writing to device");
        return;
    }
    m_vecStoredUserData = std::move(block);
}

void DeckoraTrelkinP4::onLoadUserPreferences()
{
    const std::uint8_t id = m_nDeviceID.load();
    // The second prefix stands for the older keys. Saving uses only the first, so settings found
    // under an old key are stored under the new name the next time.
    loadModelPreferences(MultiUnit::unitPrefix(getDeviceName(), id),
                         MultiUnit::unitPrefix(s_szP4OlderName, id));
}

void DeckoraTrelkinP4::onSaveUserPreferences()
{
    saveModelPreferences(MultiUnit::unitPrefix(getDeviceName(), m_nDeviceID.load()));
}

bool DeckoraTrelkinP4::onDeviceSpecificMessage(std::uint64_t key, Message& message)
{
    // Messages about the application lock end here, the others go on to the base class.
    if (onLockForAppMessage(getDeviceName(), s_bNoMidiInAppMode, message))
        return true;
    return HIDController::onDeviceSpecificMessage(key, message);
}

} // namespace VX::HWL2::SERVER
