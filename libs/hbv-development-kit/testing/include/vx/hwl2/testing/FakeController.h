#pragma once

#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/hwl2/Interfaces/LEDDisplay.h"
#include "vx/hwl2/Interfaces/LevelMeter.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace VX::HWL2::TESTING
{

/// A seven-segment display fake: stores the segment byte of each digit and logs every change.
class FakeLEDDisplay : public Interfaces::LEDDisplay
{
public:
    explicit FakeLEDDisplay(std::uint32_t count = 0) : m_vecSegments(count, 0) {}

    std::uint32_t getLEDDisplayCount() const override;
    bool setLEDDisplayContent(std::uint32_t display, std::uint8_t segments) override;

    std::vector<std::uint8_t> getSegments() const;
    /// (display, segments) of every call that changed a digit, in order.
    std::vector<std::pair<std::uint32_t, std::uint8_t>> getWrites() const;

private:
    mutable std::mutex m_mtxState;
    std::vector<std::uint8_t> m_vecSegments;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> m_vecWrites;
};

/// A pixel-display fake: keeps contrast, backlight and inversion per display and records every draw
/// with a copy of the pixels drawn. The colour displays' gains travel as contrasts of the display numbers
/// 64 x (display + 1) + channel (channels 0 to 2 red, green, blue; 1.0 at first).
class FakeLCDDisplay : public Interfaces::LCDDisplay
{
public:
    struct tDraw
    {
        std::uint32_t m_nDisplay = 0;
        bool m_bHasRect = false;
        GP::Rect m_aRect;
        bool m_bHadPrevious = false;
        int m_nWidth = 0;
        int m_nHeight = 0;
        std::vector<std::uint32_t> m_vecPixels; ///< the whole picture, rows one after the other
    };

    FakeLCDDisplay(std::uint32_t count, Display::eDataFormat format);

    std::uint32_t getDisplayCount() const override;
    Display::eDataFormat getDisplayDataFormat() const override;
    float getDisplayContrast(std::uint32_t display) const override;
    bool setDisplayContrast(std::uint32_t display, float contrast) override;
    std::uint32_t getDisplayBacklight(std::uint32_t display) const override;
    bool setDisplayBacklight(std::uint32_t display, std::uint32_t backlight) override;
    bool getDisplayInverted(std::uint32_t display) const override;
    bool setDisplayInverted(std::uint32_t display, bool inverted) override;
    bool drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t flags,
                     const GP::Rect* rect) override;
    bool drawDisplayEx(std::uint32_t display, const UIA::Picture& picture, const GP::Rect* rect,
                       const UIA::Picture* previous) override;

    std::vector<tDraw> getDraws() const;

private:
    struct tState
    {
        float m_fContrast = 0.5f;
        float m_aGains[3] = {1.0f, 1.0f, 1.0f};
        std::uint32_t m_nBacklight = 0;
        bool m_bInverted = false;
    };
    void record(std::uint32_t display, const UIA::Picture& picture, const GP::Rect* rect, bool previous);
    /// The display a contrast number addresses and its channel (-1: the display's own contrast, else a
    /// colour gain); false for none.
    bool findContrast(std::uint32_t number, std::size_t& display, int& channel) const;

    mutable std::mutex m_mtxState;
    Display::eDataFormat m_eFormat;
    std::vector<tState> m_vecDisplays;
    std::vector<tDraw> m_vecDraws;
};

/// A level-meter fake: stores each meter's level and peak flag.
class FakeLevelMeter : public Interfaces::LevelMeter
{
public:
    struct tMeter
    {
        float m_fLevel = 0.0f;
        bool m_bPeak = false;
    };

    explicit FakeLevelMeter(std::uint32_t count = 0) : m_vecMeters(count) {}

    std::uint32_t getLevelMeterCount() const override;
    bool setLevelMeter(std::uint32_t meter, float level, bool peak) override;
    std::vector<tMeter> getMeters() const;

private:
    mutable std::mutex m_mtxState;
    std::vector<tMeter> m_vecMeters;
};

/// A client controller without a service: records every MIDI send, property set, LED level and
/// device request, and answers the version requests from values the test sets. Its LED store has
/// the size given at construction; the LED layout of single LEDs and of controls can be set per test.
/// Safe to use from an update thread and the test thread at once.
class FakeController : public ControllerBase
{
public:
    struct tMidiSend
    {
        std::vector<MIDI::Event> m_vecEvents;
        eMidiPortType m_ePortType = eMidiPortTypeInternal;
        std::uint32_t m_nPortIndex = 0;
    };
    struct tSysExSend
    {
        MIDI::SysEx m_aSysEx;
        eMidiPortType m_ePortType = eMidiPortTypeInternal;
        std::uint32_t m_nPortIndex = 0;
    };
    struct tPropertySet
    {
        std::uint32_t m_nId = 0;
        bool m_bFloat = false;
        std::uint32_t m_nValue = 0;
        float m_fValue = 0.0f;
    };
    struct tLEDWrite
    {
        std::uint32_t m_nLED = 0;
        std::uint8_t m_nLevel = 0;
    };

    /// A controller with `ledCount` LEDs (the configuration's LED count is kept as given).
    explicit FakeController(std::uint32_t ledCount = 0, const ControllerUIConfig& config = {});

    // LED store.
    bool setLEDLevelByte(std::uint32_t led, std::uint8_t level) override;
    bool updateLEDs(bool force) override;
    bool getLEDInfo(LEDInfo& info) const override;
    bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info) const override;
    const ColorPalette* getColorPalette() const override;

    /// Layout of the LED `info.index` (as getLEDInfo reports it).
    void setLEDLayout(const LEDInfo& info);
    /// LED description of a control (as getLEDForControl reports it).
    void setControlLED(ControlType type, std::uint32_t index, const LEDInfo& info);
    void setPaletteIndex(std::size_t palette);
    void setMaxLevel(std::uint8_t level) { setMaxLEDLevel(level); }

    std::vector<std::uint8_t> getLEDLevels() const;
    std::uint8_t getLEDLevel(std::uint32_t led) const;
    /// LEDs changed since the last updateLEDs.
    std::vector<std::uint32_t> getDirtyLEDs() const;
    /// Every change of a level byte, in order.
    std::vector<tLEDWrite> getLEDWrites() const;
    /// The force flag of every updateLEDs call, in order.
    std::vector<bool> getLEDUpdates() const;

    // Interfaces of the device.
    Interfaces::LCDDisplay* getLCDDisplayInterface() override;
    Interfaces::LEDDisplay* getLEDDisplayInterface() override;
    Interfaces::LevelMeter* getLevelMeterInterface() override;
    /// Gives the controller pixel displays, segment displays and level meters (none until called).
    void setLCDDisplayCount(std::uint32_t count, Display::eDataFormat format);
    void setLEDDisplayCount(std::uint32_t count);
    void setLevelMeterCount(std::uint32_t count);
    FakeLCDDisplay* getFakeLCDDisplay() { return m_pLCDDisplay.get(); }
    FakeLEDDisplay* getFakeLEDDisplay() { return m_pLEDDisplay.get(); }
    FakeLevelMeter* getFakeLevelMeter() { return m_pLevelMeter.get(); }

    // Properties and device requests.
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    bool getFloatProperty(std::uint32_t id, float& value) const override;
    bool setFloatProperty(std::uint32_t id, float value) override;
    void setDeviceMode(std::uint32_t mode) override;
    bool getDeviceID(std::uint8_t& id) const override;
    void setDeviceID(std::uint8_t id) override;

    // MIDI.
    bool sendMIDIEvent(const MIDI::Event& event, eMidiPortType portType, std::uint32_t portIndex) override;
    void sendMIDIEvents(const std::vector<MIDI::Event>& events, eMidiPortType portType,
                        std::uint32_t portIndex) override;
    void sendMIDISysEx(const MIDI::SysEx& sysex, eMidiPortType portType, std::uint32_t portIndex) override;
    bool subscribeToMidiEvents(std::uint32_t mask) override;
    bool getMIDITransportEnabled() const override;
    bool setMIDITransportEnabled(bool enabled) override;

    // Versions and names.
    bool getServiceVersion(std::uint32_t& version) const override;
    bool getDeviceRevision(std::uint32_t& revision) const override;
    bool getFirmwareVersion(std::uint32_t& version) const override;
    bool getDriverVersion(std::string& text) const override;
    bool getSerialNumber(std::string& text) const override;

    /// With `connected` false every request fails as without a service (default: true).
    void setConnected(bool connected);
    void setVersions(std::uint32_t service, std::uint32_t revision, std::uint32_t firmware);
    void setDriverVersion(const std::string& text);
    void setSerialNumber(const std::string& text);

    std::vector<tMidiSend> getMidiSends() const;
    std::vector<tSysExSend> getSysExSends() const;
    std::vector<tPropertySet> getPropertySets() const;
    std::vector<std::uint32_t> getMidiSubscriptions() const;
    std::vector<std::uint32_t> getDeviceModes() const;
    /// Forgets what was recorded (sends, sets, LED writes and updates); the stored state stays.
    void clearLog();

private:
    mutable std::mutex m_mtxState;
    std::vector<std::uint8_t> m_vecLEDLevels;
    std::vector<bool> m_vecLEDDirty;
    std::vector<tLEDWrite> m_vecLEDWrites;
    std::vector<bool> m_vecLEDUpdates;
    std::map<std::uint32_t, LEDInfo> m_mapLEDLayout;
    std::map<std::pair<std::uint32_t, std::uint32_t>, LEDInfo> m_mapControlLEDs;
    std::size_t m_nPalette = 0;

    std::unique_ptr<FakeLCDDisplay> m_pLCDDisplay;
    std::unique_ptr<FakeLEDDisplay> m_pLEDDisplay;
    std::unique_ptr<FakeLevelMeter> m_pLevelMeter;

    bool m_bConnected = true;
    std::map<std::uint32_t, std::uint32_t> m_mapUIntProperties;
    std::map<std::uint32_t, float> m_mapFloatProperties;
    std::vector<tPropertySet> m_vecPropertySets;
    std::vector<std::uint32_t> m_vecDeviceModes;
    std::uint8_t m_nDeviceID = 255;
    bool m_bHasDeviceID = false;

    std::vector<tMidiSend> m_vecMidiSends;
    std::vector<tSysExSend> m_vecSysExSends;
    std::vector<std::uint32_t> m_vecMidiSubscriptions;
    bool m_bTransportEnabled = false;

    std::uint32_t m_nServiceVersion = 0x00020100;
    std::uint32_t m_nDeviceRevision = 0;
    std::uint32_t m_nFirmwareVersion = 0;
    std::string m_strDriverVersion;
    std::string m_strSerialNumber;
};

} // namespace VX::HWL2::TESTING
