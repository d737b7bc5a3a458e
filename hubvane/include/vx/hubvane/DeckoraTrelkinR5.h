#pragma once

#include "vx/hubvane/DeckPushes.h"
#include "vx/hubvane/FX2Controller.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/models/Deckora/TrelkinR5.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace VX::HWL2
{
class MapHandler;
}

namespace VX::HWL2::SERVER
{

/// The service controller of the Deckora Trelkin R5 four-deck controller, a bulk-driver device: 96 switches,
/// nine 4-bit encoders, two jog wheels and the status flags (DC-in power, foot switch, microphone) in the
/// digital block; 40 big-endian words in the analog block, two of them the pressure sensors under the jog
/// wheels (switches 81 and 82). LEDs go out as (index, value) pairs, sixteen to an analog output write, only
/// when changed. The calibration lives in driver user-data block 0, the factory push calibration in block 7.
/// Its MIDI goes through the device's own ports. Holding switch 1 or 57 with switch 28 toggles between
/// application and MIDI mode. Firmware of revision 8 or lower bounces: its presses are debounced.
class DeckoraTrelkinR5
    : public Deckora::TrelkinR5::InterfaceImpl<Interfaces::SimpleLEDsImplBase<FX2Controller>>
{
public:
    using tMapHandlerMaker = std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller)>;

    static constexpr std::uint16_t s_nProductId = Deckora::TrelkinR5::Controller::s_nProductId;
    static constexpr std::uint32_t s_nLEDCount = 192;
    static constexpr std::uint32_t s_nSwitchCount = 96;
    static constexpr std::uint32_t s_nPotiCount = 40;
    static constexpr std::uint32_t s_nUserDataSize = 192;
    static constexpr std::uint32_t s_nFactoryBlock = 7;
    static constexpr std::uint32_t s_nFootSwitch = 80;
    static constexpr std::uint32_t s_nLeftPushSwitch = 81;
    static constexpr std::uint32_t s_nRightPushSwitch = 82;
    /// The last firmware revision whose switches bounce.
    static constexpr std::uint32_t s_nLastBouncingRevision = 8;

    explicit DeckoraTrelkinR5(tMapHandlerMaker mapHandlerMaker);

protected:
    ~DeckoraTrelkinR5() override;

public:
    bool updateLEDs(bool force) override;
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    void forgetValues() override;
    void suspend() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void processAnalogInputs(const std::uint8_t* data, const Timestamp& t) override;
    void processDigitalInputs(const std::uint8_t* data, const Timestamp& t) override;
    void readDeviceData() override;
    void writeDeviceData() override;

    /// The user data block last read from or written to the device (all 0xFF before).
    std::vector<std::uint8_t> getStoredUserData();

protected:
    /// Gives the device a second to settle, then forgets every input.
    void preConnect() override;
    void postConnect() override;
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    bool onPotiMessage(std::uint64_t key, Message& message) override;
    bool onJogwheelMessage(std::uint64_t key, Message& message) override;
    bool onDeviceSpecificMessage(std::uint64_t key, Message& message) override;

private:
    /// Byte 3 of the digital block; answers whether the foot switch was plugged in just now.
    bool processStatus(std::uint8_t status);
    /// Bytes 4-15: collects the switch events into `record`.
    void processSwitches(const std::uint8_t* data, std::uint8_t status, bool footSwitchJustPlugged,
                         ControlEventsRecord<MsgSwitchesChanged>& record);
    /// Bytes 19-31: the encoders and jog wheels.
    void processTurns(const std::uint8_t* data, const Timestamp& t);
    /// Whether a press of `index` now comes too soon after its last accepted press (bouncing firmware only).
    bool isBounce(std::uint32_t index);
    void notify(std::uint32_t id, std::uint32_t value);
    void writeDeviceDataLocked();
    std::vector<std::uint8_t> readFactoryData();
    void savePreferences() const;

    tMapHandlerMaker m_fnMapHandlerMaker;
    DeckPushes m_aPushes;
    /// Bit 0 DC-in power, bits 1 and 2 the foot-switch contacts, bit 3 foot switch plugged, bit 4 microphone.
    std::atomic<std::uint8_t> m_nStatus{0};
    /// Bit 0 phono/line A, bit 1 B.
    std::atomic<std::uint8_t> m_nPhono{0};
    std::atomic<std::uint32_t> m_nFootSwitchMode{0};
    /// The press times (ticks) of each switch; only on bouncing firmware. Input thread only.
    std::unique_ptr<std::array<std::uint64_t, s_nSwitchCount>> m_pPressTimes;
    /// Switch 1 or 57 (one flag for both), and switch 28. Input thread only.
    bool m_bShiftHeld = false;
    bool m_bModeHeld = false;
    /// The values last written per LED: the update thread writes, a connection clears.
    std::mutex m_mtxLEDOutput;
    std::array<std::uint8_t, s_nLEDCount> m_aLastSent{};
    /// Under the device-data lock.
    std::vector<std::uint8_t> m_vecStoredData;
};

} // namespace VX::HWL2::SERVER
