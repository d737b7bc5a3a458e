// Round trip and one-way throughput of the message ports, each next to a raw socketpair doing the same
// exchange in the same run, so the ratio of the two is the cost of the port layer.
#include "vx/hwl2/IPCPort.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

using namespace VX::HWL2;

namespace
{

constexpr std::size_t s_nRequestSize = 64;
constexpr std::size_t s_nReplySize = 4;
constexpr std::size_t s_nBulkSize = 32 * 1024;
constexpr int s_nBulkBatch = 64;

class BenchReceivePort : public IPCReceivePort
{
public:
    BenchReceivePort(std::string name, std::size_t capacity)
        : IPCReceivePort(std::move(name)), m_vecBuffer(capacity)
    {
    }
    ~BenchReceivePort() override { shutdown(); }
    bool create() override
    {
        setDataArea(m_vecBuffer.data(), m_vecBuffer.size());
        return IPCReceivePort::create();
    }
    bool callback(std::size_t, const std::uint8_t*& reply, std::size_t& replyLength) override
    {
        reply = m_vecBuffer.data();
        replyLength = s_nReplySize;
        return true;
    }

private:
    std::vector<std::uint8_t> m_vecBuffer;
};

std::string portName(const char* stem)
{
    ::setenv("VXHW_PORT_PREFIX", ("vxbench" + std::to_string(::getpid())).c_str(), 1);
    return stem;
}

bool readFully(int fd, void* data, std::size_t length)
{
    auto* cursor = static_cast<char*>(data);
    while (length > 0)
    {
        ssize_t got = ::read(fd, cursor, length);
        if (got <= 0)
            return false;
        cursor += got;
        length -= std::size_t(got);
    }
    return true;
}

bool writeFully(int fd, const void* data, std::size_t length)
{
    auto* cursor = static_cast<const char*>(data);
    while (length > 0)
    {
        ssize_t put = ::write(fd, cursor, length);
        if (put <= 0)
            return false;
        cursor += put;
        length -= std::size_t(put);
    }
    return true;
}

/// A raw socketpair with a peer thread: the plainest exchange two threads can have. Every request has
/// the fixed size the peer expects; the peer answers `replySize` bytes to every `replyEvery`-th request.
class RawPeer
{
public:
    RawPeer(std::size_t requestSize, std::size_t replySize, int replyEvery)
        : m_nRequest(requestSize), m_nReply(replySize), m_nReplyEvery(replyEvery)
    {
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_aFds);
        m_thread = std::thread(
            [this]
            {
                std::vector<char> buffer(m_nRequest);
                std::vector<char> reply(m_nReply);
                for (int n = 1; readFully(m_aFds[1], buffer.data(), buffer.size()); ++n)
                    if (n % m_nReplyEvery == 0 && !writeFully(m_aFds[1], reply.data(), reply.size()))
                        break;
            });
    }
    ~RawPeer()
    {
        ::shutdown(m_aFds[0], SHUT_WR);
        m_thread.join();
        ::close(m_aFds[0]);
        ::close(m_aFds[1]);
    }
    bool send(const char* data) { return writeFully(m_aFds[0], data, m_nRequest); }
    bool receive(char* reply) { return readFully(m_aFds[0], reply, m_nReply); }

private:
    std::size_t m_nRequest;
    std::size_t m_nReply;
    int m_nReplyEvery;
    int m_aFds[2] = {-1, -1};
    std::thread m_thread;
};

void RoundTrip_RawSocketpair(benchmark::State& state)
{
    RawPeer peer(s_nRequestSize, s_nReplySize, 1);
    char request[s_nRequestSize] = {1}, reply[s_nReplySize];
    for (auto _ : state)
        if (!peer.send(request) || !peer.receive(reply))
            state.SkipWithError("socketpair failed");
}
BENCHMARK(RoundTrip_RawSocketpair)->UseRealTime();

void RoundTrip_Port(benchmark::State& state)
{
    BenchReceivePort receiver(portName("bench.rt"), 0x8000);
    IPCSendPort sender("bench.rt");
    if (!receiver.create() || (receiver.startReceiveLoop(), !sender.open()))
    {
        state.SkipWithError("port setup failed");
        return;
    }
    std::uint8_t request[s_nRequestSize] = {1}, reply[s_nReplySize];
    for (auto _ : state)
        if (!sender.sendData(request, sizeof(request), reply, sizeof(reply)))
            state.SkipWithError("send failed");
}
BENCHMARK(RoundTrip_Port)->UseRealTime();

void OneWay32K_RawSocketpair(benchmark::State& state)
{
    RawPeer peer(s_nBulkSize, s_nReplySize, s_nBulkBatch);
    std::vector<char> data(s_nBulkSize, 7);
    char sync[s_nReplySize];
    for (auto _ : state)
    {
        for (int i = 0; i < s_nBulkBatch; ++i)
            peer.send(data.data());
        // The last of a batch is answered, so a batch counts only once it has been taken in.
        peer.receive(sync);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * s_nBulkBatch * std::int64_t(s_nBulkSize));
}
BENCHMARK(OneWay32K_RawSocketpair)->UseRealTime();

void OneWay32K_Port(benchmark::State& state)
{
    BenchReceivePort receiver(portName("bench.bulk"), 2 * s_nBulkSize);
    IPCSendPort sender("bench.bulk");
    if (!receiver.create() || (receiver.startReceiveLoop(), !sender.open()))
    {
        state.SkipWithError("port setup failed");
        return;
    }
    std::vector<std::uint8_t> data(s_nBulkSize, 7);
    std::uint8_t sync[s_nReplySize];
    for (auto _ : state)
    {
        for (int i = 0; i < s_nBulkBatch - 1; ++i)
            sender.sendData(data.data(), data.size(), nullptr, 0);
        // The last of a batch waits for its reply, so a batch counts only once it has been taken in.
        sender.sendData(data.data(), data.size(), sync, sizeof(sync));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * s_nBulkBatch * std::int64_t(s_nBulkSize));
}
BENCHMARK(OneWay32K_Port)->UseRealTime();

} // namespace
