/*
 * Lays out children in a row or column and can derive the bar's own size from them. Length means
 * the extent along the row, breadth the extent across it, and the alignment decides which of the
 * two is width. Layout runs in a fixed order: onAlign runs the breadth step, gives the flexible
 * child the remaining length and then positions the children, while the children-aligned function
 * adjusts the bar itself afterwards. The styling methods choose these steps, and a style sheet
 * that also sets a computed size is reported in the error log.
 */
#include "vx/twl/Bar.h"

#include "ChildIndex.h"
#include "vx/gp/Format.h"
#include "vx/twl/ManagerContainer.h"
#include "vx/twl/Selector.h"
#include "vx/twl/StyleSheet.h"

#include <algorithm>
#include <limits>

namespace VX::TWL
{

namespace
{

/// The bars' answer to the style attribute "isHorizontal"; other widgets have none.
AttibuteSelector::tValue barHorizontalAttribute(const Widget& widget)
{
    if (const auto* bar = dynamic_cast<const Bar*>(&widget))
        return bar->isHorizontal();
    return AttibuteSelector::tDoesntExist{};
}

} // namespace

Bar::Bar()
{
    // The static initialiser registers the test once, when the first Bar is constructed, however
    // many bars follow.
    static const bool s_bRegistered = (registerHorizontalTest(&barHorizontalAttribute), true);
    (void)s_bRegistered;
}

Bar::~Bar()
{
    m_fnBreadth = nullptr;
}

const std::string& Bar::getClassStatic()
{
    static const std::string s_strName("Bar");
    return s_strName;
}

const std::string& Bar::getClass() const
{
    return getClassStatic();
}

bool Bar::isLayoutAlignment() const
{
    return m_eAlignment == eAlignLeftToRight || m_eAlignment == eAlignRightToLeft ||
           m_eAlignment == eAlignTopToBottom || m_eAlignment == eAlignBottomToTop;
}

// Both flags are needed, so an active child below an inactive ancestor takes no part in the
// layout. Visibility is not tested here; getExtent adds that test itself.
bool Bar::isArranged(const Widget& child)
{
    constexpr std::uint64_t active = eFlagActive | eFlagAncestorsActive;
    return (child.getFlags() & active) == active && !child.isNoAlign();
}

int Bar::lengthMargins(const Margin& margin) const
{
    return isHorizontal() ? margin.left + margin.right : margin.top + margin.bottom;
}

int Bar::breadthMargins(const Margin& margin) const
{
    return isHorizontal() ? margin.top + margin.bottom : margin.left + margin.right;
}

int Bar::outerLength(const Widget& child) const
{
    return lengthOf(child.getSize()) + lengthMargins(child.getOuterMargin());
}

int Bar::outerBreadth(const Widget& child) const
{
    return breadthOf(child.getSize()) + breadthMargins(child.getOuterMargin());
}

void Bar::setAlignment(eWidgetAlignment alignment)
{
    if (alignment == m_eAlignment)
        return;
    m_eAlignment = alignment;
    setAlign();
}

Bar& Bar::style(eWidgetAlignment alignment, const char* styleClass)
{
    setAlignment(alignment);
    setPaintFunction([](const Bar& bar, PaintContext& context)
                     { bar.m_aDrawer.drawPanelItem(bar, context); });
    setInvalid(0);
    styleDefault(styleClass);
    return *this;
}

void Bar::setSpacing(int spacing)
{
    if (spacing == m_nSpacing)
        return;
    m_nSpacing = spacing;
    setAlign();
}

// Only the index is stored, not the child, so inserting or removing children in front of it later
// makes another child the flexible one.
void Bar::setFlex(const std::shared_ptr<Widget>& child)
{
    setFlex(DETAIL::indexOfChild(*this, child));
}

void Bar::setFlex(int index)
{
    if (index == m_nFlex)
        return;
    m_nFlex = index;
    setAlign();
}

// The step is installed twice: onAlign runs it before the children are positioned, and the
// children-aligned function runs it again afterwards. That function has a single slot, so an
// earlier length-by-extent step is displaced, and its flag must be cleared too.
Bar& Bar::installBreadth(void (Bar::*step)())
{
    m_fnBreadth = step;
    setChildsAlignedFunction(step);
    m_bLengthByExtent = false;
    setAlign();
    return *this;
}

Bar& Bar::styleBreadthBestFit()
{
    return installBreadth(&Bar::setBreadthBestFit);
}

Bar& Bar::styleBreadthMax()
{
    return installBreadth(&Bar::setBreadthMax);
}

// Takes over the children-aligned slot but leaves m_fnBreadth alone. A breadth step chosen earlier
// therefore still runs at the start of onAlign, whereas choosing a breadth step after this one
// switches the length computation off.
void Bar::installLengthByExtent()
{
    setChildsAlignedFunction(&Bar::setLengthByExtent);
    m_bLengthByExtent = true;
    setAlign();
}

Bar& Bar::styleLengthByExtent()
{
    installLengthByExtent();
    return *this;
}

Bar& Bar::styleBreathMaxAndLengthByExtent()
{
    m_fnBreadth = &Bar::setBreadthMax;
    installLengthByExtent();
    return *this;
}

Bar& Bar::styleBreathBestFitAndLengthByExtent()
{
    m_fnBreadth = &Bar::setBreadthBestFit;
    installLengthByExtent();
    return *this;
}

int Bar::getExtent(bool withMargins) const
{
    if (!isLayoutAlignment())
        return 0;
    // Starting at minus one spacing cancels the gap added after the last child. With spacing 5 and
    // outer lengths 20, 30 and 40 the sum is -5 + 25 + 35 + 45 = 100.
    int extent = -m_nSpacing;
    if (withMargins)
        extent += lengthMargins(getMargin());
    for (const auto& child : getChildren())
        if (isArranged(*child) && child->isVisible())
            extent += outerLength(*child) + m_nSpacing;
    return extent;
}

void Bar::setLengthByExtent()
{
    if (!isLayoutAlignment())
        return;
    setSize(makePoint(getExtent(true), breadthOf(getSize())));
}

// Sets the size itself, unlike setBreadthBestFit, which only sets limits. Children excluded from
// alignment count here as well. Outer breadths of 24 and 30 with own margins of 4 + 4 give 38.
void Bar::setBreadthMax()
{
    if (!isLayoutAlignment())
        return;
    constexpr std::uint64_t active = eFlagActive | eFlagAncestorsActive;
    int largest = 0;
    for (const auto& child : getChildren())
        if ((child->getFlags() & active) == active)
            largest = std::max(largest, outerBreadth(*child));
    setSize(makePoint(lengthOf(getSize()), largest + breadthMargins(getMargin())));
}

// Narrows the bar's minimum and maximum breadth to what all arranged children accept: the largest
// minimum and the smallest maximum, where a child's maximum of 0 means no limit. Children with
// limits 20 to 60 and 30 to 50 and own margins totalling 4 give 34 to 54. If no child has a
// maximum, the bar's own maximum is left as it was.
void Bar::setBreadthBestFit()
{
    if (!isLayoutAlignment())
        return;
    int minFit = 0;
    int maxFit = std::numeric_limits<int>::max();
    bool bounded = false;
    for (const auto& child : getChildren())
    {
        if (!isArranged(*child))
            continue;
        const int outer = breadthMargins(child->getOuterMargin());
        minFit = std::max(minFit, outer + breadthOf(child->getMinSize()));
        if (breadthOf(child->getMaxSize()) > 0)
        {
            maxFit = std::min(maxFit, outer + breadthOf(child->getMaxSize()));
            bounded = true;
        }
    }
    if (!bounded)
        maxFit = 0;
    const int margins = breadthMargins(getMargin());
    if (maxFit != 0)
    {
        // The children's limits exclude each other, so the bar keeps the limits it had.
        if (maxFit < minFit)
            return;
        setMinSize(makePoint(lengthOf(getMinSize()), minFit + margins));
        setMaxSize(makePoint(lengthOf(getMaxSize()), maxFit + margins));
    }
    else if (minFit > 0)
        setMinSize(makePoint(lengthOf(getMinSize()), minFit + margins));
}

void Bar::setBreadthMaxAndLengthByExtent()
{
    setBreadthMax();
    setLengthByExtent();
}

void Bar::onAlign()
{
    if (m_fnBreadth)
    {
        // Calling a local copy keeps the running step valid even if m_fnBreadth is reassigned
        // during the call.
        const tBreadthFunction breadth = m_fnBreadth;
        breadth(*this);
    }
    const tChildren children = getChildren();
    // The cast turns -1, the value for no flexible child, into a huge number, so one comparison
    // rejects it along with indices past the end.
    if (isLayoutAlignment() && unsigned(m_nFlex) < children.size())
    {
        Widget& flex = *children[std::size_t(m_nFlex)];
        // The flexible child gets what the others leave over. In a bar 300 long with margins 10 +
        // 10, spacing 5 and two other children of outer length 50, that is 300 - 20 - 55 - 55 =
        // 170.
        int length = lengthOf(getSize()) - lengthMargins(getMargin()) - lengthMargins(flex.getOuterMargin());
        for (const auto& child : children)
            if (child.get() != &flex && isArranged(*child))
                length -= outerLength(*child) + m_nSpacing;
        flex.setSize(makePoint(length, breadthOf(flex.getSize())));
    }
    // Must come last, since the positions depend on the sizes set above.
    arrangeChilds(m_eAlignment, m_nSpacing);
}

// Reports only; the computed size stays in force. Nothing is logged unless the style sheet gives
// the property, and the position is left blank when no rule is found for it.
void Bar::logSizeContradiction(const char* property, const char* computedBy) const
{
    bool found = false;
    getStyleProperty<int>(property, 0, &found);
    if (!found)
        return;
    PropertyRuleCollection rules;
    collectPropertyRules(property, rules);
    const std::string position = rules.empty() ? std::string()
                                               : GP::format("%1%:%2%", rules.front()->first.m_aSource.str(),
                                                            rules.front()->first.m_nLine);
    StyleSheetErrorsLogSource::log(GP::format("Layout contradiction - %1% of Bar %2% is given at line %3% of "
                                              "the stylesheet but also computed automatically by %4%!!!",
                                              property, getId().str(), position, computedBy));
}

void Bar::onStyleSheetChanged()
{
    m_nSpacing = getStyleProperty<int>("spacing", m_nSpacing);
    Widget::onStyleSheetChanged();
    if (m_fnBreadth)
        logSizeContradiction(isHorizontal() ? "height" : "width", "styleBreadthXXX");
    if (!m_bLengthByExtent)
        return;
    // The two settings are circular: a flexible child takes its length from the bar, while the bar
    // would take its length from the children.
    if (m_nFlex != -1)
        StyleSheetErrorsLogSource::log(
            GP::format(" Layout contradiction - Bar %1% has a flexible element, but is "
                       "also computed automatically by styleLengthXXX!!!",
                       getId().str()));
    logSizeContradiction(isHorizontal() ? "width" : "height", "styleLengthXXX");
}

// With length by extent, a horizontal bar's width comes from its children, so a width assigned by
// an arrangement is ignored rather than overwriting it.
void Bar::setArrangedWidth(int w)
{
    if (m_bLengthByExtent && isHorizontal())
        return;
    Widget::setArrangedWidth(w);
}

void Bar::setArrangedHeight(int h)
{
    // Names the two vertical alignments instead of negating isHorizontal: under an alignment that
    // is neither row nor column, setLengthByExtent does nothing, so the arranged height must still
    // be accepted.
    if (m_bLengthByExtent && (m_eAlignment == eAlignTopToBottom || m_eAlignment == eAlignBottomToTop))
        return;
    Widget::setArrangedHeight(h);
}

} // namespace VX::TWL
