/*
 * Drives a board with 80 LEDs, 16 switches, 8 encoders and a set of displays over HID. Input
 * reports are checked once and then decoded twice, for switches and for encoders. LED levels
 * gather in m_aLEDLevels until updateLEDs sends them all in a single report, and draw messages go
 * to the bulk display code. Connecting and disconnecting handle the displays before the base class
 * does its part.
 */
#include "vx/hubvane/DisplayEvalBoard.h"

#include "LEDUpdate.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/SleepModeClient.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDisplayDraw.h"

namespace VX::HWL2::SERVER
{

namespace
{
/// The encoders' nibbles start in data byte 1, which also holds switches 8 to 15.
constexpr std::size_t s_nEncoderByte = 1;
// Eight four-bit encoders take four bytes, data bytes 1 to 4, so with byte 0 a report needs five.
constexpr std::uint32_t s_nEvalInputSize = 5;
} // namespace

// 80 LEDs, 16 switches, 8 four-bit encoders.
const ControllerUIConfig DisplayEvalBoard::s_aConfig{80, 16, 0, 0, 0, 8, 0, 0};

DisplayEvalBoard::DisplayEvalBoard()
    : SimpleLEDsImplBase("Display Evaluation Board", s_aConfig),
      BulkDisplayImplementation(s_nDisplayWidth, s_nDisplayHeight, s_nDisplayFormat, s_nDisplayCount, *this)
{
    setMaxLEDLevel(127);
}

DisplayEvalBoard::~DisplayEvalBoard() = default;

bool DisplayEvalBoard::updateLEDs(bool force)
{
    return LEDUpdate::ifChanged(*this, m_bLEDsChanged, force,
                                [&]
                                {
                                    const std::uint32_t count = getLEDCount();
                                    HIDReport::tPtr report = HIDReport::createOwned(count, s_nLEDReportId);
                                    // Answering false tells ifChanged that no report went out.
                                    if (!report)
                                        return false;
                                    const LEDBrightness brightness = LEDUpdate::brightness(*this);
                                    std::uint8_t* data = report->getPayload();
                                    for (std::uint32_t i = 0; i < count; ++i)
                                        data[i] = brightness.output(m_aLEDLevels.get(i));
                                    sendHIDOutputReport(*report);
                                    return true;
                                });
}

void DisplayEvalBoard::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    registerInternalClientFor(self, std::make_unique<SleepModeClient>(this), eCommunicationDirect);
    // Follows the registration, so that the sleep client is already known when the focus is
    // chosen.
    chooseNewFocusClient(eModeApplication, false);
}

void DisplayEvalBoard::postConnect()
{
    initializeDisplays();
    HIDController::postConnect();
}

void DisplayEvalBoard::preDisconnect()
{
    disconnectDisplays();
    HIDController::preDisconnect();
}

void DisplayEvalBoard::processInputReport(const HIDReport& report, const Timestamp& t)
{
    // The length check keeps both decoders below within the payload; longer reports are accepted
    // and their extra bytes ignored.
    if (report.getReportId() != s_nInputReportId || report.getLength() < s_nEvalInputSize)
        return;
    const std::uint8_t* data = report.getPayload();
    processButtons(data, t);
    processEncoders(data + s_nEncoderByte, t);
}

bool DisplayEvalBoard::onDisplayMessage(std::uint64_t key, Message& message)
{
    if (message.getCode() != eMsgDisplayDraw)
        return HIDController::onDisplayMessage(key, message);
    if (isConnected())
    {
        MsgDisplayDraw draw(message);
        onDrawDisplayMessage(draw);
    }
    // A draw message counts as handled even when the board is not connected: it is dropped and
    // does not reach the base class.
    return true;
}

} // namespace VX::HWL2::SERVER
