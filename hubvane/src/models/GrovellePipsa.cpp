// The two Pipsa models: what they share, the Pipsa with its settings in the preferences, and the Pipsa MK2
// with its flash user data.
#include "vx/hubvane/GrovellePipsa.h"

#include "GrooveBoxSleepModeClients.h"
#include "LEDUpdate.h"
#include "vx/gp/Registry.h"
#include "vx/hubvane/InternalClient.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/PadControlImplementation.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/hwl2/server/MIDIDevice.h"

#include <cmath>
#include <mutex>

namespace VX::HWL2::SERVER
{

namespace PipsaDETAIL
{

// Both models hand this one layout to walkSwitchEvents, so a change here alters switch handling on
// the Pipsa and the MK2 alike.
const GrovelleHIDController::tSwitchLayout s_aSwitchLayout{
    s_nShiftSwitch, s_nF1Switch, s_nF2Switch, {1, 3, 5, 6, 7}, false};

namespace
{

constexpr std::uint8_t s_nSwitchReportId = 0x01;
constexpr std::uint32_t s_nSwitchReportSize = 5;
constexpr std::size_t s_nEncoderByte = 4;
constexpr std::uint8_t s_nPadEventReportId = 0x28;
constexpr std::uint8_t s_nLEDReportId = 0x80;

constexpr std::uint32_t s_nDisplayWidth = 128;
constexpr std::uint32_t s_nDisplayHeight = 64;
constexpr std::uint8_t s_nDisplayFormat = 0;
constexpr std::uint32_t s_nInitialOffLevel = 20;
constexpr std::uint8_t s_nInitialBacklight = 80;

constexpr unsigned s_arrPipsaTransportLEDs[] = {0, 4, 5, 7, 10};
constexpr unsigned s_arrPipsaMK2TransportLEDs[] = {14, 15, 16, 18, 20};

constexpr char s_szPipsaName[] = "Grovelle Pipsa";
constexpr char s_szPipsaMK2Name[] = "Grovelle Pipsa MK2";

template <std::size_t N>
bool isListed(const unsigned (&list)[N], unsigned index)
{
    return std::find(std::begin(list), std::end(list), index) != std::end(list);
}

/// Input report 1 to the base's decoders (switches in switch order, so Shift comes first), pad reports to
/// the pads; with `padEvents` report 0x28 to the firmware pad-event decoder.
void processPipsaReport(GrovelleHIDController& controller, const HIDReport& report, const Timestamp& t,
                        bool padEvents)
{
    // A switch report below five bytes fails this test and goes undecoded, so the encoder byte at
    // offset 4 is not read from a report too short to hold it.
    if (report.getReportId() == s_nSwitchReportId && report.getLength() >= s_nSwitchReportSize)
    {
        // Switches go first, so a Shift pressed in the same report is already known when the
        // encoder turn is handled.
        controller.processButtons(report.getPayload(), t);
        controller.processEncoders(report.getPayload() + s_nEncoderByte, t);
    }
    else if (report.getReportId() == GrovelleHIDController::s_nPadReportId)
    {
        controller.processPadReport(report, t);
    }
    else if (padEvents && report.getReportId() == s_nPadEventReportId)
    {
        // Just the MK2 passes padEvents as true; on the Pipsa report 0x28 is ignored.
        controller.processPadEvents(report, t);
    }
}

/// One report 0x80 with every LED, sent at every update.
template <class TLevels>
bool sendPipsaLEDs(HIDController& controller, std::uint32_t count, const LEDBrightness& brightness,
                   const TLevels& levels)
{
    // One payload byte per LED; a failed allocation ends the update with false before anything is
    // sent.
    HIDReport::tPtr report = HIDReport::createOwned(count, s_nLEDReportId);
    if (!report)
        return false;
    // Brightness is applied while the bytes are copied out, so the stored levels stay unscaled and
    // a new brightness needs a fresh report, not new levels.
    for (std::uint32_t i = 0; i < count; ++i)
        report->getPayload()[i] = brightness.output(levels.get(i));
    controller.sendHIDOutputReport(*report);
    return true;
}

/// 'dsD' while connected, answered in any case.
bool drawIfConnected(HIDDisplayImplementation& display, bool connected, Message& message)
{
    if (connected)
    {
        MsgDisplayDraw draw(message);
        display.onDrawDisplayMessage(draw);
    }
    return true;
}

std::uint8_t contrastByte(const HIDDisplayImplementation& display)
{
    return std::uint8_t(std::lround(display.getDisplayContrast(0) * 100.0f));
}

} // namespace
} // namespace PipsaDETAIL

namespace PD = PipsaDETAIL;

// The Pipsa.

GrovellePipsa::GrovellePipsa(tMapHandlerMaker mapHandlerMaker, tInstanceClientMaker instanceClientMaker)
    : InterfaceImpl(PD::s_szPipsaName, HWL2::GrovellePipsa::Controller::s_aConfig),
      HIDDisplayImplementation(PD::s_nDisplayWidth, PD::s_nDisplayHeight, PD::s_nDisplayFormat, 1, *this),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)), m_fnInstanceClientMaker(std::move(instanceClientMaker))
{
    // Polled at connection; the reports that come go through `processInputReport`.
    setSingleInputReport(PD::s_nSwitchReportId, PD::s_nSwitchReportSize);
    setMaxLEDLevel(31);
    // The stored LED levels are defaults that loading the preferences may replace, so they have to
    // be set before that call.
    storeLEDLevels(getLEDOnLevel(), PD::s_nInitialOffLevel);
    // Runs while the object is being built, so the call reaches this class's own version, not an
    // override further down.
    onLoadUserPreferences();
    setVirtualMidiPort(std::make_unique<MIDIDevice>(PD::s_szPipsaName, true));
}

GrovellePipsa::~GrovellePipsa() = default;

void GrovellePipsa::savePreferencesOnStop()
{
    // The qualified name fixes the call to this class's version, whatever a derived class
    // overrides. The base's own saving follows.
    GrovellePipsa::onSaveUserPreferences();
    GrovelleHIDController::savePreferencesOnStop();
}

bool GrovellePipsa::updateLEDs(bool force)
{
    // The brightness is fetched inside the lambda, so it is current when a report is built and not
    // read when none is due.
    return LEDUpdate::ifChanged(
        *this, m_bLEDsChanged, force,
        [&] { return PD::sendPipsaLEDs(*this, getLEDCount(), LEDUpdate::brightness(*this), m_aLEDLevels); });
}

Interfaces::LCDDisplay* GrovellePipsa::getLCDDisplayInterface()
{
    // The controller is its own display: the pointer is valid as long as the controller lives and
    // gives the caller nothing to delete.
    return static_cast<HIDDisplayImplementation*>(this);
}

void GrovellePipsa::suspend()
{
    // The base is suspended before the displays go dark, and resume undoes the two steps in
    // reverse order.
    HIDController::suspend();
    turnAllDisplaysOff();
}

void GrovellePipsa::resume()
{
    turnOnDisplays();
    HIDController::resume();
}

void GrovellePipsa::turnAllDisplaysOff()
{
    ControllerBase::turnAllDisplaysOff();
    // Cleared while still on, then switched off, so turning them on again does not begin with the
    // old picture.
    clearDisplays();
    turnOffDisplays();
}

void GrovellePipsa::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    // The controller goes in twice because the sleep client sees it through two bases: once for
    // LEDs and pads, once as the display. The MK2 uses the same client class with its own LED
    // count and picture.
    registerGrooveBoxClients(self, m_fnMapHandlerMaker, m_fnInstanceClientMaker,
                             std::make_unique<GrovellePipsaSleepModeClient>(
                                 this, this, getLEDCount(), GrooveBoxSleepImages::s_arrPipsa.data()),
                             false);
}

void GrovellePipsa::onSwitchEvents(MsgSwitchesChanged& record)
{
    walkSwitchEvents(record, PD::s_aSwitchLayout);
}

bool GrovellePipsa::isTransportLED(unsigned index) const
{
    return PD::isListed(PD::s_arrPipsaTransportLEDs, index);
}

void GrovellePipsa::processInputReport(const HIDReport& report, const Timestamp& t)
{
    PD::processPipsaReport(*this, report, t, false);
}

// Empty because this model keeps its settings in the preferences; onSaveUserPreferences does the
// storing.
void GrovellePipsa::writeDeviceData() {}

void GrovellePipsa::postConnect()
{
    // Settings changed while the device was away take effect now.
    onLoadUserPreferences();
    initializeDisplays();
    std::uint32_t type = 0;
    // With the sleep client in focus the displays are not turned on here, as that would undo its
    // dimming. They are also left alone when no focus type can be obtained.
    if (getFocusClientType(type) && type != eClientRoleSleep)
        turnOnDisplays();
    GrovelleHIDController::postConnect();
}

void GrovellePipsa::onLoadUserPreferences()
{
    // The keys start with the device name, so they match those written by onSaveUserPreferences as
    // long as the name is unchanged.
    const std::string prefix = getDeviceName();
    unsigned int value = 0;
    // The stored number is a percentage: 50 becomes a contrast of 0.5.
    if (GP::Registry::get((prefix + " Display Contrast").c_str(), 50u, value,
                          GP::Registry::eGetUserThenSystem))
        setDisplayContrast(0, float(value) / 100.0f);
    // The present backlight serves as the default, so a missing key leaves it as it is.
    if (GP::Registry::get((prefix + " Backlight").c_str(), static_cast<unsigned int>(m_nBacklight.load()),
                          value, GP::Registry::eGetUserThenSystem))
        m_nBacklight.store(value);
    // Limited before the narrowing cast: 70000 becomes 65535, where the cast alone would wrap it
    // to 4464.
    if (GP::Registry::get((prefix + " Pad Sensitivity").c_str(), 1000u, value,
                          GP::Registry::eGetUserThenSystem))
        getPadControl().setPadSensitivity(static_cast<unsigned short>(std::min(value, 0xFFFFu)));
    loadLEDLevelKeys(prefix, PD::s_nInitialOffLevel);
}

void GrovellePipsa::onSaveUserPreferences()
{
    const std::string prefix = getDeviceName();
    GP::Registry::set((prefix + " Display Contrast").c_str(),
                      static_cast<unsigned int>(PD::contrastByte(*this)), GP::Registry::eSetUser);
    GP::Registry::set((prefix + " Backlight").c_str(), static_cast<unsigned int>(m_nBacklight.load()),
                      GP::Registry::eSetUser);
    GP::Registry::set((prefix + " Pad Sensitivity").c_str(),
                      static_cast<unsigned int>(getPadControl().getPadSensitivity()), GP::Registry::eSetUser);
    saveLEDLevelKeys(prefix);
}

bool GrovellePipsa::onDisplayMessage(std::uint64_t key, Message& message)
{
    // Draw messages are handled here, connected or not; other display messages go to the base.
    if (message.getCode() != eMsgDisplayDraw)
        return GrovelleHIDController::onDisplayMessage(key, message);
    return PD::drawIfConnected(*this, isConnected(), message);
}

// The Pipsa MK2.

GrovellePipsaMK2::GrovellePipsaMK2(tMapHandlerMaker mapHandlerMaker, tInstanceClientMaker instanceClientMaker)
    : TableLEDsImpl(PD::s_szPipsaMK2Name, HWL2::GrovellePipsaMK2::Controller::s_aConfig),
      HIDDisplayImplementation(PD::s_nDisplayWidth, PD::s_nDisplayHeight, PD::s_nDisplayFormat, 1, *this),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_fnInstanceClientMaker(std::move(instanceClientMaker)), m_aUserData(s_nProductId, "GrovellePipsaMK2")
{
    setSingleInputReport(PD::s_nSwitchReportId, PD::s_nSwitchReportSize);
    setMaxLEDLevel(127);
    storeLEDLevels(getLEDOnLevel(), PD::s_nInitialOffLevel);
    getPadControl().setNewFoilParams();
    // Loads the LED levels alone; the backlight of this model comes from the device in
    // readDeviceData.
    onLoadUserPreferences();
    setVirtualMidiPort(std::make_unique<MIDIDevice>(PD::s_szPipsaMK2Name, true));
}

GrovellePipsaMK2::~GrovellePipsaMK2() = default;

void GrovellePipsaMK2::savePreferencesOnStop()
{
    GrovellePipsaMK2::onSaveUserPreferences();
    GrovelleHIDController::savePreferencesOnStop();
}

bool GrovellePipsaMK2::updateLEDs(bool force)
{
    return LEDUpdate::ifChanged(
        *this, m_bLEDsChanged, force,
        [&] { return PD::sendPipsaLEDs(*this, getLEDCount(), LEDUpdate::brightness(*this), m_aLEDLevels); });
}

Interfaces::LCDDisplay* GrovellePipsaMK2::getLCDDisplayInterface()
{
    return static_cast<HIDDisplayImplementation*>(this);
}

void GrovellePipsaMK2::forgetValues()
{
    GrovelleHIDController::forgetValues();
    // Reading and writing the user data take the same mutex, so it cannot be dropped halfway
    // through either.
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    m_aUserData.forget();
}

void GrovellePipsaMK2::turnAllDisplaysOff()
{
    ControllerBase::turnAllDisplaysOff();
    clearDisplays();
    turnOffDisplays();
}

void GrovellePipsaMK2::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    registerGrooveBoxClients(self, m_fnMapHandlerMaker, m_fnInstanceClientMaker,
                             std::make_unique<GrovellePipsaSleepModeClient>(
                                 this, this, getLEDCount(), GrooveBoxSleepImages::s_arrPipsaMK2.data()),
                             false);
}

void GrovellePipsaMK2::onSwitchEvents(MsgSwitchesChanged& record)
{
    walkSwitchEvents(record, PD::s_aSwitchLayout);
}

bool GrovellePipsaMK2::isTransportLED(unsigned index) const
{
    return PD::isListed(PD::s_arrPipsaMK2TransportLEDs, index);
}

void GrovellePipsaMK2::processInputReport(const HIDReport& report, const Timestamp& t)
{
    PD::processPipsaReport(*this, report, t, true);
}

void GrovellePipsaMK2::readDeviceData()
{
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    // The default 80 is stored before the read, so a failed read or a level above s_nMaxLevel ends
    // with 80 and not with the backlight of a device connected earlier.
    m_nBacklight.store(PD::s_nInitialBacklight);
    std::uint8_t backlight = 0;
    if (m_aUserData.read(*this, backlight) && backlight <= s_nMaxLevel)
        m_nBacklight.store(backlight);
}

void GrovellePipsaMK2::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    m_aUserData.write(*this, std::uint8_t(m_nBacklight.load()), PD::contrastByte(*this), -1);
}

void GrovellePipsaMK2::postConnect()
{
    initializeDisplays();
    GrovelleHIDController::postConnect();
}

void GrovellePipsaMK2::onLoadUserPreferences()
{
    loadLEDLevelKeys(getDeviceName(), PD::s_nInitialOffLevel);
}

void GrovellePipsaMK2::onSaveUserPreferences()
{
    saveLEDLevelKeys(getDeviceName());
}

bool GrovellePipsaMK2::onDisplayMessage(std::uint64_t key, Message& message)
{
    if (message.getCode() != eMsgDisplayDraw)
        return GrovelleHIDController::onDisplayMessage(key, message);
    return PD::drawIfConnected(*this, isConnected(), message);
}

// The sleep client of both.

GrovellePipsaSleepModeClient::GrovellePipsaSleepModeClient(GrovelleHIDController* controller,
                                                           HIDDisplayImplementation* display,
                                                           std::uint32_t ledCount, const char* const* picture)
    : SERVER::SleepModeClient(controller), m_pPipsa(controller), m_pDisplay(display), m_nLEDCount(ledCount),
      m_pPicture(picture)
{
}

GrovellePipsaSleepModeClient::~GrovellePipsaSleepModeClient() = default;

void GrovellePipsaSleepModeClient::enterSleepMode()
{
    if (!isDevicePresent())
        return;
    for (std::uint32_t led = 0; led < m_nLEDCount; ++led)
        m_pPipsa->setLEDLevelByte(led, 0);
    // The loop just alters stored levels; this single update sends them together in one report.
    m_pPipsa->updateLEDs(false);
    m_pDisplay->dimDisplays(5);
    UIA::Picture& picture = getScreenPicture();
    // Cleared first so that nothing of the previous picture shows around the new one.
    picture.clear(Grovelle::Graphics::s_nWhite);
    // The cast is there because putXPMToPicture takes a non-const row array; the rows are shared
    // constants and must not be written.
    Grovelle::Graphics::putXPMToPicture(picture, const_cast<const char**>(m_pPicture), 'B',
                                        GP::Point{int(PD::s_nDisplayWidth), int(PD::s_nDisplayHeight)});
    m_pDisplay->drawDisplay(0, picture, 0, nullptr);
}

void GrovellePipsaSleepModeClient::leaveSleepMode()
{
    // Pads held when sleep began are reset, so they do not count as held afterwards. Turning the
    // displays on then ends the dimming to 5.
    m_pPipsa->getPadControl().resetPadStates();
    m_pDisplay->turnOnDisplays();
}

} // namespace VX::HWL2::SERVER
