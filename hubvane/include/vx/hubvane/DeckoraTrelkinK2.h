#pragma once

#include "vx/hubvane/FX2Controller.h"
#include "vx/hubvane/ModeToggleCombination.h"
#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/hwl2/models/Deckora/TrelkinK2.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace VX::HWL2
{
class MapHandler;
}

namespace VX::HWL2::SERVER
{

class MappingClient;

/// The service controller of the first-generation Deckora Trelkin K2, a bulk-driver device: 40 switches and
/// four 4-bit encoders in the digital block, 8 big-endian potentiometers in the analog block, 32 LEDs in one
/// analog output write (LEDs 29 and 30 show the mode), the device's own MIDI ports, and a 64-byte block in
/// the driver's user data holding the unit's device ID (0..3) and the calibration. Up to four units run at
/// once; the device ID names the unit's preference keys and the unit its map handler serves. Switches 36
/// (shift) and 39 held together toggle between application and MIDI mode, unless the lock keeps an
/// application's device.
class DeckoraTrelkinK2
    : public Deckora::TrelkinK2::InterfaceImpl<Interfaces::SimpleLEDsImplBase<FX2Controller>>
{
public:
    using tMapHandlerMaker =
        std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller, std::uint8_t deviceID)>;

    static constexpr std::uint16_t s_nProductId = Deckora::TrelkinK2::Controller::s_nProductId;
    static constexpr std::uint32_t s_nLEDCount = 32;
    static constexpr std::uint32_t s_nUserDataSize = 64;
    /// The two colours of the LED of switch 39: dark and lit in MIDI mode, dark otherwise.
    static constexpr std::uint32_t s_nModeLEDOff = 29;
    static constexpr std::uint32_t s_nModeLEDOn = 30;

    explicit DeckoraTrelkinK2(tMapHandlerMaker mapHandlerMaker);

protected:
    ~DeckoraTrelkinK2() override;

public:
    bool updateLEDs(bool force) override;
    bool getDeviceID(std::uint8_t& id) const override;
    /// 0..3 or 255. While connected the first 32 bytes of the block are read, given the ID and written
    /// back; a block that cannot be read is not written (the ID stays in memory).
    void setDeviceID(std::uint8_t id) override;
    void forgetValues() override;
    void turnAllDisplaysOff() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;
    void processAnalogInputs(const std::uint8_t* data, const Timestamp& t) override;
    void processDigitalInputs(const std::uint8_t* data, const Timestamp& t) override;
    void readDeviceData() override;
    /// Only after a read of this connection found a valid or an erased block, and only when the block
    /// differs from the one last read or written: a block that could not be read is never overwritten.
    void writeDeviceData() override;

    /// The raw value potentiometer `index` last accepted.
    std::int32_t getPotiRawValue(std::size_t index) const;

protected:
    void postConnect() override;
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    bool onDisplayMessage(std::uint64_t key, Message& message) override;
    bool onDeviceSpecificMessage(std::uint64_t key, Message& message) override;

private:
    static std::atomic<bool> s_bNoMidiInAppMode;

    tMapHandlerMaker m_fnMapHandlerMaker;
    /// Kept across disconnections: a unit that returns without a valid block keeps its ID.
    std::atomic<std::uint8_t> m_nDeviceID{0};
    /// Owned by the client manager, which keeps it while this controller lives.
    MappingClient* m_pMappingClient = nullptr;
    /// A read of this connection found a block that may be overwritten.
    bool m_bFlashWritable = false;
    std::array<std::uint8_t, s_nUserDataSize> m_aLastBlock{};
    /// Switches 36 and 39.
    ModeToggleCombination m_aModeToggle;
};

} // namespace VX::HWL2::SERVER
