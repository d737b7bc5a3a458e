#include "vx/hubvane/DeckoraTrelkinM3.h"

#include "LEDUpdate.h"
#include "PotiCalibrationRecords.h"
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
constexpr unsigned s_arrFaderNdx[] = {11, 12, 13};
constexpr std::size_t s_nPotiDataOffset = 18;
constexpr std::size_t s_nFaderDataOffset = 84;
/// Potentiometers without a centre detent: the gains, the channel faders and the crossfader.
constexpr unsigned s_arrNoCenter[] = {0, 5, 11, 12, 13};
constexpr std::uint32_t s_nCueSwitch2 = 0;
constexpr std::uint32_t s_nHiddenSwitch = 1;
constexpr std::uint32_t s_nCueSwitch1 = 4;

} // namespace

std::atomic<bool> DeckoraTrelkinM3::s_bNoMidiInAppMode{false};

DeckoraTrelkinM3::DeckoraTrelkinM3(tMapHandlerMaker mapHandlerMaker)
    : TableLevelMetersImpl(s_szM3Name, Deckora::TrelkinM3::Controller::s_aConfig),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_aUserData(s_nUserDataSize, s_nProductId, "TrelkinM3"), m_aModeToggle{s_nCueSwitch2, s_nHiddenSwitch,
                                                                             s_nCueSwitch1}
{
    saveUserPreferencesOnStop();
    setSingleInputReport(s_nInputReportId, s_nInputReportSize);
    setMaxLEDLevel(127);
    disableCenters(s_arrNoCenter);
    loadLockForApp(getDeviceName(), s_bNoMidiInAppMode);
    setVirtualMidiPort(std::make_unique<MIDIDevice>(getDeviceName(), true));
}

DeckoraTrelkinM3::~DeckoraTrelkinM3() = default;

bool DeckoraTrelkinM3::updateLEDs(bool force)
{
    return LEDUpdate::inOneReport(*this, m_bLEDsChanged, force, s_nLEDReportId,
                                  [&](std::uint32_t led, const LEDBrightness& brightness)
                                  {
                                      const std::uint8_t level = m_aLEDLevels.get(led);
                                      return led < s_nOnOffLEDs ? brightness.onOffOutput(level)
                                                                : brightness.output(level);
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
        registerMappingClient(self, m_fnMapHandlerMaker(this), eCommunicationDirect);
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
        m_aModeToggle.update(event.m_nIndex, event.m_nState != 0);
        if (m_aModeToggle.isComplete())
        {
            // An application holding the device keeps it while the lock is set.
            if (lockKeepsDevice(s_bNoMidiInAppMode))
            {
                ++i;
                continue;
            }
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
            record.removeEntry(i);
            continue;
        }
        ++i;
    }
    if (record.getEntryCount() > 0)
        HIDController::onSwitchEvents(record);
}

void DeckoraTrelkinM3::processInputData(const std::uint8_t* data, const Timestamp& t)
{
    processPotis(data, t);
    processButtons(data + 28, t);
}

std::uint32_t DeckoraTrelkinM3::prepareForWrite(std::uint32_t header)
{
    const std::uint32_t own = std::uint32_t(s_nProductId) << 8;
    if ((header >> 8) == own && (header & 0xFFu) >= 2)
        return header;
    return (own << 8) | 1u;
}

void DeckoraTrelkinM3::readDeviceData()
{
    m_aUserData.readValid(*this, m_mtxDeviceData,
                          [this](const std::vector<std::uint8_t>& block)
                          {
                              PotiCalibrationRecords::applyAll(
                                  block, s_nPotiDataOffset, s_arrPotiNdx, s_nFaderDataOffset, s_arrFaderNdx,
                                  [this](std::size_t index) { return getPoti(index); });
                          });
}

void DeckoraTrelkinM3::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    std::vector<std::uint8_t> block = m_aUserData.copyForWrite(prepareForWrite);
    PotiCalibrationRecords::fillAll(block, s_nPotiDataOffset, s_arrPotiNdx, s_nFaderDataOffset, s_arrFaderNdx,
                                    [this](std::size_t index) { return getPoti(index); });
    m_aUserData.write(*this, block);
}

void DeckoraTrelkinM3::onLoadUserPreferences()
{
    loadModelPreferences(getDeviceName());
}

void DeckoraTrelkinM3::onSaveUserPreferences()
{
    saveModelPreferences(getDeviceName());
}

bool DeckoraTrelkinM3::onDeviceSpecificMessage(std::uint64_t key, Message& message)
{
    if (onLockForAppMessage(getDeviceName(), s_bNoMidiInAppMode, message))
        return true;
    return HIDController::onDeviceSpecificMessage(key, message);
}

} // namespace VX::HWL2::SERVER
