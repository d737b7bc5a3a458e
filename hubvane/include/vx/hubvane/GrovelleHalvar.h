#pragma once

#include "vx/hubvane/BulkDisplayImplementation.h"
#include "vx/hubvane/GrooveBoxScreenController.h"
#include "vx/hubvane/GrovelleHIDController.h"
#include "vx/hwl2/models/GrovelleHalvar.h"

#include <atomic>

namespace VX::HWL2::SERVER
{

extern template class GrooveBoxScreenController<
    HWL2::GrovelleHalvar::InterfaceImpl<Interfaces::SimpleLEDsImplBase<GrovelleHIDController>>,
    BulkDisplayImplementation>;

/// The service controller of the Grovelle Halvar (product 0x1300): 96 switches (the foot-switch detection
/// bits among them), the encoder and nine ERPs in input report 1, 16 pads packed as 12-bit values in report
/// 0x20, 213 LEDs in output reports 0x80-0x83, each sent only when its bytes changed, two level meters, two
/// 480 x 272 colour displays over the bulk pipe, and a 96-byte flash user data block in feature reports
/// 0xD0-0xD2 (0xD1 only read) with the display calibration in bytes 64-69. Shift (26) with
/// "ButtonChannel" (7) toggles between application and MIDI mode, with "ButtonPlugin" (0) it opens
/// instance selection; the transport switches come before these. LED levels are fixed (on 100, off 25);
/// the foot-switch modes live in the preferences.
class GrovelleHalvar final
    : public GrooveBoxScreenController<
          HWL2::GrovelleHalvar::InterfaceImpl<Interfaces::SimpleLEDsImplBase<GrovelleHIDController>>,
          BulkDisplayImplementation>
{
public:
    class InstanceModeHandler;
    class SleepModeClient;
    using tInterface =
        HWL2::GrovelleHalvar::InterfaceImpl<Interfaces::SimpleLEDsImplBase<GrovelleHIDController>>;

    static constexpr std::uint16_t s_nProductId = HWL2::GrovelleHalvar::Controller::s_nProductId;
    static constexpr std::uint32_t s_nUserDataSize = 96;
    static constexpr std::uint32_t s_nShiftSwitch = 26;
    static constexpr std::uint32_t s_nChannelSwitch = 7;
    static constexpr std::uint32_t s_nPluginSwitch = 0;
    static constexpr std::uint8_t s_nTouchSensitivityUnset = 0xFF;

    GrovelleHalvar(tMapHandlerMaker mapHandlerMaker, tInstanceClientMaker instanceClientMaker);

protected:
    ~GrovelleHalvar() override;
    void savePreferencesOnStop() override;

public:
    /// The single LED of an RGB compound's part: 24 + i mod 3 for LEDs 0-23, 86 + ... for 62-85, 130 + ...
    /// for 106-129; others as the LED table steps.
    bool getNextLEDInPart(LEDInfo& info) const override;
    /// "ETSn" (6 while unset), "FS01", "FS02", "FSM1", "FSM2", then the base's.
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    void forgetValues() override;
    void processInputReport(const HIDReport& report, const Timestamp& t) override;

    /// The foot-switch detection byte (input byte 7): a change of bit 2 or 6 goes to every client as 'VNf'
    /// "FS01" or "FS02".
    void processFSFlags(std::uint8_t flags);
    /// The 16 pads of report 0x20's 24 bytes as pad words (index in the top four bits).
    static void unpackPads(const std::uint8_t* data, unsigned short (&words)[16]);

    void readDeviceData() override;
    void writeDeviceData() override;
    const std::vector<std::uint8_t>& getStoredUserData() const { return m_vecStored; }
    /// Keeps a header naming the Halvar with a version other than 0; any other becomes 0x13000000.
    static std::uint32_t prepareForWrite(std::uint32_t header);

protected:
    void postConnect() override;
    /// The bulk pipe closes with the device; then the preferences are saved.
    void preDisconnect() override;
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    std::unique_ptr<InternalClient> makeSleepClient() override;

private:
    void traceUserData(const char* text) const;

    std::atomic<std::uint8_t> m_nFSFlags{0};
    std::atomic<bool> m_bFootSwitchMode1{false};
    std::atomic<bool> m_bFootSwitchMode2{false};
    std::atomic<std::uint8_t> m_nTouchSensitivity{s_nTouchSensitivityUnset};
    /// What was last read from or written to the device; all 0xFF until then.
    std::vector<std::uint8_t> m_vecStored;
    /// The last read of the user data failed: a write would put blank bytes over the device's calibration.
    bool m_bUserDataUnread = false;
};

} // namespace VX::HWL2::SERVER
