#pragma once

#include "vx/hubvane/MappingClient.h"
#include "vx/hubvane/SonavexTrelkin.h"
#include "vx/hwl2/maps/Sonavex/TrelkinMapHandler.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace VX::HWL2::SERVER
{

/// The keyboard's built-in mapping client: it runs the keyboard template from the configuration file and,
/// whenever the device, the focus, the template, the knob page or the file changes, sends the keyboard the
/// configuration reports of what changed since the last successful send, so that the keyboard makes the
/// template's MIDI itself. In application mode it passes the application's keybed, touch-strip, pedal and
/// foot-switch settings on instead. It records the device mode it last set (report 0xA0), which the server
/// consults before it sets a mode.
///
/// Delivered directly: messages arrive on the publishing thread. The configuration mutex makes every send
/// exclusive and is always taken before the map handler's lock.
class SonavexTrelkin::MappingClient : public SERVER::MappingClient
{
public:
    /// The keyboard map handler as the service runs it.
    class MapHandler : public Sonavex::Trelkin::MapHandler
    {
    public:
        using Sonavex::Trelkin::MapHandler::MapHandler;

    protected:
        ~MapHandler() override;
    };

    /// "Not recorded": the mode is set at the next chance.
    static constexpr std::uint32_t s_nUnknownMode = 0xFFFFFFFFu;

    /// A map handler for device ID 0 bound to `controller`, the send caches all 0xFF.
    explicit MappingClient(SonavexTrelkin& controller);
    ~MappingClient() override;

    void onMessage(Message& message) override;

    /// Sends whatever of the current template changed since the last successful send.
    void sendConfiguration();
    /// Application mode: a velocity curve 0..7 for every key.
    void reconfigureKeybedVelocityCurve(std::uint32_t curve);
    void reconfigureTouchstrips(const ::VX::HWL2::SonavexTrelkin::TouchstripConfiguration& config);
    void reconfigureFootControllers(const ::VX::HWL2::SonavexTrelkin::FootControllersConfiguration& config);

    /// Puts the keyboard in `mode` ("APP " or "MIDI") unless it was recorded there; MIDI mode sends the
    /// configuration first.
    void setKeyboardMode(std::uint32_t mode);
    std::uint32_t getKeyboardMode() const { return m_nKeyboardMode.load(); }
    /// Every report counts as unsent and the mode as unknown (suspend, device arrival).
    void forgetSentState();
    /// What device arrival takes (firmware, revision, number of keys, a fresh send state), taken while the
    /// server connects, before it configures the keyboard; the arrival message that follows then takes
    /// nothing again.
    void takeConnectedDevice();
    /// "MY" "MMap": reloads the configuration file if it changed; with `send` the configuration goes out.
    void synchronise(bool send);

    Sonavex::Trelkin::MapHandler& getKeyboardHandler() const { return m_rHandler; }
    bool isDevicePresent() const { return m_bDevicePresent.load(); }
    std::uint32_t getFirmwareVersion() const { return m_nFirmware.load(); }

private:
    struct tSendCache
    {
        tSendCache();
        void reset();

        std::vector<std::uint8_t> m_vecKeyZones;
        std::vector<std::uint8_t> m_vecPedals;
        std::vector<std::uint8_t> m_vecControllers;
        std::vector<std::uint8_t> m_vecKnobDisplay;
        std::vector<std::uint8_t> m_vecButtons;
        std::vector<std::uint8_t> m_vecTemplate;
        std::vector<std::uint8_t> m_vecSustain;
        std::vector<std::vector<std::uint8_t>> m_vecPages;
    };

    void takeDevice();
    void startMidiMode();
    /// Sends `bytes` as report `id` when they differ from `cached`; they become the cached bytes when the
    /// report went out.
    bool sendIfChanged(std::uint8_t id, const std::vector<std::uint8_t>& bytes,
                       std::vector<std::uint8_t>& cached);
    bool send(std::uint8_t id, const std::vector<std::uint8_t>& bytes);
    void sendModeReport(std::uint32_t mode);
    void sendOlderConfiguration();
    void sendConfigurationUnlocked();

    SonavexTrelkin& m_rController;
    Sonavex::Trelkin::MapHandler& m_rHandler;
    std::mutex m_mtxHandler;
    std::recursive_mutex m_mtxConfiguration;
    std::atomic<bool> m_bDevicePresent{false};
    std::atomic<bool> m_bFocused{false};
    std::atomic<bool> m_bDeviceTaken{false};
    std::atomic<std::uint32_t> m_nKeyboardMode{s_nUnknownMode};
    std::atomic<std::uint32_t> m_nFirmware{0};
    std::atomic<std::uint32_t> m_nRevision{0};
    std::atomic<std::uint32_t> m_nKeys{0};
    tSendCache m_aCache;
};

} // namespace VX::HWL2::SERVER
