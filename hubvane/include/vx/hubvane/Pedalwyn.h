#pragma once

#include "vx/hubvane/FX2Controller.h"
#include "vx/hwl2/Interfaces/LEDDisplay.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/MapHandlerHandle.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace VX::HWL2
{
class MapHandler;
}

namespace VX::HWL2::SERVER::Riffanta
{

/// The service controller of the Pedalwyn foot controllers, legacy bulk-driver devices: foot switches with
/// LEDs, three pedal inputs (two jacks and the expression pedal, whose toe switch is switch 8) and a
/// four-digit seven-segment display, all written in one 8-byte digital output block. The device's own MIDI
/// ports carry the service's MIDI; pedal settings live in the preferences under the model's name.
class Controller : public Interfaces::SimpleLEDsImplBase<FX2Controller>, public Interfaces::LEDDisplay
{
public:
    using tMapHandlerMaker = std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller)>;

    static constexpr std::uint32_t s_nLEDCount = 9;
    static constexpr std::uint32_t s_nDigitCount = 4;
    static constexpr std::uint32_t s_nPedalCount = 3;
    static constexpr std::size_t s_nExpressionPedal = 2;
    /// Segment patterns of 0..9: bit 0 segment a (top) to bit 6 segment g (middle).
    static const std::uint8_t s_displayNumbers[10];

    Controller(bool isPedalwyn2, tMapHandlerMaker mapHandlerMaker);

protected:
    ~Controller() override;
    void savePreferencesOnStop() override;

public:
    bool isPedalwyn2() const { return m_bIsPedalwyn2; }

    bool updateLEDs(bool force) override;
    Interfaces::LEDDisplay* getLEDDisplayInterface() override { return this; }
    /// Every LED and digits 0 to 3 dark, sent at once.
    void turnAllDisplaysOff() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;

    std::uint32_t getLEDDisplayCount() const override;
    bool setLEDDisplayContent(std::uint32_t display, std::uint8_t segments) override;
    bool setLEDDisplayNumber(std::uint32_t display, std::uint32_t number, bool dot) override;
    /// The segments shown on digit `display` (0 beyond digit 3).
    std::uint8_t getDigit(std::uint32_t display) const;

protected:
    void postConnect() override;
    void onSaveUserPreferences() override;
    /// 'dsV' sets all four digits from one word (least significant byte digit 3).
    bool onDisplayMessage(std::uint64_t key, Message& message) override;
    /// The 8 bytes of the digital output block.
    virtual void fillOutputs(std::uint8_t (&bytes)[8]) const;
    /// Whether LED `led` is lit (a level not 0).
    bool isLit(std::uint32_t led) const { return m_aLEDLevels.get(led) != 0; }
    const char* getPreferencePrefix() const;

private:
    const bool m_bIsPedalwyn2;
    tMapHandlerMaker m_fnMapHandlerMaker;
    /// Digit 3 in the least significant byte, digit 0 in the most significant.
    std::atomic<std::uint32_t> m_nDisplayWord{0};
};

} // namespace VX::HWL2::SERVER::Riffanta

namespace VX::HWL2::SERVER
{

/// The Pedalwyn 2: seven switches in digital byte 0 (switches 3 and 7 do not exist), its LEDs and three
/// digits packed into the first three output bytes; no MIDI mode in the service.
class Pedalwyn2 : public Riffanta::Controller
{
public:
    static constexpr std::uint16_t s_nProductId = 0x1969;
    Pedalwyn2();

protected:
    ~Pedalwyn2() override;

public:
    void processDigitalInputs(const std::uint8_t* data, const Timestamp& t) override;

protected:
    void fillOutputs(std::uint8_t (&bytes)[8]) const override;
};

/// The Pedalwyn 3: nine switches, four digits, and a MIDI mode run by the service's map.
class Pedalwyn3 : public Riffanta::Controller
{
public:
    static constexpr std::uint16_t s_nProductId = 0x1940;
    explicit Pedalwyn3(tMapHandlerMaker mapHandlerMaker);

protected:
    ~Pedalwyn3() override;
};

} // namespace VX::HWL2::SERVER
