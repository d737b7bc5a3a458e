#pragma once

#include "vx/gp/Rect.h"
#include "vx/uia/Picture.h"

#include <array>
#include <cstdint>
#include <string>

namespace VX::HWL2::BRANNIK
{

/// A bitmap font cut from a glyph sheet: the glyphs of code points 0..255 side by side in code order. In
/// the proportional layout row 0 marks where each glyph starts (a non-zero pixel) and the glyphs fill the
/// rows below it; in the fixed layout every glyph is width / 256 pixels wide. Glyphs are drawn black in the
/// sheet and turned white when it is loaded, for the black screens; text copies them as they are.
class PictureFont : public UIA::Picture
{
public:
    /// The alignment flags of the text operations.
    enum eAlignment : std::uint32_t
    {
        eAlignRight = 0x1,
        eAlignBottom = 0x10,
        eAlignTop = 0x100,
        eAlignLeft = 0x1000,
    };

    PictureFont();

    /// Loads the sheet of the application's "PFnt" resource and builds the tables; false, with the font
    /// unchanged, when the resource is missing or unreadable.
    bool create(unsigned resourceNumber, bool fixedWidth);
    /// Builds the tables from `sheet`, which the font copies.
    void createFromSheet(const UIA::Picture& sheet, bool fixedWidth);
    void destroy() {}

    /// The advance of the first `count` characters of UTF-8 text, up to a NUL or a line feed; characters
    /// above 255 count as "?".
    int getStringWidth(const char* text, int count) const;
    /// The index of the character at distance `x` from the start of UTF-8 text.
    int getCharPos(const char* text, int x) const;

    /// Draws the text into `rect` (clipped to it and to the picture's clip rectangle); `colour` is not used,
    /// the glyphs keep their pixels. UTF-8 bytes that do not decode are skipped.
    void renderText(UIA::Picture& picture, const GP::Rect& rect, const std::string& text,
                    std::uint32_t colour, std::uint32_t alignment) const;
    void renderText(UIA::Picture& picture, const GP::Rect& rect, const std::u16string& text,
                    std::uint32_t colour, std::uint32_t alignment) const;

    int getGlyphX(unsigned code) const { return m_arrGlyphX[code & 0xFF]; }
    int getGlyphWidth(unsigned code) const { return m_arrGlyphWidth[code & 0xFF]; }
    int getGlyphHeight() const { return m_nGlyphHeight; }
    int getGlyphTop() const { return m_nGlyphTop; }

private:
    void buildTables(bool fixedWidth);
    /// Copies the glyph to (x, y), only where both the sheet and `clip` have the pixel.
    void drawGlyph(UIA::Picture& picture, unsigned code, int x, int y, const GP::Rect& clip) const;

    std::array<int, 256> m_arrGlyphX{};
    std::array<int, 256> m_arrGlyphWidth{};
    int m_nGlyphHeight = 0;
    int m_nGlyphTop = 0;
};

} // namespace VX::HWL2::BRANNIK
