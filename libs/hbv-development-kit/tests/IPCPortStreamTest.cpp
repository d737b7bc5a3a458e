// Frames and replies however the reads cut the byte stream: several frames in one read, one frame over
// several reads, bodies longer than what one read takes, replies that come in parts, and replies slower
// than one blocking read.
#include "IPCPortTestSupport.h"
#include "vx/gp/UniqueFd.h"
#include "vx/gp/testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace IPCPortStreamTests
{

namespace
{

using namespace IPCPortTesting;
using VX::GP::UniqueFd;
using VX::GP::Testing::waitUntil;
using namespace std::chrono_literals;

constexpr std::size_t s_nCapacity = 8192;
/// The first byte of the probes a sender sends on another connection to know that the port has taken
/// what was sent before.
constexpr std::uint8_t s_nProbe = 0xF0;

sockaddr_un addressOf(const std::string& file)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, file.c_str(), file.size() + 1);
    return address;
}

UniqueFd connectRaw(const std::string& file)
{
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = addressOf(file);
    if (!fd.valid() || ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return UniqueFd();
    // A port that never answers fails the test instead of holding it.
    const timeval timeout{5, 0};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    return fd;
}

bool sendAll(int fd, const std::uint8_t* data, std::size_t length)
{
    while (length > 0)
    {
        const ssize_t sent = ::send(fd, data, length, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        length -= std::size_t(sent);
    }
    return true;
}

std::vector<std::uint8_t> received(int fd, std::size_t length)
{
    std::vector<std::uint8_t> bytes(length);
    const ssize_t got = length > 0 ? ::recv(fd, bytes.data(), length, MSG_WAITALL) : 0;
    bytes.resize(got > 0 ? std::size_t(got) : 0);
    return bytes;
}

void appendWords(std::vector<std::uint8_t>& bytes, std::initializer_list<std::uint32_t> words)
{
    for (std::uint32_t word : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(word >> (8 * i)));
}

struct tFrame
{
    std::size_t nBody;
    std::uint8_t nFirst; // the body counts up from here
    bool bReply;
};

struct tStreamCase
{
    const char* szName;
    std::vector<tFrame> vecFrames;
    /// Offsets in the stream where the sender waits until the port has answered a probe.
    std::vector<std::size_t> vecPauses;
    /// The sender ends its stream after the frames.
    bool bEnd = false;
};

void PrintTo(const tStreamCase& c, std::ostream* os)
{
    *os << c.szName;
}

std::vector<std::uint8_t> streamOf(const std::vector<tFrame>& frames)
{
    std::vector<std::uint8_t> bytes;
    for (const tFrame& frame : frames)
    {
        appendWords(bytes, {std::uint32_t(frame.nBody), 1, frame.bReply ? 4u : 0u});
        for (std::size_t i = 0; i < frame.nBody; ++i)
            bytes.push_back(std::uint8_t(frame.nFirst + i));
    }
    return bytes;
}

bool isDelivered(const tFrame& frame)
{
    return frame.nBody > 0 && frame.nBody < s_nCapacity;
}

/// What the port answers, in order: {0, 4} and the first byte plus one for a delivered frame, {1, 0} for
/// a refused one.
std::vector<std::uint8_t> answersTo(const std::vector<tFrame>& frames)
{
    std::vector<std::uint8_t> bytes;
    for (const tFrame& frame : frames)
    {
        if (!frame.bReply)
            continue;
        if (!isDelivered(frame))
        {
            appendWords(bytes, {1, 0});
            continue;
        }
        appendWords(bytes, {0, 4});
        bytes.insert(bytes.end(), {std::uint8_t(frame.nFirst + 1), 0, 0, 0});
    }
    return bytes;
}

/// A delivered body as the handler saw it: its length, first byte, and whether it counts up unbroken.
struct tSeen
{
    std::size_t nLength;
    std::uint8_t nFirst;
    bool bUnbroken;
    bool operator==(const tSeen& other) const
    {
        return nLength == other.nLength && nFirst == other.nFirst && bUnbroken == other.bUnbroken;
    }
};

void PrintTo(const tSeen& seen, std::ostream* os)
{
    *os << "{" << seen.nLength << " bytes from " << int(seen.nFirst) << (seen.bUnbroken ? "" : ", broken")
        << "}";
}

class IPCPortStreamTest : public IPCPortTest, public ::testing::WithParamInterface<tStreamCase>
{
protected:
    void serve()
    {
        ASSERT_TRUE(m_aReceiver.create());
        m_aReceiver.serve(
            [this](const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& reply, bool& bReply)
            {
                reply = {std::uint8_t(request[0] + 1), 0, 0, 0};
                bReply = true;
                if (request.size() == 4 && request[0] == s_nProbe)
                    return;
                bool bUnbroken = true;
                for (std::size_t i = 1; i < request.size(); ++i)
                    bUnbroken = bUnbroken && request[i] == std::uint8_t(request[0] + i);
                std::lock_guard<std::mutex> lock(m_mtxSeen);
                m_vecSeen.push_back({request.size(), request[0], bUnbroken});
            });
    }

    std::vector<tSeen> seen()
    {
        std::lock_guard<std::mutex> lock(m_mtxSeen);
        return m_vecSeen;
    }

    static bool probe()
    {
        std::uint8_t data[4] = {s_nProbe}, reply[4] = {};
        return IPCSendPort::sendDataToPort("stream", data, sizeof(data), reply, sizeof(reply)) &&
               reply[0] == s_nProbe + 1;
    }

    RawReceivePort m_aReceiver{"stream", s_nCapacity};
    std::mutex m_mtxSeen;
    std::vector<tSeen> m_vecSeen;
};

TEST_P(IPCPortStreamTest, EveryFrameIsServedWhateverTheReadsTakeTogether)
{
    const tStreamCase& c = GetParam();
    serve();
    UniqueFd sender = connectRaw(portFile("stream"));
    ASSERT_TRUE(sender.valid());
    const std::vector<std::uint8_t> stream = streamOf(c.vecFrames);
    std::size_t sent = 0;
    std::vector<std::size_t> cuts = c.vecPauses;
    cuts.push_back(stream.size());
    for (std::size_t cut : cuts)
    {
        ASSERT_TRUE(sendAll(sender.get(), stream.data() + sent, cut - sent));
        sent = cut;
        if (cut < stream.size())
        {
            ASSERT_TRUE(probe());
        }
    }
    if (c.bEnd)
        ::shutdown(sender.get(), SHUT_WR);

    const std::vector<std::uint8_t> expected = answersTo(c.vecFrames);
    EXPECT_EQ(expected, received(sender.get(), expected.size()));
    std::vector<tSeen> delivered;
    for (const tFrame& frame : c.vecFrames)
        if (isDelivered(frame))
            delivered.push_back({frame.nBody, frame.nFirst, true});
    EXPECT_TRUE(waitUntil([&] { return seen().size() >= delivered.size(); }, 5s));
    EXPECT_EQ(delivered, seen());

    if (c.bEnd)
    {
        // The port closes its end once the frames before the sender's end are served.
        EXPECT_TRUE(received(sender.get(), 1).empty());
        return;
    }
    // The stream stays in step: one more request on the same connection gets its own answer.
    const std::vector<tFrame> last = {{4, 0xA0, true}};
    const std::vector<std::uint8_t> next = streamOf(last);
    ASSERT_TRUE(sendAll(sender.get(), next.data(), next.size()));
    EXPECT_EQ(answersTo(last), received(sender.get(), answersTo(last).size()));
}

// Headers are 12 bytes; a connection's reads take at most 4096 bytes; the capacity is 8192.
INSTANTIATE_TEST_SUITE_P(
    Streams, IPCPortStreamTest,
    ::testing::Values(
        tStreamCase{"ThreeFramesInOneRead", {{10, 0x10, true}, {20, 0x20, false}, {4, 0x30, true}}, {}},
        tStreamCase{"TheHeaderInPartsAndTheBodyLater", {{40, 0x40, true}}, {5, 12, 30}},
        tStreamCase{"AFrameWithPartOfTheNextHeader", {{8, 0x50, true}, {8, 0x58, true}}, {12 + 8 + 6}},
        tStreamCase{"ATooLongFrameSkippedBeforeASmallOne", {{9000, 0x60, true}, {4, 0x61, true}}, {100}},
        tStreamCase{
            "ABodyLongerThanOneRead", {{6000, 0x70, true}, {4, 0x71, false}, {4, 0x72, true}}, {3000}},
        tStreamCase{"ABodyAsLongAsOneRead", {{4096, 0x74, true}, {4, 0x75, true}}, {}},
        tStreamCase{"AnEmptyFrameRefused", {{0, 0x00, true}, {4, 0x80, true}}, {}},
        tStreamCase{
            "FramesBeforeTheEndAreServed", {{4, 0x90, false}, {4, 0x91, true}, {4, 0x92, false}}, {}, true}),
    [](const auto& info) { return std::string(info.param.szName); });

struct tReplyPartsCase
{
    const char* szName;
    std::vector<std::uint8_t> vecReply; // what the port answers
    std::vector<std::size_t> vecCuts;   // where the answer pauses until the sender has read what came
    bool bAccepted;
};

void PrintTo(const tReplyPartsCase& c, std::ostream* os)
{
    *os << c.szName;
}

std::vector<std::uint8_t> reply(std::uint32_t status, std::vector<std::uint8_t> body)
{
    std::vector<std::uint8_t> bytes;
    appendWords(bytes, {status, std::uint32_t(body.size())});
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

/// Bytes the peer of a connected socket has not read yet.
int unreadByPeer(int fd)
{
    int count = 0;
    return ::ioctl(fd, SIOCOUTQ, &count) == 0 ? count : -1;
}

class IPCPortReplyPartsTest : public IPCPortTest, public ::testing::WithParamInterface<tReplyPartsCase>
{
};

TEST_P(IPCPortReplyPartsTest, AReplyInPartsIsTakenWhole)
{
    const tReplyPartsCase& c = GetParam();
    // A port that answers the first request in parts, each once the sender has read the one before,
    // and the second in one piece.
    const std::string file = portFile("parts");
    ASSERT_EQ(0, ::mkdir(file.substr(0, file.rfind('/')).c_str(), 0700));
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = addressOf(file);
    ASSERT_EQ(0, ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)));
    ASSERT_EQ(0, ::listen(listener.get(), 1));
    std::atomic<bool> bDone{false};
    std::thread port(
        [&]
        {
            UniqueFd connection(::accept(listener.get(), nullptr, nullptr));
            if (received(connection.get(), 16).size() != 16)
                return;
            std::size_t sent = 0;
            std::vector<std::size_t> cuts = c.vecCuts;
            cuts.push_back(c.vecReply.size());
            for (std::size_t cut : cuts)
            {
                if (!sendAll(connection.get(), c.vecReply.data() + sent, cut - sent) ||
                    !waitUntil([&] { return unreadByPeer(connection.get()) == 0; }, 5s))
                    return;
                sent = cut;
            }
            const std::vector<std::uint8_t> second = reply(0, {9, 9, 9, 9});
            if (received(connection.get(), 16).size() == 16)
                sendAll(connection.get(), second.data(), second.size());
            waitUntil([&] { return bDone.load(); }, 5s);
        });

    IPCSendPort sender("parts");
    EXPECT_TRUE(sender.open());
    std::uint8_t data[4] = {1};
    std::vector<std::uint8_t> area(8, 0xEE);
    EXPECT_EQ(c.bAccepted, sender.sendData(data, sizeof(data), area.data(), area.size()));
    std::vector<std::uint8_t> expected(8, 0xEE);
    if (c.bAccepted)
        std::copy(c.vecReply.begin() + 8, c.vecReply.end(), expected.begin());
    EXPECT_EQ(expected, area);
    // The stream stays in step: the next request on the same connection gets its own answer.
    EXPECT_TRUE(sender.sendData(data, sizeof(data), area.data(), 4));
    EXPECT_EQ(9, area[0]);
    bDone = true;
    // Wakes the port's accept as well, should the sender not have connected.
    ::shutdown(listener.get(), SHUT_RDWR);
    port.join();
}

INSTANTIATE_TEST_SUITE_P(
    Replies, IPCPortReplyPartsTest,
    ::testing::Values(tReplyPartsCase{"TheHeaderInTwoParts", reply(0, {1, 2, 3, 4}), {3}, true},
                      tReplyPartsCase{"TheBodyAfterTheHeader", reply(0, {1, 2, 3, 4}), {8}, true},
                      tReplyPartsCase{"PartOfTheBodyFirst", reply(0, {1, 2, 3, 4}), {10}, true},
                      tReplyPartsCase{
                          "ATooLongReplyInParts", reply(0, std::vector<std::uint8_t>(12, 5)), {8, 14}, false},
                      tReplyPartsCase{"ARefusalInParts", reply(1, {}), {4}, false}),
    [](const auto& info) { return std::string(info.param.szName); });

struct tSlowReplyCase
{
    const char* szName;
    std::chrono::milliseconds tReplyTimeout;
    /// When the port answers, unless the sender has given up before.
    std::chrono::milliseconds tDelay;
    bool bAccepted;
};

void PrintTo(const tSlowReplyCase& c, std::ostream* os)
{
    *os << c.szName;
}

class IPCPortSlowReplyTest : public IPCPortTest, public ::testing::WithParamInterface<tSlowReplyCase>
{
};

TEST_P(IPCPortSlowReplyTest, AReplyIsAwaitedUntilTheDeadlineAndNoLonger)
{
    const tSlowReplyCase& c = GetParam();
    IPCPort::tLimits limits;
    limits.tReplyTimeout = c.tReplyTimeout;
    IPCPort::setLimitsForTesting(limits);
    std::atomic<bool> bGaveUp{false};
    RawReceivePort receiver("slow", 1024);
    ASSERT_TRUE(receiver.create());
    receiver.serve(
        [&](const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& reply, bool& bReply)
        {
            // A port that takes its time; false from waitUntil here only means the delay is over.
            waitUntil([&] { return bGaveUp.load(); }, c.tDelay);
            echoPlusOne(request, reply, bReply);
        });
    IPCSendPort sender("slow");
    ASSERT_TRUE(sender.open());
    std::uint8_t data[4] = {3}, reply[4] = {0xEE};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(c.bAccepted, sender.sendData(data, sizeof(data), reply, sizeof(reply)));
    const auto waited = std::chrono::steady_clock::now() - start;
    bGaveUp = true;
    EXPECT_EQ(c.bAccepted ? 4 : 0xEE, reply[0]);
    if (!c.bAccepted)
    {
        // Given up at the deadline, not a blocking read's wait later (a loaded machine adds a little).
        EXPECT_GE(waited, c.tReplyTimeout);
        EXPECT_LT(waited, c.tReplyTimeout + 250ms);
    }
}

// A blocking read of a reply waits 100 ms at most; the deadline is the reply time-out.
INSTANTIATE_TEST_SUITE_P(Deadlines, IPCPortSlowReplyTest,
                         ::testing::Values(tSlowReplyCase{"AfterOneBlockingRead", 1000ms, 250ms, true},
                                           tSlowReplyCase{"NotWithinTheDeadline", 450ms, 3000ms, false}),
                         [](const auto& info) { return std::string(info.param.szName); });

} // namespace

} // namespace IPCPortStreamTests
