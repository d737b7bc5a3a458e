/*
 * Breaks text into lines that fit the widget's width and maps between line and column, byte offset
 * and pixel position. Changes of text, width or style lead to updateLineBreaks, which fills
 * m_vecLineStarts; the other methods read lines from that table. MultilineLabel adds a height that
 * follows the number of lines, and paints the visible ones.
 */
#include "vx/twl/MultilineText.h"

#include "vx/gp/StringUtil.h"
#include "vx/twl/PaintContext.h"
#include "vx/uia/Font.h"

#include <algorithm>

namespace VX::TWL::DETAIL
{

namespace
{

/// The start of the character after the one at `pos` in valid UTF-8 (the end at most).
std::size_t multilineNextChar(const std::string& text, std::size_t pos)
{
    if (pos >= text.size())
        return text.size();
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
        ++pos;
    return pos;
}

/// The start of the character before `pos` (0 at most).
std::size_t multilinePreviousChar(const std::string& text, std::size_t pos)
{
    if (pos == 0)
        return 0;
    --pos;
    while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
        --pos;
    return pos;
}

/// Pixels of text[from, to) in the font; 0 without a font, as a font without a face measures.
int multilineWidth(const UIA::Font* font, const std::string& text, std::size_t from, std::size_t to)
{
    if (font == nullptr || to <= from)
        return 0;
    return font->getStringWidth(text.c_str() + from, static_cast<int>(to - from));
}

} // namespace

MultilineText::~MultilineText() = default;

MultilineText& MultilineText::style(const char* styleClass)
{
    styleDefault(styleClass);
    return *this;
}

void MultilineText::setText(const std::string& text)
{
    if (text == m_strText)
        return;
    std::string filtered = GP::StringUtil::fromUTF_filter(text);
    // Removes control characters except the newline, so "a\r\nb" becomes "a\nb". The cast matters:
    // bytes of multi-byte characters would be negative as signed char and be removed too.
    filtered.erase(std::remove_if(filtered.begin(), filtered.end(),
                                  [](char c) { return static_cast<unsigned char>(c) < 32 && c != '\n'; }),
                   filtered.end());
    m_strText = std::move(filtered);
    updateLineBreaks();
}

int MultilineText::getCharHeight() const
{
    const UIA::Font* font = m_aDrawer.getFont(*this);
    return font != nullptr ? font->getCharHeight() : 10;
}

// Stores the byte offset where each line starts, plus the text's end, so n lines take n + 1
// entries. With room for three equally wide characters, "ab cd" gives 0, 3, 5: the lines "ab " and
// "cd". Without a pane the old table stays.
void MultilineText::updateLineBreaks()
{
    if (getPane() == nullptr)
        return;
    const UIA::Font* font = m_aDrawer.getFont(*this);
    const int limit = getSize().x - getMargin().left - getMargin().right;
    m_vecLineStarts.clear();
    m_vecLineStarts.push_back(0);
    std::size_t breakPos = 0;
    for (std::size_t p = 0; p < m_strText.size(); p = multilineNextChar(m_strText, p))
    {
        const char c = m_strText[p];
        const std::size_t after = multilineNextChar(m_strText, p);
        if (c == '\n')
        {
            m_vecLineStarts.push_back(after);
            breakPos = after;
            continue;
        }
        const std::size_t lineStart = m_vecLineStarts.back();
        // A character alone on its line stays there however wide it is: a line is never empty.
        if (p > lineStart && multilineWidth(font, m_strText, lineStart, after) > limit)
        {
            // No space or hyphen has been met since the line's start, so the word is cut before
            // the current character. Otherwise the line ends just after the last space or hyphen,
            // which stays on it.
            if (breakPos == lineStart)
            {
                m_vecLineStarts.push_back(p);
                breakPos = p;
            }
            else
            {
                breakPos = multilineNextChar(m_strText, breakPos);
                m_vecLineStarts.push_back(breakPos);
            }
        }
        if (c == ' ' || c == '-')
            breakPos = p;
    }
    // The closing entry lets getLine find the last line's end. Empty text gives 0, 0, one empty
    // line, and a final newline likewise leaves an empty line after it.
    m_vecLineStarts.push_back(m_strText.size());
    setInvalid(0);
}

std::string MultilineText::getLine(std::size_t line) const
{
    if (line + 1 >= m_vecLineStarts.size())
        return {};
    return m_strText.substr(m_vecLineStarts[line], m_vecLineStarts[line + 1] - m_vecLineStarts[line]);
}

std::size_t MultilineText::toIteratorInText(LineColPosition pos) const
{
    if (m_strText.empty() || m_vecLineStarts.size() < 2)
        return 0;
    const std::size_t line = std::min(pos.line, m_vecLineStarts.size() - 2);
    // Text set without a pane keeps the old line table, so a start may lie past the new end and is
    // limited here.
    std::size_t it = std::min(m_vecLineStarts[line], m_strText.size());
    if (pos.column >= 0)
    {
        const std::size_t lineEnd = std::min(m_vecLineStarts[line + 1], m_strText.size());
        for (std::int64_t i = 0; i < pos.column && it < lineEnd; ++i)
            it = multilineNextChar(m_strText, it);
        return std::min(it, lineEnd);
    }
    for (std::int64_t i = 0; i < -pos.column && it > 0; ++i)
        it = multilinePreviousChar(m_strText, it);
    return it;
}

GP::Point MultilineText::toPositionInPixel(const LineColPosition& pos) const
{
    const UIA::Font* font = m_aDrawer.getFont(*this);
    const std::size_t lines = getLineCount();
    const std::size_t line = std::min(pos.line, lines - 1);
    const std::size_t lineStart = line < m_vecLineStarts.size() ? m_vecLineStarts[line] : 0;
    const std::size_t it = toIteratorInText(pos);
    // A negative column gives an offset before the line's start; multilineWidth then returns 0 and
    // x stays at the line's left edge.
    const int x = getMargin().left +
                  m_aDrawer.getHorizontalAlignmentOffset(*this, m_strText, m_nContentWidth) +
                  multilineWidth(font, m_strText, lineStart, it);
    const int y =
        getOrigin().y + getMargin().top + static_cast<int>(line) * (getCharHeight() + m_nLineSpacing);
    return GP::Point{x, y};
}

void MultilineText::onAlign()
{
    const int width = getSize().x - getMargin().left - getMargin().right;
    // Height does not affect the breaks. MultilineLabel::updateLineBreaks changes just the height,
    // so an onAlign caused by that ends here.
    if (width == m_nContentWidth)
        return;
    m_nContentWidth = width;
    updateLineBreaks();
}

void MultilineText::onStyleSheetChanged()
{
    m_nLineSpacing = getStyleProperty<int>("line-spacing", 0);
    Widget::onStyleSheetChanged();
    // The font may have changed with the style, so the lines are broken again even at an unchanged
    // width.
    updateLineBreaks();
    setInvalid(0);
}

} // namespace VX::TWL::DETAIL

namespace VX::TWL
{

MultilineLabel::~MultilineLabel() = default;

const std::string& MultilineLabel::getClassStatic()
{
    static const std::string s_strName("MultilineLabel");
    return s_strName;
}

const std::string& MultilineLabel::getClass() const
{
    return getClassStatic();
}

void MultilineLabel::updateLineBreaks()
{
    if (getPane() == nullptr)
        return;
    MultilineText::updateLineBreaks();
    if (!m_bAutoResize)
        return;
    // Three lines of height 12 with spacing 2 need 42 pixels; a maximum height of 30 cuts that to
    // 30, while a maximum of 0 means no limit.
    int height = static_cast<int>(getLineCount()) * (getCharHeight() + m_nLineSpacing);
    if (getMaxSize().y != 0 && height > getMaxSize().y)
        height = getMaxSize().y;
    setSize(GP::Point{getSize().x, height});
}

void MultilineLabel::onPaint(PaintContext& context)
{
    m_aDrawer.drawPanelItem(*this, context);
    const Margin& margin = getMargin();
    const GP::Rect content{margin.left, margin.top, getSize().x - margin.right, getSize().y - margin.bottom};
    const int lineHeight = getCharHeight() + m_nLineSpacing;
    const int contentWidth = getSize().x - margin.left - margin.right;
    for (std::size_t i = 0; i + 1 < m_vecLineStarts.size(); ++i)
    {
        const GP::Point p = toPositionInPixel(LineColPosition{0, i});
        const GP::Rect line{p.x, p.y, p.x + contentWidth, p.y + lineHeight};
        // Lines wholly outside the content area are skipped; one partly inside is still drawn.
        if (line.x2 <= content.x1 || line.x1 >= content.x2 || line.y2 <= content.y1 || line.y1 >= content.y2)
            continue;
        // Left and top are fixed here because toPositionInPixel has already added the horizontal
        // alignment offset; aligning again would shift the line twice.
        m_aDrawer.drawTextItemInRect(*this, getLine(i), line, context,
                                     static_cast<eTextAlignment>(eAlignLeft | eAlignTop), eRotationNone);
    }
}

} // namespace VX::TWL
