/*
 * Runs a USB pad controller with two ST7529 displays, LEDs set through analog outputs, and MIDI
 * through a virtual port. Connecting initializes the displays and only then sets m_bDisplayReady,
 * which both drawing paths check; disconnecting saves the preferences and clears it. LED levels,
 * including the display backlight, are collected in the level store and sent together by
 * updateLEDs, scaled down when they would draw too much current. Access to the display objects
 * after construction and preference reading goes through m_mtxLCD. Switch, knob and pad input is
 * translated here and passed to the base class or the pad control.
 */
#include "vx/hubvane/GrovelleController.h"

#include "GrovelleSleepModeClient.h"
#include "LEDUpdate.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/gp/Registry.h"
#include "vx/gp/Timer.h"
#include "vx/hubvane/GVCInstanceModeHandler.h"
#include "vx/hubvane/InstanceModeClient.h"
#include "vx/hubvane/MappingClient.h"
#include "vx/hubvane/PadControlImplementation.h"
#include "vx/hwl2/DisplayST7529.h"
#include "vx/hwl2/FX2Device.h"
#include "vx/hwl2/FX2Driver.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/hwl2/server/MIDIDevice.h"
#include "vx/uia/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace VX::HWL2::SERVER
{

namespace
{

constexpr const char* s_szGrovelleLEDGroup = "HWL.Server.GrovelleController";
constexpr const char* s_szGrovelleVirtualPort = "Grovelle Controller Virtual";
constexpr const char* s_arrGrovelleContrastKeys[2] = {"Grovelle Controller Display 1 Contrast",
                                                      "Grovelle Controller Display 2 Contrast"};
constexpr const char* s_szGrovelleBacklightKey = "Grovelle Controller Backlight";
constexpr const char* s_szGrovellePadKey = "Grovelle Controller Pad Sensitivity";

/// Shift (11) with "Control" (24) toggles the mode, with "Step" (31) opens the instance list.
constexpr GrooveBoxSwitchWalk::tLayout s_aGrovelleSwitchLayout{11, 24, 31, {10, 13, 14, 15, 41}, false};
constexpr unsigned s_arrGrovelleTransportLEDs[] = {25, 27, 29, 30, 31};
/// The first and second phase byte of each knob in the encoder stream.
constexpr int s_arrGrovelleERPBytes[GrovelleController::s_nKnobCount][2] = {
    {16, 17}, {10, 11}, {4, 5}, {20, 21}, {14, 15}, {8, 9}, {2, 3}, {18, 19}, {12, 13}, {6, 7}, {0, 1},
};
/// Channel values of one analog output block, after its first channel.
constexpr std::uint32_t s_nGrovelleFirstBlockChannels = 30;
// One byte for the first channel and up to 31 values. The first block uses 30 of them, so the
// second has room for channels 30 to 60, and s_nLEDCount must not exceed 61.
constexpr std::uint32_t s_nGrovelleBlockSize = 32;
/// Data of the client's 'dsD' in three-pixel columns of two bytes (else a byte per pixel).
constexpr std::uint32_t s_nGrovelleWordFormat = 1;

ControllerUIConfig grovelleConfig()
{
    ControllerUIConfig config;
    config.numLEDs = GrovelleController::s_nLEDCount;
    config.numSwitches = GrovelleController::s_nSwitchCount;
    config.numERPs = GrovelleController::s_nKnobCount;
    return config;
}

// Contrast is stored in thousandths and rounded, not cut off: 0.29f is slightly below 0.29 and
// would be truncated to 289, while rounding gives 290, which reads back as the same contrast.
unsigned grovelleContrastPreference(float contrast)
{
    return unsigned(std::lround(double(contrast) * 1000.0));
}

/// Sums the channel values from `first` to `last` (inclusive).
unsigned grovelleChannelSum(const std::array<std::uint8_t, GrovelleController::s_nLEDCount>& outputs,
                            std::uint32_t first, std::uint32_t last)
{
    unsigned sum = 0;
    for (std::uint32_t i = first; i <= last; ++i)
        sum += outputs[i];
    return sum;
}

} // namespace

GrovelleController::GrovelleController(tMapHandlerMaker mapHandlerMaker)
    : Grovelle::InterfaceImpl<Interfaces::SimpleLEDsImplBase<FX2Controller>>("Grovelle Controller",
                                                                             grovelleConfig()),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_pPadControl(std::make_unique<PadControlImplementation>(s_fPadSampleRate, *this)),
      m_pMidiPort(std::make_unique<MIDIDevice>(s_szGrovelleVirtualPort, true))
{
    setDeviceInputs({s_nKnobCount, s_nSwitchCount, 0, 2, 16});
    // Has to come before readPreferences, since setDisplayBacklight limits the stored backlight to
    // this maximum.
    setMaxLEDLevel(127);
    // The device's own MIDI stream stays off: MIDI goes through the virtual port.
    setOwnMidi(true);
    for (unsigned display = 0; display < 2; ++display)
    {
        m_arrLCDs[display] = std::make_unique<Display::ST7529>();
        m_arrLCDs[display]->setDataScanParameters(Display::ST7529::eDataScanDirection(2),
                                                  Display::ST7529::eDataPixelArrangement(1),
                                                  Display::ST7529::eScanModeThreeInTwo);
        // The index in m_arrLCDs is also the display's number on the device, so the order of the
        // array matters.
        m_arrLCDs[display]->connectToDevice(&getFX2Device(), static_cast<unsigned char>(display));
    }
    // Last, because it writes into the displays and the pad control created above.
    readPreferences();
}

GrovelleController::~GrovelleController() = default;

// The preferences are written before the base class gets its turn. The qualified call runs this
// class's version even if a derived class overrides it.
void GrovelleController::savePreferencesOnStop()
{
    GrovelleController::onSaveUserPreferences();
    FX2Controller::savePreferencesOnStop();
}

void GrovelleController::stopTraffic()
{
    m_pMidiPort->stop();
    FX2Controller::stopTraffic();
}

void GrovelleController::readPreferences()
{
    for (unsigned display = 0; display < 2; ++display)
    {
        unsigned value = 0;
        // The display's current contrast serves as the default, and the display is touched only if
        // the lookup succeeds.
        if (GP::Registry::get(s_arrGrovelleContrastKeys[display],
                              grovelleContrastPreference(m_arrLCDs[display]->getContrast()), value,
                              GP::Registry::eGetUserThenSystem))
            m_arrLCDs[display]->setContrast(float(value) / 1000.0f);
    }
    unsigned backlight = s_nDefaultBacklight;
    GP::Registry::get(s_szGrovelleBacklightKey, s_nDefaultBacklight, backlight,
                      GP::Registry::eGetUserThenSystem);
    setDisplayBacklight(0, backlight);
    unsigned sensitivity = 0;
    // Limited before the cast, which would otherwise wrap: 70000 would turn into 4464 instead of
    // 65535.
    if (GP::Registry::get(s_szGrovellePadKey, 1000u, sensitivity, GP::Registry::eGetUserThenSystem))
        m_pPadControl->setPadSensitivity(static_cast<unsigned short>(std::min(sensitivity, 0xFFFFu)));
}

void GrovelleController::onSaveUserPreferences()
{
    for (unsigned display = 0; display < 2; ++display)
        GP::Registry::set(s_arrGrovelleContrastKeys[display], getDisplayContrastValue(display),
                          GP::Registry::eSetUser);
    GP::Registry::set(s_szGrovelleBacklightKey, unsigned(m_nBacklight.load()), GP::Registry::eSetUser);
    GP::Registry::set(s_szGrovellePadKey, unsigned(m_pPadControl->getPadSensitivity()),
                      GP::Registry::eSetUser);
}

// Takes m_mtxLCD itself, which is not recursive, so it must not be called with that lock held. The
// index is not checked here; the caller passes 0 or 1.
unsigned GrovelleController::getDisplayContrastValue(unsigned display) const
{
    std::lock_guard<std::mutex> lock(m_mtxLCD);
    return grovelleContrastPreference(m_arrLCDs[display]->getContrast());
}

// --- LEDs ----------------------------------------------------------------------------------------------

std::array<std::uint8_t, GrovelleController::s_nLEDCount> GrovelleController::getRequestedOutputs() const
{
    std::array<std::uint8_t, s_nLEDCount> outputs{};
    for (std::uint32_t i = 0; i < s_nLEDCount; ++i)
    {
        // A stored level has two forms. Below 0x80 it is the channel value itself; from 0x80 on,
        // the rest is a percentage. 0xB2 is 0x80 plus 50, so 50 percent, and gives 50 * 127 / 100
        // = 63. Anything above 0xE4 counts as 100 percent, which gives 127.
        const unsigned level = m_aLEDLevels.get(i);
        if (level < 0x80)
            outputs[i] = std::uint8_t(level);
        else
        {
            // No on and off levels on this model: a percentage of the full range.
            const unsigned percent = std::min(level - 0x80u, 100u);
            outputs[i] = std::uint8_t(percent * 127u / 100u);
        }
    }
    return outputs;
}

// Each weight is the current in mA of one channel at full level, hence the division by 127.
// Channels 0 to 15 all at 127 make 16 * 8.13, about 130 mA, and the backlight at 127 adds 190 mA.
double GrovelleController::getRequestedCurrent(const std::array<std::uint8_t, s_nLEDCount>& outputs)
{
    return (8.13 * grovelleChannelSum(outputs, 0, 15) + 6.25 * grovelleChannelSum(outputs, 32, 39) +
            3.75 * grovelleChannelSum(outputs, 16, 25) + 3.75 * grovelleChannelSum(outputs, 40, 56) +
            190.0 * outputs[s_nBacklightLED]) /
           127.0;
}

bool GrovelleController::updateLEDs(bool force)
{
    return LEDUpdate::ifChanged(
        *this, m_bLEDsChanged, force,
        [&]
        {
            std::array<std::uint8_t, s_nLEDCount> outputs = getRequestedOutputs();
            const double current = getRequestedCurrent(outputs);
            // All channels, the backlight among them, are scaled by the same factor, so their
            // relative brightness is kept. At twice the limit the factor is 0.5 and 127 becomes
            // 63; cutting off the fraction keeps the result from rounding up over the limit. Only
            // the local copy is changed, so the requested levels come back once fewer LEDs are
            // lit.
            if (current > s_fCurrentLimit)
            {
                const double factor = s_fCurrentLimit / current;
                HBV1::DETAIL::trace(s_szGrovelleLEDGroup,
                                    GP::format("Requested power consumption is %3.0f mA, limited to %2.1f %%",
                                               current, 100.0 * factor));
                for (std::uint8_t& value : outputs)
                    value = std::uint8_t(std::clamp(int(double(value) * factor), 0, 127));
            }
            writeLEDBlocks(outputs);
            return true;
        });
}

void GrovelleController::writeLEDBlocks(const std::array<std::uint8_t, s_nLEDCount>& outputs)
{
    // Byte 0 stays 0 as the first channel, outputs 0 to 29 go to bytes 1 to 30, and byte 31
    // remains 0.
    std::array<std::uint8_t, s_nGrovelleBlockSize> first{};
    std::copy(outputs.begin(), outputs.begin() + s_nGrovelleFirstBlockChannels, first.begin() + 1);
    std::array<std::uint8_t, s_nGrovelleBlockSize> second{};
    // The second block begins with channel 30, and output 30 therefore lands in its byte 1.
    second[0] = std::uint8_t(s_nGrovelleFirstBlockChannels);
    std::copy(outputs.begin() + s_nGrovelleFirstBlockChannels, outputs.end(), second.begin() + 1);
    getFX2Device().writeAnalogIO(first.data(), s_nGrovelleBlockSize);
    getFX2Device().writeAnalogIO(second.data(), s_nGrovelleBlockSize);
}

bool GrovelleController::isTransportLED(unsigned index) const
{
    return std::find(std::begin(s_arrGrovelleTransportLEDs), std::end(s_arrGrovelleTransportLEDs), index) !=
           std::end(s_arrGrovelleTransportLEDs);
}

void GrovelleController::turnAllDisplaysOff()
{
    // The loop below also clears the backlight's channel, so its level is remembered and put back
    // after the dark state was sent.
    const std::uint8_t backlight = getLEDLevelByte(s_nBacklightLED);
    for (std::uint32_t led = 0; led < s_nLEDCount; ++led)
        setLEDLevelByte(led, 0);
    if (isConnected())
    {
        // Forced, and sent while the levels are still zero; m_mtxLCD is taken only afterwards, for
        // the displays alone.
        updateLEDs(true);
        std::lock_guard<std::mutex> lock(m_mtxLCD);
        for (const auto& lcd : m_arrLCDs)
            lcd->initialize(true);
    }
    // Lit again by the next update.
    setLEDLevelByte(s_nBacklightLED, backlight);
}

// --- Properties ----------------------------------------------------------------------------------------

bool GrovelleController::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    // The pad control is asked first, and the base class only for ids it does not know. The local
    // variable keeps the caller's value untouched until the pad control has accepted the id.
    unsigned padValue = 0;
    if (m_pPadControl->getPadProperty(id, padValue))
    {
        value = padValue;
        return true;
    }
    return FX2Controller::getUIntProperty(id, value);
}

bool GrovelleController::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    if (m_pPadControl->setPadProperty(id, static_cast<unsigned int>(value)))
        return true;
    return FX2Controller::setUIntProperty(id, value);
}

bool GrovelleController::getFloatProperty(std::uint32_t id, float& value) const
{
    // Float properties exist only in the pad control, so an id it refuses is not passed on to the
    // base class.
    return m_pPadControl->getPadProperty(id, value);
}

bool GrovelleController::setFloatProperty(std::uint32_t id, float value)
{
    return m_pPadControl->setPadProperty(id, value);
}

// --- Lifecycle -----------------------------------------------------------------------------------------

bool GrovelleController::init()
{
    // The result is kept and returned at the end; the MIDI callback is installed even if the base
    // class failed. The callback holds a plain this pointer, so the port must not deliver input
    // after this object is gone.
    const bool ok = FX2Controller::init();
    m_pMidiPort->setInputCallback([this](eMidiPortType portType, std::uint8_t portIndex,
                                         const std::uint8_t* data, std::uint32_t length, const Timestamp& t)
                                  { processMidiDataEx(portType, portIndex, data, length, t); });
    return ok;
}

void GrovelleController::forgetValues()
{
    FX2Controller::forgetValues();
    // Each knob loses its last value and gets its resolution and peaks set again, so the next
    // reading is not compared with one from before.
    for (std::size_t k = 0; k < s_nKnobCount; ++k)
    {
        FX2ERP* knob = getERP(k);
        knob->forgetValue();
        knob->setResolution(400);
        knob->setERPPeaks(262, -14);
    }
    m_pPadControl->forgetPadValues(false);
    // A Shift held over a reconnection must not turn the next "Control" into a mode toggle.
    m_aSwitchWalk.releaseShift();
}

void GrovelleController::postConnect()
{
    // The displays' controllers need this long after power-up before they take commands.
    GP::Timer::sleepMS(2000);
    m_pMidiPort->start(&getUSBDevice());
    // A device that reports revision 0 is treated as revision 2.
    std::uint16_t revision = getFX2Device().getFeatures().nRevision;
    if (revision == 0)
        revision = 2;
    {
        std::lock_guard<std::mutex> lock(m_mtxLCD);
        for (const auto& lcd : m_arrLCDs)
        {
            // The revision is set before initialize, so the display already knows it when the
            // start-up commands go out.
            lcd->setRevision(revision);
            lcd->initialize(false);
        }
    }
    // Set after both displays are initialized, since drawDisplay and onDisplayMessage refuse to
    // draw until then, and before the base class continues with its own connection work.
    m_bDisplayReady.store(true);
    FX2Controller::postConnect();
}

void GrovelleController::preDisconnect()
{
    // Preferences are saved first, while the connection is still up; clearing the flag then turns
    // away new draws before the base class starts to disconnect.
    onSaveUserPreferences();
    m_bDisplayReady.store(false);
    FX2Controller::preDisconnect();
}

void GrovelleController::postDisconnect()
{
    m_pMidiPort->stop();
    FX2Controller::postDisconnect();
}

void GrovelleController::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    // Without a client manager a built-in client would be dropped at once.
    if (getClientManager() == nullptr)
        return;
    // The map handler is optional: without a maker there is simply no mapping client, and the
    // other two clients are registered all the same.
    if (m_fnMapHandlerMaker)
        registerMappingClient(self, m_fnMapHandlerMaker(this), eCommunicationQueued);
    registerInternalClientFor(self,
                              std::make_unique<InstanceModeClient>(
                                  this, ControllerUpdateThread::make<GVCMK1InstanceModeHandler>(this)),
                              eCommunicationQueued);
    // Unlike the other clients, the sleep client is registered with direct communication instead
    // of queued.
    registerInternalClientFor(self, std::make_unique<SleepModeClient>(this), eCommunicationDirect);
    // Comes after all registrations, so that the choice is made among the complete set of clients.
    chooseNewFocusClient(eModeApplication, false);
}

// --- Input ---------------------------------------------------------------------------------------------

void GrovelleController::onSwitchEvents(MsgSwitchesChanged& record)
{
    // Given to the walk as its way to send a record with transport switches to the transport
    // client instead of the focused one.
    const auto toTransport = [this](MsgSwitchesChanged& single)
    { publishToClient(getTransportClientKey(), single); };
    // The walk has to run first, as it handles the Shift combinations and may take entries out of
    // the record. The base class gets the record only if the walk agrees and entries are left.
    if (m_aSwitchWalk.walk(*this, record, s_aGrovelleSwitchLayout, toTransport) &&
        record.getEntryCount() != 0)
        FX2Controller::onSwitchEvents(record);
}

std::uint8_t GrovelleController::getERPMinDiff() const
{
    return 5;
}

// Gives the places of a knob's two phase bytes in the encoder stream: knob 0 uses bytes 16 and 17,
// knob 10 bytes 0 and 1. An index outside the table returns false and leaves both outputs
// unchanged.
bool GrovelleController::getERPBytePosition(int index, int& first, int& second)
{
    if (index < 0 || index >= int(s_nKnobCount))
        return false;
    first = s_arrGrovelleERPBytes[index][0];
    second = s_arrGrovelleERPBytes[index][1];
    return true;
}

void GrovelleController::processPadData(const std::uint8_t* data, const Timestamp& t)
{
    // The samples sit at any offset of the driver's memory: copied, not read in place as words.
    std::array<unsigned short, FX2::s_nPadSampleBytes / 2> words{};
    // Reads exactly s_nPadSampleBytes, so the caller has to supply at least that many bytes.
    std::memcpy(words.data(), data, FX2::s_nPadSampleBytes);
    m_pPadControl->processPads(words.data(), t);
}

// --- Pads ----------------------------------------------------------------------------------------------

std::string GrovelleController::getDeviceName() const
{
    return FX2Controller::getDeviceName();
}

bool GrovelleController::getFocusClientType(std::uint32_t& type) const
{
    return FX2Controller::getFocusClientType(type);
}

void GrovelleController::onPadEvents(MsgPadsChanged& record)
{
    FX2Controller::onPadEvents(record);
}

// Answers false and leaves the buffer alone, so a caller has to manage without feature reports on
// this model.
bool GrovelleController::getHIDFeatureReport(std::uint8_t, std::vector<std::uint8_t>&)
{
    return false;
}

// --- MIDI ----------------------------------------------------------------------------------------------

void GrovelleController::processMidiDataEx(eMidiPortType portType, std::uint8_t, const std::uint8_t* data,
                                           std::uint32_t length, const Timestamp& t)
{
    // The port index of the callback is ignored, and input is always delivered as port 0.
    deliverMidiModeInput(portType, 0, data, length, t, true);
}

bool GrovelleController::getOpenMidiPortNames(IMIDIPorts::tNames& names) const
{
    // While the port is not started, the caller's list stays untouched and false is returned.
    if (!m_pMidiPort->isStarted())
        return false;
    names = m_pMidiPort->getNames();
    return true;
}

void GrovelleController::sendMidiEventsToDevice(eMidiPortType portType, const USBMidiBuffer& buffer)
{
    m_pMidiPort->sendEvents(portType, buffer);
}

// --- Displays ------------------------------------------------------------------------------------------

std::uint32_t GrovelleController::getDisplayCount() const
{
    return 2;
}

Display::eDataFormat GrovelleController::getDisplayDataFormat() const
{
    return Display::eDataFormat(255);
}

float GrovelleController::getDisplayContrast(std::uint32_t display) const
{
    // Indices above 1 would run past m_arrLCDs. They are answered with 0 here, and with false by
    // the other display calls.
    if (display > 1)
        return 0.0f;
    std::lock_guard<std::mutex> lock(m_mtxLCD);
    return m_arrLCDs[display]->getContrast();
}

bool GrovelleController::setDisplayContrast(std::uint32_t display, float contrast)
{
    if (display > 1)
        return false;
    std::lock_guard<std::mutex> lock(m_mtxLCD);
    m_arrLCDs[display]->setContrast(contrast);
    return true;
}

// Both displays share one backlight, so the index plays no part here or in the setter.
std::uint32_t GrovelleController::getDisplayBacklight(std::uint32_t) const
{
    return m_nBacklight.load();
}

bool GrovelleController::setDisplayBacklight(std::uint32_t, std::uint32_t backlight)
{
    // A channel value; above 127 the byte would read as a percentage.
    const std::uint32_t level = std::min<std::uint32_t>(backlight, getMaxLEDLevel());
    m_nBacklight.store(level);
    // The level is stored even while disconnected and then waits for a later update; with a device
    // it is sent at once.
    if (setLEDLevelByte(s_nBacklightLED, std::uint8_t(level)) && isConnected())
        updateLEDs(true);
    return true;
}

bool GrovelleController::getDisplayInverted(std::uint32_t display) const
{
    if (display > 1)
        return false;
    std::lock_guard<std::mutex> lock(m_mtxLCD);
    return m_arrLCDs[display]->isInverted();
}

bool GrovelleController::setDisplayInverted(std::uint32_t display, bool inverted)
{
    if (display > 1)
        return false;
    std::lock_guard<std::mutex> lock(m_mtxLCD);
    m_arrLCDs[display]->setInverted(inverted);
    return true;
}

bool GrovelleController::drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t flags,
                                     const GP::Rect* rect)
{
    if (!m_bDisplayReady.load() || display > 1)
        return false;
    // Without a rectangle the whole display is drawn. The right and bottom edges are exclusive, so
    // x2 may equal the display width.
    GP::Rect area = rect != nullptr ? *rect : GP::Rect{0, 0, s_nDisplayWidth, s_nDisplayHeight};
    // A rectangle that reaches over an edge is refused as a whole, not clipped.
    if (area.isEmpty() || area.x1 < 0 || area.y1 < 0 || area.x2 > s_nDisplayWidth ||
        area.y2 > s_nDisplayHeight)
        return false;
    unsigned size = 0;
    Display::ST7529::calcDrawDataParams(Display::ST7529::eScanModeThreeInTwo, area, size);
    // Three pixels in one 16-bit word each row and column.
    std::vector<unsigned short> data((size + 1) / 2);
    // Rendering works on a local buffer before the lock is taken, so other users of the displays
    // wait only for the transfer.
    if (!Display::ST7529::renderDrawData(Display::ST7529::eScanModeThreeInTwo, picture, flags, area,
                                         reinterpret_cast<unsigned char*>(data.data()), size))
        return false;
    std::lock_guard<std::mutex> lock(m_mtxLCD);
    // The display counts columns of three pixels and expects inclusive ends. An area with x from
    // 30 to 60 and y from 0 to 8 becomes columns 10 to 19 and rows 0 to 7.
    m_arrLCDs[display]->draw(unsigned(area.x1 / 3), unsigned(area.y1), unsigned(area.x2 / 3 - 1),
                             unsigned(area.y2 - 1), data.data(), size);
    return true;
}

bool GrovelleController::onDisplayMessage(std::uint64_t key, Message& message)
{
    if (message.getCode() != eMsgDisplayDraw)
        return FX2Controller::onDisplayMessage(key, message);
    MsgDisplayDraw draw(message);
    // The index field holds two values: the lowest two bits are the display, the highest four the
    // data format. 0x10000001 means display 1 with two bytes per column; the bits in between are
    // ignored.
    const std::uint32_t word = draw.getDisplayIndex();
    const std::uint32_t display = word & 3u;
    const bool words = (word >> 28) == s_nGrovelleWordFormat;
    const GP::Rect rect = draw.getUpdateRect();
    const std::uint8_t* payload = draw.getPictureData();
    const std::uint32_t size = draw.getPictureDataSize();
    // Columns of three pixels; the payload must hold every column of every row.
    const int column0 = rect.x1 / 3;
    const int column1 = rect.x2 / 3 - 1;
    // The last test refuses rectangles without a full column: x from 4 to 5 gives column 1 as the
    // first and 0 as the last. The display index can be 2 or 3 after masking, so it is checked
    // too.
    const bool fits = display <= 1 && rect.x1 >= 0 && rect.y1 >= 0 && rect.x2 <= s_nDisplayWidth &&
                      rect.y2 <= s_nDisplayHeight && !rect.isEmpty() && column1 >= column0;
    // Computed in 64 bits and only for a rectangle that fits, so negative sizes cannot enter. Ten
    // columns by eight rows need 160 bytes as words, or 240 with a byte per pixel.
    const std::uint64_t needed =
        fits ? std::uint64_t(column1 - column0 + 1) * std::uint64_t(rect.getHeight()) * (words ? 2u : 3u)
             : 0u;
    bool drawn = m_bDisplayReady.load() && fits && payload != nullptr && size >= needed;
    if (drawn)
    {
        std::lock_guard<std::mutex> lock(m_mtxLCD);
        if (words)
        {
            // The payload may begin at any address, so it is copied into properly aligned words.
            // Rounding the count up leaves room for the last byte of an odd size.
            std::vector<unsigned short> data((size + 1) / 2);
            std::memcpy(data.data(), payload, size);
            m_arrLCDs[display]->draw(unsigned(column0), unsigned(rect.y1), unsigned(column1),
                                     unsigned(rect.y2 - 1), data.data(), size);
        }
        else
            m_arrLCDs[display]->draw(unsigned(column0), unsigned(rect.y1), unsigned(column1),
                                     unsigned(rect.y2 - 1), payload, size);
    }
    // The sender learns from the result whether the picture was drawn; the return value is true
    // either way, because the message has been dealt with.
    draw.setResult(drawn);
    return true;
}

} // namespace VX::HWL2::SERVER
