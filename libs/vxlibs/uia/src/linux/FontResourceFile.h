#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX::UIA::DETAIL
{

/// What stands for a font resource whose own file cannot be read. An installed tree links its font
/// resources to the system's font files, relatively within the prefix as a Debian package must
/// (`../../../fonts/truetype/dejavu/DejaVuSans.ttf` from `/usr/share/<program>/res/TTFd/`). Copied to
/// another prefix or unpacked without installing, those links reach nothing; the face a link names is then
/// the system's font file of that name.
struct tFontResourceFile
{
    /// The system's font file to read instead; empty when there is none.
    std::string strPath;
    /// Why the resource's own file could not be read and, without a file to read instead, why none was
    /// found: a sentence for the trace, naming the resource's place.
    std::string strReason;
};

/// The file that stands for the font resource at `location` (its place in the resource folder, empty when
/// the folder is unknown), which could not be read.
tFontResourceFile findFontResourceFile(const std::string& location);

/// The bytes of a font file, at most `s_nMaxFontFileSize`; null when it cannot be read, is empty or
/// larger.
std::shared_ptr<const std::vector<std::uint8_t>> readFontFile(const std::string& path);

/// The largest font file read in place of a resource: the system's faces are a few MB at most.
constexpr std::size_t s_nMaxFontFileSize = 64u << 20;

} // namespace VX::UIA::DETAIL
