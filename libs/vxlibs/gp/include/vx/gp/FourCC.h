#pragma once

#include <cstdint>
#include <string>

namespace VX::GP
{

/// A four-character code, most significant byte first: signatures, file types, resource types,
/// commands and result words all use this form.
using FileTypeMacMagic = std::uint32_t;

/// 'abcd' as a 32-bit code: makeFourCC("abcd") == 0x61626364.
constexpr FileTypeMacMagic makeFourCC(const char (&text)[5])
{
    return (FileTypeMacMagic(std::uint8_t(text[0])) << 24) | (FileTypeMacMagic(std::uint8_t(text[1])) << 16) |
           (FileTypeMacMagic(std::uint8_t(text[2])) << 8) | FileTypeMacMagic(std::uint8_t(text[3]));
}

/// The four characters of a code, most significant byte first.
inline std::string fourCCToString(FileTypeMacMagic code)
{
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

} // namespace VX::GP
