#pragma once

#include "vx/gp/Rect.h"
#include "vx/twl/Canvas.h"
#include "vx/twl/ColorRole.h"
#include "vx/twl/Selector.h"

#include <array>
#include <cstdint>
#include <vector>

namespace VX::UIA
{
class Font;
class Picture;
} // namespace VX::UIA

namespace VX::TWL
{

class ManagerContainer;
class Property;
class Widget;

/// The drawing properties of one widget, reduced to (state condition, value) entries in precedence order
/// and rebuilt whenever the widget re-reads its style. A lookup at paint time takes the first entry whose
/// state condition holds for the widget now, so state changes need no rebuild. Fonts and pictures belong to
/// the resource manager. Kept by the style-sheet manager per widget.
class DrawingCache
{
public:
    static constexpr std::size_t s_nRoles = 7;

    template <class T>
    struct tEntry
    {
        StateSelector states;
        T value;
    };
    template <class T>
    using tList = std::vector<tEntry<T>>;

    struct tTag
    {
        eRole role;
        const char* name;
    };
    /// The colour property and the palette property of each role, in table order (not value order).
    static const std::array<tTag, s_nRoles> s_ColorTags;
    static const std::array<tTag, s_nRoles> s_ColorPaletteTags;

    DrawingCache(const Widget& widget, ManagerContainer* manager);

    /// Every list again from the widget's sheet.
    void rebuildCache();

    /// The role's colour (with border: the background's or the foreground's border colour); a palette
    /// number other than 0 takes "palette<n>-color<index>" of the pane's root instead, when set there.
    std::uint32_t getColor(eRole role, bool border, std::uint64_t paletteColourIndex) const;
    std::int32_t getPalette(eRole role) const;
    /// The default font when no rule gives one (or a rule says no).
    const UIA::Font* getFont() const;
    const UIA::Font* getDefaultFont() const { return m_pDefaultFont; }
    eTextAlignment getHorizontalAlignment() const;
    eTextAlignment getVerticalAlignment() const;
    /// The picture and the dye mask, decoded at the first call that finds them (null when the file does
    /// not decode).
    const UIA::Picture* getPicture() const;
    const UIA::Picture* getDyeMask() const;
    std::int32_t getAnimationIndex() const;
    std::int32_t getDyeMaskAnimationIndex() const;
    GP::Point getPictureDisplacement() const;
    GP::Point getTextDisplacement() const;
    bool getPictureIncludesMargin() const;

private:
    template <class T>
    const T& lookup(const tList<T>& list, const T& fallback) const;
    /// The rules of one property that apply to the widget (states not tested) into `list` through `add`.
    template <class T, class F>
    void rebuildRules(const char* name, tList<T>& list, F add);

    const Widget* m_pWidget;
    std::array<tList<std::uint32_t>, s_nRoles> m_aColors;
    std::array<tList<std::int32_t>, s_nRoles> m_aPalettes;
    tList<const UIA::Font*> m_listFonts;
    const UIA::Font* m_pDefaultFont = nullptr;
    tList<eTextAlignment> m_listHorizontal;
    tList<eTextAlignment> m_listVertical;
    tList<const UIA::Picture*> m_listPictures;
    tList<const UIA::Picture*> m_listDyeMasks;
    tList<std::int32_t> m_listAnimationIndex;
    tList<std::int32_t> m_listDyeMaskAnimationIndex;
    tList<GP::Point> m_listPictureDisplacement;
    tList<GP::Point> m_listTextDisplacement;
    tList<bool> m_listPictureIncludesMargin;
};

} // namespace VX::TWL
