/*
 * Runs a HID controller whose single input report carries potentiometers, encoders, switches and
 * touch strips at fixed offsets. LED levels are spread over several output reports, each sent only
 * when it differs from m_vecLEDReportCache. A three-switch combination toggles the device mode,
 * and the remaining switch events go on from there. The device ID and calibration live in a user
 * data block kept by m_aUserData under m_mtxDeviceData; the ID also selects the preferences and is
 * handed to the mapping client on connection.
 */
#include "vx/hubvane/DeckoraTrelkinK2MK2.h"

#include "../server/IPCServerReply.h"
#include "LEDUpdate.h"
#include "MultiUnit.h"
#include "PairToggle.h"
#include "PotiCalibrationRecords.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/SleepModeClient.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/server/MIDIDevice.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace VX::HWL2::SERVER
{

namespace
{

constexpr char s_szK2MK2Name[] = "Deckora Trelkin K2 MK2";
constexpr std::uint32_t s_nK2MK2LoadRight = 9;
constexpr std::uint32_t s_nK2MK2Shift = 10;
constexpr std::uint32_t s_nK2MK2LoadLeft = 11;
constexpr std::size_t s_nK2MK2IDByte = 4;
// Covers the upper 24 bits of the header; the low byte may differ without making the block
// foreign.
constexpr std::uint32_t s_nK2MK2HeaderMask = 0xFFFFFF00u;
/// Potentiometers 0..7 (`s_arrPotiNdx`), each with minimum, centre and maximum from byte 16.
constexpr MultiUnit::tCalibrationField s_arrK2MK2Calibration[] = {
    {0, 16, true}, {1, 22, true}, {2, 28, true}, {3, 34, true},
    {4, 40, true}, {5, 46, true}, {6, 52, true}, {7, 58, true},
};

} // namespace

DeckoraTrelkinK2MK2::DeckoraTrelkinK2MK2(tMapHandlerMaker mapHandlerMaker)
    : InterfaceImpl(s_szK2MK2Name, Deckora::TrelkinK2MK2::Controller::s_aConfig),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_aUserData(s_nUserDataSize, s_nProductId, "TrelkinK2MK2"), m_aModeToggle{s_nK2MK2LoadRight,
                                                                                s_nK2MK2Shift,
                                                                                s_nK2MK2LoadLeft}
{
    saveUserPreferencesOnStop();
    setSingleInputReport(s_nInputReportId, s_nInputReportSize);
    setMaxLEDLevel(127);
    onLoadUserPreferences();
    // The port is named for ID 0 because no device has been read at this point; postConnect()
    // follows up with the real ID.
    setVirtualMidiPort(std::make_unique<MIDIDevice>(MultiUnit::portName(getDeviceName(), 0), true));
}

DeckoraTrelkinK2MK2::~DeckoraTrelkinK2MK2() = default;

bool DeckoraTrelkinK2MK2::updateLEDs(bool force)
{
    return LEDUpdate::ifChanged(
        *this, m_bLEDsChanged, force,
        [&]
        {
            const LEDBrightness brightness = LEDUpdate::brightness(*this);
            std::uint32_t first = 0;
            for (std::size_t r = 0; r < std::size(s_arrLEDsInReport); ++r)
            {
                // The tables of levels and cached bytes run on across reports, while each payload
                // starts at 0. With counts of 10 and 20, the second report takes LEDs 10 to 29.
                const std::uint32_t count = s_arrLEDsInReport[r];
                const HIDReport::tPtr report =
                    HIDReport::createOwned(count, std::uint8_t(s_nFirstLEDReportId + r));
                // Without a report object this round ends, and the cache of the remaining LEDs
                // stays as it was.
                if (!report)
                    break;
                std::uint8_t* data = report->getPayload();
                for (std::uint32_t j = 0; j < count; ++j)
                {
                    const std::uint32_t led = first + j;
                    const std::uint8_t level = m_aLEDLevels.get(led);
                    // A half-open range: the LED numbered s_nEndOnOffLEDs is already dimmable.
                    const bool onOff = led >= s_nFirstOnOffLED && led < s_nEndOnOffLEDs;
                    data[j] = onOff ? brightness.onOffOutput(level) : brightness.output(level);
                }
                // No output reaches 0xFF: after a connection every report differs from the forgotten cache.
                std::uint8_t* cache = m_vecLEDReportCache.data() + first;
                // The cache takes the new bytes only after a successful send, so a failed report
                // still differs and goes out with the next update that runs.
                if (std::memcmp(cache, data, count) != 0 && sendHIDOutputReport(*report))
                    std::memcpy(cache, data, count);
                // Advances for unchanged reports too, otherwise the following report would show
                // the wrong LEDs.
                first += count;
            }
            return true;
        });
}

bool DeckoraTrelkinK2MK2::getDeviceID(std::uint8_t& id) const
{
    id = m_nDeviceID.load();
    return true;
}

void DeckoraTrelkinK2MK2::setDeviceID(std::uint8_t id)
{
    // writeDeviceData() locks m_mtxDeviceData itself and std::mutex is not recursive, so this
    // method must not hold it. While disconnected that call returns at once, and the ID changes in
    // memory only.
    if (MultiUnit::changeDeviceID(*this, m_nDeviceID, id))
        writeDeviceData();
}

void DeckoraTrelkinK2MK2::forgetValues()
{
    HIDController::forgetValues();
    // The ID belongs to the unit that was connected; the next one supplies its own through
    // readDeviceData().
    m_nDeviceID.store(0);
    {
        std::lock_guard<std::mutex> lock(m_mtxDeviceData);
        m_aUserData.forget();
    }
    m_aModeToggle.forget();
}

void DeckoraTrelkinK2MK2::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    m_pMappingClient = registerMappingAndSleepClients(
        self, m_fnMapHandlerMaker ? m_fnMapHandlerMaker(this, m_nDeviceID.load()) : nullptr,
        eCommunicationDirect, getStartupMode());
}

void DeckoraTrelkinK2MK2::postConnect()
{
    // Done ahead of the base class's connection work, so the ID taken from the device is already
    // in place when that runs.
    followUnitDeviceID(m_nDeviceID.load(), m_pMappingClient);
    HIDController::postConnect();
}

void DeckoraTrelkinK2MK2::onSwitchEvents(MsgSwitchesChanged& record)
{
    // No lock for application: the combination always toggles.
    PairToggle::walk(*this, m_aModeToggle, record, [] { return false; });
}

void DeckoraTrelkinK2MK2::processInputData(const std::uint8_t* data, const Timestamp& t)
{
    processPotis(data, t);
    processEncoders(data + 16, t);
    processButtons(data + 18, t);
    processTouchstrips(data + 24, t);
}

std::vector<std::uint8_t> DeckoraTrelkinK2MK2::getStoredUserData()
{
    // The caller gets a copy made under the lock and can use it without holding the mutex.
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    return m_aUserData.getStoredCopy();
}

std::uint32_t DeckoraTrelkinK2MK2::prepareForWrite(std::uint32_t header)
{
    // The cast comes before the shift: a 16-bit ID of 0x8000 or more would otherwise reach the
    // sign bit of int. For an ID of 0x1234, a header of 0x12340005 is kept, while 0x12340105 or
    // 0xFFFFFFFF is replaced by 0x12340000.
    const std::uint32_t own = std::uint32_t(s_nProductId) << 16;
    return (header & s_nK2MK2HeaderMask) == own ? header : own;
}

void DeckoraTrelkinK2MK2::readDeviceData()
{
    m_aUserData.readValid(*this, m_mtxDeviceData,
                          [this](const std::vector<std::uint8_t>& block)
                          {
                              // Taken from the block before the calibration. The field table is
                              // the one writeDeviceData() uses, so an offset changed there moves
                              // for both directions.
                              m_nDeviceID.store(MultiUnit::deviceIDFromBlock(block[s_nK2MK2IDByte]));
                              for (const MultiUnit::tCalibrationField& field : s_arrK2MK2Calibration)
                                  PotiCalibrationRecords::apply(block, field.nOffset, field.bCenter,
                                                                getPoti(field.nPoti), false);
                          });
}

void DeckoraTrelkinK2MK2::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    std::vector<std::uint8_t> block = m_aUserData.copyForWrite(prepareForWrite);
    // Set after the copy, which still carries the ID stored earlier; this is how a change made by
    // setDeviceID() reaches the device.
    block[s_nK2MK2IDByte] = m_nDeviceID.load();
    for (const MultiUnit::tCalibrationField& field : s_arrK2MK2Calibration)
        PotiCalibrationRecords::fill(block, field.nOffset, field.bCenter, getPoti(field.nPoti), false);
    m_aUserData.write(*this, block);
}

void DeckoraTrelkinK2MK2::onLoadUserPreferences()
{
    // The prefix is made from name and ID. The constructor calls this before a device has been
    // read, so that call uses the initial ID.
    loadModelPreferences(MultiUnit::unitPrefix(getDeviceName(), m_nDeviceID.load()));
}

void DeckoraTrelkinK2MK2::onSaveUserPreferences()
{
    saveModelPreferences(MultiUnit::unitPrefix(getDeviceName(), m_nDeviceID.load()));
}

bool DeckoraTrelkinK2MK2::onDeviceSpecificMessage(std::uint64_t key, Message& message)
{
    // The K2 MK2 has no lock for application: it is never set, and setting it does nothing.
    switch (message.getCode())
    {
    case eMsgGetMidiLockForApp:
        DETAIL::answerWord(message, 20, 0);
        return true;
    case eMsgSetMidiLockForApp:
        // Reported as handled, so the request ends here and does not reach the base class.
        return true;
    default:
        return HIDController::onDeviceSpecificMessage(key, message);
    }
}

} // namespace VX::HWL2::SERVER
