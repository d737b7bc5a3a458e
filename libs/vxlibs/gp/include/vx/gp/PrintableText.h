#pragma once

#include <string>
#include <string_view>

namespace VX::GP
{

/// `text` made safe to print on a terminal: control characters (C0 below 0x20, DEL, the C1 range U+0080 to
/// U+009F, ESC among them) and bytes that are no valid UTF-8 become visible escapes of their bytes ("\x1b",
/// "\xc2\x9b"), and a backslash becomes "\\", so that text from outside (a device's serial number, a
/// client's name, a path) can neither end a line, move the cursor nor pass for an escape of its own. Every
/// other character, other scripts included, stays as it is.
std::string escapeControlCharacters(std::string_view text);

} // namespace VX::GP
