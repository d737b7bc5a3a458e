#pragma once

#include "vx/hubvane/BulkDisplayImplementation.h"
#include "vx/hubvane/HIDController.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"

namespace VX::HWL2::SERVER
{

/// The service controller of the display evaluation board (product 0xBABE, its device class off unless
/// its device file exists): 16 buttons and eight 4-bit encoders in input report 1, 80 LEDs in output
/// report 0x80, one 800 × 480 colour display taking compressed bulk updates (format 96) over the board's
/// vendor interface. No MIDI mode: only the sleep client, which keeps the LEDs dark while no application
/// holds the board. The display is not offered as the LCD interface: only the focus client's draw
/// requests reach it.
class DisplayEvalBoard : public Interfaces::SimpleLEDsImplBase<HIDController>,
                         public BulkDisplayImplementation
{
public:
    static constexpr std::uint8_t s_nInputReportId = 1;
    static constexpr std::uint8_t s_nLEDReportId = 0x80;
    static constexpr std::uint32_t s_nDisplayWidth = 800;
    static constexpr std::uint32_t s_nDisplayHeight = 480;
    static constexpr std::uint8_t s_nDisplayFormat = 96;
    static constexpr std::uint8_t s_nDisplayCount = 1;

    DisplayEvalBoard();

protected:
    ~DisplayEvalBoard() override;

public:
    static const ControllerUIConfig s_aConfig;

    bool updateLEDs(bool force) override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void processInputReport(const HIDReport& report, const Timestamp& t) override;

protected:
    /// The display (its bulk interface found again on every connection), then the input reports.
    void postConnect() override;
    /// The bulk interface closes with the device, so a board that comes back draws on its new one.
    void preDisconnect() override;
    /// A draw request is handled in any case; while the board is away nothing is drawn.
    bool onDisplayMessage(std::uint64_t key, Message& message) override;
};

} // namespace VX::HWL2::SERVER
