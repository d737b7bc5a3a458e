#pragma once

#include "vx/hubvane/BulkDisplayImplementation.h"
#include "vx/hubvane/HIDController.h"
#include "vx/hubvane/HIDUserDataBlock.h"
#include "vx/hubvane/ModeToggleCombination.h"
#include "vx/hwl2/MapHandlerHandle.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace VX::HWL2::SERVER
{

namespace DisplayDecks
{
class ThresholdBlock;
}

/// The LED reports of the R6 and R9: three reports from 0x80, each sent only when its bytes changed; the
/// 11-LED level meters light only at 228, and one LED is always at full brightness. No LEDs: the model
/// sends its own.
struct tDisplayDeckLEDLayout
{
    std::uint32_t nCount;
    /// The first LED of the second and of the third report.
    std::uint32_t nSecondReport;
    std::uint32_t nThirdReport;
    std::uint32_t nFirstMeterLED;
    std::uint32_t nLastMeterLED;
    std::uint32_t nFullLED;
};

/// The numbers of one Trelkin model with colour displays (V3, R6, R9) for the part of its service
/// controller that the three share.
struct tDisplayDeckSetup
{
    const char* szName;
    const ControllerUIConfig* pConfig;
    std::uint16_t nProductId;
    /// The model's part of the trace groups ("TrelkinV3").
    const char* szTag;
    std::string strPortName;
    std::uint32_t nDisplays;
    /// The ERPs report as potentiometer ids below this; the potentiometers without centre detent.
    std::int32_t nPotiIdBase;
    std::vector<unsigned> vecNoCenterPotis;
    tDisplayDeckLEDLayout aLEDLayout;
    /// Input reports 1 (encoders, switches, touch strips) and 2 (ERPs, potentiometers): data bytes.
    HIDController::tDeckReportSizes aInputReports;
    /// Flash user data: size, report size, lowest valid version, the header of a write.
    std::uint32_t nUserDataSize;
    std::uint32_t nUserDataReportSize;
    std::uint8_t nUserDataMinimumVersion;
    std::uint32_t (*prepareForWrite)(std::uint32_t header);
    /// Where the LED bytes, the backlight and the colour calibration sit; the off byte's divisor.
    std::size_t nOnByte;
    std::size_t nOffByte;
    float fOffDivisor;
    std::size_t nBacklightByte;
    std::size_t nCalibrationByte;
    /// Potentiometer records: minimum, centre and maximum from `nCentredRecords`, minimum and maximum from
    /// `nPlainRecords`, by potentiometer index.
    std::size_t nCentredRecords;
    std::vector<unsigned> vecCentredPotis;
    std::size_t nPlainRecords;
    std::vector<unsigned> vecPlainPotis;
    /// Devices below these versions keep no flash data, no touch thresholds.
    std::uint16_t nFirstDataVersion;
    std::uint16_t nFirstThresholdVersion;
    /// The flash is written only after a read of the same connection found it valid or blank.
    bool bWriteOnlyAfterRead;
    /// Touch threshold block: size, validity byte, and each property's bytes.
    std::uint32_t nThresholdSize;
    std::size_t nThresholdValidityByte;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> vecThresholdGroups;
    /// Switches that toggle from application mode, and the pairs that toggle held together.
    std::vector<std::uint32_t> vecToggleSwitches;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> vecTogglePairs;
    /// The sleep picture of each display.
    std::vector<std::uint32_t> vecSleepPictures;
};

/// What the service controllers of the Trelkin models with colour displays share, over the model's
/// `InterfaceImpl` (`TBase`): the bulk displays, the LED levels and calibrations in the flash user data,
/// the touch thresholds, the application flag "Dck@" and its mode-change rule, the mode toggles, the
/// start-up mode preference, the lock for application and the sleep client. Compiled for the three models
/// only.
template <class TBase>
class DisplayDeckController : public TBase, public BulkDisplayImplementation
{
public:
    explicit DisplayDeckController(tDisplayDeckSetup setup);

protected:
    ~DisplayDeckController() override;
    void savePreferencesOnStop() override;

public:
    /// The LED layout's reports (the V3 sends its own).
    bool updateLEDs(bool force) override;
    Interfaces::LCDDisplay* getLCDDisplayInterface() override { return this; }
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    void forgetValues() override;
    void turnAllDisplaysOff() override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;
    void readDeviceData() override;
    void writeDeviceData() override;

    std::vector<std::uint8_t> getStoredUserData();
    std::vector<std::uint8_t> getThresholds();

protected:
    void postConnect() override;
    void preDisconnect() override;
    void onDeviceModeChanged() override;
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    void configureLEDBrightness(bool save) override;
    bool onDisplayMessage(std::uint64_t key, Message& message) override;
    bool onDeviceSpecificMessage(std::uint64_t key, Message& message) override;

    /// The share of the full level that an LED at 0 % keeps, for the brightness report.
    virtual float getBrightnessShare() const;
    /// After the displays and the start-up mode, before the input reports, at every connection.
    virtual void onDisplaysConnected();
    /// Model hooks around the flash user data, under the device-data lock.
    virtual void onUserDataRead(const std::vector<std::uint8_t>& block);
    virtual void onUserDataWrite(std::vector<std::uint8_t>& block);
    /// The built-in clients with the model's sleep client; answers the mapping client.
    MappingClient* registerDeckClients(const std::shared_ptr<ControllerBase>& self,
                                       tMapHandlerHandle<MapHandler> handler);
    bool keepsVersion(std::uint16_t version) const;

    /// Class-wide per model: every unit of the model shares the lock for application.
    static std::atomic<bool> s_bNoMidiInAppMode;

    const tDisplayDeckSetup m_aSetup;
    /// "Dck@": an application drives the device.
    std::atomic<std::uint8_t> m_nApplicationFlag{0};
    std::atomic<std::uint8_t> m_nLEDOnByte{127};
    std::atomic<std::uint8_t> m_nLEDOffByte{0};

private:
    void writeThresholds();

    HIDUserDataBlock m_aUserData;
    /// A read of this connection found the flash valid or blank.
    bool m_bUserDataRead = false;
    std::unique_ptr<DisplayDecks::ThresholdBlock> m_pThresholds;
    std::vector<ModeToggleCombination> m_vecModeToggles;
};

} // namespace VX::HWL2::SERVER
