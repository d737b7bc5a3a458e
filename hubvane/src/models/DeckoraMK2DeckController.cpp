/*
 * Drives two deck models from one template, with a setup object supplying report offsets, LED
 * kinds, status flags and calibration tables. Report bytes go to the base class's jogwheel,
 * switch, encoder and potentiometer processing, while status bits become property-change messages.
 * LED levels run the other way, scaled by brightness into one byte array that is then cut into
 * reports. Calibration moves between the potentiometers and the device's user data; writing it
 * holds m_mtxDeviceData, and the LED report cache has a mutex of its own.
 */
#include "vx/hubvane/DeckoraMK2DeckController.h"

#include "../server/ControllerTrace.h"
#include "ChangedLEDReports.h"
#include "LEDUpdate.h"
#include "PotiCalibrationRecords.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/MappingClient.h"
#include "vx/hubvane/SleepModeClient.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/models/Deckora/TrelkinR3MK2.h"
#include "vx/hwl2/models/Deckora/TrelkinR5MK2.h"
#include "vx/hwl2/server/MIDIDevice.h"

#include <algorithm>
#include <mutex>

namespace VX::HWL2::SERVER
{

namespace MK2DeckDetail
{
namespace
{

/// In report 1, the switches start at this byte.
constexpr std::size_t s_nButtonByte = 8;

} // namespace
} // namespace MK2DeckDetail

namespace MK2D = MK2DeckDetail;

// The base is built first and reads the name and configuration before the parameter is moved into
// m_aSetup. The later initialisers read m_aSetup, because the moved-from parameter may no longer
// hold its contents.
template <class TBase>
DeckoraMK2DeckController<TBase>::DeckoraMK2DeckController(tMK2DeckSetup setup,
                                                          tMapHandlerMaker mapHandlerMaker,
                                                          ModeToggleCombination modeToggle)
    : TBase(setup.szName, *setup.pConfig), m_aSetup(std::move(setup)), m_aModeToggle(std::move(modeToggle)),
      m_strLEDGroup(std::string("-HWL.Server.LEDs.") + m_aSetup.szTag),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_aUserData(m_aSetup.nUserDataSize, m_aSetup.nProductId, m_aSetup.szTag)
{
    this->setDeckInputReports(m_aSetup.aInputReports);
    this->m_vecJogwheelValues.assign(2, -999);
    this->setMaxLEDLevel(127);
    this->disableCenters(m_aSetup.vecNoCenterPotis);
    this->setVirtualMidiPort(std::make_unique<MIDIDevice>(this->getDeviceName(), true));
}

template <class TBase>
bool DeckoraMK2DeckController<TBase>::updateLEDs(bool force)
{
    // The mapping client's thread and a focus change on a client's request both update the LEDs: one at a
    // time on the report cache, and a later state never goes out before an earlier one.
    return LEDUpdate::ifChangedLocked(
        *this, this->m_bLEDsChanged, this->m_mtxLEDReports, force,
        [&]
        {
            const LEDBrightness brightness = LEDUpdate::brightness(*this);
            const std::uint32_t count =
                std::min<std::uint32_t>(this->getLEDCount(), std::uint32_t(this->m_vecLEDReportCache.size()));
            std::vector<std::uint8_t> bytes(count, 0);
            for (std::uint32_t i = 0; i < count; ++i)
            {
                const std::uint8_t level = this->m_aLEDLevels.get(i);
                // eOnOff and eDimmed derive the output from the client's level, while eFull
                // ignores it. A kind without a case would leave the byte at 0.
                switch (m_aSetup.fnLEDKind(i))
                {
                case eMK2DeckLED::eOnOff:
                    bytes[i] = brightness.onOffOutput(level);
                    break;
                case eMK2DeckLED::eFull:
                    bytes[i] = brightness.output(LEDBrightness::s_nFullLevel);
                    break;
                case eMK2DeckLED::eDimmed:
                    bytes[i] = brightness.output(level);
                    break;
                }
            }
            const std::vector<std::uint32_t>& starts = m_aSetup.vecLEDReportStarts;
            // Neighbouring entries bound one report: starts of 0, 10 and 25 give LEDs 0 to 9 in
            // the first report and 10 to 24 in the second, whose ID is one higher. The form r + 1
            // < size() keeps an empty table from wrapping round to a huge count.
            for (std::size_t r = 0; r + 1 < starts.size(); ++r)
                ChangedLEDReports::send(*this, this->m_vecLEDReportCache, m_strLEDGroup.c_str(),
                                        std::uint8_t(s_nFirstLEDReportId + r), bytes, starts[r],
                                        starts[r + 1] - starts[r]);
            return true;
        });
}

template <class TBase>
bool DeckoraMK2DeckController<TBase>::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    for (const tMK2DeckStatusFlag& flag : m_aSetup.vecStatusFlags)
    {
        if (flag.nId == id)
        {
            // The answer is one bit of the latest status byte: for bit 3, 0x08 gives 1 and 0x07
            // gives 0. After forgetValues() and until the next report, each listed flag reads 0.
            value = (m_nFlags.load() >> flag.nBit) & 1u;
            return true;
        }
    }
    return TBase::getUIntProperty(id, value);
}

template <class TBase>
bool DeckoraMK2DeckController<TBase>::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    // The device tells these; a client cannot change them.
    for (const tMK2DeckStatusFlag& flag : m_aSetup.vecStatusFlags)
    {
        // Returning true marks the request as handled, so the base class does not see it and the
        // value is dropped.
        if (flag.nId == id)
            return true;
    }
    return TBase::setUIntProperty(id, value);
}

template <class TBase>
void DeckoraMK2DeckController<TBase>::forgetValues()
{
    HIDController::forgetValues();
    // With the flags at 0, the first report after a reconnection announces the listed bits that
    // are set and says nothing of those that are clear.
    m_nFlags.store(0);
    m_aUserData.forget();
    // Every held state goes: a switch held while the device was away completes nothing.
    m_aModeToggle.forget();
}

template <class TBase>
void DeckoraMK2DeckController<TBase>::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    this->registerMappingAndSleepClients(self, m_fnMapHandlerMaker ? m_fnMapHandlerMaker(this) : nullptr,
                                         ControllerBase::eCommunicationQueued,
                                         ControllerBase::eModeApplication);
}

template <class TBase>
void DeckoraMK2DeckController<TBase>::postConnect()
{
    this->enterStartupMidiMode();
    HIDController::postConnect();
}

template <class TBase>
void DeckoraMK2DeckController<TBase>::processInputData(const std::uint8_t* data, const Timestamp& t)
{
    // Only the top bit of the touch byte counts: 0x80 gives 1 and 0x7F gives 0.
    this->processJogwheels(data, t, std::uint8_t(data[m_aSetup.nJogTouchByte] >> 7));
    this->processButtons(data + MK2D::s_nButtonByte, t);
    processFlags(data[m_aSetup.nStatusByte]);
}

template <class TBase>
void DeckoraMK2DeckController<TBase>::processAnalogData(const std::uint8_t* data, const Timestamp& t)
{
    this->processEncoders(data, t);
    this->processPotis(data + m_aSetup.nPotiByte, t);
}

template <class TBase>
void DeckoraMK2DeckController<TBase>::processFlags(std::uint8_t flags)
{
    // The new byte is stored before anything is published, so a client that asks for the property
    // on being notified gets the new state.
    const std::uint8_t old = m_nFlags.exchange(flags);
    for (const tMK2DeckStatusFlag& flag : m_aSetup.vecStatusFlags)
    {
        const std::uint32_t value = (flags >> flag.nBit) & 1u;
        // Each listed bit is compared on its own: going from 0x01 to 0x03 publishes bit 1 but not
        // bit 0.
        if (((old >> flag.nBit) & 1u) == value)
            continue;
        HBV1::DETAIL::trace(DETAIL::s_szDigitalEventGroup, GP::format(flag.szTrace, int(value)));
        SimpleMessage<32> notification(eMsgUIntPropertyChanged, 12, 16);
        notification.writeU32(16, flag.nId);
        notification.writeU32(20, value);
        this->publishToAll(notification);
    }
}

template <class TBase>
void DeckoraMK2DeckController<TBase>::readDeviceData()
{
    // The callback uses the same record counts and tables as writeDeviceData(); both must change
    // together or values land on the wrong potentiometer.
    m_aUserData.readValid(*this, this->m_mtxDeviceData,
                          [this](const std::vector<std::uint8_t>& block)
                          {
                              PotiCalibrationRecords::applyAll(
                                  block, m_aSetup.nCentredRecords, m_aSetup.vecCentredPotis,
                                  m_aSetup.nPlainRecords, m_aSetup.vecPlainPotis,
                                  [this](std::size_t index) { return this->getPoti(index); });
                          });
}

template <class TBase>
void DeckoraMK2DeckController<TBase>::writeDeviceData()
{
    if (!this->isConnected())
        return;
    // One lock covers copying, filling and writing, so another holder of the mutex cannot change
    // the stored block in between.
    std::lock_guard<std::mutex> lock(this->m_mtxDeviceData);
    std::vector<std::uint8_t> block = m_aUserData.copyForWrite(m_aSetup.fnPrepareForWrite);
    PotiCalibrationRecords::fillAll(block, m_aSetup.nCentredRecords, m_aSetup.vecCentredPotis,
                                    m_aSetup.nPlainRecords, m_aSetup.vecPlainPotis,
                                    [this](std::size_t index) { return this->getPoti(index); });
    m_aUserData.write(*this, block);
}

// The member definitions live in a source file, so a further model needs its own instantiation
// here or it will not link.
template class DeckoraMK2DeckController<
    Deckora::TrelkinR3MK2::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>>;
template class DeckoraMK2DeckController<
    Deckora::TrelkinR5MK2::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>>;

} // namespace VX::HWL2::SERVER
