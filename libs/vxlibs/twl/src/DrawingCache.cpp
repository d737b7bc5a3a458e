/*
 * Collects the style rules that concern one widget, one list per property, so that reading a style
 * value while drawing needs no search through the sheet. rebuildCache fills the lists and converts
 * each rule's value to its type. The getters test the rules' states against the widget at the time
 * of the call, so a change of state needs no rebuild, while a change of the sheet does. The first
 * entry that applies wins, and without one a fixed fallback is returned.
 */
#include "vx/twl/DrawingCache.h"

#include "vx/gp/Format.h"
#include "vx/twl/DeferredPicture.h"
#include "vx/twl/ManagerContainer.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Property.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/Widget.h"

#include <string>

namespace VX::TWL
{

// Each row ties a role to its property name, and the role itself is the index into m_aColors. The
// rows may be reordered, but a role without a row would never have its list filled.
const std::array<DrawingCache::tTag, DrawingCache::s_nRoles> DrawingCache::s_ColorTags = {{
    {eRoleBackground, "background-color"},
    {eRoleForeground, "foreground-color"},
    {eRoleSelectionBackground, "selection-background-color"},
    {eRoleSelectionForeground, "selection-foreground-color"},
    {eRoleDye, "dye-color"},
    {eRoleBackgroundBorder, "background-border-color"},
    {eRoleForegroundBorder, "foreground-border-color"},
}};

// The values behind these names are palette numbers, not colours; getColor turns them into
// colours.
const std::array<DrawingCache::tTag, DrawingCache::s_nRoles> DrawingCache::s_ColorPaletteTags = {{
    {eRoleBackground, "background-color-palette"},
    {eRoleForeground, "foreground-color-palette"},
    {eRoleSelectionBackground, "selection-background-color-palette"},
    {eRoleSelectionForeground, "selection-foreground-color-palette"},
    {eRoleDye, "dye-color-palette"},
    {eRoleBackgroundBorder, "background-border-color-palette"},
    {eRoleForegroundBorder, "foreground-border-color-palette"},
}};

namespace
{

/// Appends the value of a rule written in `unit` and holding a T; the word no appends the default
/// value (it switches the property off for the rule's states). Anything else, a number of another kind
/// in the right unit included, is skipped.
template <class T>
struct tTypedEntry
{
    Property::eUnit unit;
    T defaultValue;

    void operator()(const StateSelector& states, const Property& property, DrawingCache::tList<T>& list) const
    {
        const std::string* text = std::get_if<std::string>(&property.getValue());
        // The default is appended rather than the rule ignored, because the entry must hide later
        // ones: a "no" ahead of a colour rule for the same states gives 0, not that colour.
        if (property.getUnit() == Property::eUnitString && text != nullptr && *text == "no")
            list.push_back({states, defaultValue});
        else if (const T* value = std::get_if<T>(&property.getValue());
                 value != nullptr && property.getUnit() == unit)
            list.push_back({states, *value});
    }
};

/// Only words count: top/left, bottom/right and center; any other word is the left bit.
struct tAlignmentEntry
{
    bool horizontal;

    void operator()(const StateSelector& states, const Property& property,
                    DrawingCache::tList<eTextAlignment>& list) const
    {
        const std::string* text = std::get_if<std::string>(&property.getValue());
        if (property.getUnit() != Property::eUnitString || text == nullptr)
            return;
        eTextAlignment alignment = eAlignLeft;
        if (*text == "center")
            alignment = eAlignCenter;
        else if (horizontal && *text == "right")
            alignment = eAlignRight;
        else if (!horizontal && *text == "top")
            alignment = eAlignTop;
        else if (!horizontal && *text == "bottom")
            alignment = eAlignBottom;
        // An unknown word is stored too, so it hides later rules for the same states. "top" as a
        // horizontal alignment ends up as eAlignLeft.
        list.push_back({states, alignment});
    }
};

void addBooleanEntry(const StateSelector& states, const Property& property, DrawingCache::tList<bool>& list)
{
    // A value that can't be read as a boolean gives null here and adds no entry, leaving later
    // rules to decide.
    if (const bool* value = property.getBoolValue())
        list.push_back({states, *value});
}

} // namespace

DrawingCache::DrawingCache(const Widget& widget, ManagerContainer* manager) : m_pWidget(&widget)
{
    // The default font is fetched once, here. The lists stay empty until rebuildCache runs, and
    // until then the getters return their fallbacks.
    if (manager != nullptr)
        m_pDefaultFont = manager->getFont(manager->getDefaultFontData());
}

template <class T>
const T& DrawingCache::lookup(const tList<T>& list, const T& fallback) const
{
    // List order is priority. The result is a reference to an entry or to the fallback itself, so
    // callers pass static objects or members, never a temporary that would be gone on return.
    for (const tEntry<T>& entry : list)
        if (entry.states.doesApply(*m_pWidget))
            return entry.value;
    return fallback;
}

template <class T, class F>
void DrawingCache::rebuildRules(const char* name, tList<T>& list, F add)
{
    // Cleared before the sheet is looked at, so a widget that has lost its sheet doesn't keep the
    // old values.
    list.clear();
    StyleSheet* sheet = m_pWidget->getStyleSheet();
    if (sheet == nullptr)
        return;
    for (const StyleSheet::tRule* rule : sheet->getPropertyCache(*m_pWidget, name))
    {
        // This drops the rules that don't concern the widget. The states of the others are stored
        // with the value and left for lookup to test, since they may change without a rebuild.
        if (!StyleSheet::doesCandidateApply(*rule, *m_pWidget))
            continue;
        // Marked as soon as the rule concerns the widget, even if its value is then skipped for
        // having the wrong unit.
        rule->first.m_bUsed = true;
        add(rule->first.m_aStates, rule->second, list);
    }
}

void DrawingCache::rebuildCache()
{
    for (std::size_t row = 0; row < s_nRoles; ++row)
    {
        rebuildRules(s_ColorTags[row].name, m_aColors[s_ColorTags[row].role],
                     tTypedEntry<std::uint32_t>{Property::eUnitColor, 0});
        rebuildRules(s_ColorPaletteTags[row].name, m_aPalettes[s_ColorPaletteTags[row].role],
                     tTypedEntry<std::int32_t>{Property::eUnitNone, 0});
    }
    // For fonts the word "no" means the default font, where for pictures it means none.
    rebuildRules("font", m_listFonts, tTypedEntry<const UIA::Font*>{Property::eUnitFont, m_pDefaultFont});
    rebuildRules("horizontal-alignment", m_listHorizontal, tAlignmentEntry{true});
    rebuildRules("vertical-alignment", m_listVertical, tAlignmentEntry{false});
    rebuildRules("picture", m_listPictures,
                 tTypedEntry<const UIA::Picture*>{Property::eUnitPicture, nullptr});
    rebuildRules("animation-index", m_listAnimationIndex, tTypedEntry<std::int32_t>{Property::eUnitNone, 0});
    rebuildRules("dye-mask-picture", m_listDyeMasks,
                 tTypedEntry<const UIA::Picture*>{Property::eUnitPicture, nullptr});
    rebuildRules("dye-mask-animation-index", m_listDyeMaskAnimationIndex,
                 tTypedEntry<std::int32_t>{Property::eUnitNone, 0});
    rebuildRules("picture-displacement", m_listPictureDisplacement,
                 tTypedEntry<GP::Point>{Property::eUnitPoint, GP::Point{}});
    rebuildRules("text-displacement", m_listTextDisplacement,
                 tTypedEntry<GP::Point>{Property::eUnitPoint, GP::Point{}});
    rebuildRules("picture-includes-margin", m_listPictureIncludesMargin, &addBooleanEntry);
}

std::int32_t DrawingCache::getPalette(eRole role) const
{
    static const std::int32_t s_nNone = 0;
    return lookup(m_aPalettes[static_cast<std::size_t>(role)], s_nNone);
}

std::uint32_t DrawingCache::getColor(eRole role, bool border, std::uint64_t paletteColourIndex) const
{
    static const std::uint32_t s_nNoColour = 0;
    eRole index = role;
    // Only the background has a border colour of its own. Any other role, eRoleDye for example,
    // reads the foreground border when border is set.
    if (border)
        index = role == eRoleBackground ? eRoleBackgroundBorder : eRoleForegroundBorder;
    std::uint32_t colour = lookup(m_aColors[static_cast<std::size_t>(index)], s_nNoColour);
    const std::int32_t palette = getPalette(index);
    const Pane* pane = m_pWidget->getPane();
    // Palette 0 stands for no palette. Otherwise the colour comes from the pane's root widget
    // under a built name: palette 2 with index 5 asks for "palette2-color5". The widget's own
    // colour is handed over as the fallback.
    if (palette != 0 && pane != nullptr && pane->getRoot())
    {
        const std::string name = GP::format("palette%1%-color%2%", palette, paletteColourIndex);
        colour = pane->getRoot()->getStyleProperty<unsigned>(name.c_str(), colour);
    }
    return colour;
}

const UIA::Font* DrawingCache::getFont() const
{
    const UIA::Font* font = lookup(m_listFonts, m_pDefaultFont);
    // An entry can itself hold a null font, so the default is applied to the result once more.
    return font != nullptr ? font : m_pDefaultFont;
}

eTextAlignment DrawingCache::getHorizontalAlignment() const
{
    static const eTextAlignment s_eLeft = eAlignLeft;
    return lookup(m_listHorizontal, s_eLeft);
}

eTextAlignment DrawingCache::getVerticalAlignment() const
{
    // The centre applies when no rule matches; a rule with an unknown word still yields
    // eAlignLeft.
    static const eTextAlignment s_eCentred = eAlignCenter;
    return lookup(m_listVertical, s_eCentred);
}

const UIA::Picture* DrawingCache::getPicture() const
{
    static const UIA::Picture* const s_pNone = nullptr;
    // The list keeps the pointer as the rule holds it, and the resolving is done on each read
    // instead of during the rebuild.
    return DeferredPicture::resolve(lookup(m_listPictures, s_pNone));
}

const UIA::Picture* DrawingCache::getDyeMask() const
{
    static const UIA::Picture* const s_pNone = nullptr;
    return DeferredPicture::resolve(lookup(m_listDyeMasks, s_pNone));
}

std::int32_t DrawingCache::getAnimationIndex() const
{
    static const std::int32_t s_nFirst = 0;
    return lookup(m_listAnimationIndex, s_nFirst);
}

std::int32_t DrawingCache::getDyeMaskAnimationIndex() const
{
    static const std::int32_t s_nFirst = 0;
    return lookup(m_listDyeMaskAnimationIndex, s_nFirst);
}

GP::Point DrawingCache::getPictureDisplacement() const
{
    static const GP::Point s_ptNone;
    return lookup(m_listPictureDisplacement, s_ptNone);
}

GP::Point DrawingCache::getTextDisplacement() const
{
    static const GP::Point s_ptNone;
    return lookup(m_listTextDisplacement, s_ptNone);
}

bool DrawingCache::getPictureIncludesMargin() const
{
    // A static object, because lookup returns a reference to it when no rule applies.
    static const bool s_bNo = false;
    return lookup(m_listPictureIncludesMargin, s_bNo);
}

} // namespace VX::TWL
