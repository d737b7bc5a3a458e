/*
 * Exchanges clipboard data between two processes of the same test program, in both directions. The
 * main test offers text and then a binary stream, starting a peer for each that pastes the data
 * and writes it to a file in a shared folder for comparison. For the reverse direction the peer
 * makes the offer, and the files "ready" and "done" keep the two in step. The peer is itself a
 * disabled test, which learns its role and the folder from environment variables.
 */
#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/ExchangeData.h"
#include "vx/uia/backend/Backend.h"
#include "vx/uia/testing/XvfbSession.h"

#include "PeerProcess.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace GtkClipBoardTests
{
namespace
{

using namespace VX::UIA;
using VX::UIA::Testing::pumpUntil;

constexpr const char* s_pModeVariable = "VX_CLIPBOARD_PEER";
constexpr const char* s_pFolderVariable = "VX_CLIPBOARD_PEER_DIR";
// Two-byte UTF-8 characters and a line break show whether the text survives conversion between the
// processes.
const std::string s_strText = "h\xc3\xa9llo\nw\xc3\xb6rld";
// The explicit length of 10 is needed because the string contains a zero byte; without it the
// constructor would stop after "page".
const std::string s_strStream("page\0data\xff", 10);

// Both processes build the handle from the same name, which is how they agree on the format. Being
// static, it stays valid for every format object that is given its address.
const ClipBoardFormatHandle& streamHandle()
{
    static const ClipBoardFormatHandle s_handle("velmora.test.stream");
    return s_handle;
}

std::string readFile(const std::string& path)
{
    gchar* content = nullptr;
    gsize length = 0;
    // The marker makes a file that was never written differ from one that is empty.
    if (!g_file_get_contents(path.c_str(), &content, &length, nullptr))
        return "<missing>";
    std::string result(content, length);
    g_free(content);
    return result;
}

void writeFile(const std::string& path, const std::string& content)
{
    // GLib writes a temporary file and renames it, so a process polling for this path does not
    // find it half written.
    g_file_set_contents(path.c_str(), content.data(), static_cast<gssize>(content.size()), nullptr);
}

bool exists(const std::string& path)
{
    return g_file_test(path.c_str(), G_FILE_TEST_EXISTS);
}

std::string readStream(MemoryStreamClipBoardFormat& format)
{
    // The string is sized first and then filled by length, so zero bytes in the stream are kept.
    std::string content(static_cast<std::size_t>(format.getReadSize()), '\0');
    format.getValue().readRaw(content.data(), content.size());
    return content;
}

/// Another process of this program running the peer below in `mode`.
class Peer : public Testing::PeerProcess
{
public:
    Peer(const std::string& mode, const std::string& folder)
        : Testing::PeerProcess("GtkClipBoardPeer.DISABLED_Peer",
                               {{s_pModeVariable, mode}, {s_pFolderVariable, folder}})
    {
    }
};

/// The GTK backend made current for a scope.
class GtkBackendScope
{
public:
    GtkBackendScope()
    {
        auto backend = DETAIL::createGtkBackend();
        // Noted before the move, which leaves the local pointer null.
        m_bOpen = backend != nullptr;
        m_pPrevious = DETAIL::Backend::setCurrent(std::move(backend));
    }
    // Restores the former backend even when an assertion leaves the test early.
    ~GtkBackendScope() { DETAIL::Backend::setCurrent(std::move(m_pPrevious)); }
    GtkBackendScope(const GtkBackendScope&) = delete;
    GtkBackendScope& operator=(const GtkBackendScope&) = delete;
    bool isOpen() const { return m_bOpen; }

private:
    bool m_bOpen = false;
    std::unique_ptr<DETAIL::Backend> m_pPrevious;
};

TEST(GtkClipBoard, RoundTripsTextAndStreamsWithAnotherProcess)
{
    VX_UIA_RUN_UNDER_XVFB();
    GtkBackendScope gtk;
    ASSERT_TRUE(gtk.isOpen());
    Testing::PeerFolder folder;
    ASSERT_FALSE(folder.path().empty());

    // This process offers, the other one pastes.
    TextClipBoardFormat text;
    text.setValue(s_strText);
    ClipBoard::setFormat(text);
    {
        // The block ends the peer's lifetime before the clipboard content is changed for the next
        // step.
        Peer peer("read-text", folder.path());
        ASSERT_TRUE(peer.finish());
    }
    EXPECT_EQ(readFile(folder.file("text")), s_strText);

    MemoryStreamClipBoardFormat stream(&streamHandle());
    stream.getValueForWrite().writeRaw(s_strStream.data(), s_strStream.size());
    ClipBoard::setFormat(stream);
    {
        Peer peer("read-stream", folder.path());
        ASSERT_TRUE(peer.finish());
    }
    EXPECT_EQ(readFile(folder.file("stream")), s_strStream);

    // The other process offers, this one pastes; the offer replaced this process's own.
    Peer writer("write", folder.path());
    // Without this wait the paste could still find the stream this process offered earlier.
    ASSERT_TRUE(pumpUntil([&] { return exists(folder.file("ready")); }, std::chrono::seconds(30)));
    MemoryStreamClipBoardFormat pasted(&streamHandle());
    ASSERT_TRUE(ClipBoard::getFormat(pasted));
    EXPECT_EQ(readStream(pasted), "from the peer");
    TextClipBoardFormat notText;
    // The peer offers only the stream, so finding text here would mean that the first offer had
    // outlived its replacement.
    EXPECT_FALSE(ClipBoard::getFormat(notText));
    // Releases the peer, which must stay alive until now because under X11 the owner of the
    // clipboard supplies the data on request.
    writeFile(folder.file("done"), "");
    EXPECT_TRUE(writer.finish());
}

/// The other process of the test above, started by it with the mode and the folder to talk through.
TEST(GtkClipBoardPeer, DISABLED_Peer)
{
    const char* mode = std::getenv(s_pModeVariable);
    const char* folderPath = std::getenv(s_pFolderVariable);
    ASSERT_TRUE(mode && folderPath) << "started only by GtkClipBoard tests";
    const std::string folder(folderPath);
    GtkBackendScope gtk;
    ASSERT_TRUE(gtk.isOpen());
    const std::string what(mode);
    if (what == "read-text")
    {
        TextClipBoardFormat text;
        ASSERT_TRUE(ClipBoard::getFormat(text));
        writeFile(folder + "/text", text.getValue());
    }
    else if (what == "read-stream")
    {
        MemoryStreamClipBoardFormat stream(&streamHandle());
        ASSERT_TRUE(ClipBoard::getFormat(stream));
        writeFile(folder + "/stream", readStream(stream));
    }
    else
    {
        // Any mode other than the two above has to be "write", so a mistyped mode fails instead of
        // passing silently.
        ASSERT_EQ(what, "write");
        MemoryStreamClipBoardFormat stream(&streamHandle());
        // 13 is the length of the text without its terminating zero, matching the string the other
        // process compares with.
        stream.getValueForWrite().writeRaw("from the peer", 13);
        ClipBoard::setFormat(stream);
        // Written only after the offer is made, since the other process pastes as soon as the file
        // exists.
        writeFile(folder + "/ready", "");
        // Serves the clipboard until the pasting side is done.
        ASSERT_TRUE(pumpUntil([&] { return exists(folder + "/done"); }, std::chrono::seconds(30)));
    }
}

} // namespace
} // namespace GtkClipBoardTests
