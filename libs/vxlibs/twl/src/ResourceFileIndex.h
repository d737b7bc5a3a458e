#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>

namespace VX::TWL::DETAIL
{

/// The regular files under one folder, listed once, by their names relative to it ('/' between folders).
/// The style sheets ask for some fifteen hundred pictures at start-up; one listing of the skin's picture
/// folder answers them instead of a file system look-up each. A name it does not hold is not known to be
/// missing: the listing may be older than the file, or cut short (bounded depth and count), so callers look
/// such a name up themselves.
class ResourceFileIndex
{
public:
    /// At most this many files and this many folder levels are listed.
    static constexpr std::size_t s_nMaxFiles = 100000;
    static constexpr int s_nMaxDepth = 16;

    /// Lists `folder` (ending in '/'); an unreadable folder lists nothing.
    void build(const std::string& folder);
    void clear();
    bool isBuilt() const { return m_bBuilt; }
    const std::string& getFolder() const { return m_strFolder; }
    /// True when the listing holds `name` as a regular file (a link to one counts).
    bool contains(const std::string& name) const { return m_setFiles.count(name) != 0; }

private:
    void listFolder(const std::string& relative, int depth);

    std::string m_strFolder;
    std::unordered_set<std::string> m_setFiles;
    bool m_bBuilt = false;
};

} // namespace VX::TWL::DETAIL
