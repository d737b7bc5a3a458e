/*
 * Checks how clipboard formats turn their values into bytes and back, and how ExchangeData finds a
 * format among the items of a pasteboard. Some tests call readRawData and writeOSData on a format
 * directly; others write one format to a private board and read it into a second. Boards built by
 * boardWith supply input that a format would not write itself, such as broken UTF-8 or a wrong
 * length. The stream tests share one item layout, an eight-byte count followed by the content. The
 * last test takes the same formats through ClipBoard on a headless backend.
 */
#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/DragDropData.h"
#include "vx/uia/ExchangeData.h"
#include "vx/uia/backend/Pasteboard.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ClipBoardFormatTests
{
namespace
{

using namespace VX::UIA;
namespace GP = VX::GP;
using Bytes = std::vector<unsigned char>;

// Gives the code units in the machine's byte order, two bytes each, without a terminator. The
// length comes from size(), so a zero unit inside the text is kept.
Bytes utf16Bytes(const std::u16string& text)
{
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    return Bytes(b, b + text.size() * 2);
}

Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The count is passed apart from the content so that a case can make them disagree: streamItem(99,
// "short") is 13 bytes long and claims 99 bytes of content.
Bytes streamItem(std::uint64_t count, const std::string& content)
{
    Bytes item(8 + content.size());
    std::memcpy(item.data(), &count, 8);
    std::copy(content.begin(), content.end(), item.begin() + 8);
    return item;
}

/// A private board holding the given items, each a list of (type, bytes) flavors.
std::shared_ptr<DETAIL::IPasteboard>
boardWith(const std::vector<std::vector<std::pair<std::string, Bytes>>>& items)
{
    // Item ids on a board count from 1, hence i + 1; an empty list of items gives an empty board.
    auto board = std::make_shared<DETAIL::MemoryPasteboard>("test");
    for (std::size_t i = 0; i < items.size(); ++i)
        for (const auto& flavor : items[i])
            board->putItemFlavor(i + 1, flavor.first, flavor.second);
    return board;
}

// The buffer is sized by getReadSize, so comparing the result checks the reported length along
// with the bytes.
std::string streamContent(MemoryStreamClipBoardFormat& format)
{
    std::string content(static_cast<std::size_t>(format.getReadSize()), '\0');
    format.getValue().readRaw(content.data(), content.size());
    return content;
}

TEST(ClipBoardFormat, HandlesMapStandardNamesToSystemTypes)
{
    EXPECT_EQ(TextClipBoardFormat::FormatHandle()->getType(), "public.utf16-plain-text");
    EXPECT_EQ(FileListClipBoardFormat::FormatHandle()->getType(), "public.file-url");
    EXPECT_EQ(ClipBoardFormatHandle("Mapwright.Model.X.Pages.1").getType(), "Mapwright.Model.X.Pages.1");
    const std::string internal = InternalClipBoardFormat::FormatName();
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test. What follows 0x is left open.
    EXPECT_EQ(internal.rfind("velmora.application.internalclipboardformat.0x", 0), 0u) << internal;
    EXPECT_EQ(InternalClipBoardFormat::FormatHandle()->getType(), internal);
}

struct tTextCase
{
    const char* name;
    // Raw bytes and not a u16string, so that a case can end in the middle of a unit.
    Bytes utf16;
    std::string expected;
};

TEST(ClipBoardFormat, TextReadsUnitsUpToZeroAndFoldsCrLf)
{
    // Only the pair CR LF is folded, to a single CR; a lone LF or CR stays as it is. The explicit
    // length 5 carries the zero unit into the string, and reading then stops there, leaving "ab"
    // of "ab\0cd". Three bytes hold one whole unit, so the odd last byte is ignored.
    const tTextCase cases[] = {
        {"CrLf", utf16Bytes(u"a\r\nb"), "a\rb"},
        {"LoneLf", utf16Bytes(u"a\nb"), "a\nb"},
        {"LoneCr", utf16Bytes(u"a\rb\r"), "a\rb\r"},
        {"StopsAtZero", utf16Bytes(std::u16string(u"ab\0cd", 5)), "ab"},
        {"OddByteDropped", Bytes{'a', 0, 'b'}, "a"},
        {"NonAscii", utf16Bytes(u"\u00e9\u20ac"), "\xc3\xa9\xe2\x82\xac"},
        {"Empty", Bytes{}, ""},
    };
    for (const tTextCase& c : cases)
    {
        TextClipBoardFormat text;
        // A value set beforehand shows that each read replaces it, also the empty one, which
        // succeeds and leaves an empty string.
        text.setValue("old");
        EXPECT_TRUE(text.readRawData(c.utf16.data(), c.utf16.size())) << c.name;
        EXPECT_EQ(text.getValue(), c.expected) << c.name;
    }
}

TEST(ClipBoardFormat, TextWritesUtf16AndDropsBadUtf8)
{
    TextClipBoardFormat text;
    // The literal is split because a hex escape takes all hex digits that follow, and the b would
    // become part of it. The byte 0xFF never occurs in UTF-8; setValue already drops it, as the
    // next check shows before anything is written.
    text.setValue("a\xff"
                  "b\xc3\xa9");
    EXPECT_EQ(text.getValue(), "ab\xc3\xa9");
    tOSDataItems items;
    text.writeOSData(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], utf16Bytes(u"ab\u00e9"));

    TextClipBoardFormat empty;
    empty.setValue("");
    items.clear();
    empty.writeOSData(items);
    // Empty text is still one item, of zero bytes, and not an absence of items. A reader can thus
    // tell empty text from no text.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].empty());
}

TEST(ExchangeData, TextRoundTripsThroughPrivateBoardAndEmptyTextIsOneEmptyItem)
{
    TextClipBoardFormat text;
    text.setValue("Hello \xe2\x82\xac\nworld");
    ExchangeData exchange(text, false);
    ASSERT_TRUE(exchange.isValid());
    EXPECT_TRUE(exchange.containsFormat(*TextClipBoardFormat::FormatHandle()));
    EXPECT_FALSE(exchange.containsFormat(*FileListClipBoardFormat::FormatHandle()));
    TextClipBoardFormat read;
    ASSERT_TRUE(exchange.getFormat(read));
    EXPECT_EQ(read.getValue(), "Hello \xe2\x82\xac\nworld");

    TextClipBoardFormat empty;
    ExchangeData emptyExchange(empty, false);
    ASSERT_TRUE(emptyExchange.isValid());
    std::size_t count = 0;
    ASSERT_TRUE(emptyExchange.getPasteboard()->getItemCount(count));
    EXPECT_EQ(count, 1u);
    // Starts with one byte in it, so an empty result proves that the copy replaced the contents.
    Bytes data{1};
    ASSERT_TRUE(emptyExchange.getPasteboard()->copyItemFlavorData(1, "public.utf16-plain-text", data));
    EXPECT_TRUE(data.empty());
}

TEST(ExchangeData, TextPrefersTheUtf8FlavorAndConvertsIt)
{
    // The UTF-8 flavor carries CR LF and a byte that does not decode: both are mended on the way.
    ExchangeData exchange(boardWith({{{"public.utf16-plain-text", utf16Bytes(u"sixteen")},
                                      {"public.utf8-plain-text", textBytes("ei\xffght\r\nx")}}}));
    TextClipBoardFormat text;
    // The UTF-16 flavor stands first in the item, so getting the other text shows a choice by type
    // and not by position.
    ASSERT_TRUE(exchange.getFormat(text));
    EXPECT_EQ(text.getValue(), "eight\rx");
}

TEST(ExchangeData, FileListTakesEveryItemAndSkipsNonUrls)
{
    ExchangeData exchange(boardWith({{{"public.file-url", textBytes("file:///vx-missing/a.mws")}},
                                     {{"public.file-url", textBytes("no url at all")}},
                                     {{"public.file-url", textBytes("file:///vx-missing/b%20c.mws")}},
                                     {{"public.file-url", textBytes("file:///vx-missing/Live/")}}}));
    FileListClipBoardFormat files;
    ASSERT_TRUE(exchange.getFormat(files));
    // The second item is no URL and is left out without failing the read, so later files move up:
    // item 3 becomes value 1. Its %20 is decoded to a space, and the closing slash of the last URL
    // becomes the closing colon of the path.
    ASSERT_EQ(files.getValue().size(), 3u);
    EXPECT_EQ(files.getValue()[0].getFull(), "Root:vx-missing:a.mws");
    EXPECT_EQ(files.getValue()[1].getFull(), "Root:vx-missing:b c.mws");
    EXPECT_EQ(files.getValue()[2].getFull(), "Root:vx-missing:Live:");

    // Written back: one item per file, its URL text without a terminator.
    ExchangeData written(files, false);
    ASSERT_TRUE(written.isValid());
    std::size_t count = 0;
    ASSERT_TRUE(written.getPasteboard()->getItemCount(count));
    ASSERT_EQ(count, 3u);
    Bytes data;
    // Item 2 is value 1, since items count from 1. The space is escaped again on the way out,
    // which restores the text that was read.
    ASSERT_TRUE(written.getPasteboard()->copyItemFlavorData(2, "public.file-url", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "file:///vx-missing/b%20c.mws");
}

TEST(ExchangeData, SingleItemFormatTakesTheFirstItemThatYieldsData)
{
    ClipBoardFormatHandle handle("velmora.test.stream");
    // The first item claims 99 bytes but carries 5, so the format refuses it and the search goes
    // on. The second is good and is taken; the third must not replace it.
    ExchangeData exchange(boardWith({{{"velmora.test.stream", streamItem(99, "short")}},
                                     {{"velmora.test.stream", streamItem(6, "second")}},
                                     {{"velmora.test.stream", streamItem(5, "third")}}}));
    MemoryStreamClipBoardFormat stream(&handle);
    ASSERT_TRUE(exchange.getFormat(stream));
    EXPECT_EQ(streamContent(stream), "second");
}

TEST(ExchangeData, MissingFormatOrEmptyBoardReadsNothing)
{
    ExchangeData empty(boardWith({}));
    TextClipBoardFormat text;
    EXPECT_FALSE(empty.containsFormat(*TextClipBoardFormat::FormatHandle()));
    EXPECT_FALSE(empty.getFormat(text));
    ExchangeData other(boardWith({{{"velmora.other", textBytes("x")}}}));
    EXPECT_FALSE(other.getFormat(text));
    // An exchange without a board answers like one with an empty board.
    ExchangeData null(nullptr);
    EXPECT_FALSE(null.containsFormat(*TextClipBoardFormat::FormatHandle()));
    EXPECT_FALSE(null.getFormat(text));
}

struct tStreamCase
{
    const char* name;
    Bytes item;
    bool ok;
    std::string content;
};

TEST(ClipBoardFormat, MemoryStreamItemsAreBoundedByTheirSize)
{
    // The two wrapping counts are chosen against a sum of header and count in 64 bits. With the
    // largest value, 8 + count wraps to 7, and with 7 less it wraps to 0. Both sums look smaller
    // than the 16-byte item, so a bounds check has to compare the count with the bytes left after
    // the header. Content longer than the count is allowed and cut off.
    const tStreamCase cases[] = {
        {"CountZero", streamItem(0, ""), true, ""},
        {"Exact", streamItem(3, "abc"), true, "abc"},
        {"TrailingBytesIgnored", streamItem(2, "abc"), true, "ab"},
        {"SevenBytes", Bytes(7, 0), false, ""},
        {"NoBytes", Bytes{}, false, ""},
        {"CountBeyondItem", streamItem(4, "abc"), false, ""},
        {"CountWraps", streamItem(std::numeric_limits<std::uint64_t>::max(), "abcdefgh"), false, ""},
        {"CountWrapsToSize", streamItem(std::numeric_limits<std::uint64_t>::max() - 7, "abcdefgh"), false,
         ""},
    };
    ClipBoardFormatHandle handle("velmora.test.stream");
    for (const tStreamCase& c : cases)
    {
        MemoryStreamClipBoardFormat stream(&handle);
        // Eleven bytes are the eight of the count and the three of "old". The temporary item lives
        // until the end of the full expression, so its data pointer is valid during the call.
        ASSERT_TRUE(stream.readRawData(streamItem(3, "old").data(), 11)) << c.name;
        EXPECT_EQ(stream.readRawData(c.item.data(), c.item.size()), c.ok) << c.name;
        // A refused item leaves the previous value.
        EXPECT_EQ(streamContent(stream), c.ok ? c.content : "old") << c.name;
    }
}

TEST(ClipBoardFormat, MemoryStreamWritesTheCountThenTheWrittenBytes)
{
    ClipBoardFormatHandle handle("velmora.test.stream");
    MemoryStreamClipBoardFormat stream(&handle);
    // The last byte differs from the others, so a lost or shifted tail shows in the comparison and
    // not only in the size.
    std::string content(20000, 'x');
    content[19999] = 'z';
    stream.getValueForWrite().writeRaw(content.data(), content.size());
    EXPECT_EQ(stream.getRawDataSize(), 8 + content.size());
    ExchangeData exchange(stream, false);
    ASSERT_TRUE(exchange.isValid());
    MemoryStreamClipBoardFormat read(&handle);
    ASSERT_TRUE(exchange.getFormat(read));
    EXPECT_EQ(read.getReadSize(), content.size());
    EXPECT_EQ(streamContent(read), content);
}

TEST(ClipBoardFormat, InternalFormatAcceptsOnlyRunningDragsOfThisProcess)
{
    DragDropData data(7);
    // Only an address to compare, distinct from that of the data. No window object lies behind it,
    // so nothing may read through it.
    auto* window = reinterpret_cast<WindowBase*>(&data + 1);
    InternalClipBoardFormat written;
    written.setValue(&data, window);
    ExchangeData exchange(written, false);
    ASSERT_TRUE(exchange.isValid());

    InternalClipBoardFormat read;
    // The item on the board is well formed, but reading also asks RunningDrags for the pair of
    // data and window. Until that pair is registered, the read is refused and yields no pointer.
    EXPECT_FALSE(exchange.getFormat(read)) << "no drag runs";
    EXPECT_EQ(read.getData(), nullptr);

    DETAIL::RunningDrags::add(&data, window);
    ASSERT_TRUE(exchange.getFormat(read));
    EXPECT_EQ(read.getData(), &data);
    EXPECT_EQ(read.getWindow(), window);

    InternalClipBoardFormat otherWindow;
    otherWindow.setValue(&data, nullptr);
    EXPECT_FALSE(ExchangeData(otherWindow, false).getFormat(read)) << "the window is part of the drag";
    // One byte less than two eight-byte addresses take.
    const Bytes shortItem(15, 0);
    EXPECT_FALSE(read.readRawData(shortItem.data(), shortItem.size()));
    // The board's bytes are unchanged from here on, yet the next read fails: the registry is
    // consulted at each read, not when the item is written.
    DETAIL::RunningDrags::remove(&data, window);
    EXPECT_FALSE(exchange.getFormat(read));
}

TEST(ClipBoard, HeadlessClipboardKeepsTheLastFormat)
{
    Testing::ScopedHeadlessBackend backend;
    TextClipBoardFormat text;
    text.setValue("first");
    ClipBoard::setFormat(text);
    text.setValue("second");
    ClipBoard::setFormat(text);
    TextClipBoardFormat read;
    ASSERT_TRUE(ClipBoard::getFormat(read));
    EXPECT_EQ(read.getValue(), "second");

    ClipBoardFormatHandle handle("velmora.test.stream");
    MemoryStreamClipBoardFormat stream(&handle);
    stream.getValueForWrite().writeRaw("page", 4);
    ClipBoard::setFormat(stream);
    // Setting a format replaces the whole clipboard; the stream is not added as another flavor
    // beside the text.
    EXPECT_FALSE(ClipBoard::getFormat(read)) << "the text was replaced";
    MemoryStreamClipBoardFormat readStream(&handle);
    ASSERT_TRUE(ClipBoard::getFormat(readStream));
    EXPECT_EQ(streamContent(readStream), "page");
}

} // namespace
} // namespace ClipBoardFormatTests
