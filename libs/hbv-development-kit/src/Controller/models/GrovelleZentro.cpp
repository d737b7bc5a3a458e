/*
 * Describes one controller model's LEDs, including chains that serve as level meters and touch
 * strips, and answers LED and control lookups from the joined table.
 */
#include "vx/hwl2/models/GrovelleZentro.h"

#include "TableSyntax.h"
#include "vx/hwl2/ModelRequests.h"

namespace VX::HWL2::GrovelleZentro
{

namespace
{
using namespace DETAIL::TableSyntax;

constexpr tLEDRun s_arrRuns[] = {chain(37, 52, 8), palette(53, 132),
                                 chain(133, 220, 11, 0, s_nAny, LEDInfo::eColorTypePalette)};
// Each touch strip owns a chain of 11 LEDs: strip 7 starts at 133 + 7 * 11 = 210 and ends at 220,
// the table's last LED.
constexpr tControlLEDs s_arrControls[] = {
    sw(0, 0),        sws(1, 8, 53), sws(9, 17, 1),    sws(18, 89, 61),
    sws(90, 92, 10), sw(93, 14),    sws(94, 114, 16), ctl(eControlTypeTouchStrip, 0, 7, 133, 11),
};
constexpr tLevelMeter s_arrMeters[] = {bar(37, 8), bar(45, 8)};
} // namespace

const tModelLEDTable s_aLEDTable = table(221, span(s_arrRuns), span(s_arrControls), span(s_arrMeters));

const ControllerUIConfig Controller::s_aConfig{221, 119, 0, 0, 0, 1, 0, 8};

VX_HWL2_LED_TABLE_FUNCTIONS(s_aLEDTable)

Controller::Controller() : DeviceIDClient(s_aConfig, s_nProductId)
{
    setMaxLEDLevel(127);
}

} // namespace VX::HWL2::GrovelleZentro
