#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"

#include "vx/uia/EventData.h"

#include <algorithm>

namespace VX
{

namespace
{

constexpr unsigned s_nStripLeftButton = 1;

} // namespace

ThreeEqualSectionsNavigationWidget::ThreeEqualSectionsNavigationWidget()
{
    setAttribute("mouseInput", "true");
}

ThreeEqualSectionsNavigationWidget::~ThreeEqualSectionsNavigationWidget() = default;

void ThreeEqualSectionsNavigationWidget::drawSelectedSection(std::uint32_t section)
{
    if (section > 2)
        return;
    setAttribute("isMiddle", section == 1 ? "true" : "false");
    setAttribute("isRight", section == 2 ? "true" : "false");
}

void ThreeEqualSectionsNavigationWidget::updateSelectedSectionGraphically()
{
    drawSelectedSection(m_nSelectedSection);
}

void ThreeEqualSectionsNavigationWidget::setSelectionBoxForMousePoint(const GP::Point& point)
{
    const int width = getSize().x;
    if (width <= 0)
        return;
    const int x = std::clamp(point.x, 0, width - 1);
    const int third = width / 3;
    const std::uint32_t section = x < third ? 0 : x < width - third ? 1 : 2;
    if (section == m_nSelectedSection)
        return;
    drawSelectedSection(section);
    m_nSelectedSection = section;
    updateSelectedSectionGraphically();
    sigSectionSelected(section);
}

void ThreeEqualSectionsNavigationWidget::onMouse(unsigned id, UIA::MouseEventData* data)
{
    switch (id)
    {
    case eMousePressed + s_nStripLeftButton:
    case eMouseDoubleClick + s_nStripLeftButton:
        m_bMousePressed = true;
        setSelectionBoxForMousePoint(data->position);
        break;
    case eMouseReleased + s_nStripLeftButton:
    case eMouseClick + s_nStripLeftButton:
        if (!m_bMousePressed)
            break;
        m_bMousePressed = false;
        setSelectionBoxForMousePoint(data->position);
        break;
    case eMouseDragged + s_nStripLeftButton:
        if (m_bMousePressed)
            setSelectionBoxForMousePoint(data->position);
        break;
    default:
        break;
    }
}

} // namespace VX
