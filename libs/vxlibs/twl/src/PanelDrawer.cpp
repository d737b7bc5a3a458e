/*
 * Paints the look a style sheet gives a widget: fill and border, picture, dye mask, text and
 * underline. The methods share one drawing cache, found through the style sheet manager on first
 * need and then kept, and they skip what it holds no colour, picture or font for. The steps for
 * the dye mask, picture placement and cropping read that cache without looking for it, so they
 * rely on an earlier call that did. Text passes through alignment, cropping and displacement
 * before it reaches the paint context.
 */
#include "vx/twl/PanelDrawer.h"

#include "vx/twl/DrawingCache.h"
#include "vx/twl/ManagerContainer.h"
#include "vx/twl/PaintContext.h"
#include "vx/twl/StyleSheetManager.h"
#include "vx/twl/Widget.h"
#include "vx/uia/Font.h"

namespace VX::TWL
{

namespace
{
GP::Rect panelShifted(const GP::Rect& rect, const GP::Point& by)
{
    return GP::Rect{rect.x1 + by.x, rect.y1 + by.y, rect.x2 + by.x, rect.y2 + by.y};
}
} // namespace

// The first successful lookup is kept: later calls return the same cache whatever widget they
// pass, so use one drawer per widget. A missing manager is not remembered, and the next call tries
// again.
const DrawingCache* PanelDrawer::getCache(const Widget& widget) const
{
    if (m_pCache == nullptr)
        if (ManagerContainer* manager = ManagerContainer::get())
            m_pCache = &manager->getStyleSheetManager()->getDrawingCache(widget);
    return m_pCache;
}

// Works in the widget's own coordinates, from (0, 0) to its size. The background must come first:
// it finds the cache that drawDyeMask reads, and the dye belongs over the picture.
void PanelDrawer::drawPanelItem(const Widget& widget, PaintContext& ctx) const
{
    const GP::Rect whole{0, 0, widget.getSize().x, widget.getSize().y};
    drawPanelRect(widget, whole, eRoleBackground, ctx);
    drawDyeMask(widget, whole, ctx);
}

// Needs m_pCache to be set; both callers test it first. With rect 0, 0, 100, 40, margins of 4 and
// a displacement of (1, 1) the target is 5, 5, 97, 37; if the picture includes the margin it is 1,
// 1, 101, 41.
GP::Rect PanelDrawer::placePicture(const Widget& widget, const GP::Rect& rect, std::int32_t& frame) const
{
    GP::Rect target = rect;
    if (!m_pCache->getPictureIncludesMargin())
    {
        const Margin& margin = widget.getMargin();
        target = GP::Rect{rect.x1 + margin.left, rect.y1 + margin.top, rect.x2 - margin.right,
                          rect.y2 - margin.bottom};
    }
    // Here frame refers to the caller's variable, so a value the hook puts there is the one the
    // caller draws.
    if (m_fnFrameIndexHook)
        m_fnFrameIndexHook(frame);
    return panelShifted(target, m_pCache->getPictureDisplacement());
}

void PanelDrawer::drawPanelRect(const Widget& widget, const GP::Rect& rect, eRole role,
                                PaintContext& ctx) const
{
    if (getCache(widget) == nullptr)
        return;
    const std::uint32_t fill = m_pCache->getColor(role, false, m_nPaletteColourIndex);
    const std::uint32_t border = m_pCache->getColor(role, true, m_nPaletteColourIndex);
    // Colour 0 stands for nothing to paint; either colour alone is enough to make the call.
    if (fill != 0 || border != 0)
        ctx.drawFillRect(rect, fill, border);
    // The picture belongs to the background role alone; other roles end with fill and border.
    if (role != eRoleBackground)
        return;
    const UIA::Picture* picture = m_pCache->getPicture();
    if (picture == nullptr)
        return;
    std::int32_t frame = m_pCache->getAnimationIndex();
    const GP::Rect target = placePicture(widget, rect, frame);
    ctx.drawPicture(target, *picture, static_cast<unsigned>(frame));
}

void PanelDrawer::drawDyeMask(const Widget& widget, const GP::Rect& rect, PaintContext& ctx) const
{
    if (m_pCache == nullptr)
        return;
    const UIA::Picture* mask = m_pCache->getDyeMask();
    if (mask == nullptr)
        return;
    // The mask has its own animation index but shares the picture's placement rules, so both cover
    // the same area.
    std::int32_t frame = m_pCache->getDyeMaskAnimationIndex();
    const GP::Rect target = placePicture(widget, rect, frame);
    const std::uint32_t colour = m_pCache->getColor(eRoleDye, false, m_nPaletteColourIndex);
    ctx.dyeUsingStretchedAlphaMask(target, colour, *mask, static_cast<unsigned>(frame));
}

void PanelDrawer::drawTextItem(const Widget& widget, const std::string& text, PaintContext& ctx,
                               eTextRotation rotation) const
{
    const Margin& margin = widget.getMargin();
    const GP::Rect inner{margin.left, margin.top, widget.getSize().x - margin.right,
                         widget.getSize().y - margin.bottom};
    drawTextItemInRect(widget, text, inner, ctx, rotation);
}

void PanelDrawer::drawTextItemInRect(const Widget& widget, const std::string& text, const GP::Rect& rect,
                                     PaintContext& ctx, eTextRotation rotation) const
{
    if (getCache(widget) == nullptr)
        return;
    // Both alignments are bit flags, joined into the single value the text call takes.
    const auto alignment =
        static_cast<eTextAlignment>(m_pCache->getHorizontalAlignment() | m_pCache->getVerticalAlignment());
    drawTextItemInRect(widget, text, rect, ctx, alignment, rotation);
}

void PanelDrawer::drawTextItemInRect(const Widget& widget, const std::string& text, const GP::Rect& rect,
                                     PaintContext& ctx, eTextAlignment alignment,
                                     eTextRotation rotation) const
{
    if (getCache(widget) == nullptr)
        return;
    const std::uint32_t colour = m_pCache->getColor(eRoleForeground, false, m_nPaletteColourIndex);
    const UIA::Font* font = m_pCache->getFont();
    if (colour == 0 || font == nullptr)
        return;
    // Cropping takes the unshifted rectangle because getMaxTextLength already subtracts the
    // displacement: a width of 80 with a shift of 3 allows 77, so text starting at the shifted
    // left edge still ends by the old right edge.
    const std::string cropped = getCroppedString(text, getMaxTextLength(rect, rotation));
    const GP::Rect target = panelShifted(rect, m_pCache->getTextDisplacement());
    ctx.drawText(cropped.c_str(), target, *font, colour, alignment, rotation);
}

// Measures along the direction of the text: the width when unrotated, the height at 90 degrees,
// and 0 for any other rotation. Without a cache the displacement counts as zero.
int PanelDrawer::getMaxTextLength(const GP::Rect& rect, eTextRotation rotation) const
{
    const GP::Point displacement = m_pCache != nullptr ? m_pCache->getTextDisplacement() : GP::Point{};
    if (rotation == eRotationNone)
        return rect.getWidth() - displacement.x;
    if (rotation == eRotation90)
        return rect.getHeight() - displacement.y;
    return 0;
}

// A custom crop function wins over the built-in cropper and must cope with a null font, since it
// runs before the font test. With neither function nor font the text comes back uncut.
std::string PanelDrawer::getCroppedString(const std::string& text, int maxLength) const
{
    const UIA::Font* font = m_pCache != nullptr ? m_pCache->getFont() : nullptr;
    if (m_fnCrop)
        return m_fnCrop(text, font, maxLength);
    if (font == nullptr)
        return text;
    return m_aCropper.cropString(GP::CharSequence<char>(text), *font, maxLength);
}

void PanelDrawer::drawTextUnderline(const Widget& widget, int x, int width, PaintContext& ctx) const
{
    if (getCache(widget) == nullptr)
        return;
    const std::uint32_t colour = m_pCache->getColor(eRoleForeground, false, m_nPaletteColourIndex);
    const UIA::Font* font = m_pCache->getFont();
    if (colour == 0 || font == nullptr)
        return;
    const Margin& margin = widget.getMargin();
    const GP::Point displacement = m_pCache->getTextDisplacement();
    // With a top margin of 4, a displacement of 1 and a character height of 12 the line lies at y
    // = 17; x counts from the left margin.
    ctx.drawLineH(
        GP::Point{x + margin.left + displacement.x, margin.top + displacement.y + font->getCharHeight()},
        width, colour);
}

const UIA::Font* PanelDrawer::getFont(const Widget& widget) const
{
    return getCache(widget) != nullptr ? m_pCache->getFont() : nullptr;
}

// Gives 0 without a cache, the value the drawing methods take as nothing to paint.
std::uint32_t PanelDrawer::getColor(const Widget& widget, eRole role, bool border,
                                    std::uint64_t paletteColourIndex) const
{
    return getCache(widget) != nullptr ? m_pCache->getColor(role, border, paletteColourIndex) : 0;
}

int PanelDrawer::getHorizontalAlignmentOffset(const Widget& widget, const std::string& text, int width) const
{
    const UIA::Font* font = getFont(widget);
    // A font that is not null also proves that getFont has set m_pCache, which the lines below use
    // without a test.
    if (font == nullptr)
        return 0;
    const auto alignment = static_cast<UIA::Font::eAlignment>(m_pCache->getHorizontalAlignment() |
                                                              m_pCache->getVerticalAlignment());
    return font->getHorizontalAlignmentOffset(text.c_str(), alignment, width);
}

} // namespace VX::TWL
