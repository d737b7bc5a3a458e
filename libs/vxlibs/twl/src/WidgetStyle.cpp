/*
 * Looks up style properties by name and applies them to the widget's geometry and painting. A
 * lookup goes to the pane's own sheet or else the default one, and yields a value of the requested
 * type or the caller's fallback. setStyleSheetChanged marks a subtree, and the next align walk
 * calls onStyleSheetChanged to read the values again. Before a widget has a pane there is no
 * sheet, so fallbacks apply.
 */
#include "vx/twl/DeferredPicture.h"
#include "vx/twl/DrawingCache.h"
#include "vx/twl/ManagerContainer.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Property.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/StyleSheetManager.h"
#include "vx/twl/Widget.h"
#include "vx/uia/Picture.h"

#include <string>

namespace VX::TWL
{

namespace
{

/// What the word no reads as: one zero per type.
template <class T>
const T& styleZeroOf()
{
    // Static, because getStyleProperty returns a reference to it.
    static const T s_zero{};
    return s_zero;
}

template <class T>
const T* styleValueOf(const Property& property)
{
    return std::get_if<T>(&property.getValue());
}

template <>
const bool* styleValueOf<bool>(const Property& property)
{
    return property.getBoolValue();
}

/// A sheet's picture is decoded when a widget first asks for it; one whose file does not decode reads as
/// no picture.
template <>
const UIA::Picture* const* styleValueOf<const UIA::Picture*>(const Property& property)
{
    const UIA::Picture* const* value = std::get_if<const UIA::Picture*>(&property.getValue());
    // Answers with a pointer to a null picture rather than a null pointer, so the property counts
    // as found and the fallback is not used.
    if (value != nullptr && DeferredPicture::resolve(*value) == nullptr)
        return &styleZeroOf<const UIA::Picture*>();
    return value;
}

} // namespace

void Widget::setStyle(const std::string& style)
{
    m_aStyle = Name(style);
    removeFromCache();
}

// Sets the minimum to 18 by 18 and collapses the widget to it, within any maximum. A null style
// keeps the present one.
void Widget::styleDefault(const char* style)
{
    if (style != nullptr)
        setStyle(style);
    const GP::Point minimum{18, 18};
    if (m_ptMinSize != minimum)
    {
        m_ptMinSize = minimum;
        setSize(m_ptSize);
    }
    setSize(m_ptMinSize);
    setStyleSheetChanged();
    dropFromPropertyCaches();
}

void Widget::setStyleSheetChanged()
{
    m_nFlags |= eFlagStyleSheetChanged;
    setAlign();
    for (std::size_t i = 0; i < m_vecChildren.size(); ++i)
        m_vecChildren[i]->setStyleSheetChanged();
}

StyleSheet* Widget::getStyleSheet() const
{
    if (m_pPane == nullptr)
        return nullptr;
    if (StyleSheet* own = m_pPane->getStyleSheet())
        return own;
    ManagerContainer* manager = ManagerContainer::get();
    return manager != nullptr ? &manager->getStyleSheetManager()->getDefault() : nullptr;
}

void Widget::removeFromCache() const
{
    if (StyleSheet* sheet = getStyleSheet())
        sheet->dropPropertyCache(this);
    for (const auto& child : m_vecChildren)
        child->removeFromCache();
}

// Unlike removeFromCache this leaves the children's entries alone, and it also drops the widget
// from the manager.
void Widget::dropFromPropertyCaches() const
{
    if (ManagerContainer* manager = ManagerContainer::get())
        manager->getStyleSheetManager()->dropWidget(this);
    if (m_pPane != nullptr && m_pPane->getStyleSheet() != nullptr)
        m_pPane->getStyleSheet()->dropPropertyCache(this);
}

const Property* Widget::findProperty(const Widget& widget, const char* name) const
{
    StyleSheet* sheet = getStyleSheet();
    return sheet != nullptr ? sheet->findProperty(widget, name) : nullptr;
}

// A value of the right type wins, then the word no gives zero, and anything else gives the
// fallback. So max-width set to no yields 0, which setSize reads as no limit. The returned
// reference may be the fallback itself, so copy the result when passing a temporary.
template <class T>
const T& Widget::getStyleProperty(const char* name, const T& fallback, bool* found) const
{
    if (const Property* property = findProperty(*this, name))
    {
        if (const T* value = styleValueOf<T>(*property))
        {
            if (found != nullptr)
                *found = true;
            return *value;
        }
        const std::string* text = std::get_if<std::string>(&property->getValue());
        if (text != nullptr && *text == "no")
        {
            if (found != nullptr)
                *found = true;
            return styleZeroOf<T>();
        }
    }
    if (found != nullptr)
        *found = false;
    return fallback;
}

// The template body is in this file, so a type used from elsewhere needs its instantiation here.
template const int& Widget::getStyleProperty<int>(const char*, const int&, bool*) const;
template const unsigned& Widget::getStyleProperty<unsigned>(const char*, const unsigned&, bool*) const;
template const bool& Widget::getStyleProperty<bool>(const char*, const bool&, bool*) const;
template const UIA::Picture* const&
Widget::getStyleProperty<const UIA::Picture*>(const char*, const UIA::Picture* const&, bool*) const;
template const UIA::Font* const&
Widget::getStyleProperty<const UIA::Font*>(const char*, const UIA::Font* const&, bool*) const;

StyleSheet* Widget::findStyleSheetForProperty(const Widget& widget, const char* name) const
{
    // Climbs to the root, so the root's sheet decides, while the lookup is still made for the
    // widget first asked about.
    if (const std::shared_ptr<Widget> parent = m_pParent.lock())
        return parent->findStyleSheetForProperty(widget, name);
    StyleSheet* sheet = getStyleSheet();
    return sheet != nullptr && sheet->findProperty(widget, name) != nullptr ? sheet : nullptr;
}

void Widget::collectPropertyRules(const char* name, PropertyRuleCollection& out) const
{
    StyleSheet* sheet = getStyleSheet();
    if (sheet == nullptr)
        return;
    // The cached rules are candidates; doesWidgetApply makes the final choice, and matches are
    // appended to what out already holds.
    for (const StyleSheet::tRule* rule : sheet->getPropertyCache(*this, name))
        if (rule->first.doesWidgetApply(*this, true))
        {
            rule->first.m_bUsed = true;
            out.push_back(rule);
        }
}

const UIA::Font* Widget::getFontProperty() const
{
    ManagerContainer* manager = ManagerContainer::get();
    const UIA::Font* defaultFont =
        manager != nullptr ? manager->getFont(manager->getDefaultFontData()) : nullptr;
    // The word no names no font: text is drawn with the default one.
    const UIA::Font* font = getStyleProperty<const UIA::Font*>("font", defaultFont);
    return font != nullptr ? font : defaultFont;
}

// The short form sets the four sides, then single sides override it: margin 4 with margin-left 10
// gives left 10 and 4 elsewhere. Sides that no property names keep the value passed in.
void Widget::adjustMarginToStyle(Margin& margin, const char* name) const
{
    const std::string base(name);
    bool found = false;
    const int all = getStyleProperty<int>(name, 0, &found);
    if (found)
        margin = Margin{all, all, all, all};
    margin.left = getStyleProperty<int>((base + "-left").c_str(), margin.left);
    margin.right = getStyleProperty<int>((base + "-right").c_str(), margin.right);
    margin.top = getStyleProperty<int>((base + "-top").c_str(), margin.top);
    margin.bottom = getStyleProperty<int>((base + "-bottom").c_str(), margin.bottom);
}

// The order matters: margins are read first because the picture's size adds them, then the limits,
// which width, height and a picture override in turn. The limits are written straight to the
// fields so that setSize clamps once, after the last of them.
void Widget::onStyleSheetChanged()
{
    if (ManagerContainer* manager = ManagerContainer::get())
        manager->getStyleSheetManager()->getDrawingCache(*this).rebuildCache();
    adjustMarginToStyle(m_aMargin, "margin");
    adjustMarginToStyle(m_aOuterMargin, "outer-margin");

    m_ptMinSize.x = getStyleProperty<int>("min-width", m_ptMinSize.x);
    m_ptMaxSize.x = getStyleProperty<int>("max-width", m_ptMaxSize.x);
    m_ptMinSize.y = getStyleProperty<int>("min-height", m_ptMinSize.y);
    m_ptMaxSize.y = getStyleProperty<int>("max-height", m_ptMaxSize.y);
    bool found = false;
    const int width = getStyleProperty<int>("width", 1, &found);
    if (found)
        m_ptMinSize.x = m_ptMaxSize.x = width;
    const int height = getStyleProperty<int>("height", 1, &found);
    if (found)
        m_ptMinSize.y = m_ptMaxSize.y = height;

    const bool foreground = getStyleProperty<bool>("draw_foreground", false, &found);
    if (found)
    {
        changeFlag(eFlagPaintAfterChildren, foreground);
        changeFlag(eFlagPaintBeforeChildren, !foreground);
    }

    if (const UIA::Picture* picture = getStyleProperty<const UIA::Picture*>("picture", nullptr))
    {
        const bool includesMargin = getStyleProperty<bool>("picture-includes-margin", false);
        // With this bit clear the picture dictates the height: 20 with margins 3 and 3 gives 26,
        // or 20 if the picture includes the margin.
        if ((picture->getResizeFlags() & 1u) == 0)
        {
            const int h =
                picture->getAnimationHeight() + (includesMargin ? 0 : m_aMargin.top + m_aMargin.bottom);
            m_ptMinSize.y = m_ptMaxSize.y = h;
        }
        if ((picture->getResizeFlags() & 2u) == 0)
        {
            const int w =
                picture->getAnimationWidth() + (includesMargin ? 0 : m_aMargin.left + m_aMargin.right);
            m_ptMinSize.x = m_ptMaxSize.x = w;
        }
    }
    setSize(m_ptSize);

    bool foundX = false;
    bool foundY = false;
    const int x = getStyleProperty<int>("x", 0, &foundX);
    const int y = getStyleProperty<int>("y", 0, &foundY);
    // One coordinate is enough to take the widget out of the layout; the missing one counts as 0,
    // so y 40 alone gives 0,40.
    if (foundX || foundY)
    {
        setPos(GP::Point{x, y});
        m_nFlags |= eFlagNoAlign;
    }
    const int z = getStyleProperty<int>("z-index", 0, &found);
    if (found)
        setZIndex(z);

    // align tests this mark after the call, so the new values take effect in the same walk.
    m_bAlignPending.store(true);
    m_nFlags &= ~std::uint64_t(eFlagStyleSheetChanged);
}

} // namespace VX::TWL
