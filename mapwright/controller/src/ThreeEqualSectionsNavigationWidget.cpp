/*
 * A strip of three sections, 0 to 2 from left to right, of which one is selected by mouse or
 * keyboard. Both inputs end in chooseField, which redraws the strip, stores the section and then
 * emits sigSectionSelected. The drawing is done through the attributes isMiddle and isRight; with
 * both false the left section is shown.
 */
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"

#include "vx/uia/EventData.h"
#include "vx/uia/backend/Keys.h"

#include <algorithm>

namespace VX
{

namespace
{

constexpr unsigned s_nStripLeftButton = 1;
constexpr std::uint32_t s_nStripFields = 3;

using tKeys = UIA::DETAIL::Keys;

/// With these held a key is a shortcut.
constexpr std::uint32_t s_nStripShortcutModifiers = UIA::eModCommand | UIA::eModControl | UIA::eModAlt;

} // namespace

ThreeEqualSectionsNavigationWidget::ThreeEqualSectionsNavigationWidget()
{
    setAttribute("mouseInput", "true");
    // Reached by Tab inside the picture area: the keyboard switches the sections too.
    setCanFocus(true);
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
    // The middle section takes the remainder of the division: at width 100 the sections are 33, 34
    // and 33 wide, with borders at x = 33 and x = 67. The clamp lets a drag beyond an edge keep
    // selecting the outer section.
    const int third = width / 3;
    chooseField(x < third ? 0 : x < width - third ? 1 : 2);
}

void ThreeEqualSectionsNavigationWidget::chooseField(std::uint32_t section)
{
    // Choosing the current section again emits nothing, so a drag signals only when it crosses a
    // border.
    if (section == m_nSelectedSection || section >= s_nStripFields)
        return;
    drawSelectedSection(section);
    m_nSelectedSection = section;
    updateSelectedSectionGraphically();
    // Emitted last, so listeners already find the new section stored and drawn.
    sigSectionSelected(section);
}

bool ThreeEqualSectionsNavigationWidget::onKey(unsigned id, UIA::KeyEventData* data)
{
    if (id != UIA::eEventKeyDown || data == nullptr || (data->key & s_nStripShortcutModifiers) != 0)
        return false;
    // A stored section above 2 counts as the last one, so Return then goes on to section 0.
    const std::uint32_t selected = std::min(m_nSelectedSection, s_nStripFields - 1);
    switch (data->key & tKeys::s_nCodeMask)
    {
    case tKeys::eKeyReturn:
    case ' ':
        chooseField((selected + 1) % s_nStripFields);
        return true;
    case tKeys::eKeyLeft:
        // At either end the arrow keys change nothing, yet the key still counts as handled; Return
        // and Space wrap around.
        chooseField(selected > 0 ? selected - 1 : selected);
        return true;
    case tKeys::eKeyRight:
        chooseField(selected + 1 < s_nStripFields ? selected + 1 : selected);
        return true;
    case tKeys::eKeyHome:
        chooseField(0);
        return true;
    case tKeys::eKeyEnd:
        chooseField(s_nStripFields - 1);
        return true;
    default:
        return false;
    }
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
        // A release counts only after a press that began on this strip.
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
