/*
 * Titles and shows the menu of a page set, found through getPageMenu, and does nothing where there
 * is no menu. The single-page variant has no page sets to enable and instead relabels its own
 * named entries.
 */
#include "vx/mapwright/IGuiPageSupport.h"

#include "vx/mapwright/IAssignable.h"
#include "vx/mapwright/IAssignmentSupport.h"
#include "vx/twl/ButtonMenu.h"

namespace VX
{

IGuiPageSupport::~IGuiPageSupport() = default;

void IGuiPageSupport::updatePageMenuTitle(unsigned pageSet, const std::string& title)
{
    if (const std::shared_ptr<TWL::ButtonMenu> menu = getPageMenu(pageSet))
        menu->setText(title.empty() ? "<unnamed>" : title);
}

void IGuiPageSupport::enablePageSet(unsigned pageSet, bool enabled)
{
    if (const std::shared_ptr<TWL::ButtonMenu> menu = getPageMenu(pageSet))
        menu->setVisible(enabled);
}

void IGuiPageSupport::setPageMenu(const std::shared_ptr<TWL::ButtonMenu>&, unsigned, unsigned, bool) {}

IGuiSinglePageSupport::~IGuiSinglePageSupport() = default;

void IGuiSinglePageSupport::updatePageEntries(unsigned)
{
    // Without a label source the entries keep the text they have; empty entries in the map are
    // skipped.
    if (m_pLabels == nullptr)
        return;
    for (const auto& [name, entry] : m_mapPageEntries)
        if (entry)
            entry->setLabelText(m_pLabels->getAssignmentLabel(name));
}

void IGuiSinglePageSupport::enablePageSet(unsigned, bool) {}

} // namespace VX
