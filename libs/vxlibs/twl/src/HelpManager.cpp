/*
 * Answers a context-help request by climbing from the widget to the nearest one with a help id,
 * then shows its entry or hides the help.
 */
#include "vx/twl/HelpManager.h"

#include "vx/twl/Widget.h"

namespace VX::TWL
{

void HelpManager::onContextHelp(const Widget* widget, GP::Point panePoint)
{
    // Keeps the parent just reached alive while the raw pointer refers to it.
    std::shared_ptr<const Widget> keep;
    while (widget != nullptr && widget->getHelpId() < 0)
    {
        keep = widget->getParent();
        widget = keep.get();
    }
    if (widget == nullptr)
    {
        hide();
        return;
    }
    const auto entry = m_mapEntries.find(static_cast<std::uint32_t>(widget->getHelpId()));
    if (widget->getClipRect().contains(panePoint.x, panePoint.y) && entry != m_mapEntries.end())
        show(*widget, entry->second);
    else
        hide();
}

} // namespace VX::TWL
