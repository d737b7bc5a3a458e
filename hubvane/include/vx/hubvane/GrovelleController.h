#pragma once

#include "vx/hubvane/FX2Controller.h"
#include "vx/hubvane/GrooveBoxSwitchWalk.h"
#include "vx/hubvane/IPadControlOwner.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/hwl2/models/Grovelle.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace VX::HWL2
{
class MapHandler;
namespace Display
{
class ST7529;
} // namespace Display
} // namespace VX::HWL2

namespace VX::HWL2::SERVER
{

class MIDIDevice;
class PadControlImplementation;

/// The service controller of the first Grovelle controller (MK1), a bulk-driver device: 42 switches, 11
/// endless touch knobs, 16 pressure pads (their samples in the driver's mapped memory), 57 LEDs and the
/// display backlight (channel 57) written as two analog output blocks under a supply-current limit, and two
/// 255 x 64 gray-level displays on ST7529 controllers. Its MIDI goes through the virtual port "Grovelle
/// Controller Virtual", never the device's own; the display and pad settings live in the preferences.
/// Shift (11) with "Control" (24) toggles application and MIDI mode, Shift with "Step" (31) opens and
/// leaves the instance list.
class GrovelleController : public Grovelle::InterfaceImpl<Interfaces::SimpleLEDsImplBase<FX2Controller>>,
                           public IPadControlOwner,
                           public Interfaces::LCDDisplay
{
public:
    /// Makes the model's map handler for the mapping client; none registers no mapping client.
    using tMapHandlerMaker = std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller)>;

    class SleepModeClient;

    static constexpr std::uint16_t s_nProductId = Grovelle::Controller::s_nProductId;
    static constexpr std::uint32_t s_nLEDCount = 58;
    static constexpr std::uint32_t s_nBacklightLED = 57;
    static constexpr std::uint32_t s_nSwitchCount = 42;
    static constexpr std::uint32_t s_nKnobCount = 11;
    static constexpr std::uint32_t s_nDefaultBacklight = 92;
    static constexpr int s_nDisplayWidth = 255;
    static constexpr int s_nDisplayHeight = 64;
    static constexpr float s_fPadSampleRate = 1465.0f;
    /// Above this supply current (mA) every LED is dimmed by the same factor.
    static constexpr double s_fCurrentLimit = 350.0;

    explicit GrovelleController(tMapHandlerMaker mapHandlerMaker);

protected:
    ~GrovelleController() override;
    void savePreferencesOnStop() override;
    void stopTraffic() override;

public:
    PadControlImplementation& getPadControl() const { return *m_pPadControl; }
    bool isDisplayReady() const { return m_bDisplayReady.load(); }
    bool isShiftHeld() const { return m_aSwitchWalk.isShiftHeld(); }

    /// The 58 channel values the LED levels ask for (percent levels as 0..127), before the current limit.
    std::array<std::uint8_t, s_nLEDCount> getRequestedOutputs() const;
    /// The supply current (mA) the channel values draw; channels 26-31 do not count.
    static double getRequestedCurrent(const std::array<std::uint8_t, s_nLEDCount>& outputs);

    bool updateLEDs(bool force) override;
    Interfaces::LCDDisplay* getLCDDisplayInterface() override { return this; }
    /// The pad properties, then the base's.
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    /// 'PadS' only.
    bool getFloatProperty(std::uint32_t id, float& value) const override;
    bool setFloatProperty(std::uint32_t id, float value) override;
    /// The FX2 base, then the virtual port's input.
    bool init() override;
    void forgetValues() override;
    /// Every LED dark and both displays reset; the backlight's level stays in the store.
    void turnAllDisplaysOff() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;
    /// LEDs 25, 27, 29, 30 and 31.
    bool isTransportLED(unsigned index) const override;
    std::uint8_t getERPMinDiff() const override;
    bool getERPBytePosition(int index, int& first, int& second) override;
    void processPadData(const std::uint8_t* data, const Timestamp& t) override;

    /// MIDI from the virtual port: parsed per port type; in MIDI mode what it completed goes to a MIDI
    /// client that subscribed to the port type or, for the virtual port, the mapping client.
    void processMidiDataEx(eMidiPortType portType, std::uint8_t portIndex, const std::uint8_t* data,
                           std::uint32_t length, const Timestamp& t);

    // What the pad interface asks of its controller.
    std::string getDeviceName() const override;
    bool getFocusClientType(std::uint32_t& type) const override;
    void onPadEvents(MsgPadsChanged& record) override;
    /// The MK1 has no feature reports: its pads run without compensation data.
    bool getHIDFeatureReport(std::uint8_t reportId, std::vector<std::uint8_t>& report) override;

    // The displays.
    std::uint32_t getDisplayCount() const override;
    Display::eDataFormat getDisplayDataFormat() const override;
    float getDisplayContrast(std::uint32_t display) const override;
    bool setDisplayContrast(std::uint32_t display, float contrast) override;
    /// One backlight for both displays.
    std::uint32_t getDisplayBacklight(std::uint32_t display) const override;
    /// Stores the level as channel 57; a changed channel goes out at once while connected.
    bool setDisplayBacklight(std::uint32_t display, std::uint32_t backlight) override;
    bool getDisplayInverted(std::uint32_t display) const override;
    bool setDisplayInverted(std::uint32_t display, bool inverted) override;
    /// The rectangle (whole display without one) of display 0 or 1; false while the displays are not
    /// ready (before `postConnect`, after `preDisconnect`) and for a rectangle outside 255 x 64.
    bool drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t flags,
                     const GP::Rect* rect) override;

    bool getOpenMidiPortNames(IMIDIPorts::tNames& names) const override;
    const MIDIDevice* getVirtualMidiDevice() const override { return m_pMidiPort.get(); }

protected:
    /// Waits the displays' 2 s, starts the virtual port, sets the displays up, then the FX2 base.
    void postConnect() override;
    void preDisconnect() override;
    void postDisconnect() override;
    void sendMidiEventsToDevice(eMidiPortType portType, const USBMidiBuffer& buffer) override;
    void onSaveUserPreferences() override;
    /// 'dsD' of ready gray-level data; every other display request goes to the base.
    bool onDisplayMessage(std::uint64_t key, Message& message) override;

private:
    void readPreferences();
    /// The contrast of display 0 or 1 in thousandths, as the preferences keep it.
    unsigned getDisplayContrastValue(unsigned display) const;
    /// Writes the two analog output blocks of the channel values.
    void writeLEDBlocks(const std::array<std::uint8_t, s_nLEDCount>& outputs);

    tMapHandlerMaker m_fnMapHandlerMaker;
    std::unique_ptr<PadControlImplementation> m_pPadControl;
    std::unique_ptr<Display::ST7529> m_arrLCDs[2];
    /// The drivers are used from the built-in clients' threads and the request threads.
    mutable std::mutex m_mtxLCD;
    std::unique_ptr<MIDIDevice> m_pMidiPort;
    std::atomic<std::uint32_t> m_nBacklight{s_nDefaultBacklight};
    std::atomic<bool> m_bDisplayReady{false};
    GrooveBoxSwitchWalk m_aSwitchWalk;
};

} // namespace VX::HWL2::SERVER
