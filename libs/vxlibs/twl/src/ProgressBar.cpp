/*
 * Shows progress through one child label, the indicator, which is sized or moved inside the bar's
 * margins. A proportional bar turns value over range into the indicator's length, while a busy bar
 * keeps the length and shifts the indicator on each setValue() call. style() picks direction, mode
 * and range. Changes of value, direction, range or style sheet end in recalcIndicator(), which
 * works from the bar's current size and margins.
 */
#include "vx/twl/ProgressBar.h"

#include "vx/twl/Label.h"

#include <cmath>

namespace VX::TWL
{

ProgressBar::ProgressBar() : m_pIndicator(std::make_shared<Label>())
{
    insertChild(m_pIndicator, "indicator").style("", nullptr);
    m_pIndicator->setNoAlign(true);
    m_pIndicator->setCanFocus(false);
    m_pIndicator->setMinSize(GP::Point{});
}

ProgressBar::~ProgressBar() = default;

const std::string& ProgressBar::getClassStatic()
{
    static const std::string s_strName("ProgressBar");
    return s_strName;
}

const std::string& ProgressBar::getClass() const
{
    return getClassStatic();
}

ProgressBar& ProgressBar::style(bool horizontal, int range, eProgressType type, const char* styleClass)
{
    m_eProgressType = type;
    setCanOver(true);
    if (horizontal != m_bHorizontal)
    {
        m_bHorizontal = horizontal;
        recalcIndicator();
        setInvalid(0);
    }
    // Only a proportional bar takes over the range. The stored value is pulled down with it: 80
    // under a new range of 50 becomes 50.
    if (type == eProgressProportional && range != m_nRange)
    {
        m_nRange = range;
        const int value = m_nValue < 0 ? 0 : m_nValue > range ? range : m_nValue;
        if (value != m_nValue)
        {
            m_nValue = value;
            recalcIndicator();
            setInvalid(0);
        }
        recalcIndicator();
        setInvalid(0);
    }
    setPaintFunction([](const ProgressBar& bar, PaintContext& context)
                     { bar.m_aDrawer.drawPanelItem(bar, context); });
    setInvalid(0);
    styleDefault(styleClass);
    m_pIndicator->style("", styleClass);
    // Styling gives the label a minimum of 18 x 18; an empty bar needs an empty indicator.
    m_pIndicator->setMinSize(GP::Point{});
    recalcIndicator();
    return *this;
}

void ProgressBar::setValue(int value)
{
    // Here the argument goes unused: the call itself is the tick that moves the indicator by 2
    // pixels.
    if (m_eProgressType != eProgressProportional)
        m_nBusyPosition += m_bBusyForward ? 2 : -2;
    else
    {
        // A range of 0 or less lets no value through.
        if (value > m_nRange)
            value = m_nRange;
        if (value < 0)
            value = 0;
        // An unchanged value returns before the recalculation and the repaint.
        if (value == m_nValue)
            return;
        m_nValue = value;
    }
    recalcIndicator();
    setInvalid(0);
}

void ProgressBar::recalcIndicator()
{
    const Margin& margin = getMargin();
    const int innerWidth = getSize().x - margin.left - margin.right;
    const int innerHeight = getSize().y - margin.top - margin.bottom;
    if (m_eProgressType == eProgressBusy)
    {
        const int length = m_bHorizontal ? m_pIndicator->getSize().x : m_pIndicator->getSize().y;
        const int inner = m_bHorizontal ? innerWidth : innerHeight;
        // The direction turns only once the indicator has left the inner area completely. With an
        // inner length of 100 and an indicator of 20 it travels between -20 and 100, and the new
        // direction takes effect at the next setValue().
        if (m_nBusyPosition >= inner)
            m_bBusyForward = false;
        else if (m_nBusyPosition <= -length)
            m_bBusyForward = true;
        m_pIndicator->setPos(m_bHorizontal ? GP::Point{m_nBusyPosition, 0} : GP::Point{0, m_nBusyPosition});
        return;
    }
    // A range of 0 or less has no proportion: the indicator stays empty.
    const double fraction = m_nRange > 0 ? static_cast<double>(m_nValue) / m_nRange : 0.0;
    if (m_bHorizontal)
    {
        m_pIndicator->setSize(GP::Point{static_cast<int>(std::lround(innerWidth * fraction)), innerHeight});
        return;
    }
    // A vertical bar fills from the bottom, so the position has to follow the length: height 100
    // at 0.3 gives length 30 at y 70.
    const int length = static_cast<int>(std::lround(innerHeight * fraction));
    m_pIndicator->setSize(GP::Point{innerWidth, length});
    m_pIndicator->setPos(GP::Point{0, innerHeight - length});
}

// The margins enter the indicator's size, so it is computed again once the base class has handled
// the new sheet.
void ProgressBar::onStyleSheetChanged()
{
    Widget::onStyleSheetChanged();
    recalcIndicator();
}

} // namespace VX::TWL
