/*
 * Turns values into the byte blocks a pasteboard carries and back, with one class for each kind of
 * data. Going out, writeOSData appends a blob per item; the raw formats size that blob with
 * getRawDataSize and fill it with writeRawData, so the two must agree to the byte. Coming in,
 * addRawData passes a block to readRawData, which answers false for a block it can't use. The file
 * list bypasses this raw pair and exchanges one URL per item.
 */
#include "vx/uia/ClipBoardFormat.h"

#include "vx/gp/FileTypeManager.h"
#include "vx/gp/URI.h"
#include "vx/gp/UtfConversion.h"
#include "vx/uia/DragDropData.h"
#include "vx/uia/backend/Pasteboard.h"

#include <cstring>
#include <sstream>

namespace VX::UIA
{

const char* const ClipBoardFormatHandle::s_StdFormatPrefix = "velmora.";
const char* const ClipBoardFormatHandle::s_StdUnicodeTextFormat = "velmora.unicodetext";
const char* const ClipBoardFormatHandle::s_StdFileListFormat = "velmora.filelist";

// Only the two standard names are translated to platform types; another name becomes the type
// string unchanged.
ClipBoardFormatHandle::ClipBoardFormatHandle(const std::string& name)
{
    if (name == s_StdUnicodeTextFormat)
        m_strType = DETAIL::s_TypeUTF16PlainText;
    else if (name == s_StdFileListFormat)
        m_strType = DETAIL::s_TypeFileURL;
    else
        m_strType = name;
}

void ClipBoardFormat::notifyNumItems(std::size_t /*count*/) {}

bool ClipBoardFormat::canHoldMultipleItems() const
{
    return false;
}

bool RawDataClipBoardFormat::addRawData(const unsigned char* data, long size)
{
    // A negative size must stop here, because the cast below would turn it into a huge unsigned
    // one.
    if (size < 0)
        return false;
    return readRawData(data, static_cast<std::size_t>(size));
}

void RawDataClipBoardFormat::writeOSData(tOSDataItems& items) const
{
    // An empty value still yields one item, a blob of zero bytes, whose data() may be null.
    std::vector<unsigned char> blob(getRawDataSize());
    writeRawData(blob.data());
    items.push_back(std::move(blob));
}

// Text

TextClipBoardFormat::TextClipBoardFormat() : RawDataClipBoardFormat(FormatHandle()) {}

const ClipBoardFormatHandle* TextClipBoardFormat::FormatHandle()
{
    // Built on first use and kept for the whole run, so the pointer passed to the base class stays
    // valid and is the same for each instance.
    static const ClipBoardFormatHandle s_handle(ClipBoardFormatHandle::s_StdUnicodeTextFormat);
    return &s_handle;
}

void TextClipBoardFormat::setValue(const std::string& utf8)
{
    m_strValue = GP::utf_to_utf<char16_t>(utf8);
}

std::string TextClipBoardFormat::getValue() const
{
    return GP::utf_to_utf<char>(m_strValue);
}

bool TextClipBoardFormat::readRawData(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::u16string units;
    // Compares whole units, so an odd last byte is ignored: 5 bytes give i = 0 and 2, then 4 / 2 <
    // 5 / 2 ends the loop.
    for (std::size_t i = 0; i / 2 < size / 2; i += 2)
    {
        char16_t unit = 0;
        // Copied bytewise because the block need not be aligned for char16_t.
        std::memcpy(&unit, bytes + i, sizeof unit);
        // Text ends at the first zero unit, so a terminator and whatever follows it are left out.
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    // A carriage return and line feed pair becomes a lone carriage return.
    std::u16string value;
    value.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        // The carriage return is stored first and the extra step skips its line feed: "a\r\nb"
        // becomes "a\rb", while a line feed on its own stays.
        value.push_back(units[i]);
        if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n')
            ++i;
    }
    m_strValue = std::move(value);
    return true;
}

void TextClipBoardFormat::writeRawData(void* out) const
{
    // The blob for an empty text has no bytes and its pointer may be null, which memset and memcpy
    // must not be given.
    if (m_strValue.empty())
        return;
    std::memset(out, 0, getRawDataSize());
    std::memcpy(out, m_strValue.data(), getRawDataSize());
}

std::size_t TextClipBoardFormat::getRawDataSize() const
{
    // Counts bytes without a terminator: three units take 6 bytes.
    return m_strValue.size() * sizeof(char16_t);
}

// File list

FileListClipBoardFormat::FileListClipBoardFormat() : ClipBoardFormat(FormatHandle()) {}

const ClipBoardFormatHandle* FileListClipBoardFormat::FormatHandle()
{
    static const ClipBoardFormatHandle s_handle(ClipBoardFormatHandle::s_StdFileListFormat);
    return &s_handle;
}

void FileListClipBoardFormat::notifyNumItems(std::size_t count)
{
    // Reserves room on top of the names already held; the names themselves arrive through
    // addRawData.
    m_vecFiles.reserve(m_vecFiles.size() + count);
}

bool FileListClipBoardFormat::addRawData(const unsigned char* data, long size)
{
    // An empty item, like one that gives no file name below, is passed over and still answered
    // with true.
    if (size <= 0)
        return true;
    const GP::URI url(std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)));
    GP::FileName name;
    if (!url.empty() && url.getFileName(name))
    {
        // The type is determined before the move, which leaves the local name without a dependable
        // value.
        GP::FileTypeManager::determineType(name);
        m_vecFiles.push_back(std::move(name));
    }
    return true;
}

void FileListClipBoardFormat::writeOSData(tOSDataItems& items) const
{
    // Each file becomes an item of its own, holding the URL text without a terminator.
    for (const GP::FileName& name : m_vecFiles)
    {
        const std::string text = GP::URI(name).get();
        items.emplace_back(text.begin(), text.end());
    }
}

bool FileListClipBoardFormat::canHoldMultipleItems() const
{
    return true;
}

// In-process data

InternalClipBoardFormat::InternalClipBoardFormat() : RawDataClipBoardFormat(FormatHandle()) {}

// The name includes the address of a static in the running program, which ties it to this process.
// It is composed once, so each caller sees the same text.
const std::string& InternalClipBoardFormat::FormatName()
{
    static const std::string s_name = []
    {
        std::ostringstream address;
        address << static_cast<const void*>(&ClipBoardFormatHandle::s_StdFileListFormat);
        return std::string(ClipBoardFormatHandle::s_StdFormatPrefix) +
               "application.internalclipboardformat." + address.str();
    }();
    return s_name;
}

const ClipBoardFormatHandle* InternalClipBoardFormat::FormatHandle()
{
    static const ClipBoardFormatHandle s_handle(FormatName());
    return &s_handle;
}

void InternalClipBoardFormat::setValue(const DragDropData* data, WindowBase* window)
{
    m_pData = data;
    m_pWindow = window;
}

bool InternalClipBoardFormat::readRawData(const void* data, std::size_t size)
{
    // A longer block passes; just its first 16 bytes are read.
    if (size < getRawDataSize())
        return false;
    const DragDropData* dragData = nullptr;
    WindowBase* window = nullptr;
    std::memcpy(&dragData, data, sizeof dragData);
    std::memcpy(&window, static_cast<const unsigned char*>(data) + 8, sizeof window);
    // The two addresses come from outside, so they are compared with the drags registered by
    // DragDropManager::DoDrag before anything may follow them. After the drag has ended the pair
    // is no longer listed, and the members keep their former values.
    if (!DETAIL::RunningDrags::contains(dragData, window))
        return false;
    m_pData = dragData;
    m_pWindow = window;
    return true;
}

void InternalClipBoardFormat::writeRawData(void* out) const
{
    static_assert(sizeof(void*) == 8, "the in-process format carries two 8-byte addresses");
    // The data address goes to offset 0 and the window address to offset 8, the layout readRawData
    // expects.
    std::memcpy(out, &m_pData, 8);
    std::memcpy(static_cast<unsigned char*>(out) + 8, &m_pWindow, 8);
}

std::size_t InternalClipBoardFormat::getRawDataSize() const
{
    return 16;
}

// Memory stream

MemoryStreamClipBoardFormat::MemoryStreamClipBoardFormat(const ClipBoardFormatHandle* handle)
    : RawDataClipBoardFormat(handle)
{
}

GP::MemoryStream& MemoryStreamClipBoardFormat::getValueForWrite()
{
    m_aStream.init(GP::IStorage::eAccessReadWrite, std::size_t(8192), 1.7f);
    return m_aStream;
}

std::uint64_t MemoryStreamClipBoardFormat::getWrittenSize() const
{
    // The size is the storage position, not the extent of the stream: after 100 bytes written it
    // is 100, after a seek to the start it is 0.
    const GP::s64 position = m_aStream.getMemoryStorage().getPos64();
    return position > 0 ? static_cast<std::uint64_t>(position) : 0;
}

bool MemoryStreamClipBoardFormat::readRawData(const void* data, std::size_t size)
{
    // The count is checked against what follows it, so a huge count cannot wrap past the size.
    if (size < 8)
        return false;
    // The block begins with an 8-byte count in the machine's own byte order, followed by the
    // payload.
    std::uint64_t count = 0;
    std::memcpy(&count, data, sizeof count);
    // A block of 20 bytes may announce up to 12; bytes beyond the announced count are ignored.
    if (count > size - 8)
        return false;
    m_aStream.init(GP::IStorage::eAccessReadWrite, static_cast<std::size_t>(count), std::size_t(8192));
    if (count > 0 && m_aStream.writeRaw(static_cast<const unsigned char*>(data) + 8,
                                        static_cast<std::size_t>(count)) != count)
        return false;
    // Writing left the position at the end, so it goes back for the reader to start at the first
    // byte. The length is kept in m_nReadSize, since the position no longer tells it.
    m_aStream.getMemoryStorage().seek64(0, GP::IStorage::eSeekStart);
    m_nReadSize = count;
    return true;
}

void MemoryStreamClipBoardFormat::writeRawData(void* out) const
{
    const std::uint64_t count = getWrittenSize();
    std::memcpy(out, &count, sizeof count);
    if (count > 0)
        std::memcpy(static_cast<unsigned char*>(out) + 8, m_aStream.getMemoryStorage().getBuffer(),
                    static_cast<std::size_t>(count));
}

std::size_t MemoryStreamClipBoardFormat::getRawDataSize() const
{
    // The 8 bytes of the count are present even for an empty stream, and readRawData accepts such
    // a block.
    return 8 + static_cast<std::size_t>(getWrittenSize());
}

} // namespace VX::UIA
