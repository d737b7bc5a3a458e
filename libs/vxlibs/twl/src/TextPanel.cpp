/*
 * Computes the pixel size a text needs, taking the widest line and the line count, adding the
 * margins and swapping the two axes when the text is rotated.
 */
#include "vx/twl/TextPanel.h"

#include "vx/uia/Font.h"

#include <algorithm>

namespace VX::TWL::DETAIL
{

GP::Point measureText(const UIA::Font* font, const std::string& text, eTextRotation rotation,
                      const Margin& margin)
{
    int lines = 0;
    int widest = 0;
    std::string::size_type start = 0;
    for (;;)
    {
        // Lines are counted, not newlines: "ab\n" is two lines and an empty text is one, so even
        // an empty panel keeps the height of a line.
        const std::string::size_type end = text.find('\n', start);
        const std::string::size_type length = (end == std::string::npos ? text.size() : end) - start;
        ++lines;
        if (font != nullptr && length > 0)
            widest = std::max(widest, font->getStringWidth(text.data() + start, int(length)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const int lineHeight = font != nullptr ? font->getCharHeight() : 10;
    if (rotation == eRotationNone)
        return GP::Point{widest + margin.left + margin.right,
                         lines * lineHeight + margin.top + margin.bottom};
    return GP::Point{lines * lineHeight + margin.left + margin.right, widest + margin.top + margin.bottom};
}

} // namespace VX::TWL::DETAIL
