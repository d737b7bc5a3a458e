#pragma once

#include <string>

namespace VX::GP::DETAIL
{

/// Code-point comparison ignoring letter case, as file names and extensions are compared. Text that is
/// not valid UTF-8 (legal in Linux file names) equals nothing but never throws.
bool equalsNoCase(const std::string& a, const std::string& b);

/// A text of the library looked up in the library text domain; the key itself without a translation.
/// The domain caches by the key's address: pass string literals.
std::string libraryText(const char* key);

} // namespace VX::GP::DETAIL
