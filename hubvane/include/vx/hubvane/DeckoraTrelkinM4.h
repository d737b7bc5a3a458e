#pragma once

#include "vx/hubvane/HIDController.h"
#include "vx/hubvane/HIDUserDataBlock.h"
#include "vx/hubvane/ModeToggleCombination.h"
#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/hwl2/models/Deckora/TrelkinM4.h"

#include <atomic>
#include <functional>
#include <memory>

namespace VX::HWL2
{
class MapHandler;
}

namespace VX::HWL2::SERVER
{

/// The service controller of the Deckora Trelkin M4 DJ mixer: three 4-bit encoders, 48 switches (the
/// phono/line selectors and the crossfader reverse among them) and the status flags (microphone, cue and
/// Deckora modes) in input report 1, 26 potentiometers in report 2, 134 LEDs in output reports 0x80 and 0x81
/// (each sent only when its bytes changed), six digits and four level meters. The device's mode byte and
/// feature byte go out in feature report 0xF1, the brightness of a lit LED in 0xF3; the LED brightness and
/// the Deckora modes live in the 224-byte flash user data, not in the preferences. It has a virtual MIDI
/// port and a mapping client, no sleep client, and starts in MIDI mode. Holding switches 3 and 32 together
/// toggles between application and MIDI mode, unless the lock for application keeps an application's device.
class DeckoraTrelkinM4
    : public Deckora::TrelkinM4::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>
{
public:
    using tMapHandlerMaker = std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller)>;

    static constexpr std::uint16_t s_nProductId = Deckora::TrelkinM4::Controller::s_nProductId;
    static constexpr std::uint32_t s_nUserDataSize = 224;
    static constexpr std::uint8_t s_nFirstLEDReportId = 0x80;
    /// LEDs 0-93 go in the first report, 94-133 in the second.
    static constexpr std::uint32_t s_nFirstReportLEDs = 94;
    static constexpr std::uint8_t s_nModeReportId = 0xF1;
    static constexpr std::uint8_t s_nBrightnessReportId = 0xF3;

    explicit DeckoraTrelkinM4(tMapHandlerMaker mapHandlerMaker);

protected:
    ~DeckoraTrelkinM4() override;

public:
    bool updateLEDs(bool force) override;
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    void forgetValues() override;
    void turnAllDisplaysOff() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;

    const std::vector<std::uint8_t>& getStoredUserData() const { return m_aUserData.getStoredCopy(); }
    /// Keeps a header naming the M4 with a version of 2 or more; any other becomes 0x11300001.
    static std::uint32_t prepareForWrite(std::uint32_t header);
    /// The preferences' levels (percent) that the flash's LED bytes stand for, each 0..100; an on byte of 0
    /// gives an off level of 0.
    static void levelsFromBytes(std::uint8_t onByte, std::uint8_t offByte, std::uint32_t& onLevel,
                                std::uint32_t& offLevel);

    void readDeviceData() override;
    void writeDeviceData() override;

protected:
    void postConnect() override;
    void processInputData(const std::uint8_t* data, const Timestamp& t) override;
    void processAnalogData(const std::uint8_t* data, const Timestamp& t) override;
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    void configureLEDBrightness(bool save) override;
    bool onDeviceSpecificMessage(std::uint64_t key, Message& message) override;

private:
    /// Bytes 2-7 of report 1.
    void processButtons(const std::uint8_t* data, const Timestamp& t);
    /// Byte 8 of report 1.
    void processDigitalFlags(std::uint8_t flags);
    void notify(std::uint32_t id, std::uint32_t value);
    void sendModeReport();
    void writeDeviceDataLocked();
    void savePreferences() const;

    static std::atomic<bool> s_bNoMidiInAppMode;

    tMapHandlerMaker m_fnMapHandlerMaker;
    HIDUserDataBlock m_aUserData;
    /// Switches 3 and 32.
    ModeToggleCombination m_aModeToggle;
    std::atomic<std::uint8_t> m_nModeByte{0};
    /// Bit 0 Deckora mode A, bit 1 B.
    std::atomic<std::uint8_t> m_nModeFlags{0};
    std::atomic<std::uint8_t> m_nFeatureByte{0x40};
    /// Bit 0 microphone, 1 cue A, 2 cue B, 3 Deckora mode A, 4 Deckora mode B.
    std::atomic<std::uint8_t> m_nStatus{0};
    std::atomic<std::uint8_t> m_nLEDOnByte{127};
    std::atomic<std::uint8_t> m_nLEDOffByte{0};
    /// Bit 0 "ULA ", 1 "ULB ", 2 "ULCD".
    std::atomic<std::uint8_t> m_nULBits{3};
    /// Bit 0 phono/line A (switch 31), 1 B (switch 23), 2 crossfader reverse (switch 47).
    std::atomic<std::uint8_t> m_nSelectors{0};
};

} // namespace VX::HWL2::SERVER
