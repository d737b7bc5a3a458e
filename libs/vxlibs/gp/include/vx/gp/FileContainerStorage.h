#pragma once

#include "vx/gp/FileContainerParser.h"
#include "vx/gp/FileName.h"
#include "vx/gp/FileStorage.h"
#include "vx/gp/MultiPartStorage.h"

#include <string>
#include <vector>

namespace VX::GP
{

/// A file container: one logical storage over part files (name.ext, name.part1, name.part2, ...) holding
/// items listed in tables of contents. It is its own parser: look-ups by name or id find items of its
/// tables; `openContentFromSubpath` opens one of them as the open item. Containers are read, never built:
/// opening for writing keeps an existing part-count header up to date, nothing more.
class FileContainerStorage : public MultiPartStorage<FileStorage>, public FileContainerParser
{
public:
    static constexpr unsigned s_nHeaderDescription = 0x1;
    static constexpr unsigned s_nHeaderPartTable = 0x2;
    static constexpr unsigned s_nHeaderOther = 0x4;

    FileContainerStorage();
    ~FileContainerStorage() override;

    bool isOpen() const override { return !m_strNameBody.empty(); }

    /// Opens the container `name` (its sub-path, when it has one, becomes the open item). The locking mode
    /// for the part files is set beforehand with `setLockingMode`. The boolean is not used.
    virtual bool open(const FileName& name, eAccessMode mode, bool unused, s64 maxPartSize);
    void close() override;
    void flush() override;

    virtual u64 read64(void* dst, u64 len);
    virtual u64 write64(const void* src, u64 len);
    /// The file name of a part, without the folder.
    virtual std::string getPartName(int index) const;

    bool getAvailableContentTocs() override;
    bool getContentInfoOfItem(const std::string& name, unsigned version, tContentParseInfo& info) override;
    bool getContentInfoOfItem(unsigned id, unsigned version, tContentParseInfo& info) override;
    bool getContentRangeOfItem(const std::string& name, unsigned version, FileContentRange& range) override;
    bool getContentRangeOfItem(unsigned id, unsigned version, FileContentRange& range) override;
    virtual bool getContentRangeOfContentInfo(const tContentParseInfo& info, FileContentRange& range);

    bool openPart(int index) override;
    s64 getPartSize(int index) override;
    bool getPartIndexForPosition(s64 position, s64& index, s64& partStart) override;

    /// Resolves "<name", "<<id>" (and deeper elements, which a plain parser cannot resolve) into the open
    /// item.
    bool openContentFromSubpath(const std::string& subpath, unsigned version);
    /// The tables of contents found in [range start, range start + length).
    bool getAvailableTocsFromRange(std::vector<tTocTableInfo>& tocs, const FileContentRange& range);
    void queryMetaHeaders();
    bool updateMetadata(unsigned value, const std::string& description);
    bool queryDataIntegrity();

    /// Folder (up to its last ':'), name body and extension of the container's part 0.
    void setRootFilePath(const std::string& path);
    const std::string& getFolder() const { return m_strFolder; }
    const std::string& getNameBody() const { return m_strNameBody; }
    const std::string& getExtension() const { return m_strExtension; }

    void setLockingMode(eLockingMode mode) { m_eLockingMode = mode; }
    eLockingMode getLockingMode() const { return m_eLockingMode; }

    /// The parser of the open item (the deepest of the chain), or null.
    const FileContainerParser* getOpenItem() const;
    const std::string& getOpenSubpath() const { return m_strSubpath; }
    unsigned getMetadataValue() const { return m_nMetadataValue; }
    const std::string& getDescription() const { return m_strDescription; }
    unsigned getHeaderFlags() const { return m_nHeaderFlags; }
    u64 getSizeAtOpen() const { return m_nSizeAtOpen; }
    const std::vector<FileContainer::tMetaHeader>& getMetaHeaders() const { return m_vecMetaHeaders; }

private:
    std::string partPath(int index) const;
    /// Remembers the position and gives it back afterwards; a state that was closed or bad stays bad.
    void restorePosition(s64 position);
    bool ensureTocs();

    std::string m_strFolder;
    std::string m_strNameBody;
    std::string m_strExtension;
    FileTypeHandle m_hFileType = nullptr;
    eLockingMode m_eLockingMode = eLockNone;
    std::string m_strSubpath;
    unsigned m_nMetadataValue = 0;
    std::string m_strDescription;
    u64 m_nSizeAtOpen = 0;
    unsigned m_nHeaderFlags = 0;
    /// Where the last part-count header was found, -1 when there is none.
    s64 m_nPartTablePos = -1;
};

} // namespace VX::GP
