/*
 * Default answers about page support: `eSetPages` is the one supported set, and templates with
 * shift mode have a fixed page count.
 */
#include "vx/mapwright/IPagesSupport.h"

#include "vx/gp/Format.h"
#include "vx/hwl2/MapHandler.h"

namespace VX
{

IPagesSupport::~IPagesSupport() = default;

bool IPagesSupport::arePagesOfTypeSupported(eSetType set) const
{
    return set == eSetPages;
}

bool IPagesSupport::getPagesOfTypeEnabled(eSetType set) const
{
    return set == eSetPages;
}

void IPagesSupport::setPagesOfTypeEnabled(eSetType, bool) {}

bool IPagesSupport::hasShiftPages() const
{
    return getMap()->queryTemplatePropertySupport(HWL2::kMapPropShiftMode, true);
}

unsigned IPagesSupport::getMaximumPageCount(eSetType set) const
{
    // Two pages apply to `eSetPages` with shift mode; other sets stay unlimited either way.
    return set == eSetPages && hasShiftPages() ? 2 : kUnlimitedPageCount;
}

bool IPagesSupport::isPageCountEditable(eSetType) const
{
    return !hasShiftPages();
}

std::string IPagesSupport::getDefaultPageClassName(eSetType) const
{
    return "Page";
}

std::string IPagesSupport::getDefaultPageName(eSetType set, unsigned position) const
{
    // Positions count from 0, names from 1: position 0 gives "Page 1". The sum is 64 bits wide, so
    // the highest position does not wrap to 0.
    return GP::format("%1% %2%", getDefaultPageClassName(set), position + 1ull);
}

} // namespace VX
