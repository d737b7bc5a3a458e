/*
 * Remembers the selected section and has the display updated when the section changes or the
 * caller forces it.
 */
#include "vx/mapwright/INavigationWidget.h"

namespace VX
{

INavigationWidget::INavigationWidget()
{
    style(TWL::eAlignLeftToRight, nullptr);
}

INavigationWidget::~INavigationWidget() = default;

void INavigationWidget::setSelectedSection(std::uint32_t section, bool force)
{
    if (section == m_nSelectedSection && !force)
        return;
    m_nSelectedSection = section;
    updateSelectedSectionGraphically();
}

} // namespace VX
