/*
 * Builds a bitmap font of 256 glyphs from one picture sheet and draws text with it. Loading ends
 * in a step that copies the sheet into this picture and derives two tables, the start column and
 * the width of each glyph. Measuring, finding a character by position and drawing all read these
 * tables, so a sheet has to be set first. Text is handled as UTF-16 units and ends at the first
 * zero or newline.
 */
#include "vx/hubvane/brannik/PictureFont.h"

#include "vx/gp/Stream.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/PictureProperties.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace VX::HWL2::BRANNIK
{

namespace
{

constexpr std::uint32_t s_nSheetBlack = 0xFF000000;
constexpr std::uint32_t s_nSheetWhite = 0xFFFFFFFF;
constexpr unsigned s_nQuestionMark = 63;

/// Code units of UTF-8 text up to its end; bytes that start no valid sequence are skipped.
std::u16string fontTextToUTF16(const std::string& text)
{
    std::u16string result;
    std::size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        unsigned length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80)
            length = 1, code = lead;
        else if ((lead & 0xE0) == 0xC0)
            length = 2, code = lead & 0x1F;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, code = lead & 0x0F;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, code = lead & 0x07;
        // A length of 0 marks a byte that cannot lead a sequence. The size test comes first so
        // that the loop never reads past the end of the text.
        bool valid = length != 0 && i + length <= text.size();
        for (unsigned k = 1; valid && k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid)
        {
            // Skipping one byte only keeps a good character behind a broken lead: C3 41 drops C3
            // and still yields "A".
            ++i;
            continue;
        }
        i += length;
        if (code >= 0x10000)
        {
            // U+1F600 leaves 0xF600 here and becomes D83D DE00. Both units are above 255, so such
            // a character is drawn as two question marks.
            code -= 0x10000;
            result.push_back(char16_t(0xD800 + (code >> 10)));
            result.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        }
        else
            result.push_back(char16_t(code));
    }
    return result;
}

bool endsFontLine(char16_t unit)
{
    return unit == 0 || unit == u'\n';
}

// Keeps the result within 0 to 255, the range of the glyph tables.
unsigned glyphOf(char16_t unit)
{
    return unit > 255 ? s_nQuestionMark : unsigned(unit);
}

} // namespace

PictureFont::PictureFont() = default;

// On failure the font keeps its former sheet and tables, because nothing is changed before the
// picture has been read.
bool PictureFont::create(unsigned resourceNumber, bool fixedWidth)
{
    UIA::AppModule* module = UIA::AppModule::getCurrentModule();
    if (module == nullptr)
        return false;
    std::unique_ptr<GP::Stream> stream(
        module->getResource(resourceNumber, "PFnt", GP::Endian::eLittleEndian));
    if (!stream)
        return false;
    UIA::Picture sheet;
    if (!sheet.readDetect(*stream, UIA::PictureProperties::eOrientation(0), true) || sheet.getWidth() <= 0)
        return false;
    createFromSheet(sheet, fixedWidth);
    return true;
}

void PictureFont::createFromSheet(const UIA::Picture& sheet, bool fixedWidth)
{
    setSize(sheet.getWidth(), sheet.getHeight(), true);
    // The copy takes both pictures as 32-bit pixels of equal size without padding between rows.
    if (getWidth() > 0 && getHeight() > 0)
        std::memcpy(getPixels(), sheet.getPixels(),
                    std::size_t(getWidth()) * std::size_t(getHeight()) * sizeof(std::uint32_t));
    buildTables(fixedWidth);
}

void PictureFont::buildTables(bool fixedWidth)
{
    m_arrGlyphX.fill(0);
    m_arrGlyphWidth.fill(0);
    const int width = getWidth();
    const int height = getHeight();
    if (fixedWidth)
    {
        m_nGlyphTop = 0;
        m_nGlyphHeight = height;
        for (int c = 0; c < 256; ++c)
        {
            // A sheet 2048 pixels wide gives cells of 8, so code 65 starts at column 520. Columns
            // left over by the division belong to no glyph.
            m_arrGlyphX[c] = c * (width / 256);
            m_arrGlyphWidth[c] = width / 256;
        }
    }
    else
    {
        // Row 0 holds the marks that separate the glyphs and is not drawn.
        m_nGlyphTop = 1;
        m_nGlyphHeight = std::max(height - 1, 0);
        int x = 0;
        for (int c = 0; c < 256; ++c)
        {
            m_arrGlyphX[c] = x;
            if (x >= width - 1)
            {
                // The sheet is used up: one pixel each, past its edge.
                m_arrGlyphWidth[c] = 1;
                ++x;
                continue;
            }
            // Starting one past x keeps a glyph's own mark from ending it. With marks at columns 5
            // and 9 the first glyph is 5 wide and the second, from column 5, is 4 wide.
            int next = x + 1;
            while (next < width && getPixelUC(next, 0) == 0)
                ++next;
            m_arrGlyphWidth[c] = next - x;
            x = next;
        }
    }
    // Runs after the marks have been read and starts below them. Only opaque black turns white;
    // other sheet colours stay and are drawn as they are.
    for (int y = m_nGlyphTop; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (getPixelUC(x, y) == s_nSheetBlack)
                setPixelUC(x, y, s_nSheetWhite);
}

// The count is in UTF-16 units, not bytes, so a two-byte "é" counts as one.
int PictureFont::getStringWidth(const char* text, int count) const
{
    if (text == nullptr)
        return 0;
    const std::u16string units = fontTextToUTF16(text);
    int width = 0;
    for (int i = 0; i < count && i < int(units.size()) && !endsFontLine(units[std::size_t(i)]); ++i)
        width += m_arrGlyphWidth[glyphOf(units[std::size_t(i)])];
    return width;
}

int PictureFont::getCharPos(const char* text, int x) const
{
    if (text == nullptr)
        return 0;
    const std::u16string units = fontTextToUTF16(text);
    int i = 0;
    for (; i < int(units.size()) && !endsFontLine(units[std::size_t(i)]); ++i)
    {
        const int width = m_arrGlyphWidth[glyphOf(units[std::size_t(i)])];
        // With two glyphs 6 wide, x = 6 gives 0 and x = 7 gives 1. Beyond the last glyph the
        // result is the index where the line ends.
        if (width >= x)
            return i;
        x -= width;
    }
    return i;
}

void PictureFont::renderText(UIA::Picture& picture, const GP::Rect& rect, const std::string& text,
                             std::uint32_t colour, std::uint32_t alignment) const
{
    renderText(picture, rect, fontTextToUTF16(text), colour, alignment);
}

void PictureFont::renderText(UIA::Picture& picture, const GP::Rect& rect, const std::u16string& text,
                             std::uint32_t, std::uint32_t alignment) const
{
    if (text.empty() || rect.isEmpty())
        return;
    // The clip must stay inside the picture, as it is the only bound drawGlyph checks before it
    // writes.
    GP::Rect clip = GP::Rect::intersection(rect, picture.pictureArea());
    if (picture.isClipEnabled())
        clip = GP::Rect::intersection(clip, picture.getClipRect());
    if (clip.isEmpty())
        return;
    // Bottom wins over top when both are set. Otherwise a height of 20 with glyphs of 11 moves the
    // text down by 4, and less than 2 spare rows leave it at the top.
    int y = rect.y1;
    if (alignment & eAlignBottom)
        y = rect.y2 - m_nGlyphHeight;
    else if (!(alignment & eAlignTop) && rect.getHeight() - m_nGlyphHeight >= 2)
        y += (rect.getHeight() - m_nGlyphHeight) / 2;
    int x = rect.x1;
    if (!(alignment & eAlignLeft))
    {
        int sum = 0;
        // Measuring stops once the rectangle is full; text that does not fit starts at the left
        // edge.
        for (std::size_t i = 0; i < text.size() && !endsFontLine(text[i]) && sum < rect.getWidth(); ++i)
            sum += m_arrGlyphWidth[glyphOf(text[i])];
        if (sum < rect.getWidth())
        {
            const int spare = rect.getWidth() - sum;
            // With 39 spare pixels, right alignment moves by 39 and centring by 20.
            x += (alignment & eAlignRight) ? spare : (spare + 1) / 2;
        }
    }
    for (std::size_t i = 0; i < text.size() && !endsFontLine(text[i]) && x < rect.x2; ++i)
    {
        const unsigned code = glyphOf(text[i]);
        drawGlyph(picture, code, x, y, clip);
        x += m_arrGlyphWidth[code];
    }
}

void PictureFont::drawGlyph(UIA::Picture& picture, unsigned code, int x, int y, const GP::Rect& clip) const
{
    const int left = m_arrGlyphX[code];
    // Only the part of the glyph that lies on the sheet.
    const int width = std::min(m_arrGlyphWidth[code], getWidth() - left);
    // For a glyph that starts past the sheet's edge the width is zero or negative, so nothing is
    // drawn although the text still advances by a pixel.
    const int height = std::min(m_nGlyphHeight, getHeight() - m_nGlyphTop);
    for (int gy = 0; gy < height; ++gy)
        for (int gx = 0; gx < width; ++gx)
            if (clip.contains(x + gx, y + gy))
                picture.setPixelUC(x + gx, y + gy, getPixelUC(left + gx, m_nGlyphTop + gy));
}

} // namespace VX::HWL2::BRANNIK
