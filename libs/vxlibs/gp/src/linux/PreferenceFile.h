#pragma once

#include "PreferenceValue.h"

#include <string>
#include <sys/types.h>

namespace VX::GP::DETAIL
{

/// The XML form of one preference domain: a root element "preferences" holding pairs of a "key" element
/// and a value element ("string", "integer", "real", "true", "false", "data" in Base64, "array").
/// Unknown or malformed pairs are skipped when reading.
std::string formatPreferenceXml(const tPreferenceMap& values);
/// False when the text is not a well-formed preferences document; `values` then stays empty.
bool parsePreferenceXml(const std::string& text, tPreferenceMap& values);

/// The largest preferences file read; a larger one is left alone as unreadable.
constexpr std::size_t s_nMaxPreferenceFileSize = 4u << 20;

enum class ePreferenceRead
{
    eRead,
    /// No file (or a missing folder on the way).
    eMissing,
    /// A file that cannot be read, or is no regular file, a link, or larger than the limit; `values`
    /// stays empty.
    eUnreadable,
    /// A file that is not a preferences document; `values` stays empty.
    eDamaged,
};

ePreferenceRead readPreferenceFile(const std::string& path, tPreferenceMap& values);

/// Replaces the file as a whole (`SafeFile::replace`), so that a reader sees either the old or the new
/// file. A new file gets
/// `permissions`; an existing file keeps its own. False (nothing changed) when any step fails; `error`,
/// when given, then says which step and the system's reason.
bool writePreferenceFile(const std::string& path, const tPreferenceMap& values, mode_t permissions,
                         std::string* error = nullptr);

} // namespace VX::GP::DETAIL
