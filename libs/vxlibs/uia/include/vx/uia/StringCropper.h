#pragma once

#include "vx/gp/CharSequence.h"
#include "vx/gp/StringCropper.h"

#include <string>

namespace VX::UIA
{

class Font;

/// Fits a text into a pixel width for a font, by the foundation library's cropper.
class StringCropper
{
public:
    StringCropper() = default;
    StringCropper(GP::StringCropper::eCropMode mode, const GP::CharSequence<char>& cropText);

    std::string cropString(const GP::CharSequence<char>& text, const Font& font, int width) const;

    GP::StringCropper& getCropper() { return m_aCropper; }
    const GP::StringCropper& getCropper() const { return m_aCropper; }

private:
    GP::StringCropper m_aCropper;
};

} // namespace VX::UIA
