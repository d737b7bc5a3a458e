#pragma once

#include "vx/hubvane/FX2Controller.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/MapHandlerHandle.h"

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
class S6B1713;
} // namespace Display
} // namespace VX::HWL2

namespace VX::HWL2::SERVER::BRANNIK
{

/// The service controller of the Brannik 1 and 2, legacy bulk-driver controllers with eight touch-sensitive
/// endless knobs (ERPs), 32 switches, a data wheel (digital byte 4), pedal and foot-switch inputs, 32 LEDs
/// written as one analog output block (LED 30 is the LCD backlight) and a 128 x 64 monochrome LCD on an
/// S6B1713. The device's own MIDI ports carry the service's MIDI; the model keeps no flash data and reads
/// no lock or start-mode keys: it always starts in application mode, where switch 4 opens the instance
/// list. Its settings (contrast, backlight, touch threshold, pedal travel) live in the preferences under
/// "Brannik 1 Controller" or "Brannik 2 Controller".
class Controller : public Interfaces::SimpleLEDsImplBase<FX2Controller>, public Interfaces::LCDDisplay
{
public:
    /// Makes the model's map handler for the mapping client; none registers no mapping client.
    using tMapHandlerMaker = std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller)>;

    class SleepModeClient;
    class InstanceModeHandler;

    static constexpr std::uint32_t s_nLEDCount = 32;
    static constexpr std::uint32_t s_nBacklightLED = 30;
    static constexpr std::uint8_t s_nMaxBacklight = 63;
    static constexpr std::uint32_t s_nKnobCount = 8;
    /// Opens the instance list in application mode.
    static constexpr std::uint32_t s_nInstanceSwitch = 4;
    static constexpr int s_nNoWheelPosition = -999;

    Controller(bool isBrannik1, tMapHandlerMaker mapHandlerMaker);

protected:
    ~Controller() override;
    void savePreferencesOnStop() override;

public:
    bool isBrannik1() const { return m_bIsBrannik1; }
    /// "Brannik 1 Controller" or "Brannik 2 Controller": the prefix of the preference keys.
    const char* getPreferencePrefix() const;

    bool updateLEDs(bool force) override;
    Interfaces::LCDDisplay* getLCDDisplayInterface() override { return this; }
    /// 'KNTS': the knobs' touch sensitivity 0..1.
    bool getFloatProperty(std::uint32_t id, float& value) const override;
    bool setFloatProperty(std::uint32_t id, float value) override;
    void forgetValues() override;
    void turnAllDisplaysOff() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;
    void onPotiEvents(MsgPotisChanged& record) override;
    void onEncoderEvents(MsgEncodersChanged& record) override;
    std::uint8_t getERPMinDiff() const override;
    bool getDeviceConfiguration(FX2DeviceConfiguration& configuration) const override;
    bool getERPBytePosition(int index, int& first, int& second) override;
    void processDigitalInputs(const std::uint8_t* data, const Timestamp& t) override;

    // The LCD.
    std::uint32_t getDisplayCount() const override;
    Display::eDataFormat getDisplayDataFormat() const override;
    float getDisplayContrast(std::uint32_t display) const override;
    bool setDisplayContrast(std::uint32_t display, float contrast) override;
    std::uint32_t getDisplayBacklight(std::uint32_t display) const override;
    /// At most 63; it is LED 30, sent at once when its level changed.
    bool setDisplayBacklight(std::uint32_t display, std::uint32_t backlight) override;
    bool getDisplayInverted(std::uint32_t display) const override;
    bool setDisplayInverted(std::uint32_t display, bool inverted) override;
    /// The rectangle (whole pages) or the whole screen, bright pixels lit; false while the display is not
    /// ready (before `postConnect`, after `preDisconnect`).
    bool drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t flags,
                     const GP::Rect* rect) override;

    bool isDisplayReady() const { return m_bDisplayReady.load(); }
    /// The touch threshold the knobs were given (all share one).
    std::uint8_t getTouchThreshold() const;

protected:
    void postConnect() override;
    void preDisconnect() override;
    void onSaveUserPreferences() override;
    /// The knobs, 32 switches, the model's pedal inputs and one MIDI port each way.
    void fillDeviceFeatures(FX2DeviceFeatures& features) const;
    /// 'dsD' with pre-packed page data (format 1 in the top four bits of the display word) draws it as is.
    bool onDisplayMessage(std::uint64_t key, Message& message) override;

private:
    void readPreferences();
    /// Presses of switch 4 in application mode: the instance list, or the mode toggle without a client.
    void onInstanceSwitch();

    const bool m_bIsBrannik1;
    tMapHandlerMaker m_fnMapHandlerMaker;
    int m_nLastWheelPosition = s_nNoWheelPosition;
    std::atomic<std::uint8_t> m_nBacklight{s_nMaxBacklight};
    std::unique_ptr<Display::S6B1713> m_pLCD;
    /// The LCD is drawn from the built-in clients' threads and the request threads; its shadow is shared.
    mutable std::mutex m_mtxLCD;
    std::atomic<bool> m_bDisplayReady{false};
};

} // namespace VX::HWL2::SERVER::BRANNIK

namespace VX::HWL2::SERVER
{

/// The Brannik 1: three pedal inputs, "Brannik controller".
class Brannik1Trelkin : public BRANNIK::Controller
{
public:
    static constexpr std::uint16_t s_nProductId = 0x4711;
    explicit Brannik1Trelkin(tMapHandlerMaker mapHandlerMaker);

protected:
    ~Brannik1Trelkin() override;

public:
    void initDeviceFeatures(FX2DeviceFeatures& features) override;
};

/// The Brannik 2: four pedal inputs, "Brannik2 controller".
class Brannik2Trelkin : public BRANNIK::Controller
{
public:
    static constexpr std::uint16_t s_nProductId = 0x4712;
    explicit Brannik2Trelkin(tMapHandlerMaker mapHandlerMaker);

protected:
    ~Brannik2Trelkin() override;

public:
    void initDeviceFeatures(FX2DeviceFeatures& features) override;
};

} // namespace VX::HWL2::SERVER
