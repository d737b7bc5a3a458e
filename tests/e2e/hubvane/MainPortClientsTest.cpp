// The service's main port against clients that take connections and do not use them: one process holding
// a thousand idle connections, and single peers that connect and then fall silent.
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/VirtualServiceFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace MainPortClientsTests
{

namespace
{

using namespace HubvaneTest;
using VX::GP::Testing::waitUntil;
using namespace std::chrono_literals;

constexpr std::uint32_t kVersion = 0x00020100u;
constexpr int kIdleConnections = 1000;

/// A connection to the socket file at `address`, or -1. Only calls that are safe in a forked child.
int connectTo(const sockaddr_un& address)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

sockaddr_un addressOf(const std::string& file)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, file.c_str(), std::min(file.size() + 1, sizeof(address.sun_path) - 1));
    return address;
}

/// Whether the service closed the connection (end of file, no bytes waiting).
bool isClosedByPeer(int fd)
{
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
}

/// The bytes of a version request as a client writes them: {length, message id, reply wanted} + body.
std::vector<std::uint8_t> versionRequest()
{
    const std::uint32_t words[4] = {4, eMsgGetServiceVersion, 4, eMsgGetServiceVersion};
    return std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(words),
                                     reinterpret_cast<const std::uint8_t*>(words) + sizeof(words));
}

/// Another process of this user that opens many connections to the main port and holds them, idle,
/// until it is told to end. It is forked, and the child makes only system calls that are safe after a
/// fork.
class IdleConnectionHolder
{
public:
    IdleConnectionHolder(const std::string& file, int count)
    {
        const sockaddr_un address = addressOf(file);
        int ready[2] = {-1, -1}, release[2] = {-1, -1};
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_nChild = ::fork();
        if (m_nChild == 0)
        {
            ::close(ready[0]);
            ::close(release[1]);
            int opened = 0;
            for (int i = 0; i < count; ++i)
                if (connectTo(address) >= 0)
                    ++opened;
            [[maybe_unused]] ssize_t written = ::write(ready[1], &opened, sizeof(opened));
            char byte = 0;
            [[maybe_unused]] ssize_t got = ::read(release[0], &byte, 1); // returns when the parent closes it
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_hRelease = release[1];
        if (m_nChild > 0 && ::read(ready[0], &m_nOpened, sizeof(m_nOpened)) != sizeof(m_nOpened))
            m_nOpened = 0;
        ::close(ready[0]);
    }
    ~IdleConnectionHolder()
    {
        if (m_hRelease >= 0)
            ::close(m_hRelease);
        if (m_nChild > 0)
            ::waitpid(m_nChild, nullptr, 0);
    }
    IdleConnectionHolder(const IdleConnectionHolder&) = delete;
    IdleConnectionHolder& operator=(const IdleConnectionHolder&) = delete;

    /// The connections the process made (the service may have closed some since).
    int opened() const { return m_nOpened; }

private:
    pid_t m_nChild = -1;
    int m_hRelease = -1;
    int m_nOpened = 0;
};

using MainPortClientsTest = VirtualServiceFixture;

TEST_F(MainPortClientsTest, AThousandIdleConnectionsOfOneProcessLeaveTheEditorServed)
{
    // The descriptors of the holder are inherited from this process's limit.
    rlimit limit{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &limit));
    ASSERT_GE(limit.rlim_max, rlim_t(kIdleConnections + 64)) << "the hard descriptor limit is too low";
    const rlimit original = limit;
    limit.rlim_cur = limit.rlim_max;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &limit));
    ASSERT_TRUE(start());
    {
        IdleConnectionHolder holder(mainPort(), kIdleConnections);
        ::setrlimit(RLIMIT_NOFILE, &original);
        ASSERT_EQ(holder.opened(), kIdleConnections);
        // The editor's requests while the connections are held, well within the frame time-out that ends
        // them: each is answered within the send port's own bound, or it fails.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(askWord("VXHWMainHandler", eMsgGetServiceVersion, 16), kVersion) << "request " << i;
        ConnectRequest subscribe(eMsgDeviceSubscribe, 0x1140, u"Mapwright", eClientRolePrimary);
        ASSERT_TRUE(send("VXHWMainHandler", subscribe));
        EXPECT_EQ(subscribe.getResult(), VX::GP::makeFourCC("true"));
        NotificationPort notifications(subscribe.getOutPortName());
        ASSERT_TRUE(notifications.open());
        EXPECT_TRUE(confirm(subscribe.getInPortName(), subscribe.getOutPortName()));
    }
    EXPECT_TRUE(stop()) << service().errorOutput();
}

struct tSilentPeerCase
{
    const char* szName;
    /// Bytes of a version request sent before falling silent (the whole request: answered first).
    std::size_t nBytesSent;
};

class MainPortSilentPeerTest : public VirtualServiceFixture,
                               public testing::WithParamInterface<tSilentPeerCase>
{
};

TEST_P(MainPortSilentPeerTest, IsClosedAfterTheFrameDeadline)
{
    ASSERT_TRUE(start());
    const int fd = connectTo(addressOf(mainPort()));
    ASSERT_GE(fd, 0);
    const std::vector<std::uint8_t> request = versionRequest();
    const std::size_t sent = GetParam().nBytesSent;
    ASSERT_EQ(ssize_t(sent), ::send(fd, request.data(), sent, MSG_NOSIGNAL));
    if (sent == request.size())
    {
        std::uint32_t reply[3] = {};
        ASSERT_EQ(ssize_t(sizeof(reply)), ::recv(fd, reply, sizeof(reply), MSG_WAITALL));
        EXPECT_EQ(reply[2], kVersion);
    }
    // The service's frame time-out is 2 s; the bound only keeps a broken run from hanging.
    EXPECT_TRUE(waitUntil([&] { return isClosedByPeer(fd); }, 10s));
    ::close(fd);
    EXPECT_EQ(askWord("VXHWMainHandler", eMsgGetServiceVersion, 16), kVersion);
    EXPECT_TRUE(stop()) << service().errorOutput();
}

INSTANTIATE_TEST_SUITE_P(Peers, MainPortSilentPeerTest,
                         testing::Values(tSilentPeerCase{"NeverSends", 0},
                                         tSilentPeerCase{"StopsInTheHeader", 6},
                                         tSilentPeerCase{"StaysAfterItsAnswer", 16}),
                         [](const auto& info) { return std::string(info.param.szName); });

} // namespace

} // namespace MainPortClientsTests
