#include "vx/mapwright/MainWidget.h"

#include "WidgetContentRect.h"

#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IKeyZoneSupport.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Stack.h"
#include "vx/uia/EventData.h"
#include "vx/uia/backend/Keys.h"

#include <optional>

namespace VX
{

// The keys of the picture area: the arrows, Home and End pick a control of the shown picture as a press
// picks it, Page Up and Page Down scroll, Return and Space show what the selected control sends.

namespace
{

using tKeys = UIA::DETAIL::Keys;

/// With these held a key is a shortcut (Shift with an arrow is left to the selection's own rules).
constexpr std::uint32_t s_nPictureKeyModifiers =
    UIA::eModCommand | UIA::eModControl | UIA::eModAlt | UIA::eModShift;

std::optional<eKeyMove> moveOfKey(std::uint32_t code)
{
    switch (code)
    {
    case tKeys::eKeyLeft:
        return eKeyMove::eLeft;
    case tKeys::eKeyRight:
        return eKeyMove::eRight;
    case tKeys::eKeyUp:
        return eKeyMove::eUp;
    case tKeys::eKeyDown:
        return eKeyMove::eDown;
    case tKeys::eKeyHome:
        return eKeyMove::eFirst;
    case tKeys::eKeyEnd:
        return eKeyMove::eLast;
    default:
        return std::nullopt;
    }
}

/// Whether the focus lies on a stop of its own inside the area (a picture's section strip), or on a widget
/// inside one: its keys are its own.
bool focusIsOnAStopInside(const TWL::Pane& pane, const TWL::Widget& area)
{
    const TWL::Widget* focus = pane.getFocusWidget();
    if (focus == nullptr || focus == &area || !focus->isChildOf(area))
        return focus != nullptr && focus != &area;
    std::shared_ptr<TWL::Widget> parent;
    for (const TWL::Widget* widget = focus; widget != nullptr && widget != &area;)
    {
        if (widget->canFocus())
            return true;
        parent = widget->getParent();
        widget = parent.get();
    }
    return false;
}

} // namespace

bool MainWidget::onPictureKey(unsigned id, UIA::KeyEventData* data)
{
    const TWL::Pane* pane = getPane();
    const std::shared_ptr<ControllerWidget> picture = getShownPicture();
    if (id != UIA::eEventKeyDown || data == nullptr || pane == nullptr || !picture || m_pOverlay ||
        (data->key & s_nPictureKeyModifiers) != 0 || focusIsOnAStopInside(*pane, *m_pControllerStack))
        return false;
    const std::uint32_t code = data->key & tKeys::s_nCodeMask;
    if (const std::optional<eKeyMove> move = moveOfKey(code))
    {
        const std::optional<ControllerWidget::tKeyTarget> target =
            picture->selectByKey(*move, DETAIL::contentRectInWindow(*m_pControllerStack));
        if (target)
        {
            if (picture->findElementForAssignment(target->m_strName))
                scrollControlIntoView(target->m_strName);
            else
                scrollRectIntoView(target->m_aRect);
        }
        return true;
    }
    switch (code)
    {
    case tKeys::eKeyPageUp:
        scrollPictureByView(-1);
        return true;
    case tKeys::eKeyPageDown:
        scrollPictureByView(1);
        return true;
    case tKeys::eKeyReturn:
    case ' ':
    {
        // As a double click on the selected control: the inspector shows what it sends.
        Model* model = getSelectedModel();
        IKeyZoneSupport* zones = model != nullptr ? model->getKeyZoneSupport() : nullptr;
        if (model != nullptr &&
            (model->getNumSelectedAssignments() > 0 || !model->getUnassignedControl().empty() ||
             (zones != nullptr && zones->getNumSelectedKeyZones() > 0)))
            switchToAssignmentView();
        return true;
    }
    default:
        return false;
    }
}

void MainWidget::scrollPictureByView(int pages)
{
    const bool vertical = m_pControllerScrollbar->isActive();
    const std::shared_ptr<TWL::Scrollbar>& bar = vertical ? m_pControllerScrollbar : m_pControllerHScrollbar;
    if (!bar->isActive())
        return;
    bar->setValue(bar->getValue() + pages * bar->getScope(), false);
    bar->refresh();
    onControllerScrollbarChange(0);
}

} // namespace VX
