#pragma once

#include "vx/hubvane/FX2Controller.h"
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

namespace VX::HWL2::SERVER
{

/// The service controller of the Audio Trelkin 1, an audio interface on the legacy bulk driver: one endless
/// knob, three buttons and a direct-monitor button (switch 3), four LEDs in digital output byte 0, and the
/// hardware direct monitoring (bits 0..1 the channels, bit 7 on), kept in the preferences under
/// "DirectMonitor". The device always runs its MIDI mode in the service.
class AudioTrelkin1 : public Interfaces::SimpleLEDsImplBase<FX2Controller>
{
public:
    using tMapHandlerMaker = std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller)>;

    static constexpr std::uint16_t s_nProductId = 0x0815;
    static constexpr std::uint32_t s_nLEDCount = 4;
    static constexpr std::uint32_t s_nDirectMonitorSwitch = 3;
    static constexpr std::uint32_t s_nDirectMonitorOn = 0x80;

    explicit AudioTrelkin1(tMapHandlerMaker mapHandlerMaker);

protected:
    ~AudioTrelkin1() override;
    void savePreferencesOnStop() override;

public:
    bool updateLEDs(bool force) override;
    /// 'DiMA' (on or off) and 'DiMC' (the channel bits) besides the base's.
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    /// Presses of switch 3 toggle the direct monitoring's on bit; the events go on to the focus client.
    void onSwitchEvents(MsgSwitchesChanged& record) override;
    bool getERPBytePosition(int index, int& first, int& second) override;

    std::uint32_t getDirectMonitorState() const { return m_nDirectMonitor.load(); }

protected:
    void postConnect() override;

private:
    void sendDirectMonitorState();

    tMapHandlerMaker m_fnMapHandlerMaker;
    std::atomic<std::uint32_t> m_nDirectMonitor{3};
};

} // namespace VX::HWL2::SERVER
