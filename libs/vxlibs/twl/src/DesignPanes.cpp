/*
 * Keeps the program-wide list of panes in order of creation, steps through it for the design
 * panel, and fills in the creation data of the panel's window. The list holds bare pointers, so a
 * pane has to be reported as destroyed before its memory goes.
 */
#include "vx/twl/DesignWidget.h"

#include <algorithm>

namespace VX::TWL
{

std::vector<Pane*> DesignWidget::s_ActivePanes;
std::uint64_t DesignWidget::s_uPaneIndex = 0;

void DesignWidget::paneCreated(Pane* pane)
{
    s_ActivePanes.push_back(pane);
}

void DesignWidget::paneDestroyed(Pane* pane)
{
    s_ActivePanes.erase(std::remove(s_ActivePanes.begin(), s_ActivePanes.end(), pane), s_ActivePanes.end());
}

// Steps first and then reads: with three panes, index 0 gives the panes 1, 2, 0. An index left too
// high by destroyed panes also wraps, as 4 with two panes left becomes 0.
Pane* DesignWidget::advancePaneIndex()
{
    const std::uint64_t count = s_ActivePanes.size();
    if (count == 0)
        return nullptr;
    s_uPaneIndex = s_uPaneIndex + 1 < count ? s_uPaneIndex + 1 : 0;
    return s_ActivePanes[s_uPaneIndex];
}

UIA::PopupWindow::CreateData DesignWidget::makeWindowCreateData(UIA::WindowBase* parent)
{
    UIA::PopupWindow::CreateData data;
    // Size, position and the layer's two placement bits; the parent bit only with a parent.
    data.flags = parent != nullptr ? 0x4F : 0x0F;
    data.style = s_nWindowStyle;
    data.rect = s_rectWindow;
    data.parent = parent;
    data.setTitle(s_strWindowTitle);
    return data;
}

} // namespace VX::TWL
