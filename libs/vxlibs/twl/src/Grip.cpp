/*
 * Lets the user drag a widget about inside its parent, with a label centred on it where it fits.
 * Mouse events reach Grip::onMouse directly or through GripLabel; a press stores the grip's and
 * the pointer's positions, and later drags work out the new position from them, limited by
 * getMoveArea. That area depends on the borders read in onStyleSheetChanged.
 */
#include "vx/twl/Grip.h"

#include "vx/twl/Pane.h"

#include <algorithm>

namespace VX::TWL
{

Grip::Grip() : m_pLabel(std::make_shared<GripLabel>())
{
    insertChild(m_pLabel, "label");
}

Grip::~Grip()
{
    pressed.reset();
    moved.reset();
    released.reset();
    doubleClicked.reset();
    rightClicked.reset();
}

const std::string& Grip::getClassStatic()
{
    static const std::string s_strName("Grip");
    return s_strName;
}

const std::string& Grip::getClass() const
{
    return getClassStatic();
}

Grip& Grip::style(eOrientation orientation, const char* styleClass)
{
    m_eOrientation = orientation;
    // onStyleSheetChanged falls back on the present borders, so zeroing them here keeps an earlier
    // style's values from lasting into this one.
    m_aMoveBorders = Margin{};
    setCanOver(true);
    setPaintFunction([](const Grip& grip, PaintContext& context) { grip.fnPaint(context); });
    setInvalid(0);
    styleDefault(styleClass);
    return *this;
}

void Grip::fnPaint(PaintContext& context) const
{
    m_aDrawer.drawPanelItem(*this, context);
}

// Gives the edges the grip must stay within, empty without a parent. Both margins come off the far
// edge: a parent 200 wide with margins of 10 and move borders of 5 gives x1 = 5 and x2 = 200 - 10
// - 10 - 5 = 175.
GP::Rect Grip::getMoveArea() const
{
    const std::shared_ptr<Widget> parent = getParent();
    if (!parent)
        return GP::Rect{};
    const Margin& margin = parent->getMargin();
    return GP::Rect{m_aMoveBorders.left, m_aMoveBorders.top,
                    parent->getSize().x - margin.left - margin.right - m_aMoveBorders.right,
                    parent->getSize().y - margin.top - margin.bottom - m_aMoveBorders.bottom};
}

void Grip::onAlign()
{
    GripLabel& label = *m_pLabel;
    const bool horizontal = m_eOrientation == eHorizontal;
    // An equality test, unlike the bit tests in onMouse: with both bits set the grip moves on both
    // axes, but there is no single axis to centre on, so the label is hidden.
    if (!horizontal && m_eOrientation != eVertical)
    {
        label.setVisible(false);
        return;
    }
    const int length = horizontal ? getSize().x : getSize().y;
    const int labelLength = horizontal ? label.getSize().x : label.getSize().y;
    if (labelLength >= length)
    {
        label.setVisible(false);
        return;
    }
    label.setVisible(true);
    const int offset = (length - labelLength) / 2;
    label.setPos(horizontal ? GP::Point{offset, label.getPos().y} : GP::Point{label.getPos().x, offset});
}

void Grip::onMouse(unsigned id, UIA::MouseEventData* data)
{
    // One drag at a time: the press that started it is shared by every grip.
    static GP::Point s_ptInit;
    static GP::Point s_ptStart;
    switch (id)
    {
    case eMousePressed + 1:
        s_ptInit = getPos();
        if (getPane() != nullptr)
            s_ptStart = getPane()->getLastPointerPosition();
        pressed.emit(data);
        break;
    case eMouseDragged + 1:
    {
        if (getPane() == nullptr || !getParent())
            break;
        const GP::Rect area = getMoveArea();
        const GP::Point& mouse = getPane()->getLastPointerPosition();
        // Counted from the press and not from the last step, so a pointer that overshoots a limit
        // and returns meets the grip at the same spot. Pressed at x 20 with the pointer at 100, a
        // move to 130 gives 50; with x2 = 175 and a width of 30 the furthest is 145.
        GP::Point target = s_ptInit;
        if (m_eOrientation & eHorizontal)
        {
            target.x = s_ptInit.x + mouse.x - s_ptStart.x;
            target.x = target.x < area.x1 ? area.x1 : std::min(target.x, area.x2 - getSize().x);
        }
        if (m_eOrientation & eVertical)
        {
            target.y = s_ptInit.y + mouse.y - s_ptStart.y;
            target.y = target.y < area.y1 ? area.y1 : std::min(target.y, area.y2 - getSize().y);
        }
        // A drag held at a limit emits nothing. Otherwise setPos comes first, so listeners to
        // moved read the new position.
        if (target == getPos())
            break;
        setPos(target);
        moved.emit();
        break;
    }
    case eMouseReleased + 1:
        released.emit(data);
        break;
    case eMouseDoubleClick + 1:
        doubleClicked.emit(data);
        break;
    case eMouseClick + 2:
        rightClicked.emit(data);
        break;
    default:
        break;
    }
}

void Grip::onStyleSheetChanged()
{
    bool found = false;
    // The shorthand is read first and single sides override it: move-border 4 with
    // move-border-left 10 gives 10 on the left and 4 elsewhere.
    const int all = getStyleProperty<int>("move-border", 0, &found);
    if (found)
        m_aMoveBorders = Margin{all, all, all, all};
    m_aMoveBorders.left = getStyleProperty<int>("move-border-left", m_aMoveBorders.left);
    m_aMoveBorders.right = getStyleProperty<int>("move-border-right", m_aMoveBorders.right);
    m_aMoveBorders.top = getStyleProperty<int>("move-border-top", m_aMoveBorders.top);
    m_aMoveBorders.bottom = getStyleProperty<int>("move-border-bottom", m_aMoveBorders.bottom);
    Widget::onStyleSheetChanged();
}

// ---------------------------------------------------------------------------------------------------------
// GripLabel

GripLabel::GripLabel()
{
    styleDefault(nullptr);
    setPaintFunction([](const GripLabel& label, PaintContext& context)
                     { label.m_aDrawer.drawPanelItem(label, context); });
    setInvalid(0);
    setCanOver(true);
    setCanFocus(false);
}

GripLabel::~GripLabel() = default;

const std::string& GripLabel::getClassStatic()
{
    static const std::string s_strName("GripLabel");
    return s_strName;
}

const std::string& GripLabel::getClass() const
{
    return getClassStatic();
}

void GripLabel::onMouse(unsigned id, UIA::MouseEventData* data)
{
    // Passed on unchanged, so a drag begun on the label moves the grip; Grip reads the pointer
    // from the pane, so nothing needs converting.
    if (const std::shared_ptr<Widget> grip = getParent())
        grip->onMouse(id, data);
}

} // namespace VX::TWL
