/*
 * Reads the tables found in one item's byte range and builds the item's path from the chain of
 * parent parsers. The item lookups here find nothing and answer false without touching their
 * output.
 */
#include "vx/gp/FileContainerParser.h"

#include "FileContainerReader.h"

namespace VX::GP
{

FileContainerParser::FileContainerParser(IStorage& container, FileContainerParser* parent,
                                         const tContentParseInfo& item)
    : m_aItem(item), m_pContainer(&container), m_pParent(parent)
{
}

FileContainerParser::~FileContainerParser() = default;

bool FileContainerParser::getAvailableContentTocs()
{
    m_vecTocs.clear();
    const s64 position = m_pContainer->getPos64();
    // On failure m_vecTocs may still hold the tables read before the damage, so the result has to
    // be checked. The storage position is put back either way, if it was known.
    const bool ok = DETAIL::readTocsFromRange(*m_pContainer, m_vecTocs, m_aItem.m_aRange.m_nStart,
                                              m_aItem.m_aRange.m_nLength, m_nLastTocVersion);
    if (position >= 0)
        m_pContainer->seek64(position, IStorage::eSeekStart);
    return ok;
}

bool FileContainerParser::getContentInfoOfItem(const std::string&, unsigned, tContentParseInfo&)
{
    return false;
}

bool FileContainerParser::getContentInfoOfItem(unsigned, unsigned, tContentParseInfo&)
{
    return false;
}

bool FileContainerParser::getContentRangeOfItem(const std::string&, unsigned, FileContentRange&)
{
    return false;
}

bool FileContainerParser::getContentRangeOfItem(unsigned, unsigned, FileContentRange&)
{
    return false;
}

bool FileContainerParser::getContentParentSubpath(std::string& out) const
{
    return m_pParent && m_pParent->getContentFullSubpath(out);
}

bool FileContainerParser::getContentFullSubpath(std::string& out) const
{
    const std::size_t before = out.size();
    // Each name gets a leading '<', and the names of the parents go in front: item b inside item a
    // gives "<a<b".
    std::string path = "<" + m_aItem.m_strName;
    // The container's own parser (the one without a parent) names no item.
    for (const FileContainerParser* above = m_pParent; above && above->m_pParent; above = above->m_pParent)
        path = "<" + above->m_aItem.m_strName + path;
    out += path;
    // The text is appended in any case; false means that it was no more than a lone '<', from an
    // empty name.
    return out.size() > before + 1;
}

} // namespace VX::GP
