/*
 * Holds the picture data, zeroed at first, and sends it whole as one report over the display's
 * full area.
 */
#include "vx/hwl2/SonavexTrelkinDisplayDrawContext.h"

#include "vx/hwl2/DisplayGenericHID.h"

namespace VX::HWL2::SonavexTrelkin
{

DisplayDrawContext::DisplayDrawContext() : m_aData{} {}

void DisplayDrawContext::flushToDisplay(Display::GenericHID& display) const
{
    display.sendReportData(0, 0, display.getWidth(), display.getHeight(), m_aData, unsigned(s_nDataSize));
}

} // namespace VX::HWL2::SonavexTrelkin
