#pragma once

#include "vx/gp/FileName.h"
#include "vx/gp/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VX::UIA
{

class DragDropData;
class WindowBase;

/// The board type of a clipboard format, made from its name: the two standard names stand for the
/// system's text and file-list types, any other name is a type of its own.
class ClipBoardFormatHandle
{
public:
    explicit ClipBoardFormatHandle(const std::string& name);

    /// The board type identifier.
    const std::string& getType() const { return m_strType; }

    /// The prefix callers put in front of their own format names.
    static const char* const s_StdFormatPrefix;      ///< "velmora."
    static const char* const s_StdUnicodeTextFormat; ///< "velmora.unicodetext"
    static const char* const s_StdFileListFormat;    ///< "velmora.filelist"

private:
    std::string m_strType;
};

/// One block of bytes per board item, in and out.
using tOSDataItems = std::vector<std::vector<unsigned char>>;

/// A typed value that turns itself into board items and back.
class ClipBoardFormat
{
public:
    explicit ClipBoardFormat(const ClipBoardFormatHandle* handle) : m_pHandle(handle) {}
    virtual ~ClipBoardFormat() = default;

    /// The number of items about to be read.
    virtual void notifyNumItems(std::size_t count);
    /// Takes in the data of one item.
    virtual bool addRawData(const unsigned char* data, long size) = 0;
    /// Appends one blob per item to write.
    virtual void writeOSData(tOSDataItems& items) const = 0;
    virtual bool canHoldMultipleItems() const;

    const ClipBoardFormatHandle* getHandle() const { return m_pHandle; }

private:
    const ClipBoardFormatHandle* m_pHandle;
};

/// A format whose value is one block of bytes per item.
class RawDataClipBoardFormat : public ClipBoardFormat
{
public:
    using ClipBoardFormat::ClipBoardFormat;

    bool addRawData(const unsigned char* data, long size) override;
    void writeOSData(tOSDataItems& items) const override;

    virtual bool readRawData(const void* data, std::size_t size) = 0;
    virtual void writeRawData(void* out) const = 0;
    virtual std::size_t getRawDataSize() const = 0;
};

/// Text: UTF-16 units in the machine's byte order, no byte-order mark, no terminator.
class TextClipBoardFormat : public RawDataClipBoardFormat
{
public:
    TextClipBoardFormat();

    static const ClipBoardFormatHandle* FormatHandle();

    /// Byte sequences that do not decode as UTF-8 are dropped.
    void setValue(const std::string& utf8);
    std::string getValue() const;

    bool readRawData(const void* data, std::size_t size) override;
    void writeRawData(void* out) const override;
    std::size_t getRawDataSize() const override;

private:
    std::u16string m_strValue;
};

/// Files: one item per file, the file's URL text.
class FileListClipBoardFormat : public ClipBoardFormat
{
public:
    FileListClipBoardFormat();

    static const ClipBoardFormatHandle* FormatHandle();

    std::vector<GP::FileName>& getValue() { return m_vecFiles; }
    const std::vector<GP::FileName>& getValue() const { return m_vecFiles; }

    void notifyNumItems(std::size_t count) override;
    /// Data that is no file URL is skipped, still reporting success.
    bool addRawData(const unsigned char* data, long size) override;
    void writeOSData(tOSDataItems& items) const override;
    bool canHoldMultipleItems() const override;

private:
    std::vector<GP::FileName> m_vecFiles;
};

/// A drag inside the process: the dragged object's and the source window's addresses (16 bytes). Read
/// only while they name a drag this process runs.
class InternalClipBoardFormat : public RawDataClipBoardFormat
{
public:
    InternalClipBoardFormat();

    static const ClipBoardFormatHandle* FormatHandle();
    /// "velmora.application.internalclipboardformat.<address>": differs between runs where the program
    /// image is loaded at a random address.
    static const std::string& FormatName();

    void setValue(const DragDropData* data, WindowBase* window);
    const DragDropData* getData() const { return m_pData; }
    WindowBase* getWindow() const { return m_pWindow; }

    bool readRawData(const void* data, std::size_t size) override;
    void writeRawData(void* out) const override;
    std::size_t getRawDataSize() const override;

private:
    const DragDropData* m_pData = nullptr;
    WindowBase* m_pWindow = nullptr;
};

/// Stream content of the user's own kind: an unsigned 64-bit byte count N, then N bytes.
class MemoryStreamClipBoardFormat : public RawDataClipBoardFormat
{
public:
    explicit MemoryStreamClipBoardFormat(const ClipBoardFormatHandle* handle);

    /// Prepares the stream for writing (8192 bytes, growth factor 1.7) and returns it.
    GP::MemoryStream& getValueForWrite();
    /// The stream after a read, at its start.
    GP::MemoryStream& getValue() { return m_aStream; }
    /// The byte count of the last read.
    std::uint64_t getReadSize() const { return m_nReadSize; }

    /// Refuses an item under 8 bytes and a count beyond the item's bytes, changing nothing.
    bool readRawData(const void* data, std::size_t size) override;
    void writeRawData(void* out) const override;
    std::size_t getRawDataSize() const override;

private:
    std::uint64_t getWrittenSize() const;

    mutable GP::MemoryStream m_aStream;
    std::uint64_t m_nReadSize = 0;
};

} // namespace VX::UIA
