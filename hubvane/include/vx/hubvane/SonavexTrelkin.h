#pragma once

#include "vx/hubvane/HIDController.h"
#include "vx/hubvane/ModeToggleCombination.h"
#include "vx/hubvane/SonavexTrelkinRecords.h"
#include "vx/hwl2/MidiParser.h"
#include "vx/hwl2/models/SonavexTrelkin.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace VX::HWL2::SERVER
{

class HIDDisplayImplementation;

/// The service controller of the Sonavex Trelkin keyboards (L25, L49, L61, L88). The keyboard makes the MIDI
/// of its keys, knobs, touch strips and pedals itself: in MIDI mode the keyboard's own mapping client
/// configures it from the template. Its HID input carries the 37 switches, the encoder, the eight endless
/// knobs, the knob page, the root key and the pedal and foot-switch plug detection; the service drives the
/// button and key LEDs, the 72 x 3 display and a Mackie Control transport section on the DAW port
/// "Sonavex Trelkin DAW - <device ID + 1>". LED levels, sensitivities, pedal settings and the device ID
/// (up to four keyboards at once) live in the keyboard's 32-byte user data block, not in preferences.
/// Switches 5 and 16 held together toggle between application and MIDI mode.
class SonavexTrelkin
    : public ::VX::HWL2::SonavexTrelkin::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>
{
    using tBase = ::VX::HWL2::SonavexTrelkin::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>;

public:
    class MappingClient;

    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint16_t s_nProductId = ::VX::HWL2::SonavexTrelkin::Controller::s_nProductId;
    static constexpr std::uint8_t s_nInputReportId = 0x01;
    static constexpr std::uint32_t s_nInputReportSize = 37;
    static constexpr std::uint8_t s_nPageReportId = 0x0F;
    static constexpr std::uint8_t s_nButtonLEDReportId = 0x80;
    static constexpr std::uint8_t s_nKeyLEDReportId = 0x82;
    static constexpr std::uint8_t s_nBrightnessReportId = 0xF3;
    static constexpr std::uint8_t s_nPedalCommandReportId = 0xF4;
    static constexpr std::uint8_t s_nPedalSettingsReportId = 0xF5;
    static constexpr std::uint8_t s_nUserDataReportId = 0xD0;
    static constexpr std::uint8_t s_nFactoryDataReportId = 0xD8;
    /// LEDs 0 to 24 are the buttons' (report 0x80); three per key follow (report 0x82).
    static constexpr std::uint32_t s_nButtonLEDs = 25;
    /// A sensitivity the user never set.
    static constexpr std::uint8_t s_nUnset = 255;

    SonavexTrelkin();

protected:
    ~SonavexTrelkin() override;

public:
    bool updateLEDs(bool force) override;
    Interfaces::LCDDisplay* getLCDDisplayInterface() override;
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    bool getDeviceID(std::uint8_t& id) const override;
    /// 0..3 or 255, written to the device at once; the port and the mapping client follow at the next
    /// connection.
    void setDeviceID(std::uint8_t id) override;
    bool getDeviceRevision(std::uint32_t& revision) const override;
    void forgetValues() override;
    void suspend() override;
    void resume() override;
    void turnAllDisplaysOff() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void readDeviceData() override;
    void writeDeviceData() override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;
    bool isTransportLED(unsigned index) const override;
    /// "MY" and "MsD" act only in MIDI mode, where the built-in client holds the focus: they are carried out
    /// for any client of the keyboard, not only for the focus client.
    bool onClientRequest(std::uint64_t key, Message& message) override;
    void processInputReport(const HIDReport& report, const Timestamp& t) override;
    void processMidiData(eMidiPortType portType, std::uint8_t portIndex, const std::uint8_t* data,
                         unsigned length, const Timestamp& t) override;

    /// 25, 49, 61 or 88, from the USB product id at connect.
    std::uint32_t getNumberOfKeys() const { return m_nNumberOfKeys.load(); }
    std::int32_t getRootKey() const { return m_nRootKey.load(); }
    /// The block last read from or written to the device (all 0xFF before).
    ::VX::HWL2::SonavexTrelkin::UserData getStoredUserData();
    /// The LED levels in device units, as the user data block keeps them.
    std::uint8_t getLEDOnLevelByte() const { return m_nLEDOnByte.load(); }
    std::uint8_t getLEDOffLevelByte() const { return m_nLEDOffByte.load(); }
    /// Owned by the client manager; null until the built-in clients are registered.
    MappingClient* getMappingClient() const { return m_pMappingClient; }

protected:
    void postConnect() override;
    void onDeviceModeWillChange(eMode newMode) override;
    void onDeviceModeChanged() override;
    void configureLEDBrightness(bool changed) override;
    bool onDisplayMessage(std::uint64_t key, Message& message) override;
    bool onPedalMessage(std::uint64_t key, Message& message) override;
    bool onDeviceSpecificMessage(std::uint64_t key, Message& message) override;

private:
    /// Sets the keyboard to `mode` unless the mapping client recorded it already; the next LED update
    /// sends every LED.
    void configureDeviceMode(eMode mode);
    void processDetectFlags(std::uint8_t flags);
    void processRootKey(std::int32_t key);
    void processKnobPage(std::uint8_t page);
    /// 'VNf' with the property to every client.
    void publishProperty(std::uint32_t id, std::uint32_t value);
    /// "ETSn" and "TSSn": clamped to 1..10, stored and written when it differs (an unset value taking the
    /// default 5 writes nothing).
    void setSensitivity(std::atomic<std::uint8_t>& stored, std::uint32_t value);
    /// Sets or clears `bit` of the pedal or foot-switch settings; true when it changed.
    static bool setSettingsBit(std::atomic<std::uint8_t>& settings, std::uint8_t bit, bool on);
    bool hasNewPedalFirmware() const;
    void sendPedalSettings();
    bool sendReport(std::uint8_t id, const std::vector<std::uint8_t>& bytes);
    void sendTransportMidi(const std::vector<MIDI::Event>& events);

    std::unique_ptr<HIDDisplayImplementation> m_pDisplay;
    MappingClient* m_pMappingClient = nullptr;
    std::atomic<std::uint32_t> m_nNumberOfKeys{49};
    std::atomic<std::int32_t> m_nRootKey{48};
    std::atomic<std::uint8_t> m_nDeviceID{0};
    std::atomic<std::uint8_t> m_nDetectFlags{0};
    std::atomic<std::uint8_t> m_nDeviceRevision{0};
    std::atomic<std::uint8_t> m_nLEDOnByte{127};
    std::atomic<std::uint8_t> m_nLEDOffByte{0};
    std::atomic<std::uint8_t> m_nKnobSensitivity{s_nUnset};
    std::atomic<std::uint8_t> m_nTouchstripSensitivity{s_nUnset};
    std::atomic<std::uint8_t> m_nPedalSettings{0};
    std::atomic<std::uint8_t> m_nFootswitchSettings{0};
    std::atomic<std::uint8_t> m_nKnobPage{0};
    ::VX::HWL2::SonavexTrelkin::UserData m_aUserData;
    std::atomic<std::uint8_t> m_nTransportBits{0};
    std::atomic<bool> m_bTransportLEDsChanged{false};
    /// The levels the last update used, so that a change of the levels alone sends the LEDs again.
    std::uint32_t m_nLastOnLevel = 0xFFFFFFFFu;
    std::uint32_t m_nLastOffLevel = 0xFFFFFFFFu;
    /// LED updates come from the input, MIDI and client threads: one at a time.
    std::mutex m_mtxLEDs;
    /// Switches 5 and 16.
    ModeToggleCombination m_aModeToggle;
    /// The host's MIDI on the DAW port; used on the MIDI system's thread only.
    MIDI::Parser m_aHostParser;
    std::vector<MIDI::Event> m_vecHostEvents;
    std::vector<MIDI::SysEx> m_vecHostSysEx;
};

} // namespace VX::HWL2::SERVER
