/*
 * Describes one controller model's LEDs as constexpr runs and control ranges and joins them into
 * one table, from which the macro's two lookup functions answer. The constructor passes the fixed
 * config to its base, and drawing is handed to the shared mono row helper.
 */
#include "vx/hwl2/models/GrovelleMK2.h"

#include "TableSyntax.h"
#include "vx/hwl2/DisplayEncoding.h"

namespace VX::HWL2::GrovelleMK2
{

namespace
{
using namespace DETAIL::TableSyntax;

constexpr tLEDRun s_arrRuns[] = {rgb(0, 47), compound(48, 95, 2, s_nAny, LEDInfo::eColorTypeRGB)};
// The step of 6 for switches 24 to 31 skips a whole pair of RGB LEDs: switch 25 starts at 48 + 6 =
// 54.
constexpr tControlLEDs s_arrControls[] = {
    sws(0, 7, 112),     sws(8, 15, 104), sws(16, 22, 128), sw(23, 104),
    sws(24, 31, 48, 6), sws(32, 39, 96), sws(40, 47, 120), ctl(eControlTypePad, 0, 15, 0, 3),
};
} // namespace

const tModelLEDTable s_aLEDTable = table(135, span(s_arrRuns), span(s_arrControls), {}, {}, 3);

const ControllerUIConfig Controller::s_aConfig{135, 48, 0, 8, 0, 1, 16, 0};

VX_HWL2_LED_TABLE_FUNCTIONS(s_aLEDTable)

Controller::Controller() : tStack(s_aConfig, s_nProductId)
{
    setMaxLEDLevel(127);
}

Display::eDataFormat Controller::getDisplayDataFormat() const
{
    return Display::eDataFormatMonoHorizontal;
}

bool Controller::drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t channel,
                             const GP::Rect* rect)
{
    return HWL2::DETAIL::drawMonoRows(*this, display, picture, channel, rect);
}

} // namespace VX::HWL2::GrovelleMK2
