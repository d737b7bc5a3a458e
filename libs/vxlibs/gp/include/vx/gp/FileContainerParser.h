#pragma once

#include "vx/gp/FileContainerFormat.h"
#include "vx/gp/FileContentRange.h"
#include "vx/gp/IStorage.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace VX::GP
{

/// One item of a container and the tables of contents found in its content. A plain parser answers
/// every look-up with false; the container storage is the parser whose look-ups work. Parsers form a
/// chain from the container to the open item: each owns its child.
class FileContainerParser
{
public:
    struct tIdMapEntry
    {
        std::uint32_t m_nIndex = 0;
        std::uint32_t m_nId = 0;
    };

    struct tTocTableInfo
    {
        u64 m_nPos = 0;
        std::uint32_t m_nEntries = 0;
        u64 m_nDataSize = 0;
        bool m_bIdMap = false;
        std::vector<tIdMapEntry> m_vecIdMap;
        std::uint32_t m_nVersion = 0;
    };

    struct tContentParseInfo
    {
        std::string m_strName = FileContainer::INVALID_ENTRY;
        std::uint32_t m_nId = 0;
        std::uint32_t m_nVersion = 0;
        std::array<unsigned char, 16> m_aInfo{};
        FileContentRange m_aRange;
        u64 m_nTocPos = 0;
    };

    FileContainerParser(IStorage& container, FileContainerParser* parent, const tContentParseInfo& item);
    FileContainerParser(const FileContainerParser&) = delete;
    FileContainerParser& operator=(const FileContainerParser&) = delete;
    virtual ~FileContainerParser();

    /// Reads the tables of contents inside this parser's item.
    virtual bool getAvailableContentTocs();
    virtual bool getContentInfoOfItem(const std::string& name, unsigned version, tContentParseInfo& info);
    virtual bool getContentInfoOfItem(unsigned id, unsigned version, tContentParseInfo& info);
    virtual bool getContentRangeOfItem(const std::string& name, unsigned version, FileContentRange& range);
    virtual bool getContentRangeOfItem(unsigned id, unsigned version, FileContentRange& range);
    virtual bool getContentParentSubpath(std::string& out) const;
    /// "<name" of this item, preceded by "<name" of every item parser above it.
    virtual bool getContentFullSubpath(std::string& out) const;

    FileContainerParser* getParent() const { return m_pParent; }
    FileContainerParser* getChild() const { return m_pChild.get(); }
    void setChild(std::unique_ptr<FileContainerParser> child) { m_pChild = std::move(child); }
    std::unique_ptr<FileContainerParser> releaseChild() { return std::move(m_pChild); }
    const tContentParseInfo& getItemInfo() const { return m_aItem; }
    const std::vector<tTocTableInfo>& getTocs() const { return m_vecTocs; }
    std::uint32_t getLastTocVersion() const { return m_nLastTocVersion; }

protected:
    std::vector<tTocTableInfo> m_vecTocs;
    std::vector<FileContainer::tMetaHeader> m_vecMetaHeaders;
    tContentParseInfo m_aItem;
    IStorage* m_pContainer;
    FileContainerParser* m_pParent;
    std::unique_ptr<FileContainerParser> m_pChild;
    std::uint32_t m_nLastTocVersion = 1;
};

} // namespace VX::GP
