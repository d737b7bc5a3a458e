/*
 * Implements what the decks with displays have in common; the differences come from a setup
 * structure and a few overridable hooks. Connecting prepares the displays and the start-up mode,
 * and the device's flash block supplies the LED levels and the potentiometer calibration, which
 * writeDeviceData() later puts back into a copy of that block. m_mtxDeviceData guards these
 * transfers. Property writes and messages end in device commands, threshold writes or flash
 * writes, while switch events are first checked for mode toggles.
 */
#include "vx/hubvane/DisplayDeckController.h"

#include "DisplayDecks.h"
#include "LEDUpdate.h"
#include "PotiCalibrationRecords.h"
#include "Trace.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/hwl2/models/Deckora/TrelkinR6.h"
#include "vx/hwl2/models/Deckora/TrelkinR9.h"
#include "vx/hwl2/models/Deckora/TrelkinV3.h"
#include "vx/hwl2/server/MIDIDevice.h"
#include "vx/hwl2/server/Poti.h"

#include <mutex>

namespace VX::HWL2::SERVER
{

namespace DisplayDeckDetail
{
namespace
{

constexpr std::uint32_t s_nApplicationFlagId = makeFourCC("Dck@");
constexpr std::uint32_t s_nStoreUserDataId = makeFourCC("FUsr");

std::vector<DisplayDecks::ThresholdBlock::tGroup>
thresholdGroups(const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& groups)
{
    std::vector<DisplayDecks::ThresholdBlock::tGroup> result;
    for (const auto& [id, bytes] : groups)
        result.push_back({id, bytes});
    return result;
}

std::vector<ModeToggleCombination>
togglePairs(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs)
{
    std::vector<ModeToggleCombination> result;
    for (const auto& [first, second] : pairs)
        result.push_back(ModeToggleCombination{first, second});
    return result;
}

} // namespace
} // namespace DisplayDeckDetail

namespace DDD = DisplayDeckDetail;

// There is one flag for each instantiation: all decks of a model share it, while the other models
// have their own.
template <class TBase>
std::atomic<bool> DisplayDeckController<TBase>::s_bNoMidiInAppMode{false};

// The base classes are initialised first and still read the parameter, so it may be moved only
// afterwards, into m_aSetup. The members after it read m_aSetup, which therefore has to be
// declared ahead of them in the class.
template <class TBase>
DisplayDeckController<TBase>::DisplayDeckController(tDisplayDeckSetup setup)
    : TBase(setup.szName, *setup.pConfig),
      BulkDisplayImplementation(DisplayDecks::s_nDisplayWidth, DisplayDecks::s_nDisplayHeight,
                                DisplayDecks::s_nDisplayFormat, std::uint8_t(setup.nDisplays), *this),
      m_aSetup(std::move(setup)), m_aUserData(m_aSetup.nUserDataSize, m_aSetup.nProductId, m_aSetup.szTag,
                                              m_aSetup.nUserDataReportSize, m_aSetup.nUserDataMinimumVersion),
      m_pThresholds(std::make_unique<DisplayDecks::ThresholdBlock>(
          m_aSetup.nThresholdSize, m_aSetup.nThresholdValidityByte,
          DDD::thresholdGroups(m_aSetup.vecThresholdGroups),
          "+HWL.Server.UserData." + std::string(m_aSetup.szTag))),
      m_vecModeToggles(DDD::togglePairs(m_aSetup.vecTogglePairs))
{
    this->setDeckInputReports(m_aSetup.aInputReports);
    this->setMaxLEDLevel(DisplayDecks::s_nMaxLEDLevel);
    this->setPotiIdOffset(m_aSetup.nPotiIdBase);
    this->disableCenters(m_aSetup.vecNoCenterPotis);
    ControllerBase::loadLockForApp(this->getDeviceName(), s_bNoMidiInAppMode);
    // A call from the constructor cannot reach an override in a model's class, whose own part does
    // not exist yet.
    onLoadUserPreferences();
    this->setVirtualMidiPort(std::make_unique<MIDIDevice>(m_aSetup.strPortName, true));
}

template <class TBase>
DisplayDeckController<TBase>::~DisplayDeckController() = default;

template <class TBase>
void DisplayDeckController<TBase>::savePreferencesOnStop()
{
    // The qualified name fixes the call to this class's version, whatever a model overrides.
    DisplayDeckController::onSaveUserPreferences();
    TBase::savePreferencesOnStop();
}

template <class TBase>
bool DisplayDeckController<TBase>::updateLEDs(bool force)
{
    return LEDUpdate::ifChangedLocked(
        *this, this->m_bLEDsChanged, this->m_mtxLEDReports, force,
        [&]
        {
            const std::vector<std::uint8_t> bytes = DisplayDecks::layoutBytes(
                m_aSetup.aLEDLayout, [this](std::uint32_t led) { return this->m_aLEDLevels.get(led); },
                this->getLEDOnLevel(), this->getLEDOffLevel());
            const std::string group = std::string("-HWL.Server.LEDs.") + m_aSetup.szTag;
            DisplayDecks::sendLayoutReports(*this, m_aSetup.aLEDLayout, this->m_vecLEDReportCache,
                                            group.c_str(), bytes);
            return true;
        });
}

template <class TBase>
bool DisplayDeckController<TBase>::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    if (id == DDD::s_nApplicationFlagId)
    {
        value = m_nApplicationFlag.load();
        return true;
    }
    // get() also tells whether the id belongs to a threshold group; an id unknown to it goes on to
    // the base.
    if (m_pThresholds->get(id, value))
        return true;
    return TBase::getUIntProperty(id, value);
}

template <class TBase>
bool DisplayDeckController<TBase>::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    if (id == DDD::s_nApplicationFlagId)
    {
        DisplayDecks::setFlagCommand(*this, m_nApplicationFlag, DisplayDecks::s_nApplicationCommand, value);
        return true;
    }
    if (id == DDD::s_nStoreUserDataId)
    {
        // The property works as a trigger: any value but 0 writes the block, and 0 is accepted
        // without effect.
        if (value != 0)
            writeDeviceData();
        return true;
    }
    // Separates an id that is known from a value that is new: setting the same threshold again
    // returns true but writes nothing to the device.
    bool changed = false;
    if (m_pThresholds->set(id, value, changed))
    {
        if (changed)
            writeThresholds();
        return true;
    }
    return TBase::setUIntProperty(id, value);
}

template <class TBase>
void DisplayDeckController<TBase>::forgetValues()
{
    TBase::forgetValues();
    resetDisplayContrasts();
    m_nApplicationFlag.store(0);
    m_nLEDOnByte.store(DisplayDecks::s_nMaxLEDLevel);
    m_nLEDOffByte.store(0);
    {
        // Shares the lock with the flash transfers, so the block is not dropped in the middle of
        // one. Clearing m_bUserDataRead makes a model with bWriteOnlyAfterRead wait for a new read
        // before it writes again.
        std::lock_guard<std::mutex> lock(this->m_mtxDeviceData);
        m_aUserData.forget();
        m_bUserDataRead = false;
        m_pThresholds->forget();
    }
    // Switches held while the device was away complete nothing.
    for (ModeToggleCombination& pair : m_vecModeToggles)
        pair.forget();
}

template <class TBase>
void DisplayDeckController<TBase>::turnAllDisplaysOff()
{
    // The levels are cleared even without a connection, so that old ones do not light up again
    // later; only the sending below needs the device.
    for (std::uint32_t led = 0; led < this->getLEDCount(); ++led)
        this->setLEDLevelByte(led, 0);
    if (!this->isConnected())
        return;
    this->updateLEDs(true);
    clearDisplays();
}

template <class TBase>
void DisplayDeckController<TBase>::postConnect()
{
    // The order counts: onDisplaysConnected() finds the displays initialised and the start-up mode
    // entered, and the base's own step comes last.
    initializeDisplays();
    this->enterStartupMidiMode();
    onDisplaysConnected();
    TBase::postConnect();
}

// Hook for models that have work to do once the displays are ready; nothing by default.
template <class TBase>
void DisplayDeckController<TBase>::onDisplaysConnected()
{
}

template <class TBase>
void DisplayDeckController<TBase>::preDisconnect()
{
    disconnectDisplays();
    // Saved on every disconnect as well as on stop, and before the base takes its own steps.
    onSaveUserPreferences();
    TBase::preDisconnect();
}

template <class TBase>
void DisplayDeckController<TBase>::onDeviceModeChanged()
{
    DisplayDecks::afterModeChange(*this, m_nApplicationFlag);
}

template <class TBase>
void DisplayDeckController<TBase>::onSwitchEvents(MsgSwitchesChanged& record)
{
    if (!record.isConsistent())
        return;
    // The lock is passed as a callback, so it is evaluated when applyModeToggles() asks for it and
    // not beforehand.
    DisplayDecks::applyModeToggles(*this, m_aSetup.vecToggleSwitches, m_vecModeToggles, record,
                                   [this] { return this->lockKeepsDevice(s_bNoMidiInAppMode); });
    // The count is taken again here because the record may have lost entries to the toggles; an
    // empty one is not passed on.
    if (record.getEntryCount() > 0)
        TBase::onSwitchEvents(record);
}

// The bound is inclusive, and 0 admits every device. With the R9's limits of 0 and 49, a device of
// version 48 has its flash block read but its thresholds left alone.
template <class TBase>
bool DisplayDeckController<TBase>::keepsVersion(std::uint16_t version) const
{
    return this->getHIDDeviceInfo().nVersion >= version;
}

template <class TBase>
std::vector<std::uint8_t> DisplayDeckController<TBase>::getStoredUserData()
{
    // The copy is made under the lock, so the caller can use it without holding the mutex.
    std::lock_guard<std::mutex> lock(this->m_mtxDeviceData);
    return m_aUserData.getStoredCopy();
}

template <class TBase>
std::vector<std::uint8_t> DisplayDeckController<TBase>::getThresholds()
{
    return m_pThresholds->getBytes();
}

template <class TBase>
float DisplayDeckController<TBase>::getBrightnessShare() const
{
    return DisplayDecks::floorShare(this->getLEDOffLevel());
}

template <class TBase>
void DisplayDeckController<TBase>::configureLEDBrightness(bool save)
{
    if (!this->isConnected())
        return;
    // Sending comes before saving, as writeDeviceData() takes both LED bytes from the atomics
    // handed over here.
    DisplayDecks::sendBrightness(*this, this->getLEDOnLevel(), getBrightnessShare(), m_nLEDOnByte,
                                 m_nLEDOffByte);
    if (save)
        writeDeviceData();
}

template <class TBase>
void DisplayDeckController<TBase>::writeThresholds()
{
    // Thresholds have a version limit of their own and do not depend on bWriteOnlyAfterRead, which
    // concerns the flash block alone.
    if (!this->isConnected() || !keepsVersion(m_aSetup.nFirstThresholdVersion))
        return;
    std::lock_guard<std::mutex> lock(this->m_mtxDeviceData);
    m_pThresholds->write(*this);
}

template <class TBase>
void DisplayDeckController<TBase>::onUserDataRead(const std::vector<std::uint8_t>&)
{
}

template <class TBase>
void DisplayDeckController<TBase>::onUserDataWrite(std::vector<std::uint8_t>&)
{
}

template <class TBase>
void DisplayDeckController<TBase>::readDeviceData()
{
    if (!this->isConnected() || !keepsVersion(m_aSetup.nFirstDataVersion))
        return;
    std::lock_guard<std::mutex> lock(this->m_mtxDeviceData);
    // The thresholds and the display contrasts are fetched before the flash block, so they are
    // available even if the block turns out to be invalid. Failing to read the contrasts is only
    // traced and does not stop the rest.
    if (keepsVersion(m_aSetup.nFirstThresholdVersion))
        m_pThresholds->read(*this);
    const std::string group = std::string("HWL.Server.UserData.") + m_aSetup.szTag;
    if (!retrieveDisplayContrasts() && HBV1::DETAIL::isTraced(group.c_str()))
        HBV1::DETAIL::trace(group.c_str(), "Error reading display calibration from device");
    std::vector<std::uint8_t> block;
    const HIDUserDataBlock::eReadResult result = m_aUserData.read(*this, block);
    // A flash that could not be read, or holds another's block, is not overwritten where the model says so.
    m_bUserDataRead = result == HIDUserDataBlock::eReadValid || result == HIDUserDataBlock::eReadErased;
    // An erased flash allows later writes but holds nothing to apply, so the current levels and
    // calibration stay as they are.
    if (result != HIDUserDataBlock::eReadValid)
        return;
    // The setup's offsets index the block directly, so each of them has to be smaller than
    // nUserDataSize.
    const std::uint8_t onByte = block[m_aSetup.nOnByte];
    const std::uint8_t offByte = block[m_aSetup.nOffByte];
    m_nLEDOnByte.store(onByte);
    m_nLEDOffByte.store(offByte);
    std::uint32_t onLevel = 100, offLevel = 25;
    DisplayDecks::levelsFromBytes(onByte, offByte, m_aSetup.fOffDivisor, onLevel, offLevel);
    this->storeLEDLevels(onLevel, offLevel);
    // The lists hold indices for getPoti(), without the id base: on the R9, index 0 is
    // potentiometer 8.
    PotiCalibrationRecords::applyAll(block, m_aSetup.nCentredRecords, m_aSetup.vecCentredPotis,
                                     m_aSetup.nPlainRecords, m_aSetup.vecPlainPotis,
                                     [this](std::size_t index) { return this->getPoti(index); });
    // The hook runs with m_mtxDeviceData held. An override must not call getStoredUserData() or
    // writeDeviceData(), which lock the same non-recursive mutex; the same goes for
    // onUserDataWrite().
    onUserDataRead(block);
}

template <class TBase>
void DisplayDeckController<TBase>::writeDeviceData()
{
    if (!this->isConnected())
        return;
    std::lock_guard<std::mutex> lock(this->m_mtxDeviceData);
    // For such a model nothing is written until readDeviceData() has found the flash valid or
    // erased, so contents that could not be read are not replaced.
    if (m_aSetup.bWriteOnlyAfterRead && !m_bUserDataRead)
        return;
    // Starting from the stored copy keeps the bytes that none of the steps below sets.
    std::vector<std::uint8_t> block = m_aUserData.getStoredCopy();
    // The setup's function decides whether the stored header stays or is replaced by one for this
    // model.
    HIDUserDataBlock::writeHeader(block, m_aSetup.prepareForWrite(HIDUserDataBlock::readHeader(block)));
    block[m_aSetup.nOnByte] = m_nLEDOnByte.load();
    block[m_aSetup.nOffByte] = m_nLEDOffByte.load();
    block[m_aSetup.nBacklightByte] = std::uint8_t(m_nBacklight.load());
    // Three bytes for each display: two displays fill bytes 8-13 on the R6 and R9, the single one
    // of the V3 fills bytes 8-10.
    getDisplayContrastData(block.data() + m_aSetup.nCalibrationByte, 3 * m_aSetup.nDisplays);
    PotiCalibrationRecords::fillAll(block, m_aSetup.nCentredRecords, m_aSetup.vecCentredPotis,
                                    m_aSetup.nPlainRecords, m_aSetup.vecPlainPotis,
                                    [this](std::size_t index) { return this->getPoti(index); });
    // Runs after the common fields, so what a model sets here is what reaches the device.
    onUserDataWrite(block);
    m_aUserData.write(*this, block);
}

template <class TBase>
void DisplayDeckController<TBase>::onLoadUserPreferences()
{
    // The LED levels live in the device's flash; only the start-up mode is a preference.
    bool midi = false;
    // Without a saved preference the start-up mode is left untouched; the initial false of midi is
    // then not used.
    if (DisplayDecks::loadStartInMidiMode(this->getDeviceName(), midi))
        this->storeStartupMode(midi ? ControllerBase::eModeMidi : ControllerBase::eModeApplication);
}

template <class TBase>
void DisplayDeckController<TBase>::onSaveUserPreferences()
{
    // Only MIDI or not is stored, so any other start-up mode comes back as application mode.
    DisplayDecks::saveStartInMidiMode(this->getDeviceName(),
                                      this->getStartupMode() == ControllerBase::eModeMidi);
}

template <class TBase>
bool DisplayDeckController<TBase>::onDisplayMessage(std::uint64_t key, Message& message)
{
    if (message.getCode() != eMsgDisplayDraw)
        return TBase::onDisplayMessage(key, message);
    // While the device is away, a draw message is dropped but still reported as handled, so it
    // does not travel on to the base.
    if (this->isConnected())
    {
        MsgDisplayDraw draw(message);
        onDrawDisplayMessage(draw);
    }
    return true;
}

template <class TBase>
bool DisplayDeckController<TBase>::onDeviceSpecificMessage(std::uint64_t key, Message& message)
{
    // The lock message is tried first and ends the handling if it matches; what neither branch
    // takes goes to the base.
    if (ControllerBase::onLockForAppMessage(this->getDeviceName(), s_bNoMidiInAppMode, message))
        return true;
    if (message.getCode() == eMsgWriteUserData)
    {
        writeDeviceData();
        return true;
    }
    return TBase::onDeviceSpecificMessage(key, message);
}

// The handler is moved on to the mapping client's registration and may be null, as it is when a
// model was given no maker.
template <class TBase>
MappingClient* DisplayDeckController<TBase>::registerDeckClients(const std::shared_ptr<ControllerBase>& self,
                                                                 MapHandler::tHandle<MapHandler> handler)
{
    return DisplayDecks::registerClients(
        *this, self, std::move(handler),
        std::make_unique<DisplayDecks::SleepClient>(this, *this, *this, m_aSetup.vecSleepPictures));
}

// The template's bodies are visible only in this source file, so each model's base has to be
// instantiated here; a new model without such a line would fail to link.
template class DisplayDeckController<
    Deckora::TrelkinV3::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>>;
template class DisplayDeckController<
    Deckora::TrelkinR6::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>>;
template class DisplayDeckController<
    Deckora::TrelkinR9::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>>;

} // namespace VX::HWL2::SERVER
