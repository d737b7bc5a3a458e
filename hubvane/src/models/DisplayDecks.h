#pragma once

// What the Trelkin models with colour displays (V3, R6, R9) keep alike: their LED brightness rule, the LED
// levels they keep in flash, the device commands of feature report 0xF4 and the application flag "Dck@",
// the touch threshold block, the mode toggle switches, the start-up mode preference and the sleep client
// that dims the displays and shows the model's sleep pictures.
#include "vx/hubvane/DisplayDeckController.h"
#include "vx/hubvane/ModeToggleCombination.h"
#include "vx/hubvane/SleepModeClient.h"
#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/hwl2/MsgControlEvents.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VX::UIA
{
class Picture;
}

namespace VX::HWL2
{
class MapHandler;
namespace Interfaces
{
class LEDs;
}
} // namespace VX::HWL2

namespace VX::HWL2::SERVER
{

class BulkDisplayImplementation;
class ControllerBase;
class HIDController;
class MappingClient;

namespace DisplayDecks
{

constexpr std::uint8_t s_nMaxLEDLevel = 127;
constexpr std::uint8_t s_nLEDReportId = 0x80;
constexpr std::uint8_t s_nBrightnessReportId = 0xF3;
constexpr std::uint8_t s_nThresholdReportId = 0xF0;
constexpr std::uint8_t s_nCommandReportId = 0xF4;
constexpr std::uint32_t s_nCommandSize = 32;
constexpr std::uint8_t s_nApplicationCommand = 0x28;
constexpr std::uint32_t s_nDisplayWidth = 480;
constexpr std::uint32_t s_nDisplayHeight = 272;
constexpr std::uint8_t s_nDisplayFormat = 96;
/// The backlight level of a sleeping display.
constexpr std::uint32_t s_nSleepBacklight = 20;

/// The brightness of a lit LED: "LED1" / 100 held to 0.5 … 1.0, times the maximum level.
float fullLevel(std::uint32_t onLevel);
/// The share of the full level that an LED at 0 % keeps on the R6 and R9: 0.16 below an "LED0" of 25 %,
/// 0.32 above 50 %, "LED0" / 100 × 0.64 between.
float floorShare(std::uint32_t offLevel);
/// The byte sent for an LED value: with bit 7 clear the value, at most the maximum; with bit 7 set a
/// percentage p (above 228: 100) between `share` × `full` at 0 % and `full` at 100 %, rounded.
std::uint8_t scaleLED(std::uint8_t value, float share, float full);
/// The percentage 100 of the rule above: full brightness.
inline std::uint8_t fullLED(float share, float full)
{
    return scaleLED(228, share, full);
}

using tLEDLayout = tDisplayDeckLEDLayout;
/// The bytes of every LED, `level(i)` giving LED i's value.
std::vector<std::uint8_t> layoutBytes(const tLEDLayout& layout,
                                      const std::function<std::uint8_t(std::uint32_t)>& level,
                                      std::uint32_t onLevel, std::uint32_t offLevel);
/// Sends the reports whose bytes differ from `lastSent`, traced in `group`.
void sendLayoutReports(HIDController& controller, const tLEDLayout& layout,
                       std::vector<std::uint8_t>& lastSent, const char* group,
                       const std::vector<std::uint8_t>& bytes);
/// Output report 0xF3: the on byte (the full level) and the off byte (`share` of it), both kept in `onByte`
/// and `offByte`.
void sendBrightness(HIDController& controller, std::uint32_t onLevel, float share,
                    std::atomic<std::uint8_t>& onByte, std::atomic<std::uint8_t>& offByte);

/// The levels ("LED1", "LED0", percent) that the flash's on and off bytes stand for: on / M held to
/// 0.5 … 1.0, and off / on / `divisor` held to 0.25 … 0.5 (25 when the on byte is 0).
void levelsFromBytes(std::uint8_t onByte, std::uint8_t offByte, float divisor, std::uint32_t& onLevel,
                     std::uint32_t& offLevel);

/// The header a flash write keeps: `header` when it names `productId` with a version of `keptVersion` or
/// more, else the product with `newVersion`.
std::uint32_t prepareHeader(std::uint32_t header, std::uint16_t productId, std::uint8_t keptVersion,
                            std::uint8_t newVersion);

/// Feature report 0xF4: `command`, `value`, the rest 0; with `command` 0 all 32 bytes are 0.
bool sendCommand(HIDController& controller, std::uint8_t command, std::uint8_t value);
/// "Dck@" (and the R6's "AUXm"): a changed bit is stored and sent as `command`, an unchanged one sends
/// an all-zero command report.
void setFlagCommand(HIDController& controller, std::atomic<std::uint8_t>& flag, std::uint8_t command,
                    std::uint32_t value);
/// After a device mode change: with "Dck@" set and an application ('prmy') still connected nothing
/// happens; without one the flag is cleared on the device and here. Then the LEDs are refreshed.
void afterModeChange(HIDController& controller, std::atomic<std::uint8_t>& applicationFlag);

/// The built-in clients: the mapping client over `handler` (when there is one and a client manager),
/// reached through its queue, and the sleep client; then the first focus client for the start-up mode.
/// Answers the mapping client, owned by the client manager, or null.
MappingClient* registerClients(ControllerBase& controller, const std::shared_ptr<ControllerBase>& self,
                               tMapHandlerHandle<MapHandler> handler, std::unique_ptr<SleepModeClient> sleep);

/// "VNf" to every client of the device: the property `id` changed to `value`.
void notifyProperty(ControllerBase& controller, std::uint32_t id, std::uint32_t value);

/// " StartInMidiMode": the start-up mode of the model `name`, when stored.
bool loadStartInMidiMode(const std::string& name, bool& midi);
void saveStartInMidiMode(const std::string& name, bool midi);

/// The touch sensitivities of the device (feature report 0xF0): a byte per sensor, 0 low, 1 medium,
/// 2 high, 0xFF unknown. The validity byte is 0xFF until the block was read from the device, and a block
/// never read is never written. Properties read and set it on client threads, the connection reads it:
/// its own lock guards the bytes (taken after the controller's device-data lock).
class ThresholdBlock
{
public:
    /// One property: its bytes.
    struct tGroup
    {
        std::uint32_t nId;
        std::vector<std::uint8_t> vecBytes;
    };

    ThresholdBlock(std::uint32_t size, std::size_t validityByte, std::vector<tGroup> groups,
                   std::string alwaysGroup);

    /// The group's first byte, at most 2; false for an id of no group.
    bool get(std::uint32_t id, std::uint32_t& value) const;
    /// False for an id of no group. A value above 2 is ignored; a changed value goes to every byte of the
    /// group, and `changed` says so.
    bool set(std::uint32_t id, std::uint32_t value, bool& changed);
    /// Reads report 0xF0; a failure or another length keeps the block (traced).
    void read(HIDController& controller);
    /// Sends the block unless it was never read.
    void write(HIDController& controller);
    void forget();
    std::vector<std::uint8_t> getBytes() const;
    /// The validity byte (or any byte) as it is now.
    std::uint8_t getByte(std::size_t index) const;

private:
    mutable std::mutex m_mtx;
    const std::vector<tGroup> m_vecGroups;
    const std::size_t m_nValidityByte;
    const std::string m_strAlwaysGroup;
    std::vector<std::uint8_t> m_vecBytes;
};

/// The switch events of the mode toggle: a press of one of `singles` in application mode toggles and
/// stays in the record; a press that completes one of `pairs` toggles and leaves the record. While
/// `keepsDevice()` (the lock for application) nothing toggles.
void applyModeToggles(ControllerBase& controller, const std::vector<std::uint32_t>& singles,
                      std::vector<ModeToggleCombination>& pairs, MsgSwitchesChanged& record,
                      const std::function<bool()>& keepsDevice);

/// The sleep client: all LEDs dark, the displays dimmed and the sleep picture drawn on each display;
/// leaving restores the backlight.
class SleepClient : public SERVER::SleepModeClient
{
public:
    /// `pictures`: the resource id of each display's picture.
    SleepClient(ControllerBase* controller, Interfaces::LEDs& leds, BulkDisplayImplementation& displays,
                const std::vector<std::uint32_t>& pictures);
    ~SleepClient() override;

protected:
    void enterSleepMode() override;
    void leaveSleepMode() override;

private:
    Interfaces::LEDs& m_rLEDs;
    BulkDisplayImplementation& m_rDisplays;
    std::vector<std::unique_ptr<UIA::Picture>> m_vecPictures;
};

} // namespace DisplayDecks

} // namespace VX::HWL2::SERVER
