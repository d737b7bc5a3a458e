/*
 * Describes the LEDs of a keyboard model and answers lookups by LED, control or button from one
 * table. The controller class sits on a client base that takes the config and product id, reads
 * the key count as a property and sends pedal calibration steps as messages. Display drawing is
 * declined.
 */
#include "vx/hwl2/models/SonavexTrelkin.h"

#include "TableSyntax.h"
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/Message.h"

namespace VX::HWL2::SonavexTrelkin
{

namespace
{
using namespace DETAIL::TableSyntax;

// LEDs 25 to 288 form 88 RGB triples, one per key: key 87 starts at 25 + 87 * 3 = 286. Switches 6
// and 7 start the two compounds, with their other LED one further on.
constexpr tLEDRun s_arrRuns[] = {compound(21, 24), rgb(25, 288)};
constexpr tControlLEDs s_arrControls[] = {
    sw(1, 12),      sw(2, 17),  sw(3, 14),
    sw(4, 11),      sw(5, 13),  sw(6, 21, 1),
    sw(7, 23, 1),   sw(8, 8),   sw(9, 7),
    sw(10, 6),      sw(11, 20), sw(12, 19),
    sw(13, 18),     sw(14, 15), sw(15, 16),
    sws(16, 19, 0), sw(20, 10), sw(21, 9),
    sw(22, 4),      sw(23, 5),  ctl(eControlTypeKey, 0, 87, 25, 3),
};
} // namespace

const tModelLEDTable s_aLEDTable = table(289, span(s_arrRuns), span(s_arrControls), {}, {}, 5);

const ControllerUIConfig Controller::s_aConfig{289, 37, 1, 8, 0, 1, 0, 2};

VX_HWL2_LED_TABLE_FUNCTIONS(s_aLEDTable)

bool getLEDForButton(std::uint32_t button, std::uint32_t& led, bool second)
{
    return Interfaces::DETAIL::findButtonLED(s_aLEDTable, button, led, second);
}

Controller::Controller() : DeviceIDClient(s_aConfig, s_nProductId)
{
    setMaxLEDLevel(127);
}

Display::eDataFormat Controller::getDisplayDataFormat() const
{
    return Display::eDataFormat(9);
}

bool Controller::drawDisplay(std::uint32_t, const UIA::Picture&, std::uint32_t, const GP::Rect*)
{
    return false;
}

bool Controller::getNumberOfKeys(std::uint32_t& keys) const
{
    return getUIntProperty(makeFourCC("Keys"), keys);
}

// Sends one calibration step for one pedal. The two 32-bit fields are adjacent, the pedal at byte
// 16 and the mode at byte 20.
void Controller::calibratePedal(ePedalCalibrationMode mode, std::uint32_t pedal)
{
    SimpleMessage<32> request(eMsgSetPedalCalibrationStep, 12, 16, 0);
    request.writeU32(16, pedal);
    request.writeU32(20, mode);
    sendServerMessage(request);
}

} // namespace VX::HWL2::SonavexTrelkin
