#pragma once

// Number parsing that reports failure instead of throwing.

#include <cstddef>
#include <string>

namespace VX::GP::DETAIL
{

/// Reads one value of type T from a pure-ASCII text (leading white space skipped). `value` becomes 0
/// first; `*ok` (when given) is true only when a value was read and nothing but white space follows. A
/// text with bytes outside 1..127 fails and leaves `value` 0. Instantiated for int, unsigned int and
/// float.
template <typename T>
void LexicalCastHelper(const std::string& text, T& value, bool* ok);

/// Reads one value of type T from byte `startPos` of a pure-ASCII text, in hexadecimal when `hex` is set.
/// `endPos` receives the position after the number (the text's length when the number ends the text),
/// or npos when nothing could be read; `*ok` (when given) tells whether a value was read. Instantiated
/// for unsigned int.
template <typename T>
void LexicalCastHelper(const std::string& text, T& value, bool* ok, std::size_t& endPos, std::size_t startPos,
                       bool hex);

} // namespace VX::GP::DETAIL
