#pragma once

#include "vx/gp/Rect.h"
#include "vx/uia/Font.h"

#include <cstdint>
#include <functional>
#include <mutex>

namespace VX::UIA
{
class Picture;
class StringCropper;
namespace DETAIL
{
class FreeType;
} // namespace DETAIL
} // namespace VX::UIA

namespace VX::HWL2::Grovelle
{

/// The text and shape drawing of the groove boxes' small monochrome screens: black ink on white, six fonts
/// and boxes with dotted, open or rounded edges. Shape operations have a clipped form, which keeps to the
/// picture's clip rectangle, and an unclipped one, which keeps only to the picture. Drawing takes no lock;
/// the caller serialises it.
class Graphics
{
public:
    static constexpr std::uint32_t s_nBlack = 0xFF000000;
    static constexpr std::uint32_t s_nWhite = 0xFFFFFFFF;
    static constexpr std::uint32_t s_nFontCount = 6;

    /// Box flags of `renderRectEx` and the text lines.
    enum fBox : std::uint32_t
    {
        fBoxDotted = 0x1,
        fBoxFilled = 0x2,
        fBoxOpenTop = 0x40,
        fBoxOpenBottom = 0x80,
        fBoxHighlighted = 0x100,
    };

    Graphics() = default;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    /// Creates the six fonts on `freeType` from font resources (id, pixel size): (12, 8), (11, 8), (13, 6),
    /// (14, 8), (17, 8), (15, 8). True when all were made.
    bool initFonts(UIA::DETAIL::FreeType& freeType);
    void deInitFonts();
    /// How the fonts are made when they are first needed: `makeFonts` (which makes them, for instance
    /// through `initFonts` under the family's text lock) runs once, at the first `getFont` or
    /// `prepareFonts`. Set by a drawer's constructor, before any use.
    void deferFonts(std::function<void()> makeFonts) { m_fnMakeFonts = std::move(makeFonts); }
    /// Runs the deferred font making now when it has not run. Never under the family's text lock, which
    /// making the fonts takes: a drawing pass calls it before it takes the lock.
    void prepareFonts() const;
    /// Font `index` in the order `initFonts` makes them; font 0 is the pads matrix's.
    UIA::Font& getFont(std::uint32_t index)
    {
        prepareFonts();
        return m_arrFonts[index % s_nFontCount];
    }

    /// The text cropper of every text here: cut at the end, "." appended.
    static const UIA::StringCropper& getStringCropper();

    /// The text in `rect` moved by `offset` (left and top only). With flags, `renderRectEx(rect, flags)`
    /// first; the text is white on filled or highlighted boxes, else black.
    static void renderSingleTextLine(UIA::Picture& picture, const UIA::Font& font, const GP::Rect& rect,
                                     const char* text, UIA::Font::eAlignment alignment,
                                     const GP::Point& offset, std::uint32_t flags);
    /// The text cropped to the box's width, in `colour`; nothing for an empty or missing text.
    static void renderTextExt(UIA::Picture& picture, const UIA::Font& font, const GP::Rect& rect,
                              const char* text, std::uint32_t colour, UIA::Font::eAlignment alignment);
    /// Two texts split at `split` pixels from the left; a highlighted line has a black band 255 wide.
    static void renderDualTextLine(UIA::Picture& picture, const UIA::Font& font, const GP::Rect& rect,
                                   const char* text1, const char* text2, int split,
                                   UIA::Font::eAlignment alignment1, UIA::Font::eAlignment alignment2,
                                   const GP::Point& offset, std::uint32_t flags);
    /// Three texts in columns `width1` and `width2` wide and the rest.
    static void renderTripleTextLine(UIA::Picture& picture, const UIA::Font& font, const GP::Rect& rect,
                                     const char* text1, const char* text2, const char* text3, int width1,
                                     int width2, UIA::Font::eAlignment alignment1,
                                     UIA::Font::eAlignment alignment2, UIA::Font::eAlignment alignment3,
                                     const GP::Point& offset, std::uint32_t flags);
    /// Two dual lines: `a` and `c` above, `b` and `d` below; flag 0x100 highlights the upper, 0x200 the
    /// lower.
    static void renderSolidInfoBox(UIA::Picture& picture, const UIA::Font& font, int split,
                                   const GP::Rect& rect, const char* a, const char* b, const char* c,
                                   const char* d, std::uint32_t flags);
    /// Two triple lines: `a`, `c`, `e` above, `b`, `d`, `f` below, the middle column 15 pixels wide.
    static void renderSolidInfoBoxEx(UIA::Picture& picture, const UIA::Font& font, int width1,
                                     const GP::Rect& rect, const char* a, const char* b, const char* c,
                                     const char* d, const char* e, const char* f, std::uint32_t flags);
    /// A box by `fBox` flags: filled, dotted or outlined; open edges; rounded corners unless highlighted.
    static void renderRectEx(UIA::Picture& picture, const GP::Rect& rect, std::uint32_t flags,
                             bool unclipped);
    /// The cell (column, row) of the 64 x 16 pads matrix: the text in a rounded box, or a dotted box.
    void renderPadsMatrix(UIA::Picture& picture, int column, int row, const char* text) const;
    /// `length` pixels to the right, black and white in turn, black first.
    static void renderDottedLineH(UIA::Picture& picture, const GP::Point& point, int length, bool unclipped);
    /// A black 3 x 3 square from x - 1 with white 3-pixel lines at x - 2 and x + 2.
    static void renderBarMarker(UIA::Picture& picture, const GP::Point& point, bool unclipped);

    /// A character image of size.x columns and size.y rows at the picture's origin: cells equal to `on`
    /// black, the others white; a row ends early at its terminating zero. Keeps to the clip rectangle.
    static void putXPMToPicture(UIA::Picture& picture, const char** rows, char on, GP::Point size);

private:
    UIA::Font m_arrFonts[s_nFontCount];
    std::function<void()> m_fnMakeFonts;
    mutable std::once_flag m_onceFonts;
};

} // namespace VX::HWL2::Grovelle
