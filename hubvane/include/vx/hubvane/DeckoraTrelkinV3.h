#pragma once

#include "vx/hubvane/DisplayDeckController.h"
#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/hwl2/models/Deckora/TrelkinV3.h"

#include <functional>

namespace VX::HWL2
{
class MapHandler;
}

namespace VX::HWL2::SERVER
{

/// The service controller of the Deckora Trelkin V3, a single-deck controller with one 480 × 272 colour
/// display (bulk updates, format 96): encoders, switches and the touch strip in input report 1, the ERPs
/// and potentiometers in report 2, 122 LEDs in output report 0x80. Up to two units run at once: the device
/// ID (0 or 1) in the 64-byte flash user data names the unit's virtual MIDI port ("Deckora Trelkin V3 -
/// <id + 1>") and the unit its map handler serves. The LED levels live in the flash, the touch
/// sensitivities in feature report 0xF0. Switch 5 in application mode, or switches 23 and 55 held
/// together, toggle between application and MIDI mode.
class DeckoraTrelkinV3 : public DisplayDeckController<
                             Deckora::TrelkinV3::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>>
{
public:
    /// Makes the map handler of the unit `deviceID` around its controller, or none.
    using tMapHandlerMaker =
        std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller, std::uint8_t deviceID)>;

    static constexpr std::uint16_t s_nProductId = Deckora::TrelkinV3::Controller::s_nProductId;
    static constexpr std::uint32_t s_nLEDCount = 122;

    explicit DeckoraTrelkinV3(tMapHandlerMaker mapHandlerMaker);

protected:
    ~DeckoraTrelkinV3() override;

public:
    bool updateLEDs(bool force) override;
    bool getDeviceID(std::uint8_t& id) const override;
    /// 0, 1 or 255 (read back as 0), written to the flash at once; the port and the mapping client follow
    /// at the next connection.
    void setDeviceID(std::uint8_t id) override;
    void forgetValues() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void processInputData(const std::uint8_t* data, const Timestamp& t) override;
    void processAnalogData(const std::uint8_t* data, const Timestamp& t) override;

    /// Keeps a header naming the V3 with a version of 2 or more; any other becomes 0x14000001.
    static std::uint32_t prepareForWrite(std::uint32_t header);

protected:
    void onDisplaysConnected() override;
    float getBrightnessShare() const override;
    void onUserDataRead(const std::vector<std::uint8_t>& block) override;
    void onUserDataWrite(std::vector<std::uint8_t>& block) override;

private:
    tMapHandlerMaker m_fnMapHandlerMaker;
    /// Owned by the client manager, which keeps it while this controller lives.
    MappingClient* m_pMappingClient = nullptr;
    std::atomic<std::uint8_t> m_nDeviceID{0};
};

} // namespace VX::HWL2::SERVER
