/*
 * Simulates a hardware controller in memory: calls made by the code under test change plain state
 * and are logged, and tests read both back as copies. Displays and level meters are separate
 * objects, each guarding its data with its own mutex, which the controller owns and hands out by
 * pointer. While disconnected, the controller refuses property, MIDI and version calls, but LED
 * levels are still stored. Tests should set up counts, layouts and versions before the code under
 * test runs, and may clear the logs between steps.
 */
#include "vx/hwl2/testing/FakeController.h"

#include "vx/uia/Picture.h"

namespace VX::HWL2::TESTING
{

using tLock = std::lock_guard<std::mutex>;

std::uint32_t FakeLEDDisplay::getLEDDisplayCount() const
{
    tLock lock(m_mtxState);
    return std::uint32_t(m_vecSegments.size());
}

// True means the content changed. Writing the same segments twice gives true, then false, and one
// log entry; an unknown display also gives false.
bool FakeLEDDisplay::setLEDDisplayContent(std::uint32_t display, std::uint8_t segments)
{
    tLock lock(m_mtxState);
    if (display >= m_vecSegments.size() || m_vecSegments[display] == segments)
    {
        return false;
    }
    m_vecSegments[display] = segments;
    m_vecWrites.emplace_back(display, segments);
    return true;
}

std::vector<std::uint8_t> FakeLEDDisplay::getSegments() const
{
    tLock lock(m_mtxState);
    return m_vecSegments;
}

std::vector<std::pair<std::uint32_t, std::uint8_t>> FakeLEDDisplay::getWrites() const
{
    tLock lock(m_mtxState);
    return m_vecWrites;
}

FakeLCDDisplay::FakeLCDDisplay(std::uint32_t count, Display::eDataFormat format)
    : m_eFormat(format), m_vecDisplays(count)
{
}

std::uint32_t FakeLCDDisplay::getDisplayCount() const
{
    tLock lock(m_mtxState);
    return std::uint32_t(m_vecDisplays.size());
}

Display::eDataFormat FakeLCDDisplay::getDisplayDataFormat() const
{
    return m_eFormat;
}

// Numbers below the display count mean a display's overall contrast, marked by channel -1. From 64
// on they address one of three channel gains: with two displays, 130 gives display 130 / 64 - 1 =
// 1 and channel 130 % 64 = 2, while 67 gives channel 3 and is refused. The caller holds the lock
// and uses the outputs only on true.
bool FakeLCDDisplay::findContrast(std::uint32_t number, std::size_t& display, int& channel) const
{
    if (number < m_vecDisplays.size())
    {
        display = number;
        channel = -1;
        return true;
    }
    // Below 64 this unsigned subtraction wraps to a huge value; the test for number >= 64 in the
    // return rejects that case.
    display = number / 64 - 1;
    channel = int(number % 64);
    return number >= 64 && display < m_vecDisplays.size() && channel < 3;
}

float FakeLCDDisplay::getDisplayContrast(std::uint32_t number) const
{
    tLock lock(m_mtxState);
    std::size_t display = 0;
    int channel = 0;
    // An unknown number reads as 0, which looks the same as a contrast set to 0.
    if (!findContrast(number, display, channel))
        return 0.0f;
    const tState& state = m_vecDisplays[display];
    return channel < 0 ? state.m_fContrast : state.m_aGains[channel];
}

// Unlike the LED setters, this returns true for an unchanged value too; false means the number
// addresses nothing.
bool FakeLCDDisplay::setDisplayContrast(std::uint32_t number, float contrast)
{
    tLock lock(m_mtxState);
    std::size_t display = 0;
    int channel = 0;
    if (!findContrast(number, display, channel))
        return false;
    tState& state = m_vecDisplays[display];
    (channel < 0 ? state.m_fContrast : state.m_aGains[channel]) = contrast;
    return true;
}

std::uint32_t FakeLCDDisplay::getDisplayBacklight(std::uint32_t display) const
{
    tLock lock(m_mtxState);
    return display < m_vecDisplays.size() ? m_vecDisplays[display].m_nBacklight : 0;
}

// The value is stored as given, without a range check.
bool FakeLCDDisplay::setDisplayBacklight(std::uint32_t display, std::uint32_t backlight)
{
    tLock lock(m_mtxState);
    if (display >= m_vecDisplays.size())
    {
        return false;
    }
    m_vecDisplays[display].m_nBacklight = backlight;
    return true;
}

bool FakeLCDDisplay::getDisplayInverted(std::uint32_t display) const
{
    tLock lock(m_mtxState);
    return display < m_vecDisplays.size() && m_vecDisplays[display].m_bInverted;
}

bool FakeLCDDisplay::setDisplayInverted(std::uint32_t display, bool inverted)
{
    tLock lock(m_mtxState);
    if (display >= m_vecDisplays.size())
    {
        return false;
    }
    m_vecDisplays[display].m_bInverted = inverted;
    return true;
}

// The display number is not checked, so a draw to a display that does not exist is logged and
// reported as done. The unnamed argument is ignored.
bool FakeLCDDisplay::drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t,
                                 const GP::Rect* rect)
{
    record(display, picture, rect, false);
    return true;
}

bool FakeLCDDisplay::drawDisplayEx(std::uint32_t display, const UIA::Picture& picture, const GP::Rect* rect,
                                   const UIA::Picture* previous)
{
    // Just the presence of a previous picture is noted, not its content.
    record(display, picture, rect, previous != nullptr);
    return true;
}

void FakeLCDDisplay::record(std::uint32_t display, const UIA::Picture& picture, const GP::Rect* rect,
                            bool previous)
{
    // The entry is built before the lock is taken, so copying a large picture does not hold up
    // other threads.
    tDraw draw;
    draw.m_nDisplay = display;
    draw.m_bHasRect = rect != nullptr;
    if (rect)
    {
        // Without a rectangle m_aRect keeps its default, so look at m_bHasRect first.
        draw.m_aRect = *rect;
    }
    draw.m_bHadPrevious = previous;
    draw.m_nWidth = picture.getWidth();
    draw.m_nHeight = picture.getHeight();
    // A picture without pixels or with an empty side is still logged, with an empty pixel list.
    if (picture.getPixels() && draw.m_nWidth > 0 && draw.m_nHeight > 0)
    {
        const std::uint32_t* pixels = picture.getPixels();
        // The whole picture is copied even when a rectangle is given, one 32-bit value per pixel:
        // 480 by 272 makes 130560 values. The casts come before the multiplication so that it is
        // done in size_t.
        draw.m_vecPixels.assign(pixels, pixels + std::size_t(draw.m_nWidth) * std::size_t(draw.m_nHeight));
    }
    tLock lock(m_mtxState);
    m_vecDraws.push_back(std::move(draw));
}

std::vector<FakeLCDDisplay::tDraw> FakeLCDDisplay::getDraws() const
{
    tLock lock(m_mtxState);
    return m_vecDraws;
}

std::uint32_t FakeLevelMeter::getLevelMeterCount() const
{
    tLock lock(m_mtxState);
    return std::uint32_t(m_vecMeters.size());
}

// Returns true when the level or the peak flag differs from what is stored. There is no log here,
// so a test sees just the latest state of each meter.
bool FakeLevelMeter::setLevelMeter(std::uint32_t meter, float level, bool peak)
{
    tLock lock(m_mtxState);
    if (meter >= m_vecMeters.size())
    {
        return false;
    }
    tMeter& m = m_vecMeters[meter];
    if (m.m_fLevel == level && m.m_bPeak == peak)
    {
        return false;
    }
    m.m_fLevel = level;
    m.m_bPeak = peak;
    return true;
}

std::vector<FakeLevelMeter::tMeter> FakeLevelMeter::getMeters() const
{
    tLock lock(m_mtxState);
    return m_vecMeters;
}

FakeController::FakeController(std::uint32_t ledCount, const ControllerUIConfig& config)
    : ControllerBase(config), m_vecLEDLevels(ledCount, 0), m_vecLEDDirty(ledCount, false)
{
    // The base is told the count as well, because getLEDInfo() checks against getLEDCount().
    setLEDCount(ledCount);
}

// The connection is not checked. A changed LED stays dirty until updateLEDs(); a repeated level or
// an unknown LED is neither stored nor logged.
bool FakeController::setLEDLevelByte(std::uint32_t led, std::uint8_t level)
{
    tLock lock(m_mtxState);
    if (led >= m_vecLEDLevels.size() || m_vecLEDLevels[led] == level)
    {
        return false;
    }
    m_vecLEDLevels[led] = level;
    m_vecLEDDirty[led] = true;
    m_vecLEDWrites.push_back({led, level});
    return true;
}

// The call is logged and the dirty flags are cleared even while disconnected; the connection
// affects just the result.
bool FakeController::updateLEDs(bool force)
{
    tLock lock(m_mtxState);
    m_vecLEDUpdates.push_back(force);
    m_vecLEDDirty.assign(m_vecLEDDirty.size(), false);
    return m_bConnected;
}

// The caller sets info.index to choose the LED. A layout set by the test wins if the index is
// within the LED count; otherwise the base class answers.
bool FakeController::getLEDInfo(LEDInfo& info) const
{
    {
        // The lock ends with this scope, so it is not held during the call to the base class.
        tLock lock(m_mtxState);
        const auto it = m_mapLEDLayout.find(info.index);
        if (it != m_mapLEDLayout.end() && info.index < getLEDCount())
        {
            info = it->second;
            return true;
        }
    }
    return ControllerBase::getLEDInfo(info);
}

// Only mappings made with setControlLED() are known; for others info is left untouched.
bool FakeController::getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info) const
{
    tLock lock(m_mtxState);
    const auto it = m_mapControlLEDs.find({std::uint32_t(type), index});
    if (it == m_mapControlLEDs.end())
    {
        return false;
    }
    info = it->second;
    return true;
}

const ColorPalette* FakeController::getColorPalette() const
{
    tLock lock(m_mtxState);
    // The pointer goes straight into the palette table, so it stays usable after the lock is
    // released. A later setPaletteIndex() does not change what it points to.
    return &ColorDB::s_arrDeviceToColors[m_nPalette];
}

void FakeController::setLEDLayout(const LEDInfo& info)
{
    tLock lock(m_mtxState);
    m_mapLEDLayout[info.index] = info;
}

// The index here is the control's, which may differ from the LED index inside info. A second call
// for the same control replaces the first.
void FakeController::setControlLED(ControlType type, std::uint32_t index, const LEDInfo& info)
{
    tLock lock(m_mtxState);
    m_mapControlLEDs[{std::uint32_t(type), index}] = info;
}

void FakeController::setPaletteIndex(std::size_t palette)
{
    tLock lock(m_mtxState);
    // Keeps the index inside the table that getColorPalette() reads; anything too large selects
    // palette 0.
    m_nPalette = palette < ColorDB::s_nPaletteCount ? palette : 0;
}

std::vector<std::uint8_t> FakeController::getLEDLevels() const
{
    tLock lock(m_mtxState);
    return m_vecLEDLevels;
}

// An unknown LED reads as 0, the same as one that is off.
std::uint8_t FakeController::getLEDLevel(std::uint32_t led) const
{
    tLock lock(m_mtxState);
    return led < m_vecLEDLevels.size() ? m_vecLEDLevels[led] : 0;
}

// Indexes of the LEDs changed since the last updateLEDs(), in ascending order.
std::vector<std::uint32_t> FakeController::getDirtyLEDs() const
{
    tLock lock(m_mtxState);
    std::vector<std::uint32_t> dirty;
    for (std::size_t i = 0; i < m_vecLEDDirty.size(); ++i)
    {
        if (m_vecLEDDirty[i])
        {
            dirty.push_back(std::uint32_t(i));
        }
    }
    return dirty;
}

std::vector<FakeController::tLEDWrite> FakeController::getLEDWrites() const
{
    tLock lock(m_mtxState);
    return m_vecLEDWrites;
}

std::vector<bool> FakeController::getLEDUpdates() const
{
    tLock lock(m_mtxState);
    return m_vecLEDUpdates;
}

// The controller keeps ownership, so callers must not delete the pointer.
Interfaces::LCDDisplay* FakeController::getLCDDisplayInterface()
{
    return m_pLCDDisplay.get();
}

void FakeController::setLCDDisplayCount(std::uint32_t count, Display::eDataFormat format)
{
    // Replaces the display object with its state and draw log, so pointers fetched earlier become
    // invalid. No lock is taken: call it before other threads use the controller. The LED display
    // and level meter setters work the same way.
    m_pLCDDisplay = std::make_unique<FakeLCDDisplay>(count, format);
}

Interfaces::LEDDisplay* FakeController::getLEDDisplayInterface()
{
    return m_pLEDDisplay.get();
}

Interfaces::LevelMeter* FakeController::getLevelMeterInterface()
{
    return m_pLevelMeter.get();
}

void FakeController::setLEDDisplayCount(std::uint32_t count)
{
    m_pLEDDisplay = std::make_unique<FakeLEDDisplay>(count);
}

void FakeController::setLevelMeterCount(std::uint32_t count)
{
    m_pLevelMeter = std::make_unique<FakeLevelMeter>(count);
}

// Fails while disconnected even if the value is stored, and leaves the output untouched.
bool FakeController::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    tLock lock(m_mtxState);
    const auto it = m_mapUIntProperties.find(id);
    if (!m_bConnected || it == m_mapUIntProperties.end())
    {
        return false;
    }
    value = it->second;
    return true;
}

bool FakeController::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    tLock lock(m_mtxState);
    if (!m_bConnected)
    {
        return false;
    }
    m_mapUIntProperties[id] = value;
    // Each accepted set is logged, also when the value is unchanged. The flag tells which of the
    // two value fields counts: false for the integer, true for the float.
    m_vecPropertySets.push_back({id, false, value, 0.0f});
    return true;
}

bool FakeController::getFloatProperty(std::uint32_t id, float& value) const
{
    tLock lock(m_mtxState);
    // Floats have their own map, so the same id can hold an integer and a float independently.
    const auto it = m_mapFloatProperties.find(id);
    if (!m_bConnected || it == m_mapFloatProperties.end())
    {
        return false;
    }
    value = it->second;
    return true;
}

bool FakeController::setFloatProperty(std::uint32_t id, float value)
{
    tLock lock(m_mtxState);
    if (!m_bConnected)
    {
        return false;
    }
    m_mapFloatProperties[id] = value;
    m_vecPropertySets.push_back({id, true, 0, value});
    return true;
}

// Has no result, so a mode set while disconnected is dropped without notice.
void FakeController::setDeviceMode(std::uint32_t mode)
{
    tLock lock(m_mtxState);
    if (m_bConnected)
    {
        m_vecDeviceModes.push_back(mode);
    }
}

bool FakeController::getDeviceID(std::uint8_t& id) const
{
    tLock lock(m_mtxState);
    // Written even when no id was set, so callers must go by the result. The connection plays no
    // part here.
    id = m_nDeviceID;
    return m_bHasDeviceID;
}

void FakeController::setDeviceID(std::uint8_t id)
{
    tLock lock(m_mtxState);
    m_nDeviceID = id;
    m_bHasDeviceID = true;
}

bool FakeController::sendMIDIEvent(const MIDI::Event& event, eMidiPortType portType, std::uint32_t portIndex)
{
    tLock lock(m_mtxState);
    if (!m_bConnected)
    {
        return false;
    }
    // Logged as a batch of one, so tests read single events and batches in the same form.
    m_vecMidiSends.push_back({{event}, portType, portIndex});
    return true;
}

// The whole batch becomes one log entry. An empty batch leaves no trace.
void FakeController::sendMIDIEvents(const std::vector<MIDI::Event>& events, eMidiPortType portType,
                                    std::uint32_t portIndex)
{
    tLock lock(m_mtxState);
    if (!m_bConnected || events.empty())
    {
        return;
    }
    m_vecMidiSends.push_back({events, portType, portIndex});
}

void FakeController::sendMIDISysEx(const MIDI::SysEx& sysex, eMidiPortType portType, std::uint32_t portIndex)
{
    tLock lock(m_mtxState);
    if (m_bConnected)
    {
        // SysEx has a log of its own, so its order relative to the other MIDI sends cannot be read
        // back.
        m_vecSysExSends.push_back({sysex, portType, portIndex});
    }
}

bool FakeController::subscribeToMidiEvents(std::uint32_t mask)
{
    tLock lock(m_mtxState);
    if (!m_bConnected)
    {
        return false;
    }
    // Masks are appended, not merged; the last entry is the latest request.
    m_vecMidiSubscriptions.push_back(mask);
    return true;
}

bool FakeController::getMIDITransportEnabled() const
{
    tLock lock(m_mtxState);
    // Reads as false while disconnected, but the stored flag survives and shows again after
    // reconnecting.
    return m_bConnected && m_bTransportEnabled;
}

bool FakeController::setMIDITransportEnabled(bool enabled)
{
    tLock lock(m_mtxState);
    if (!m_bConnected)
    {
        return false;
    }
    m_bTransportEnabled = enabled;
    return true;
}

// While disconnected this returns false and leaves the output alone; the revision, firmware,
// driver and serial getters follow the same rule.
bool FakeController::getServiceVersion(std::uint32_t& version) const
{
    tLock lock(m_mtxState);
    if (m_bConnected)
    {
        version = m_nServiceVersion;
    }
    return m_bConnected;
}

bool FakeController::getDeviceRevision(std::uint32_t& revision) const
{
    tLock lock(m_mtxState);
    if (m_bConnected)
    {
        revision = m_nDeviceRevision;
    }
    return m_bConnected;
}

bool FakeController::getFirmwareVersion(std::uint32_t& version) const
{
    tLock lock(m_mtxState);
    if (m_bConnected)
    {
        version = m_nFirmwareVersion;
    }
    return m_bConnected;
}

bool FakeController::getDriverVersion(std::string& text) const
{
    tLock lock(m_mtxState);
    if (m_bConnected)
    {
        text = m_strDriverVersion;
    }
    return m_bConnected;
}

bool FakeController::getSerialNumber(std::string& text) const
{
    tLock lock(m_mtxState);
    if (m_bConnected)
    {
        text = m_strSerialNumber;
    }
    return m_bConnected;
}

// Flips just the flag: stored values and logs survive, and nobody is notified.
void FakeController::setConnected(bool connected)
{
    tLock lock(m_mtxState);
    m_bConnected = connected;
}

// Three arguments of the same type, so a swapped order compiles silently: service, revision,
// firmware. Works while disconnected too.
void FakeController::setVersions(std::uint32_t service, std::uint32_t revision, std::uint32_t firmware)
{
    tLock lock(m_mtxState);
    m_nServiceVersion = service;
    m_nDeviceRevision = revision;
    m_nFirmwareVersion = firmware;
}

void FakeController::setDriverVersion(const std::string& text)
{
    tLock lock(m_mtxState);
    m_strDriverVersion = text;
}

void FakeController::setSerialNumber(const std::string& text)
{
    tLock lock(m_mtxState);
    m_strSerialNumber = text;
}

std::vector<FakeController::tMidiSend> FakeController::getMidiSends() const
{
    tLock lock(m_mtxState);
    return m_vecMidiSends;
}

std::vector<FakeController::tSysExSend> FakeController::getSysExSends() const
{
    tLock lock(m_mtxState);
    return m_vecSysExSends;
}

std::vector<FakeController::tPropertySet> FakeController::getPropertySets() const
{
    tLock lock(m_mtxState);
    return m_vecPropertySets;
}

std::vector<std::uint32_t> FakeController::getMidiSubscriptions() const
{
    tLock lock(m_mtxState);
    return m_vecMidiSubscriptions;
}

std::vector<std::uint32_t> FakeController::getDeviceModes() const
{
    tLock lock(m_mtxState);
    return m_vecDeviceModes;
}

// Empties the logs but not the state: LED levels, dirty flags and property values stay, so
// rewriting a current LED level afterwards still logs nothing. The displays keep their own logs.
void FakeController::clearLog()
{
    tLock lock(m_mtxState);
    m_vecLEDWrites.clear();
    m_vecLEDUpdates.clear();
    m_vecPropertySets.clear();
    m_vecMidiSends.clear();
    m_vecSysExSends.clear();
    m_vecMidiSubscriptions.clear();
    m_vecDeviceModes.clear();
}

} // namespace VX::HWL2::TESTING
