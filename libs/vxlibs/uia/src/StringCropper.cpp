/*
 * Crops text to a width by giving the generic cropper two callbacks that measure with the font:
 * the width of a string and the character position at an x, rounded down.
 */
#include "vx/uia/StringCropper.h"

#include "vx/uia/Font.h"

namespace VX::UIA
{

StringCropper::StringCropper(GP::StringCropper::eCropMode mode, const GP::CharSequence<char>& cropText)
    : m_aCropper(mode, cropText)
{
}

std::string StringCropper::cropString(const GP::CharSequence<char>& text, const Font& font, int width) const
{
    return m_aCropper.cropString(
        text, width, [&font](const char* s) { return font.getStringWidth(s, -1); },
        [&font](const char* s, int x) { return font.getCharPos(s, x, Font::eRoundDown); });
}

} // namespace VX::UIA
