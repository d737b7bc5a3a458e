/*
 * Runs a HID mixer: one input report feeds potentiometers and switches, and one output report
 * carries all LEDs. Switch events are filtered for a three-switch combination that toggles the
 * device mode, unless an application holds the device under the lock. Calibration is kept in a
 * user data block in two layouts, three words for a knob and two for a fader. Reading and writing
 * that block hold m_mtxDeviceData and must use the same index tables and offsets.
 */
#include "vx/hubvane/DeckoraTrelkinM3.h"

#include "LEDUpdate.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/MappingClient.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/server/MIDIDevice.h"
#include "vx/hwl2/server/Poti.h"

namespace VX::HWL2::SERVER
{

namespace
{

constexpr char s_szM3Name[] = "Deckora Trelkin M3";
/// Knobs with minimum, centre and maximum in the user data (from byte 18, six bytes each), then the
/// faders with minimum and maximum (from byte 84, four bytes each).
constexpr unsigned s_arrPotiNdx[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
// The two areas meet exactly: the eleventh knob starts at 18 + 6 * 10 = 78 and ends at byte 83,
// and the faders follow at 84, 88 and 92. Another knob in the table above would overlap the first
// fader.
constexpr unsigned s_arrFaderNdx[] = {11, 12, 13};
constexpr std::size_t s_nPotiDataOffset = 18;
constexpr std::size_t s_nFaderDataOffset = 84;
/// Potentiometers without a centre detent: the gains, the channel faders and the crossfader.
constexpr unsigned s_arrNoCenter[] = {0, 5, 11, 12, 13};
constexpr std::uint32_t s_nCueSwitch2 = 0;
constexpr std::uint32_t s_nHiddenSwitch = 1;
constexpr std::uint32_t s_nCueSwitch1 = 4;

/// A stored calibration value replaces the current one only when it is a 12-bit value.
void takeStored(int& current, std::uint16_t stored)
{
    // 4095 is taken, 4096 is not; a word of 0xFFFF, as in erased memory, thus leaves the current
    // value in place.
    if (stored <= 4095)
        current = stored;
}

} // namespace

// Shared by every object of this class, so changing the lock through one device changes it for all
// of them.
std::atomic<bool> DeckoraTrelkinM3::s_bNoMidiInAppMode{false};

DeckoraTrelkinM3::DeckoraTrelkinM3(tMapHandlerMaker mapHandlerMaker)
    : TableLevelMetersImpl(s_szM3Name, Deckora::TrelkinM3::Controller::s_aConfig),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_aUserData(s_nUserDataSize, s_nProductId, "TrelkinM3"), m_aModeToggle{s_nCueSwitch2, s_nHiddenSwitch,
                                                                             s_nCueSwitch1}
{
    setMaxLEDLevel(127);
    disableCenters(s_arrNoCenter);
    loadLockForApp(getDeviceName(), s_bNoMidiInAppMode);
    setVirtualMidiPort(std::make_unique<MIDIDevice>(getDeviceName(), true));
}

DeckoraTrelkinM3::~DeckoraTrelkinM3() = default;

void DeckoraTrelkinM3::savePreferencesOnStop()
{
    // The model's own preferences are saved before the base class does its part of stopping.
    saveModelPreferences(getDeviceName());
    HIDController::savePreferencesOnStop();
}

bool DeckoraTrelkinM3::updateLEDs(bool force)
{
    return LEDUpdate::ifChanged(*this, m_bLEDsChanged, force,
                                [&]
                                {
                                    const LEDBrightness brightness = LEDUpdate::brightness(*this);
                                    const std::uint32_t count = getLEDCount();
                                    HIDReport report(count, s_nLEDReportId);
                                    std::uint8_t* data = report.getPayload();
                                    for (std::uint32_t i = 0; i < count; ++i)
                                    {
                                        const std::uint8_t level = m_aLEDLevels.get(i);
                                        // The LEDs below s_nOnOffLEDs are switched and those from
                                        // there on are dimmed, so the order of the LED numbers
                                        // matters.
                                        data[i] = i < s_nOnOffLEDs ? brightness.onOffOutput(level)
                                                                   : brightness.output(level);
                                    }
                                    // Not examined: the next change or forced update sends every LED again.
                                    sendHIDOutputReport(report);
                                    return true;
                                });
}

void DeckoraTrelkinM3::forgetValues()
{
    HIDController::forgetValues();
    m_aUserData.forget();
    // A switch held while the device was away completes nothing.
    m_aModeToggle.forget();
}

void DeckoraTrelkinM3::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    if (m_fnMapHandlerMaker)
    {
        // A maker may also return an empty handle, and then no mapping client is registered. A
        // focus client is chosen in either case.
        if (MapHandler::tHandle<MapHandler> handler = m_fnMapHandlerMaker(this))
            registerInternalClientFor(self, std::make_unique<MappingClient>(std::move(handler)),
                                      eCommunicationDirect);
    }
    chooseNewFocusClient(eModeMidi, false);
}

void DeckoraTrelkinM3::onSwitchEvents(MsgSwitchesChanged& record)
{
    if (!record.isConsistent())
        return;
    std::uint32_t i = 0;
    while (i < record.getEntryCount())
    {
        const SwitchEvent event = record.getEntry(i);
        // Held states are updated before any test, so the locked and the MIDI branch below judge
        // the state that includes this event.
        m_aModeToggle.update(event.m_nIndex, event.m_nState != 0);
        if (m_aModeToggle.isComplete())
        {
            // An application holding the device keeps it while the lock is set.
            if (lockKeepsDevice(s_bNoMidiInAppMode))
            {
                // The completing event stays in the record and reaches the focus client like an
                // ordinary switch.
                ++i;
                continue;
            }
            // The focus client is looked up only after the change. If its key is 0 nobody would
            // serve the new mode, and the second call undoes the first; the event is consumed
            // either way.
            toggleMode();
            // Without a client of the new mode (no mapping client), the device returns.
            if (getFocusClientKey() == 0)
                toggleMode();
            record.removeEntry(i);
            continue;
        }
        // In MIDI mode the mapping client never sees the parts of the combination.
        if (getDeviceMode() == eModeMidi && m_aModeToggle.isHeld(s_nHiddenSwitch) &&
            (m_aModeToggle.isHeld(s_nCueSwitch1) || m_aModeToggle.isHeld(s_nCueSwitch2)))
        {
            // As after a toggle, the index stays because the next entry moves up into this place.
            record.removeEntry(i);
            continue;
        }
        ++i;
    }
    // A record emptied by the filter is not passed on, so clients get no message without events.
    if (record.getEntryCount() > 0)
        HIDController::onSwitchEvents(record);
}

void DeckoraTrelkinM3::readInputReports()
{
    pollInputReport(s_nInputReportId, s_nInputReportSize, Timestamp::now());
}

void DeckoraTrelkinM3::processInputReport(const HIDReport& report, const Timestamp& t)
{
    // The processing below reads at fixed offsets up to the switches from byte 28 on, so a shorter
    // report is dropped whole, as is one with another ID.
    if (report.getReportId() != s_nInputReportId || report.getLength() < s_nInputReportSize)
        return;
    const std::uint8_t* data = report.getPayload();
    processPotis(data, t);
    processButtons(data + 28, t);
}

std::uint32_t DeckoraTrelkinM3::prepareForWrite(std::uint32_t header)
{
    // The upper 24 bits must be the product ID followed by a zero byte. For an ID of 0x1234,
    // 0x12340002 is kept, while 0x12340000 and foreign headers become 0x12340001.
    const std::uint32_t own = std::uint32_t(s_nProductId) << 8;
    if ((header >> 8) == own && (header & 0xFFu) >= 2)
        return header;
    return (own << 8) | 1u;
}

void DeckoraTrelkinM3::readDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    std::vector<std::uint8_t> block;
    // On any other result the potentiometers keep the calibration they have.
    if (m_aUserData.read(*this, block) != HIDUserDataBlock::eReadValid)
        return;
    for (std::size_t k = 0; k < std::size(s_arrPotiNdx); ++k)
    {
        Poti* poti = getPoti(s_arrPotiNdx[k]);
        if (poti == nullptr)
            continue;
        int minimum = 0, center = 0, maximum = 0;
        // The current values are fetched first, because takeStored() may reject one word and
        // accept another; a rejected one then falls back to what is in use.
        poti->getCalibrationValues(minimum, center, maximum);
        // The offset depends on the table position, so skipping a missing potentiometer does not
        // shift the ones after it.
        const std::size_t offset = s_nPotiDataOffset + 6 * k;
        takeStored(minimum, HIDUserDataBlock::readWord(block, offset));
        takeStored(center, HIDUserDataBlock::readWord(block, offset + 2));
        takeStored(maximum, HIDUserDataBlock::readWord(block, offset + 4));
        poti->setCalibrationValues(minimum, center, maximum);
    }
    for (std::size_t j = 0; j < std::size(s_arrFaderNdx); ++j)
    {
        Poti* poti = getPoti(s_arrFaderNdx[j]);
        if (poti == nullptr)
            continue;
        int minimum = 0, maximum = 0;
        // Faders have no stored centre, hence the overloads with two values and the step of four
        // bytes.
        poti->getCalibrationValues(minimum, maximum);
        const std::size_t offset = s_nFaderDataOffset + 4 * j;
        takeStored(minimum, HIDUserDataBlock::readWord(block, offset));
        takeStored(maximum, HIDUserDataBlock::readWord(block, offset + 2));
        poti->setCalibrationValues(minimum, maximum);
    }
}

void DeckoraTrelkinM3::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    // Starting from the stored block carries over the bytes that neither the header nor the
    // calibration words replace. The header is worked out from this copy before it is written back
    // into it.
    std::vector<std::uint8_t> block = m_aUserData.getStoredCopy();
    HIDUserDataBlock::writeHeader(block, prepareForWrite(HIDUserDataBlock::readHeader(block)));
    for (std::size_t k = 0; k < std::size(s_arrPotiNdx); ++k)
    {
        const Poti* poti = getPoti(s_arrPotiNdx[k]);
        if (poti == nullptr)
            continue;
        int minimum = 0, center = 0, maximum = 0;
        poti->getCalibrationValues(minimum, center, maximum);
        // The same formula as in readDeviceData(), here filling the words for minimum, centre and
        // maximum in that order.
        const std::size_t offset = s_nPotiDataOffset + 6 * k;
        HIDUserDataBlock::writeWord(block, offset, std::uint16_t(minimum));
        HIDUserDataBlock::writeWord(block, offset + 2, std::uint16_t(center));
        HIDUserDataBlock::writeWord(block, offset + 4, std::uint16_t(maximum));
    }
    for (std::size_t j = 0; j < std::size(s_arrFaderNdx); ++j)
    {
        const Poti* poti = getPoti(s_arrFaderNdx[j]);
        if (poti == nullptr)
            continue;
        int minimum = 0, maximum = 0;
        poti->getCalibrationValues(minimum, maximum);
        const std::size_t offset = s_nFaderDataOffset + 4 * j;
        HIDUserDataBlock::writeWord(block, offset, std::uint16_t(minimum));
        HIDUserDataBlock::writeWord(block, offset + 2, std::uint16_t(maximum));
    }
    m_aUserData.write(*this, block);
}

void DeckoraTrelkinM3::onLoadUserPreferences()
{
    // Keyed by the device name alone, so units of this model share one set of preferences.
    loadModelPreferences(getDeviceName());
}

void DeckoraTrelkinM3::onSaveUserPreferences()
{
    saveModelPreferences(getDeviceName());
}

bool DeckoraTrelkinM3::onDeviceSpecificMessage(std::uint64_t key, Message& message)
{
    // Lock messages are answered first; only what that call does not handle goes on to the base
    // class.
    if (onLockForAppMessage(getDeviceName(), s_bNoMidiInAppMode, message))
        return true;
    return HIDController::onDeviceSpecificMessage(key, message);
}

} // namespace VX::HWL2::SERVER
