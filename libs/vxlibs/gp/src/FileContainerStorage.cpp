/*
 * Presents a container file and its numbered part files as one continuous storage and finds items
 * in it by name, id or sub-path. For a container, open() first counts the part files, then reads
 * and checks the tables of contents, then opens part 0, and last walks a sub-path by hanging one
 * parser below another. The header scans and table reads move the one shared position, so the
 * methods that start them remember it and put it back with restorePosition(). While writing, a
 * header with the part count is renewed whenever openPart() adds a part.
 */
#include "vx/gp/FileContainerStorage.h"

#include "vx/gp/FileContainer.h"
#include "vx/gp/FileManager.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/gp/LexicalCast.h"

#include "FileContainerReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <sys/stat.h>

namespace VX::GP
{

namespace FC = FileContainer;

namespace
{

/// Size of a file on disk; 0 when it does not exist.
s64 sizeOnDisk(const std::string& posixPath)
{
    struct stat st;
    // Anything but a regular file, such as a folder, counts as missing.
    if (posixPath.empty() || ::stat(posixPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<s64>(st.st_size);
}

// Needed beside sizeOnDisk(), whose 0 stands for an empty file as well as for a missing one.
bool existsOnDisk(const std::string& posixPath)
{
    struct stat st;
    return !posixPath.empty() && ::stat(posixPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileContainerParser::tContentParseInfo rootInfo()
{
    return {};
}

} // namespace

// The object is its own storage and the root of the parser tree: it hands itself to the parser
// base, with no parent. Parsers for nested items are hung below it by openContentFromSubpath().
FileContainerStorage::FileContainerStorage() : FileContainerParser(*this, nullptr, rootInfo()) {}

FileContainerStorage::~FileContainerStorage()
{
    close();
}

void FileContainerStorage::setRootFilePath(const std::string& path)
{
    // Without a colon the whole text stays in the folder and the name is empty. Otherwise
    // "Disk:dir:book.v1.fcs" gives the folder "Disk:dir:", the body "book.v1" and the extension
    // "fcs", without its dot.
    m_strFolder = path;
    m_strNameBody.clear();
    m_strExtension.clear();
    const auto colon = path.rfind(':');
    if (colon == std::string::npos)
        return;
    m_strFolder = path.substr(0, colon + 1);
    m_strNameBody = path.substr(colon + 1);
    // Only a '.' inside the name separates an extension; one in a folder name never does.
    const auto dot = m_strNameBody.rfind('.');
    if (dot == std::string::npos)
        return;
    m_strExtension = m_strNameBody.substr(dot + 1);
    m_strNameBody.erase(dot);
}

std::string FileContainerStorage::getPartName(int index) const
{
    // An empty name means there is no such part; partPath() passes it on as an empty path, which
    // the disk checks above treat as a missing file.
    if (!isOpen() || index < 0)
        return {};
    if (index == 0)
        return m_strNameBody + (m_strExtension.empty() ? "" : "." + m_strExtension);
    // Later parts carry the number in place of the extension: with "book.fcs" as part 0, part 2 is
    // "book.part2" in the same folder.
    return m_strNameBody + ".part" + std::to_string(index);
}

std::string FileContainerStorage::partPath(int index) const
{
    const std::string name = getPartName(index);
    return name.empty() ? std::string() : FileName(m_strFolder + name).getPosixPath(true);
}

s64 FileContainerStorage::getPartSize(int index)
{
    if (!isOpen())
        return 0;
    // Bytes still buffered in an open part count as well.
    if (m_bSizesStale)
        if (FileStorage* part = getPart(index))
            part->flush();
    // The size is read from the file system, so a part that has not been opened yet can be
    // measured too. That is why buffered bytes must be flushed first.
    return sizeOnDisk(partPath(index));
}

// Walks the parts from the front and adds up their sizes until the position falls inside one. A
// position exactly on a boundary belongs to the start of the next part. On failure index is 0 and
// partStart is left as it was.
bool FileContainerStorage::getPartIndexForPosition(s64 position, s64& index, s64& partStart)
{
    index = 0;
    if (!isOpen() || position < 0)
        return false;
    const bool writing = canWrite();
    // While writing, each part counts with its full limit, however little it holds so far; while
    // reading, the real file sizes count.
    auto sizeOf = [&](int i) { return writing ? m_nMaxPartSize : getPartSize(i); };
    const s64 first = sizeOf(0);
    if (first <= 0)
        return false;
    if (position < first)
    {
        partStart = 0;
        return true;
    }
    if (position == first)
    {
        // When reading, the end of the last part is the end of the data, so there must be a next
        // part to go to. When writing, that next part may still have to be created.
        if (!writing && getPartSlotCount() < 2)
            return false;
        index = 1;
        partStart = position;
        return true;
    }
    // Example for writing with a limit of 100 and two parts: position 150 gives index 1 and start
    // 100, position 200 gives index 2 and start 200, and position 250 fails because it would skip
    // a part.
    s64 end = first;
    for (int i = 1; i < getPartSlotCount(); ++i)
    {
        const s64 size = sizeOf(i);
        if (size <= 0)
            return false;
        const s64 previous = end;
        // The sum stops at the largest s64 value, since a very large part limit added twice would
        // overflow.
        end = size > std::numeric_limits<s64>::max() - end ? std::numeric_limits<s64>::max() : end + size;
        if (position < end)
        {
            index = i;
            partStart = previous;
            return true;
        }
        if (position == end)
        {
            if (!writing && i + 1 >= getPartSlotCount())
                return false;
            index = i + 1;
            partStart = position;
            return true;
        }
    }
    return false;
}

// Makes the part current as well as opening it, but only when it was not open yet; for an open
// part the current part stays unchanged.
bool FileContainerStorage::openPart(int index)
{
    if (!isOpen() || index < 0)
        return false;
    if (validSlot(index) && getPart(index))
        return true;
    const bool writing = canWrite();
    // A reader is limited to the slots counted from the part files found on disk; only a writer
    // may add one behind them.
    if (index >= getPartSlotCount() && !writing)
        return false;
    FileName name(m_strFolder + getPartName(index));
    // Only the first file carries the container's file type; the other parts get the unknown type.
    name.setType(index == 0 ? m_hFileType : FileTypeManager::getStdType(FileTypeManager::eUnknown));
    // The part goes into its slot only after it has opened, so a failed open leaves the slots as
    // they were.
    auto part = std::make_unique<FileStorage>();
    if (!part->open(name, getAccessMode(), m_eLockingMode))
        return false;
    // An empty file has nothing to read, so it is refused for reading; for writing it is the
    // normal start of a new part.
    if (!writing && part->getSize() == 0)
        return false;
    growSlots(index + 1);
    if (getPart(index))
        return false;
    m_vecParts[static_cast<std::size_t>(index)] = std::move(part);
    m_nCurrentPart = index;
    m_nCurrentPartStart = getPartOffset(index);
    // The slot must be filled before this call, because updateMetadata() writes the slot count
    // into the header. s_nAnyVersion leaves the header's value unchanged.
    return writing ? updateMetadata(FC::s_nAnyVersion, std::string()) : true;
}

void FileContainerStorage::restorePosition(s64 position)
{
    // The state is noted before the seek, because seeking may change it and an earlier failure
    // would then be lost. A storage that was closed at this point also ends in the error state.
    const bool bad = getState() == eStateClosed || getState() == eStateError;
    if (position >= 0)
        seek64(position, eSeekStart);
    if (bad)
        setState(eStateError);
}

void FileContainerStorage::queryMetaHeaders()
{
    m_vecMetaHeaders.clear();
    // The flag for other header types is not reset here, so once set it stays until close().
    m_nHeaderFlags &= ~(s_nHeaderDescription | s_nHeaderPartTable);
    // Without a current part there is no position to ask for, so the start is used.
    const s64 position = validSlot(m_nCurrentPart) ? getPos64() : 0;
    DETAIL::tMetaHeaderScan scan;
    DETAIL::scanMetaHeaders(*this, scan);
    m_vecMetaHeaders = std::move(scan.m_vecHeaders);
    m_nPartTablePos = scan.m_nPartTablePos;
    if (scan.m_bDescription)
    {
        m_nHeaderFlags |= s_nHeaderDescription;
        m_strDescription = scan.m_strDescription;
    }
    if (scan.m_bPartTable)
    {
        m_nHeaderFlags |= s_nHeaderPartTable;
        m_nMetadataValue = scan.m_nValue;
        // The count is taken only as far as part files are really there.
        int count = 1;
        // Counting stops at the first gap: with a stored count of 4 and only ".part1" and ".part3"
        // on disk, the result is 2. This keeps a damaged count from creating slots without files.
        while (count < static_cast<int>(std::min<std::uint32_t>(scan.m_nPartCount, INT32_MAX)) &&
               existsOnDisk(partPath(count)))
            ++count;
        growSlots(count);
    }
    if (scan.m_bOtherType)
        m_nHeaderFlags |= s_nHeaderOther;
    restorePosition(position);
}

// Rereads the headers first, since the place to write and the value to keep both come from them. A
// storage that cannot be written stops after that and reports success.
bool FileContainerStorage::updateMetadata(unsigned value, const std::string&)
{
    queryMetaHeaders();
    if (!canWrite())
        return true;
    const s64 position = validSlot(m_nCurrentPart) ? getPos64() : 0;
    // Where the part-count header goes: over the existing one, or at the start of an empty file. A
    // storage with data but without such a header is left as it is: writing a header would overwrite
    // its first bytes.
    s64 writePos = -1;
    // The header count serves as "none found"; the new header is then appended to the list instead
    // of replacing an entry.
    std::size_t replace = m_vecMetaHeaders.size();
    if (m_nPartTablePos >= 0)
    {
        writePos = m_nPartTablePos;
        // The loop runs to the end on purpose: it must pick the last part-table header, because
        // m_nPartTablePos is the position of the last one.
        for (std::size_t i = 0; i < m_vecMetaHeaders.size(); ++i)
            if (DETAIL::getU32(&m_vecMetaHeaders[i].m_aBytes[FC::s_nMetaTypeOffset]) ==
                FC::s_nMetaTypePartTable)
                replace = i;
    }
    else if (getCurrentStorageSize() == 0)
    {
        writePos = 0;
    }
    if (writePos < 0)
    {
        restorePosition(position);
        return true;
    }
    seek64(writePos, eSeekStart);
    if (!isGood())
        return false;
    FC::tMetaHeader header;
    std::memcpy(header.m_aBytes.data(), FC::s_aMetaMagic, FC::s_nMagicSize);
    // s_nAnyVersion is a request to keep the value read from the existing header, not a value to
    // store.
    const unsigned written = value == FC::s_nAnyVersion ? m_nMetadataValue : value;
    // The count includes part 0, so it is never below 1.
    const std::uint32_t parts = getPartSlotCount() < 2 ? 1u : static_cast<std::uint32_t>(getPartSlotCount());
    auto put = [&](std::size_t at, std::uint32_t v)
    {
        // Lowest byte first, whatever the machine's byte order: 3 becomes 03 00 00 00.
        for (int i = 0; i < 4; ++i)
            header.m_aBytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put(FC::s_nMetaTypeOffset, FC::s_nMetaTypePartTable);
    put(FC::s_nMetaValueOffset, written);
    put(FC::s_nMetaPartCountOffset, parts);
    if (write(header.m_aBytes.data(), header.m_aBytes.size()) != header.m_aBytes.size())
        return false;
    // The list in memory is changed only after the write succeeded, so it keeps matching the file.
    if (replace < m_vecMetaHeaders.size())
    {
        m_vecMetaHeaders[replace] = header;
    }
    else
    {
        m_vecMetaHeaders.push_back(header);
        m_nHeaderFlags |= s_nHeaderPartTable;
    }
    m_nMetadataValue = written;
    flush();
    restorePosition(position);
    return true;
}

void FileContainerStorage::flush()
{
    if (FileStorage* part = getPart(m_nCurrentPart))
    {
        part->flush();
        // From now on getPartSize() flushes an open part before it measures the file.
        m_bSizesStale = true;
    }
}

u64 FileContainerStorage::read64(void* dst, u64 len)
{
    // Larger requests are cut so that each read() length fits in 32 bits: 5368709120 bytes become
    // one step of 4294967295 and one of 1073741825.
    constexpr u64 s_nChunk = 0xFFFFFFFF;
    auto* out = static_cast<unsigned char*>(dst);
    u64 total = 0;
    while (len > 0)
    {
        const u64 step = std::min(len, s_nChunk);
        const u64 got = read(out + total, static_cast<std::size_t>(step));
        total += got;
        len -= step;
        // A short step means the end of the data or an error; the bytes read up to there are still
        // counted in the result.
        if (got < step)
            break;
    }
    return total;
}

// Unlike read64(), this is all or nothing in its result: one short step gives 0, although earlier
// steps have already been written.
u64 FileContainerStorage::write64(const void* src, u64 len)
{
    constexpr u64 s_nChunk = 0xFFFFFFFF;
    const auto* in = static_cast<const unsigned char*>(src);
    u64 total = 0;
    while (len > 0)
    {
        const u64 step = std::min(len, s_nChunk);
        if (write(in + total, static_cast<std::size_t>(step)) < step)
            return 0;
        total += step;
        len -= step;
    }
    return total;
}

bool FileContainerStorage::getAvailableTocsFromRange(std::vector<tTocTableInfo>& tocs,
                                                     const FileContentRange& range)
{
    if (!isOpen())
        return false;
    const s64 position = validSlot(m_nCurrentPart) ? getPos64() : 0;
    const bool ok =
        DETAIL::readTocsFromRange(*this, tocs, range.m_nStart, range.m_nLength, m_nLastTocVersion);
    // The position is put back before the state is set, so that the seek cannot cover up the
    // failure.
    restorePosition(position);
    if (!ok)
        setState(eStateError);
    return ok;
}

bool FileContainerStorage::getAvailableContentTocs()
{
    m_vecTocs.clear();
    FileContentRange whole;
    // The length is the largest signed position, because positions in the storage are s64.
    whole.m_nLength = static_cast<u64>(std::numeric_limits<s64>::max());
    return getAvailableTocsFromRange(m_vecTocs, whole);
}

bool FileContainerStorage::ensureTocs()
{
    // The tables are read on first use and kept until close(). An empty list counts as not read,
    // so the next call tries again.
    if (m_vecTocs.empty())
        getAvailableContentTocs();
    return !m_vecTocs.empty();
}

bool FileContainerStorage::queryDataIntegrity()
{
    if (!isOpen())
        return false;
    ensureTocs();
    const s64 position = validSlot(m_nCurrentPart) ? getPos64() : 0;
    const bool ok = DETAIL::checkTocIntegrity(*this, m_vecTocs);
    restorePosition(position);
    return ok;
}

bool FileContainerStorage::getContentInfoOfItem(const std::string& name, unsigned version,
                                                tContentParseInfo& info)
{
    // The root answers only while no item is open below it; openContentFromSubpath() therefore
    // removes the old child before it starts a lookup.
    if (!isOpen() || getChild() || !ensureTocs())
        return false;
    const bool ok =
        DETAIL::findItemByName(*this, m_vecTocs, name, version, info,
                               [this](u64 pos, s64& index, s64& start)
                               { return getPartIndexForPosition(static_cast<s64>(pos), index, start); });
    // A failed lookup is not just a false result: it puts the whole storage into the error state.
    if (!ok)
        setState(eStateError);
    return ok;
}

bool FileContainerStorage::getContentInfoOfItem(unsigned id, unsigned version, tContentParseInfo& info)
{
    if (!isOpen() || getChild() || !ensureTocs())
        return false;
    const bool ok =
        DETAIL::findItemById(*this, m_vecTocs, id, version, info,
                             [this](u64 pos, s64& index, s64& start)
                             { return getPartIndexForPosition(static_cast<s64>(pos), index, start); });
    if (!ok)
        setState(eStateError);
    return ok;
}

bool FileContainerStorage::getContentRangeOfItem(const std::string& name, unsigned version,
                                                 FileContentRange& range)
{
    tContentParseInfo info;
    return !getChild() && getContentInfoOfItem(name, version, info) &&
           getContentRangeOfContentInfo(info, range);
}

bool FileContainerStorage::getContentRangeOfItem(unsigned id, unsigned version, FileContentRange& range)
{
    tContentParseInfo info;
    return !getChild() && getContentInfoOfItem(id, version, info) &&
           getContentRangeOfContentInfo(info, range);
}

// Fills the range even when it returns false; false means that the item has no bytes.
bool FileContainerStorage::getContentRangeOfContentInfo(const tContentParseInfo& info,
                                                        FileContentRange& range)
{
    range.m_nStart = info.m_aRange.m_nStart;
    range.m_nLength = info.m_aRange.m_nLength;
    range.m_nPartIndex = info.m_aRange.m_nPartIndex;
    const s64 offset = getPartOffset(static_cast<int>(range.m_nPartIndex));
    // Turns the position in the whole storage into one in the part: start 250 in a part beginning
    // at 200 gives 50. A negative part offset is taken as 0, as it would become a huge number when
    // made unsigned.
    range.m_nPartOffset = range.m_nStart - static_cast<u64>(std::max<s64>(offset, 0));
    return range.m_nLength != 0;
}

// Each step of the sub-path starts with '<', followed by a name, or by an id as in "<<12>".
// "<images<logo" opens "images" and then "logo" inside it. A failed step removes the whole chain
// again, so no half-opened path remains. An empty sub-path opens nothing and returns false.
bool FileContainerStorage::openContentFromSubpath(const std::string& subpath, unsigned version)
{
    setChild(nullptr);
    m_strSubpath.clear();
    FileContainerParser* current = this;
    std::string rest = subpath;
    // Looks an element up in `current` and hangs its parser below it.
    auto descend = [&](bool byId, const std::string& name, unsigned id) -> FileContainerParser*
    {
        tContentParseInfo info;
        const bool found = byId ? current->getContentInfoOfItem(id, version, info)
                                : current->getContentInfoOfItem(name, version, info);
        FileContentRange range;
        if (!found)
            return nullptr;
        // An item without bytes cannot be opened, on the first level or on a deeper one.
        if (current == this ? !getContentRangeOfContentInfo(info, range) : info.m_aRange.m_nLength == 0)
            return nullptr;
        auto parser = std::make_unique<FileContainerParser>(static_cast<IStorage&>(*this), current, info);
        FileContainerParser* made = parser.get();
        // The parent takes ownership, so the raw pointer stays valid only as long as the chain
        // above it is kept.
        current->setChild(std::move(parser));
        return made;
    };
    bool ok = true;
    while (ok && !rest.empty() && rest[0] == '<')
    {
        const auto next = rest.find('<', 1);
        // No further '<' means this is the last name, and it takes all the remaining text.
        if (next == std::string::npos)
        {
            ok = descend(false, rest.substr(1), 0) != nullptr;
            break;
        }
        // Two '<' in a row mark an id. For "<<12><logo" the number is read from index 2, the '>'
        // is at 4, and "<logo" remains for the next round.
        if (next == 1)
        {
            const auto close = rest.find('>', 2);
            unsigned id = 0;
            bool parsed = false;
            std::size_t end = 0;
            if (close != std::string::npos)
                DETAIL::LexicalCastHelper<unsigned int>(rest, id, &parsed, end, 2, false);
            FileContainerParser* made = parsed ? descend(true, std::string(), id) : nullptr;
            if (!made)
            {
                ok = false;
                break;
            }
            rest.erase(0, close + 1);
            current = made;
            continue;
        }
        FileContainerParser* made = descend(false, rest.substr(1, next - 1), 0);
        if (!made)
        {
            ok = false;
            break;
        }
        // The '<' of the next step is kept, since the loop expects each step to begin with it.
        rest.erase(0, next);
        current = made;
    }
    if (ok && getChild())
    {
        const FileContainerParser* deepest = getOpenItem();
        deepest->getContentFullSubpath(m_strSubpath);
        return true;
    }
    setChild(nullptr);
    m_strSubpath.clear();
    return false;
}

// Follows the children down to the innermost one; null when no item is open. The result belongs to
// its parent parser and ends with it.
const FileContainerParser* FileContainerStorage::getOpenItem() const
{
    const FileContainerParser* item = getChild();
    while (item && item->getChild())
        item = item->getChild();
    return item;
}

bool FileContainerStorage::open(const FileName& name, eAccessMode mode, bool, s64 maxPartSize)
{
    if (isOpen() || getPartSlotCount() > 0)
        close();
    const bool writing = (mode & eAccessWrite) != 0;
    if (writing)
        m_nMaxPartSize = maxPartSize;
    const FileName file(name.getFull());
    const std::string posix = file.getPosixPath(true);
    m_vecMetaHeaders.clear();
    // The test opens the file by itself, before any member of this storage is set up, and also
    // collects the headers used below to count the parts.
    const bool container = FC::isContainerFile(file, &m_vecMetaHeaders);
    const bool exists = existsOnDisk(posix);
    if (!container)
    {
        if (!writing && !exists)
        {
            m_strFolder.clear();
            return false;
        }
        // A file with data that is not a container is never written to: its first bytes would be lost.
        if (writing && sizeOnDisk(posix) > 0)
            return false;
    }
    // Read access is added for a writer too, because the headers and tables of an existing
    // container must be read back.
    setAccessMode(static_cast<eAccessMode>(mode | eAccessRead));
    setState(eStateGood);
    setRootFilePath(file.getFull());
    const std::string subpath = name.getSubpath();
    m_hFileType = name.getType() ? name.getType() : FileTypeManager::getStdType(FileTypeManager::eUnknown);
    growSlots(1);
    bool ok = isOpen();
    // A plain file opened for reading skips this block: it is served as raw bytes, without tables.
    if (ok && container)
    {
        for (const FC::tMetaHeader& header : m_vecMetaHeaders)
        {
            if (DETAIL::getU32(&header.m_aBytes[FC::s_nMetaTypeOffset]) != FC::s_nMetaTypePartTable)
                continue;
            const std::uint32_t count = DETAIL::getU32(&header.m_aBytes[FC::s_nMetaPartCountOffset]);
            int existing = 1;
            while (existing < static_cast<int>(std::min<std::uint32_t>(count, INT32_MAX)) &&
                   existsOnDisk(partPath(existing)))
                ++existing;
            // The slots must exist before the tables are checked, because the check seeks over the
            // whole storage and a reader cannot open a part beyond them.
            growSlots(existing);
            break;
        }
        if (!writing || FileManager::existsFile(file))
            ok = queryDataIntegrity();
    }
    ok = ok && openPart(0);
    // Only done for a non-empty sub-path, as openContentFromSubpath() returns false for an empty
    // one.
    if (ok && !subpath.empty())
        ok = openContentFromSubpath(subpath, FC::s_nAnyVersion);
    if (!ok)
    {
        close();
        return false;
    }
    m_nSizeAtOpen = static_cast<u64>(getCurrentStorageSize());
    return true;
}

// Clears what belongs to this container and then lets the base class close the parts. open()
// relies on it to clean up after a failure halfway.
void FileContainerStorage::close()
{
    m_vecTocs.clear();
    m_vecMetaHeaders.clear();
    m_nPartTablePos = -1;
    m_strFolder.clear();
    m_strNameBody.clear();
    m_strExtension.clear();
    m_hFileType = nullptr;
    m_nSizeAtOpen = 0;
    m_nHeaderFlags = 0;
    m_nMetadataValue = 0;
    m_strDescription.clear();
    MultiPartStorage<FileStorage>::close();
}

namespace FileContainer
{

bool isContainerFile(const FileName& file, std::vector<tMetaHeader>* headers)
{
    FileStorage storage;
    if (!storage.open(FileName(file.getFull()), IStorage::eAccessRead, IStorage::eLockNone))
        return false;
    return DETAIL::detectContainer(storage, headers);
}

bool isContainerFileContent(const FileName& file, const std::string& subpath)
{
    FileContainerStorage container;
    // The file is opened without its sub-path, which is then walked as a separate step. An empty
    // sub-path therefore gives false even for a valid container.
    return container.open(FileName(file.getFull()), IStorage::eAccessRead, false,
                          MultiPartStorage<FileStorage>::s_nNoLimit) &&
           container.openContentFromSubpath(subpath, s_nAnyVersion);
}

} // namespace FileContainer

} // namespace VX::GP
