/*
 * Maps the Grovelle's switches and pads to 57 LEDs and draws its display. Control lookups search
 * the constant table directly, and drawing is handed to a shared ST7529 routine. The LED table has
 * no runs or meters, only control entries.
 */
#include "vx/hwl2/models/Grovelle.h"

#include "TableSyntax.h"
#include "vx/hwl2/DisplayEncoding.h"

namespace VX::HWL2::Grovelle
{

namespace
{
using namespace DETAIL::TableSyntax;

// The pads run backwards, pad 0 on LED 15 and pad 15 on LED 0. Switch 0 has LED 16, so an index
// means something only together with its control type.
constexpr tControlLEDs s_arrControls[] = {
    sws(0, 8, 16),   sw(9, 28),  sw(10, 25),
    sw(11, 24),      sw(12, 26), sw(13, 27),
    sw(14, 30),      sw(15, 31), sw(16, 37),
    sw(17, 36),      sw(18, 33), sw(19, 32),
    sw(20, 34),      sw(21, 35), sw(22, 38),
    sw(23, 39),      sw(24, 47), sw(25, 45),
    sw(26, 43),      sw(27, 41), sw(28, 40),
    sw(29, 42),      sw(30, 44), sw(31, 46),
    sws(32, 40, 48), sw(41, 29), ctl(eControlTypePad, 0, 15, 15, -1),
};
} // namespace

const tModelLEDTable s_aLEDTable = table(57, {}, span(s_arrControls));

const ControllerUIConfig Controller::s_aConfig{57, 42, 0, 11, 0, 0, 16, 0};

bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info)
{
    // The type is passed along with the index because pads and switches both count from 0.
    return Interfaces::DETAIL::findControlLED(s_aLEDTable, type, index, info);
}

Controller::Controller() : PadSensitivityClient(s_aConfig, s_nProductId)
{
    setMaxLEDLevel(127);
}

Display::eDataFormat Controller::getDisplayDataFormat() const
{
    // The format is the raw number 255 converted to the enum.
    return Display::eDataFormat(255);
}

bool Controller::drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t channel,
                             const GP::Rect* rect)
{
    // The controller passes itself along, and rect goes on as the pointer it was given.
    return HWL2::DETAIL::drawST7529(*this, display, picture, channel, rect);
}

} // namespace VX::HWL2::Grovelle
