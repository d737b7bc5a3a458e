#pragma once

#include "vx/hubvane/HIDController.h"
#include "vx/hubvane/HIDUserDataBlock.h"
#include "vx/hubvane/ModeToggleCombination.h"
#include "vx/hwl2/MapHandlerHandle.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VX::HWL2
{
class MapHandler;
}

namespace VX::HWL2::SERVER
{

/// A status bit of a second-generation deck's switch report: its property id and its trace line.
struct tMK2DeckStatusFlag
{
    std::uint8_t nBit;
    std::uint32_t nId;
    const char* szTrace;
};

/// How a second-generation deck drives one LED from its level.
enum class eMK2DeckLED
{
    /// Level meters and digits: full brightness or dark.
    eOnOff,
    /// Always at full brightness.
    eFull,
    /// The level as the brightness settings scale it.
    eDimmed,
};

/// The numbers of one second-generation Trelkin deck (R3 MK2, R5 MK2) for the part of its service
/// controller that the two share.
struct tMK2DeckSetup
{
    const char* szName;
    const ControllerUIConfig* pConfig;
    /// The model's part of the trace groups and the user data's name ("TrelkinR3MK2").
    const char* szTag;
    std::uint16_t nProductId;
    std::uint32_t nUserDataSize;
    /// Input reports 1 (jog wheels, switches, status byte) and 2 (encoders, potentiometers): data bytes.
    HIDController::tDeckReportSizes aInputReports;
    /// In report 1: the byte whose top bit is the jog wheels' touch, and the status byte. In report 2: where
    /// the potentiometers start.
    std::size_t nJogTouchByte;
    std::size_t nStatusByte;
    std::size_t nPotiByte;
    std::vector<tMK2DeckStatusFlag> vecStatusFlags;
    /// The potentiometers without centre detent.
    std::vector<unsigned> vecNoCenterPotis;
    /// Potentiometer records in the user data: minimum, centre and maximum from `nCentredRecords`, minimum
    /// and maximum from `nPlainRecords`, by potentiometer index.
    std::size_t nCentredRecords;
    std::vector<unsigned> vecCentredPotis;
    std::size_t nPlainRecords;
    std::vector<unsigned> vecPlainPotis;
    /// The first LED of each output report from 0x80, then the LED count.
    std::vector<std::uint32_t> vecLEDReportStarts;
    eMK2DeckLED (*fnLEDKind)(std::uint32_t led);
    /// The header of a write from the header the device holds.
    std::uint32_t (*fnPrepareForWrite)(std::uint32_t header);
};

/// What the service controllers of the second-generation decks share, over the model's `InterfaceImpl`
/// (`TBase`): the jog wheels, switches, encoders and potentiometers of the two input reports, the status bits
/// as read-only properties announced when they change, the LED reports, the potentiometer calibration in
/// the flash user data, the virtual MIDI port, the mapping client (queued) and the sleep client, and the
/// start-up mode. The mode toggle, the preferences and the device messages are each model's own. Compiled
/// for the two models only.
template <class TBase>
class DeckoraMK2DeckController : public TBase
{
public:
    using tMapHandlerMaker = std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller)>;

    static constexpr std::uint8_t s_nFirstLEDReportId = 0x80;

    /// `mapHandlerMaker` makes the handler of the mapping client; without one there is no mapping client.
    DeckoraMK2DeckController(tMK2DeckSetup setup, tMapHandlerMaker mapHandlerMaker,
                             ModeToggleCombination modeToggle);

    bool updateLEDs(bool force) override;
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    void forgetValues() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;

    const std::vector<std::uint8_t>& getStoredUserData() const { return m_aUserData.getStoredCopy(); }

    void readDeviceData() override;
    void writeDeviceData() override;

protected:
    void postConnect() override;
    /// Report 1: the jog wheels, the switches and the status byte.
    void processInputData(const std::uint8_t* data, const Timestamp& t) override;
    /// Report 2: the encoders and the potentiometers.
    void processAnalogData(const std::uint8_t* data, const Timestamp& t) override;

    const tMK2DeckSetup m_aSetup;
    ModeToggleCombination m_aModeToggle;

private:
    /// Announces each status bit of the row that changed.
    void processFlags(std::uint8_t flags);

    /// "-HWL.Server.LEDs." and the tag.
    const std::string m_strLEDGroup;
    tMapHandlerMaker m_fnMapHandlerMaker;
    HIDUserDataBlock m_aUserData;
    std::atomic<std::uint8_t> m_nFlags{0};
};

} // namespace VX::HWL2::SERVER
