// The receive loop against senders that do not play along: slow, stalled, too many, and a process out of
// descriptors; and where the ports live.
#include "IPCPortTestSupport.h"
#include "vx/gp/UniqueFd.h"
#include "vx/gp/testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace IPCPortLoopTests
{

namespace
{

using namespace IPCPortTesting;
using VX::GP::UniqueFd;
using VX::GP::Testing::waitUntil;
using namespace std::chrono_literals;

/// A raw client of a port in the runtime folder: it sends bytes as it likes.
UniqueFd connectRaw(const std::string& file)
{
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, file.c_str(), file.size() + 1);
    if (!fd.valid() || ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return UniqueFd();
    return fd;
}

/// Whether the service closed the connection (end of file, no bytes waiting).
bool isClosedByPeer(int fd)
{
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

/// A complete request frame {length, id, reply wanted} + body.
std::vector<std::uint8_t> frame(std::vector<std::uint8_t> body, std::uint32_t replyWanted)
{
    const std::uint32_t header[3] = {std::uint32_t(body.size()), 1, replyWanted};
    std::vector<std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(header),
                                    reinterpret_cast<const std::uint8_t*>(header) + sizeof(header));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

std::uint8_t askPlusOne(const std::string& port, std::uint8_t value)
{
    std::uint8_t data[4] = {value}, reply[4] = {};
    return IPCSendPort::sendDataToPort(port, data, sizeof(data), reply, sizeof(reply)) ? reply[0] : 0;
}

double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class IPCPortLoopTest : public IPCPortTest
{
protected:
    void setLimits(std::chrono::milliseconds frameTimeout, std::size_t maxConnections,
                   std::chrono::milliseconds replyTimeout = 2000ms)
    {
        IPCPort::tLimits limits;
        limits.tFrameTimeout = frameTimeout;
        limits.nMaxConnections = maxConnections;
        limits.tReplyTimeout = replyTimeout;
        IPCPort::setLimitsForTesting(limits);
    }
};

TEST_F(IPCPortLoopTest, ASenderTricklingItsFrameHoldsUpNoOtherSender)
{
    // The trickler is never cut off here; the other sender gives up after 500 ms.
    setLimits(60s, 256, 500ms);
    RawReceivePort receiver("shared", 1024);
    ASSERT_TRUE(receiver.create());
    receiver.serve(echoPlusOne);
    UniqueFd trickler = connectRaw(portFile("shared"));
    ASSERT_TRUE(trickler.valid());
    const std::vector<std::uint8_t> slow = frame({9, 0, 0, 0}, 4);
    // The first bytes of a header, then the other sender: answered while the frame stays incomplete.
    ASSERT_EQ(5, ::send(trickler.get(), slow.data(), 5, MSG_NOSIGNAL));
    for (std::uint8_t i = 1; i <= 5; ++i)
        EXPECT_EQ(i + 1, askPlusOne("shared", i));
    // The trickler's frame completes later and is answered as well.
    ASSERT_EQ(ssize_t(slow.size() - 5),
              ::send(trickler.get(), slow.data() + 5, slow.size() - 5, MSG_NOSIGNAL));
    std::uint8_t answer[12] = {};
    ASSERT_EQ(12, ::recv(trickler.get(), answer, sizeof(answer), MSG_WAITALL));
    EXPECT_EQ(10, answer[8]);
}

struct tStallCase
{
    const char* szName;
    std::size_t nBytesSent; // of a 16-byte frame (12 header + 4 body)
};

class IPCPortStallTest : public IPCPortLoopTest, public ::testing::WithParamInterface<tStallCase>
{
};

TEST_P(IPCPortStallTest, AFrameBegunIsFinishedInTimeOrTheConnectionCloses)
{
    // Far below the 2 s reply time-out: only the frame deadline closes the connection this early.
    setLimits(150ms, 256);
    RawReceivePort receiver("stalled", 1024);
    ASSERT_TRUE(receiver.create());
    receiver.serve(echoPlusOne);
    UniqueFd idle = connectRaw(portFile("stalled"));
    UniqueFd staller = connectRaw(portFile("stalled"));
    ASSERT_TRUE(idle.valid() && staller.valid());
    const std::vector<std::uint8_t> bytes = frame({1, 2, 3, 4}, 4);
    ASSERT_EQ(ssize_t(GetParam().nBytesSent),
              ::send(staller.get(), bytes.data(), GetParam().nBytesSent, MSG_NOSIGNAL));
    EXPECT_TRUE(waitUntil([&] { return isClosedByPeer(staller.get()); }, 1s));
    // A connection between frames has no deadline.
    EXPECT_FALSE(isClosedByPeer(idle.get()));
    EXPECT_EQ(0, receiver.calls());
    EXPECT_EQ(8, askPlusOne("stalled", 7));
}

INSTANTIATE_TEST_SUITE_P(Frames, IPCPortStallTest,
                         ::testing::Values(tStallCase{"OneHeaderByte", 1}, tStallCase{"WholeHeader", 12},
                                           tStallCase{"HalfTheBody", 14}),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST_F(IPCPortLoopTest, ConnectionsBeyondTheCapAreClosedAndTheOthersServed)
{
    setLimits(2s, 3);
    RawReceivePort receiver("capped", 1024);
    ASSERT_TRUE(receiver.create());
    receiver.serve(echoPlusOne);
    std::vector<UniqueFd> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(connectRaw(portFile("capped")));
    // Each held connection is served (so it surely counts) before the next comes.
    for (auto& fd : held)
    {
        const std::vector<std::uint8_t> bytes = frame({1, 0, 0, 0}, 4);
        ASSERT_EQ(ssize_t(bytes.size()), ::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL));
        std::uint8_t answer[12] = {};
        ASSERT_EQ(12, ::recv(fd.get(), answer, sizeof(answer), MSG_WAITALL));
    }
    UniqueFd extra = connectRaw(portFile("capped"));
    ASSERT_TRUE(extra.valid());
    EXPECT_TRUE(waitUntil([&] { return isClosedByPeer(extra.get()); }, 3s));
    EXPECT_EQ(0, askPlusOne("capped", 1)) << "a fourth connection was taken";
    held.pop_back();
    EXPECT_TRUE(waitUntil([&] { return askPlusOne("capped", 1) == 2; }, 3s));
}

struct tIdleCase
{
    const char* szName;
    bool bBounded;
    /// Frames answered before the connection falls silent.
    int nFrames;
    bool bClosed;
};

class IPCPortIdleTest : public IPCPortLoopTest, public ::testing::WithParamInterface<tIdleCase>
{
};

TEST_P(IPCPortIdleTest, OnABoundedPortASilentConnectionClosesAfterTheFrameTimeOut)
{
    setLimits(150ms, 256);
    RawReceivePort receiver("idle", 1024);
    ASSERT_TRUE(receiver.create());
    receiver.setIdleConnectionsBounded(GetParam().bBounded);
    receiver.serve(echoPlusOne);
    UniqueFd silent = connectRaw(portFile("idle"));
    ASSERT_TRUE(silent.valid());
    for (int i = 0; i < GetParam().nFrames; ++i)
    {
        const std::vector<std::uint8_t> bytes = frame({1, 0, 0, 0}, 4);
        ASSERT_EQ(ssize_t(bytes.size()), ::send(silent.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL));
        std::uint8_t answer[12] = {};
        ASSERT_EQ(12, ::recv(silent.get(), answer, sizeof(answer), MSG_WAITALL));
        EXPECT_EQ(2, answer[8]);
    }
    // Eight frame time-outs: a bounded port has closed it by then.
    EXPECT_EQ(GetParam().bClosed, waitUntil([&] { return isClosedByPeer(silent.get()); }, 1200ms));
    EXPECT_EQ(8, askPlusOne("idle", 7));
}

INSTANTIATE_TEST_SUITE_P(Ports, IPCPortIdleTest,
                         ::testing::Values(tIdleCase{"BoundedNeverSends", true, 0, true},
                                           tIdleCase{"BoundedAfterTwoAnswers", true, 2, true},
                                           tIdleCase{"UnboundedNeverSends", false, 0, false},
                                           tIdleCase{"UnboundedAfterAnAnswer", false, 1, false}),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST_F(IPCPortLoopTest, OneProcessHoldsAtMostItsShareOfTheConnectionsAndOthersAreServed)
{
    IPCPort::tLimits limits;
    limits.nMaxConnectionsPerProcess = 2;
    IPCPort::setLimitsForTesting(limits);
    RawReceivePort receiver("shared", 1024);
    ASSERT_TRUE(receiver.create());
    receiver.serve(echoPlusOne);
    const std::string file = portFile("shared");
    std::vector<UniqueFd> held;
    for (int i = 0; i < 2; ++i)
        held.push_back(connectRaw(file));
    // Both are served, so that they surely count, before the third comes.
    for (auto& fd : held)
    {
        const std::vector<std::uint8_t> bytes = frame({1, 0, 0, 0}, 4);
        ASSERT_EQ(ssize_t(bytes.size()), ::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL));
        std::uint8_t answer[12] = {};
        ASSERT_EQ(12, ::recv(fd.get(), answer, sizeof(answer), MSG_WAITALL));
    }
    UniqueFd third = connectRaw(file);
    ASSERT_TRUE(third.valid());
    EXPECT_TRUE(waitUntil([&] { return isClosedByPeer(third.get()); }, 3s));

    // Another process is served meanwhile. The child makes only system calls that are safe after a fork.
    const std::vector<std::uint8_t> request = frame({5, 0, 0, 0}, 4);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, file.c_str(), file.size() + 1);
    const pid_t child = ::fork();
    if (child == 0)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        std::uint8_t answer[12] = {};
        const bool answered =
            fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size()) &&
            ::recv(fd, answer, sizeof(answer), MSG_WAITALL) == 12 && answer[8] == 6;
        ::_exit(answered ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process was not served";
    // A slot of this process that frees up is its own again.
    held.pop_back();
    EXPECT_TRUE(waitUntil([&] { return askPlusOne("shared", 1) == 2; }, 3s));
}

TEST_F(IPCPortLoopTest, RunningOutOfDescriptorsPausesAcceptingWithoutSpinning)
{
    RawReceivePort receiver("starved", 1024);
    ASSERT_TRUE(receiver.create());
    receiver.serve(echoPlusOne);
    UniqueFd waiting;
    std::string trace;
    double cpu = 0;
    {
        rlimit original{};
        ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &original));
        ::testing::internal::CaptureStderr();
        // Every descriptor in use under a small limit, then one freed for the client: the service's
        // accept finds none left.
        rlimit small = original;
        small.rlim_cur = std::min<rlim_t>(original.rlim_cur, 1024);
        ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &small));
        std::vector<UniqueFd> filler;
        for (;;)
        {
            UniqueFd fd(::dup(0));
            if (!fd.valid())
                break;
            filler.push_back(std::move(fd));
        }
        ASSERT_FALSE(filler.empty());
        filler.pop_back();
        waiting = connectRaw(portFile("starved"));
        const std::vector<std::uint8_t> bytes = frame({4, 0, 0, 0}, 4);
        ASSERT_TRUE(waiting.valid());
        ASSERT_EQ(ssize_t(bytes.size()), ::send(waiting.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL));
        // While starved, the loop must not spin: the process stays nearly idle for a third of a second.
        const double before = processCpuSeconds();
        waitUntil([] { return false; }, 300ms);
        cpu = processCpuSeconds() - before;
        filler.clear();
        ::setrlimit(RLIMIT_NOFILE, &original);
        // With descriptors back, the waiting sender is served.
        std::uint8_t answer[12] = {};
        EXPECT_EQ(12, ::recv(waiting.get(), answer, sizeof(answer), MSG_WAITALL));
        EXPECT_EQ(5, answer[8]);
        trace = ::testing::internal::GetCapturedStderr();
    }
    EXPECT_LT(cpu, 0.1) << "the receive loop spins while out of descriptors";
    std::size_t count = 0;
    for (std::size_t at = trace.find("cannot accept"); at != std::string::npos;
         at = trace.find("cannot accept", at + 1))
        ++count;
    EXPECT_EQ(1u, count) << trace;
}

TEST_F(IPCPortLoopTest, TheSocketOfAnEndedProcessIsReplaced)
{
    // A socket file left behind by a process that ended without removing it.
    {
        RawReceivePort first("left", 1024);
        ASSERT_TRUE(first.create());
    }
    {
        UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string file = portFile("left");
        std::memcpy(address.sun_path, file.c_str(), file.size() + 1);
        ASSERT_EQ(0, ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)));
    }
    struct stat status
    {
    };
    ASSERT_EQ(0, ::lstat(portFile("left").c_str(), &status));
    RawReceivePort port("left", 1024);
    ASSERT_TRUE(port.create());
    port.serve(echoPlusOne);
    EXPECT_EQ(3, askPlusOne("left", 2));
    // A living port keeps its name against a second one.
    RawReceivePort second("left", 1024);
    EXPECT_FALSE(second.create());
    EXPECT_EQ(3, askPlusOne("left", 2));
    // And its file goes with it.
    port.stopReceiveLoop();
    port.close();
    EXPECT_NE(0, ::lstat(portFile("left").c_str(), &status));
}

TEST_F(IPCPortLoopTest, WithoutARuntimeFolderThePortsUseAbstractNames)
{
    VX::GP::Testing::ScopedEnv noRuntimeFolder("XDG_RUNTIME_DIR", nullptr);
    RawReceivePort port("abstract", 1024);
    ASSERT_TRUE(port.create());
    port.serve(echoPlusOne);
    EXPECT_EQ(4, askPlusOne("abstract", 3));
    struct stat status
    {
    };
    EXPECT_NE(0, ::lstat((m_aRuntime.path() + "/" + m_strPrefix).c_str(), &status));
    RawReceivePort second("abstract", 1024);
    EXPECT_FALSE(second.create());
}

TEST_F(IPCPortLoopTest, AWatchedSenderHearsItsPeerGoWithoutSending)
{
    const pid_t child = serveInChild("watched");
    ASSERT_GT(child, 0);
    IPCSendPort sender("watched");
    std::atomic<int> nDropped{0};
    sender.setDroppedHandler([&](std::uint64_t) { ++nDropped; });
    sender.setWatchPeer(true);
    ASSERT_TRUE(sender.open());
    std::uint8_t data[4] = {1}, reply[4] = {};
    ASSERT_TRUE(sender.sendData(data, sizeof(data), reply, sizeof(reply)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(waitUntil([&] { return nDropped.load() == 1; }));
    EXPECT_TRUE(sender.isInvalidated());
    sender.close();
}

} // namespace

} // namespace IPCPortLoopTests
