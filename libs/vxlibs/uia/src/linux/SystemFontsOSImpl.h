#pragma once

#include <string>

namespace VX::UIA::DETAIL
{

/// The font files the system's font configuration (fontconfig) lists.
class SystemFontsOSImpl
{
public:
    /// The path of a font file of the system whose file name is `fileName` (as "DejaVuSans-Bold.ttf"), the
    /// first by path when several folders hold one; empty when there is none. The list is read once per
    /// process, when first asked for.
    static std::string findFile(const std::string& fileName);
};

} // namespace VX::UIA::DETAIL
