/*
 * Refreshes the shift state after each page entry update and empties the entries on destruction.
 */
#include "vx/mapwright/DeckoraDeckFamilyHandBuiltUnitWidget.h"

namespace VX
{

DeckoraHandBuiltUnitWidget::~DeckoraHandBuiltUnitWidget()
{
    getPageEntries().clear();
}

void DeckoraHandBuiltUnitWidget::updatePageEntries(unsigned pageSet)
{
    IGuiSinglePageSupport::updatePageEntries(pageSet);
    showShiftState();
}

} // namespace VX
