// Round trip and one-way throughput of the message ports, each next to a raw socketpair doing the same
// exchange in the same run, so the ratio of the two is the cost of the port layer.
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/hwl2/MessageTypes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

using namespace VX::HWL2;

namespace
{

constexpr std::size_t s_nRequestSize = 64;
constexpr std::uint32_t s_nReplySize = 4;
constexpr std::size_t s_nBulkSize = 32 * 1024;
constexpr int s_nBulkBatch = 64;

/// A receive port that answers every request that wants a reply with 4 bytes.
std::unique_ptr<MessageReceivePort> makeReceiver(const char* name, unsigned capacity)
{
    auto port = std::make_unique<MessageReceivePort>(name, capacity);
    if (!port->create())
        return nullptr;
    port->receiveEvents(
        [](std::uint64_t, Message& message)
        {
            message.writeU32(16, s_nResultTrue);
            message.setReply(16, s_nReplySize);
            return true;
        });
    return port;
}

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
    auto receiver = makeReceiver(portName("bench.rt").c_str(), 0);
    MessageSendPort sender("bench.rt");
    if (!receiver || !sender.open())
    {
        state.SkipWithError("port setup failed");
        return;
    }
    // 64 bytes travel: the type word and 60 payload bytes; 4 bytes come back.
    SimpleMessage<Message::s_nHeaderSize + s_nRequestSize> request(eMsgGetUIntProperty, s_nRequestSize, 16,
                                                                   s_nReplySize);
    for (auto _ : state)
        if (!sender.sendMessage(request))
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
    auto receiver = makeReceiver(portName("bench.bulk").c_str(), 2 * s_nBulkSize);
    MessageSendPort sender("bench.bulk");
    if (!receiver || !sender.open())
    {
        state.SkipWithError("port setup failed");
        return;
    }
    // 32 KB travel per message (type word included); the last of a batch waits for its reply, so a
    // batch counts only once it has been taken in.
    std::vector<std::uint8_t> memory(Message::s_nHeaderSize + s_nBulkSize, 7);
    Message oneWay(memory.data(), memory.size());
    std::vector<std::uint8_t> lastMemory(memory);
    Message last(lastMemory.data(), lastMemory.size());
    for (Message* record : {&oneWay, &last})
    {
        record->setPayloadSize(std::uint32_t(s_nBulkSize));
        record->setCode(eMsgDisplayDraw);
    }
    oneWay.setReply(16, 0);
    last.setReply(16, s_nReplySize);
    for (auto _ : state)
    {
        for (int i = 0; i < s_nBulkBatch - 1; ++i)
            sender.sendMessage(oneWay);
        sender.sendMessage(last);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * s_nBulkBatch * std::int64_t(s_nBulkSize));
}
BENCHMARK(OneWay32K_Port)->UseRealTime();

} // namespace
