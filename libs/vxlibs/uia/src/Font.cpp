/*
 * Measures and draws UTF-8 text with glyph bitmaps taken from a FreeType render cache. A font
 * obtains its cache in create, from the caller's FreeType instance or the shared GUI one, and
 * gives it back in destroy. Measuring and drawing walk the text code point by code point and add
 * up glyph advances; code points without a glyph take no space. The text functions set a temporary
 * clip, work out the baseline and starting x, and leave the pixels to renderChar.
 */
#include "vx/uia/Font.h"

#include "Utf8Walk.h"
#include "vx/uia/Geometry.h"
#include "vx/uia/Picture.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace VX::UIA
{

using namespace DETAIL;

DETAIL::FreeType Font::s_threadGUIFreeType;
bool Font::s_bInit = false;

namespace
{

/// The FreeType instance a font is made with: the caller's, else the GUI thread's, started on first use;
/// null when that cannot start.
FreeType* freeTypeFor(const Font::CreateData& data)
{
    if (data.freeType)
        return data.freeType;
    return Font::s_threadGUIFreeType.init() ? &Font::s_threadGUIFreeType : nullptr;
}

/// The end of a line: the first NUL or line feed before `end`.
const char* lineEnd(const char* text, const char* end)
{
    const char* p = text;
    while (p < end && *p != '\0' && *p != '\n')
        ++p;
    return p;
}

/// Sets a temporary clip for drawing text into `rect` and restores origin and clip afterwards.
class TextClip
{
public:
    TextClip(Picture& picture, const GP::Rect& rect)
        : m_aPicture(picture), m_bWasEnabled(picture.isClipEnabled()), m_aSavedClip(picture.getClipRect()),
          m_aSavedOrigin(picture.getOrigin())
    {
        GP::Rect clip = rect;
        // A clip already in force can only be narrowed. If the two do not overlap, an empty clip
        // is set so that nothing is drawn.
        if (m_bWasEnabled && !clipRectAgainst(clip, m_aSavedClip, nullptr, nullptr))
            clip = makeRect(0, 0, 0, 0);
        picture.setClipRect(clip);
    }
    ~TextClip()
    {
        // The temporary clip is dropped before the origin is put back, and the saved clip is
        // applied last, only if clipping was on before.
        m_aPicture.resetClipRect();
        m_aPicture.setOrigin(m_aSavedOrigin);
        if (m_bWasEnabled)
            m_aPicture.setClipRect(m_aSavedClip);
    }
    TextClip(const TextClip&) = delete;
    TextClip& operator=(const TextClip&) = delete;

private:
    Picture& m_aPicture;
    bool m_bWasEnabled;
    GP::Rect m_aSavedClip;
    GP::Point m_aSavedOrigin;
};

} // namespace

Font::~Font()
{
    destroy();
}

bool Font::create(const CreateData& data)
{
    // A font that already has a cache must be destroyed before it can be created again.
    if (m_pRenderCache || data.resourceId == 0)
        return false;
    FreeType* freeType = freeTypeFor(data);
    if (!freeType)
        return false;
    // Remembered because destroy must return the cache to the instance that allocated it; that
    // instance therefore has to outlive the font.
    m_pFreeType = freeType;
    m_pRenderCache = freeType->allocateFont(data.resourceId, data.size);
    m_bUnderline = (data.flags & eFlagUnderline) != 0;
    return m_pRenderCache != nullptr;
}

// Loads from a stream and identifies the font by data.name; resourceId plays no part here.
bool Font::create(GP::Stream& stream, const CreateData& data)
{
    if (m_pRenderCache)
        return false;
    FreeType* freeType = freeTypeFor(data);
    if (!freeType)
        return false;
    m_pFreeType = freeType;
    m_pRenderCache = freeType->allocateFont(stream, data.name, data.size);
    m_bUnderline = (data.flags & eFlagUnderline) != 0;
    return m_pRenderCache != nullptr;
}

void Font::destroy()
{
    if (!m_pRenderCache)
        return;
    m_pFreeType->releaseFont(m_pRenderCache);
    m_pRenderCache = nullptr;
}

bool Font::globalInit()
{
    // Only the first call succeeds until globalDeinit resets the flag. FreeType itself is not
    // started here but when a font first needs it.
    if (s_bInit)
        return false;
    s_bInit = true;
    return true;
}

void Font::globalDeinit()
{
    if (s_threadGUIFreeType.isInitialised())
        s_threadGUIFreeType.deInit();
    s_bInit = false;
}

// Width of the first line in pixels. Counting stops once the limit is reached, so the result can
// exceed it: with advances of 8 and a limit of 20 it returns 24. Callers that pass a limit may
// only conclude that the text does not fit.
int Font::measure(const char* text, const char* end, int limit) const
{
    if (!m_pRenderCache)
        return 0;
    int width = 0;
    const char* p = text;
    const char* stop = lineEnd(text, end);
    char32_t c = 0;
    while (width < limit && nextCodePoint(p, stop, c))
        if (const FTCharBitmap* glyph = m_pRenderCache->getCharBitmap(c))
            width += glyph->advancePixels();
    return width;
}

int Font::getStringWidth(const char* text, int length) const
{
    if (!text || length == 0 || !m_pRenderCache)
        return 0;
    // A negative length means NUL-terminated text. Otherwise strnlen keeps the end from passing an
    // earlier NUL or the given byte count.
    const char* end = length < 0 ? text + std::strlen(text) : text + strnlen(text, std::size_t(length));
    return measure(text, end, std::numeric_limits<int>::max());
}

// Returns a byte offset into the text, not a character index, and looks at the first line only. An
// x beyond the text gives the end of that line.
int Font::getCharPos(const char* text, int x, eRounding rounding) const
{
    if (!text || x <= 0)
        return 0;
    const char* stop = lineEnd(text, text + std::strlen(text));
    const char* p = text;
    int before = 0;
    char32_t c = 0;
    for (;;)
    {
        // A code point may take several bytes, so its start is kept in case the position before it
        // is the answer.
        const char* start = p;
        if (!nextCodePoint(p, stop, c))
            break;
        const FTCharBitmap* glyph = m_pRenderCache ? m_pRenderCache->getCharBitmap(c) : nullptr;
        const int after = before + (glyph ? glyph->advancePixels() : 0);
        if (x < after)
        {
            bool takeAfter = rounding == eRoundUp;
            // A tie goes to the position before the character. With advances of 10, x = 15 lies 5
            // from both sides of the second character and yields its start, while x = 16 yields
            // its end.
            if (rounding == eRoundNearest)
                takeAfter = after - x < x - before;
            return int((takeAfter ? p : start) - text);
        }
        before = after;
    }
    return int(stop - text);
}

int Font::getCharHeight() const
{
    return m_pRenderCache ? m_pRenderCache->lineHeight : 10;
}

int Font::getBaseline() const
{
    return m_pRenderCache ? m_pRenderCache->baseline : 0;
}

// Left wins if several bits are set, and neither left nor right means centred. Text that fills or
// exceeds the width gets offset 0, so its beginning stays visible.
int Font::alignmentOffset(const char* text, const char* end, eAlignment alignment, int width) const
{
    if (alignment & eAlignLeft)
        return 0;
    const int w = measure(text, end, width);
    if (w >= width)
        return 0;
    // Centring rounds up: a width of 21 and a text of 10 give (11 + 1) / 2 = 6.
    return (alignment & eAlignRight) ? width - w : (width - w + 1) / 2;
}

int Font::getHorizontalAlignmentOffset(const char* text, eAlignment alignment, int width) const
{
    if (!text)
        return 0;
    return alignmentOffset(text, text + std::strlen(text), alignment, width);
}

void Font::renderChar(Picture& picture, int x, int baselineY, const FTCharBitmap& bitmap,
                      std::uint32_t colour) const
{
    if (m_bUnderline && m_pRenderCache)
    {
        // The position is subtracted from the baseline, so a negative one lies below it: baseline
        // 20 and position -2 start the line at row 22. It spans the full advance, which joins the
        // lines of neighbouring characters.
        GP::Rect line =
            makeRect(x, baselineY - m_pRenderCache->underlinePosition, x + bitmap.advancePixels(),
                     baselineY - m_pRenderCache->underlinePosition + m_pRenderCache->underlineThickness);
        if (!DETAIL::isEmpty(line) && picture.clipToDrawable(line, nullptr, nullptr))
            picture.fillAreaUC(left(line), top(line), width(line), height(line), colour);
    }
    // Tested after the underline, so a glyph without pixels, such as a space, is still underlined.
    if (bitmap.data.empty())
        return;
    const std::uint32_t alpha = colour >> 24;
    const GP::Rect& clip = picture.getClipRect();
    const GP::Rect area = picture.pictureArea();
    // These bounds are the overlap of clip and picture area, relative to the origin. The origin is
    // added only when a pixel is addressed, so px and py are compared without it.
    const int l = std::max(left(clip), left(area));
    const int t = std::max(top(clip), top(area));
    const int r = std::min(right(clip), right(area));
    const int b = std::min(bottom(clip), bottom(area));
    const int ox = pointX(picture.getOrigin());
    const int oy = pointY(picture.getOrigin());
    for (int row = 0; row < bitmap.rows; ++row)
    {
        const int py = baselineY - bitmap.top + row;
        if (py < t || py >= b)
            continue;
        const std::uint8_t* coverage = bitmap.data.data() + std::size_t(row) * std::size_t(bitmap.pitch);
        std::uint32_t* dst = picture.getPixels() + std::ptrdiff_t(py + oy) * picture.getWidth();
        for (int i = 0; i < bitmap.width; ++i)
        {
            const int px = x + bitmap.left + i;
            const std::uint32_t u = coverage[i] * alpha;
            // Coverage times alpha below 255 would divide down to an opacity of 0, so the pixel is
            // left untouched.
            if (u < 255 || px < l || px >= r)
                continue;
            const std::uint32_t a = u / 255;
            std::uint32_t& d = dst[px + ox];
            // The target's alpha grows by the glyph's opacity and stops at 255, so it cannot wrap.
            std::uint32_t out = std::min<std::uint32_t>((d >> 24) + a, 255) << 24;
            for (int shift = 0; shift <= 16; shift += 8)
                out |= ((((d >> shift) & 0xFF) * (256 - a) + ((colour >> shift) & 0xFF) * a) >> 8) << shift;
            d = out;
        }
    }
}

// Draws the first line only; later lines need renderTextMultiline.
void Font::renderText(Picture& picture, const GP::Rect& rect, const char* text, std::uint32_t colour,
                      eAlignment alignment) const
{
    if (!m_pRenderCache || !text || *text == '\0' || DETAIL::isEmpty(rect))
        return;
    TextClip clip(picture, rect);
    const FTRenderCache& cache = *m_pRenderCache;
    int y = 0;
    // From here y is the baseline, not the top of the line. Bottom is tested before top and wins
    // if both are set.
    if (alignment & eAlignBottom)
        y = bottom(rect) - cache.lineHeight + cache.baseline;
    else
    {
        y = top(rect) + cache.baseline;
        const int spare = height(rect) - cache.lineHeight;
        // Centres vertically only if at least two pixels are spare; a line taller than the
        // rectangle stays at the top edge.
        if (!(alignment & eAlignTop) && spare >= 2)
            y += spare / 2;
    }
    const char* end = text + std::strlen(text);
    int x = left(rect) + alignmentOffset(text, end, alignment, width(rect));
    const char* p = text;
    const char* stop = lineEnd(text, end);
    char32_t c = 0;
    while (x < right(rect) && nextCodePoint(p, stop, c))
    {
        const FTCharBitmap* glyph = m_pRenderCache->getCharBitmap(c);
        // The walk has already moved past this code point, so skipping it cannot loop forever.
        if (!glyph)
            continue;
        renderChar(picture, x, y, *glyph, colour);
        x += glyph->advancePixels();
    }
}

void Font::renderTextMultiline(Picture& picture, const GP::Rect& rect, const GP::CharSequence<char>& text,
                               std::uint32_t colour, eAlignment alignment, int lineSpacing) const
{
    if (!m_pRenderCache || text.getLength() == 0 || text.getData()[0] == '\0' || DETAIL::isEmpty(rect))
        return;
    TextClip clip(picture, rect);
    const FTRenderCache& cache = *m_pRenderCache;
    const char* begin = text.getData();
    const char* end = begin + text.getLength();
    // A trailing line feed counts as one more, empty line and so affects bottom and centre
    // alignment.
    const int lines = 1 + int(std::count(begin, end, '\n'));
    const int total = lines * cache.lineHeight + (lines - 1) * lineSpacing;
    int y = 0;
    if (alignment & eAlignBottom)
        y = bottom(rect) - total + cache.baseline;
    else
    {
        y = top(rect) + cache.baseline;
        // Unlike in renderText, this may be negative: text taller than the rectangle moves up and
        // is cut at both ends.
        if (!(alignment & eAlignTop))
            y += (bottom(rect) - total - top(rect)) / 2;
    }
    const char* line = begin;
    // The equality lets a last, empty line after a trailing line feed be visited; the loop then
    // leaves through the break below.
    while (line <= end && y <= bottom(rect))
    {
        const char* lineStop = std::find(line, end, '\n');
        // Lines well above the rectangle and empty lines are not drawn, but they still move y
        // down.
        if (y + cache.lineHeight >= top(rect) && line < lineStop)
        {
            int x = left(rect);
            if (!(alignment & eAlignLeft))
            {
                // Measured over the whole line (NUL bytes included) against the rectangle's width.
                int w = 0;
                const char* p = line;
                char32_t c = 0;
                while (w < width(rect) && nextCodePoint(p, lineStop, c))
                    if (const FTCharBitmap* glyph = m_pRenderCache->getCharBitmap(c))
                        w += glyph->advancePixels();
                // A line that reaches the full width keeps its start at the left edge.
                if (w < width(rect))
                    x += (alignment & eAlignRight) ? width(rect) - w : (width(rect) - w + 1) / 2;
            }
            const char* p = line;
            char32_t c = 0;
            while (x < right(rect) && nextCodePoint(p, lineStop, c))
            {
                const FTCharBitmap* glyph = m_pRenderCache->getCharBitmap(c);
                if (!glyph)
                    continue;
                renderChar(picture, x, y, *glyph, colour);
                x += glyph->advancePixels();
            }
        }
        if (lineStop == end)
            break;
        line = lineStop + 1;
        y += cache.lineHeight + lineSpacing;
    }
}

} // namespace VX::UIA
