/*
 * Runs an eight-knob controller with a 128 by 64 display, a wheel, pedals and a backlight that is
 * handled as one more LED. The two classes at the end choose the model through the constructor
 * flag, which sets name, pedal count and registry prefix. Input reports become event records that
 * are filtered here and passed to the base class, while LED and display data go out to the device.
 * m_mtxLCD guards drawing, and m_bDisplayReady holds it back until postConnect has initialised the
 * panel. Preferences are read at construction and saved on stop and before a disconnect.
 */
#include "vx/hubvane/BrannikController.h"

#include "BrannikInstanceModeHandler.h"
#include "BrannikSleepModeClient.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/Registry.h"
#include "vx/gp/Timer.h"
#include "vx/hubvane/InstanceModeClient.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/MappingClient.h"
#include "vx/hwl2/DisplayS6B1713.h"
#include "vx/hwl2/FX2Device.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/server/FX2ERP.h"
#include "vx/hwl2/server/FX2Pedal.h"
#include "vx/uia/Picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace VX::HWL2::SERVER::BRANNIK
{

namespace
{

constexpr std::uint32_t s_nBrannikTouchProperty = GP::makeFourCC("KNTS");
constexpr unsigned s_nBrannikWidth = 128;
constexpr unsigned s_nBrannikHeight = 64;
constexpr std::uint32_t s_nBrannikPagedFormat = 1;
/// The first and second phase byte of each knob in the encoder stream.
constexpr int s_arrBrannikERPBytes[Controller::s_nKnobCount][2] = {
    {7, 5}, {12, 14}, {15, 13}, {0, 2}, {3, 1}, {8, 10}, {11, 9}, {4, 6},
};
/// The knob whose threshold stands for all eight in the preferences and the sensitivity property.
constexpr std::size_t s_nBrannikTouchKnob = 1;

ControllerUIConfig brannikConfig(bool isBrannik1)
{
    ControllerUIConfig config;
    config.numLEDs = Controller::s_nLEDCount;
    config.numSwitches = 32;
    config.numPedals = isBrannik1 ? 3 : 4;
    config.numERPs = Controller::s_nKnobCount;
    config.numEncoders = 1;
    return config;
}

// Contrast is stored in thousandths of the full 0..63 range: 32 becomes 507.9, rounded to 508, and
// readPreferences turns that into 0.508.
unsigned contrastPreference(unsigned contrastValue)
{
    return unsigned(std::lround(contrastValue * 1000.0 / 63.0));
}

} // namespace

Controller::Controller(bool isBrannik1, tMapHandlerMaker mapHandlerMaker)
    : Interfaces::SimpleLEDsImplBase<FX2Controller>(isBrannik1 ? "Brannik controller" : "Brannik2 controller",
                                                    brannikConfig(isBrannik1)),
      m_bIsBrannik1(isBrannik1), m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_pLCD(std::make_unique<Display::S6B1713>())
{
    m_pLCD->connectToDevice(&getFX2Device());
    for (std::size_t k = 0; k < s_nKnobCount; ++k)
    {
        FX2ERP* knob = getERP(k);
        knob->setResolution(400);
        knob->setERPPeaks(268, -7);
    }
    // Comes last because it takes defaults from the panel and the knobs set up above, and then
    // writes to them.
    readPreferences();
}

Controller::~Controller() = default;

void Controller::savePreferencesOnStop()
{
    Controller::onSaveUserPreferences();
    FX2Controller::savePreferencesOnStop();
}

const char* Controller::getPreferencePrefix() const
{
    // Each model has its own registry entries; after a change of prefix the values stored so far
    // would no longer be found.
    return m_bIsBrannik1 ? "Brannik 1 Controller" : "Brannik 2 Controller";
}

void Controller::readPreferences()
{
    const std::string prefix = getPreferencePrefix();
    unsigned value = 0;
    GP::Registry::get((prefix + " Display Contrast").c_str(), contrastPreference(m_pLCD->getContrastValue()),
                      value, GP::Registry::eGetUserThenSystem);
    m_pLCD->setContrast(float(value) / 1000.0f);
    GP::Registry::get((prefix + " Backlight").c_str(), unsigned(s_nMaxBacklight), value,
                      GP::Registry::eGetUserThenSystem);
    m_nBacklight.store(std::uint8_t(std::min<unsigned>(value, s_nMaxBacklight)));
    // The spelling is part of the key and has to match the one in onSaveUserPreferences, or the
    // saved threshold would not be found.
    GP::Registry::get((prefix + " TouchSensivity 1").c_str(), unsigned(getTouchThreshold()), value,
                      GP::Registry::eGetUserThenSystem);
    // One stored threshold goes to all eight knobs. Values above 255 are cut first, because the
    // cast would wrap 256 to 0.
    for (std::size_t k = 0; k < s_nKnobCount; ++k)
        getERP(k)->setTouchThresholdUC(std::uint8_t(std::min(value, 255u)));
    for (std::size_t p = 0; p < getPedalCount(); ++p)
    {
        FX2Pedal* pedal = getPedal(p);
        readPedalValues(prefix.c_str(), *pedal, false);
        // The first two inputs are foot switches.
        if (p < 2)
        {
            // Comes after readPedalValues so that these fixed settings win over stored ones.
            pedal->setAsSwitch(true);
            pedal->setSampleTip(false);
            pedal->setAutoCalibrate(true);
        }
    }
}

void Controller::onSaveUserPreferences()
{
    const std::string prefix = getPreferencePrefix();
    GP::Registry::set((prefix + " Display Contrast").c_str(), contrastPreference(m_pLCD->getContrastValue()),
                      GP::Registry::eSetUser);
    GP::Registry::set((prefix + " Backlight").c_str(), unsigned(m_nBacklight.load()), GP::Registry::eSetUser);
    GP::Registry::set((prefix + " TouchSensivity 1").c_str(), unsigned(getTouchThreshold()),
                      GP::Registry::eSetUser);
    for (std::size_t p = 0; p < getPedalCount(); ++p)
        savePedalValues(prefix.c_str(), *getPedal(p), false);
}

void Controller::fillDeviceFeatures(FX2DeviceFeatures& features) const
{
    features.nERPCount = s_nKnobCount;
    features.nDigitalInputCount = 32;
    features.nAnalogInputCount = std::uint8_t(getPedalCount());
    features.nMidiPort1 = 1;
    features.nMidiPort2 = 1;
}

std::uint8_t Controller::getTouchThreshold() const
{
    return getERP(s_nBrannikTouchKnob)->getTouchThreshold();
}

bool Controller::updateLEDs(bool force)
{
    // Done before the connection check, so the backlight slot is right even offline. It also
    // replaces the 0 that turnAllDisplaysOff puts there.
    setLEDLevelByte(s_nBacklightLED, m_nBacklight.load());
    if (!isConnected())
        return false;
    // Cleared only when connected, so a change made offline stays pending. Clearing it before the
    // levels are read means that a flag raised during the copy is kept for the next call.
    const bool changed = m_bLEDsChanged.exchange(false);
    if (!changed && !force)
        return true;
    // Levels as they are, percentages of the full 0..63: the model has no on and off levels of its own.
    const LEDBrightness brightness(100, 0, getMaxLEDLevel());
    std::array<std::uint8_t, s_nLEDCount> data{};
    for (std::uint32_t i = 0; i < s_nLEDCount; ++i)
        data[i] = brightness.output(m_aLEDLevels.get(i));
    getFX2Device().writeAnalogIO(data.data(), s_nLEDCount);
    return true;
}

bool Controller::getFloatProperty(std::uint32_t id, float& value) const
{
    if (id != s_nBrannikTouchProperty)
        return false;
    // Sensitivity runs against the threshold: threshold 51 gives 204 / 255 = 0.8, and threshold
    // 255 gives 0.
    value = float(255 - getTouchThreshold()) / 255.0f;
    return true;
}

bool Controller::setFloatProperty(std::uint32_t id, float value)
{
    if (id != s_nBrannikTouchProperty)
        return false;
    for (std::size_t k = 0; k < s_nKnobCount; ++k)
        getERP(k)->setTouchSensitivity(value);
    // Offline, the knobs just keep the new value; postConnect calls configureDevice once there is
    // a connection.
    if (isConnected())
        configureDevice();
    return true;
}

void Controller::forgetValues()
{
    FX2Controller::forgetValues();
    for (std::size_t k = 0; k < s_nKnobCount; ++k)
        getERP(k)->forgetValue();
    // The next report then sets a new reference instead of passing off a jump as wheel movement.
    m_nLastWheelPosition = s_nNoWheelPosition;
}

void Controller::postConnect()
{
    // The panel's controller needs this long after power-up before it takes commands.
    GP::Timer::sleepMS(2000);
    updateLEDs(true);
    {
        std::lock_guard<std::mutex> lock(m_mtxLCD);
        m_pLCD->initialize(true);
    }
    // Set only after initialize, because drawDisplay and onDisplayMessage take this flag as leave
    // to write to the panel.
    m_bDisplayReady.store(true);
    configureDevice();
    FX2Controller::postConnect();
}

void Controller::preDisconnect()
{
    onSaveUserPreferences();
    m_bDisplayReady.store(false);
    FX2Controller::preDisconnect();
}

void Controller::turnAllDisplaysOff()
{
    for (std::uint32_t led = 0; led < s_nLEDCount; ++led)
        setLEDLevelByte(led, 0);
    if (!isConnected())
        return;
    // Written directly, because updateLEDs would first copy m_nBacklight into its slot and light
    // the backlight again.
    const std::array<std::uint8_t, s_nLEDCount> dark{};
    getFX2Device().writeAnalogIO(dark.data(), s_nLEDCount);
    std::lock_guard<std::mutex> lock(m_mtxLCD);
    m_pLCD->clear();
}

void Controller::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    // Without a client manager a built-in client would be dropped at once.
    if (getClientManager() == nullptr)
        return;
    registerInternalClientFor(
        self,
        std::make_unique<InstanceModeClient>(this, ControllerUpdateThread::make<InstanceModeHandler>(this)),
        eCommunicationQueued);
    if (m_fnMapHandlerMaker)
    {
        if (MapHandler::tHandle<MapHandler> handler = m_fnMapHandlerMaker(this))
            registerInternalClientFor(self, std::make_unique<MappingClient>(std::move(handler)),
                                      eCommunicationDirect);
    }
    registerInternalClientFor(self, std::make_unique<SleepModeClient>(this), eCommunicationDirect);
    chooseNewFocusClient(eModeApplication, false);
}

// Without a focus client, or with the sleep client in focus, the press toggles the mode; with
// another client it asks for instance mode. type is looked at only if hasFocus is true.
void Controller::onInstanceSwitch()
{
    std::uint32_t type = 0;
    const bool hasFocus = getFocusClientType(type);
    if (!hasFocus || type == eClientRoleSleep)
        toggleMode();
    else
        chooseNewFocusClient(eModeInstance, true);
}

void Controller::onSwitchEvents(MsgSwitchesChanged& record)
{
    if (!record.isConsistent())
        return;
    // In application mode the instance switch is kept from the clients: its presses and releases
    // are both taken out here. In other modes it goes through like the rest.
    if (getDeviceMode() == eModeApplication)
    {
        bool pressed = false;
        std::uint32_t i = 0;
        while (i < record.getEntryCount())
        {
            const SwitchEvent event = record.getEntry(i);
            if (event.m_nIndex != s_nInstanceSwitch)
            {
                ++i;
                continue;
            }
            pressed = pressed || event.m_nState != 0;
            // i stays put, since removal brings another entry to this place: from switches 5,
            // instance, 7, position 1 holds 7 next.
            record.removeEntry(i);
        }
        if (pressed)
            onInstanceSwitch();
    }
    if (record.getEntryCount() != 0)
        FX2Controller::onSwitchEvents(record);
}

void Controller::onPotiEvents(MsgPotisChanged& record)
{
    if (record.getEntryCount() != 0)
        FX2Controller::onPotiEvents(record);
}

void Controller::onEncoderEvents(MsgEncodersChanged& record)
{
    if (record.getEntryCount() != 0)
        FX2Controller::onEncoderEvents(record);
}

std::uint8_t Controller::getERPMinDiff() const
{
    return 9;
}

bool Controller::getDeviceConfiguration(FX2DeviceConfiguration& configuration) const
{
    configuration.aBytes.fill(0);
    for (std::size_t k = 0; k < s_nKnobCount; ++k)
    {
        // The device takes 0 as "never touched".
        const std::uint8_t threshold = getERP(k)->getTouchThreshold();
        configuration.aBytes[k] = threshold == 0 ? 1 : threshold;
    }
    configuration.aBytes[8] = 2;
    // One bit per pedal in a byte, hence the limit of 8. Pedals 0 and 1, set as in
    // readPreferences, put bits 0 and 1 into both bytes, which adds up to 3.
    for (std::size_t p = 0; p < getPedalCount() && p < 8; ++p)
    {
        if (!getPedal(p)->getSampleTip())
            configuration.aBytes[9] |= std::uint8_t(1u << p);
        if (getPedal(p)->getAsSwitch())
            configuration.aBytes[10] |= std::uint8_t(1u << p);
    }
    return true;
}

bool Controller::getERPBytePosition(int index, int& first, int& second)
{
    if (index < 0 || index >= int(s_nKnobCount))
        return false;
    // The table uses each byte from 0 to 15 once. Order within a pair matters: swapped phases
    // would turn the knob's direction round.
    first = s_arrBrannikERPBytes[index][0];
    second = s_arrBrannikERPBytes[index][1];
    return true;
}

void Controller::processDigitalInputs(const std::uint8_t* data, const Timestamp& t)
{
    const int position = data[4];
    if (m_nLastWheelPosition == s_nNoWheelPosition)
    {
        // The first report after forgetValues has nothing to be compared with and only sets the
        // reference.
        m_nLastWheelPosition = position;
        return;
    }
    // The position is one byte and wraps, so the shorter way round is taken. From 250 to 3 the
    // difference is -247, and adding 256 makes it 9; from 3 to 250 it is 247 and becomes -9.
    int delta = position - m_nLastWheelPosition;
    if (delta >= 129)
        delta -= 256;
    if (delta < -128)
        delta += 256;
    if (delta != 0)
    {
        ControlEventsRecord<MsgEncodersChanged> record(t);
        // The sign is turned: a rising position is reported as a negative step.
        record.addEntry(EncoderEvent{0, -delta});
        onEncoderEvents(record);
    }
    m_nLastWheelPosition = position;
    processButtons(data, t);
}

std::uint32_t Controller::getDisplayCount() const
{
    return 1;
}

Display::eDataFormat Controller::getDisplayDataFormat() const
{
    return Display::eDataFormat(255);
}

float Controller::getDisplayContrast(std::uint32_t) const
{
    return float(m_pLCD->getContrastValue()) / 63.0f;
}

bool Controller::setDisplayContrast(std::uint32_t, float contrast)
{
    std::lock_guard<std::mutex> lock(m_mtxLCD);
    m_pLCD->setContrast(contrast);
    return true;
}

std::uint32_t Controller::getDisplayBacklight(std::uint32_t) const
{
    return m_nBacklight.load();
}

bool Controller::setDisplayBacklight(std::uint32_t, std::uint32_t backlight)
{
    const std::uint8_t level = std::uint8_t(std::min<std::uint32_t>(backlight, s_nMaxBacklight));
    // Stored before updateLEDs runs, because that copies m_nBacklight into the LED slot and would
    // otherwise bring the old level back.
    m_nBacklight.store(level);
    if (setLEDLevelByte(s_nBacklightLED, level) && isConnected())
        updateLEDs(true);
    return true;
}

bool Controller::getDisplayInverted(std::uint32_t) const
{
    return m_pLCD->isInverted();
}

bool Controller::setDisplayInverted(std::uint32_t, bool inverted)
{
    std::lock_guard<std::mutex> lock(m_mtxLCD);
    m_pLCD->setInverted(inverted);
    return true;
}

bool Controller::drawDisplay(std::uint32_t, const UIA::Picture& picture, std::uint32_t flags,
                             const GP::Rect* rect)
{
    if (!m_bDisplayReady.load())
        return false;
    GP::Rect area = rect != nullptr ? *rect : GP::Rect{0, 0, int(s_nBrannikWidth), int(s_nBrannikHeight)};
    unsigned size = 0;
    Display::S6B1713::calcDrawDataParams(area, size);
    // Checked before memory is taken and before the casts to unsigned below, which would turn a
    // negative coordinate into a huge one.
    if (area.isEmpty() || area.x1 < 0 || area.y1 < 0 || area.x2 > int(s_nBrannikWidth) ||
        area.y2 > int(s_nBrannikHeight))
        return false;
    std::vector<unsigned char> data(size);
    if (!Display::S6B1713::renderDrawData(picture, flags, area, data.data(), size))
        return false;
    // The picture data is finished by now, so the lock covers only the transfer.
    std::lock_guard<std::mutex> lock(m_mtxLCD);
    // The panel is addressed by columns and by pages of 8 rows, both ends included: an area from
    // 0,16 to 128,32 becomes columns 0..127 and pages 2..3.
    m_pLCD->draw(unsigned(area.x1), unsigned(area.y1 / 8), unsigned(area.x2 - 1), unsigned(area.y2 / 8 - 1),
                 data.data(), size);
    return true;
}

bool Controller::onDisplayMessage(std::uint64_t key, Message& message)
{
    if (message.getCode() != eMsgDisplayDraw)
        return FX2Controller::onDisplayMessage(key, message);
    MsgDisplayDraw draw(message);
    bool drawn = m_bDisplayReady.load();
    // The top four bits of the index carry the data format: 0x10000000 gives 1, which is picture
    // data already laid out in pages.
    if (drawn && (draw.getDisplayIndex() >> 28) == s_nBrannikPagedFormat)
    {
        const GP::Rect rect = draw.getUpdateRect();
        const std::uint8_t* payload = draw.getPictureData();
        const std::uint32_t size = draw.getPictureDataSize();
        // Only whole pages inside the screen, with a byte for every column of every page.
        const bool fits = rect.x1 >= 0 && rect.y1 >= 0 && rect.x2 <= int(s_nBrannikWidth) &&
                          rect.y2 <= int(s_nBrannikHeight) && !rect.isEmpty() && rect.y1 % 8 == 0 &&
                          rect.y2 % 8 == 0;
        // One byte covers 8 rows of a column, so the full screen needs 128 * 8 = 1024 bytes. The
        // product is taken in 64 bits so that it can't overflow.
        if (!fits || payload == nullptr ||
            std::uint64_t(size) < std::uint64_t(rect.getWidth()) * std::uint64_t(rect.getHeight() / 8))
            drawn = false;
        else
        {
            std::lock_guard<std::mutex> lock(m_mtxLCD);
            m_pLCD->draw(unsigned(rect.x1), unsigned(rect.y1 / 8), unsigned(rect.x2 - 1),
                         unsigned(rect.y2 / 8 - 1), payload, size);
        }
    }
    // A refused drawing is reported through the message's result; the return value true only says
    // that the message was dealt with here.
    draw.setResult(drawn);
    return true;
}

} // namespace VX::HWL2::SERVER::BRANNIK

namespace VX::HWL2::SERVER
{

// The flag true selects 3 pedals and the Brannik 1 registry entries; Brannik2Trelkin passes false
// and gets 4.
Brannik1Trelkin::Brannik1Trelkin(tMapHandlerMaker mapHandlerMaker)
    : Controller(true, std::move(mapHandlerMaker))
{
}

Brannik1Trelkin::~Brannik1Trelkin() = default;

void Brannik1Trelkin::initDeviceFeatures(FX2DeviceFeatures& features)
{
    fillDeviceFeatures(features);
}

Brannik2Trelkin::Brannik2Trelkin(tMapHandlerMaker mapHandlerMaker)
    : Controller(false, std::move(mapHandlerMaker))
{
}

Brannik2Trelkin::~Brannik2Trelkin() = default;

void Brannik2Trelkin::initDeviceFeatures(FX2DeviceFeatures& features)
{
    fillDeviceFeatures(features);
}

} // namespace VX::HWL2::SERVER
