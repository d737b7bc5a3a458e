/*
 * Drives named local-socket ports end to end: receive ports answer through handlers that run on
 * receive threads, in the test process or a forked child, while senders connect by name. A test
 * normally creates the receive port, starts its loop with serve and then opens a sender. The
 * checks look at reply bytes, handler call counts, drop notifications, captured trace text and
 * create failures. The environment variables for prefix and runtime folder, the peer uid hook and
 * the limits are process-wide, so a test sets them before the port calls they should affect.
 * Handlers capture test locals by reference, and values shared while threads run are atomic or
 * held under a mutex.
 */
#include "vx/hwl2/IPCPort.h"
#include "IPCPortTestSupport.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/ScopedTraceReset.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <cstddef>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace IPCPortTests
{

using namespace VX::HWL2;

using namespace IPCPortTesting;
using VX::GP::Testing::waitUntil;

TEST_F(IPCPortTest, RequestWithReplyComesBackIntoTheReplyArea)
{
    RawReceivePort receiver("echo", 1024);
    ASSERT_TRUE(receiver.create());
    receiver.serve(echoPlusOne);

    IPCSendPort sender("echo");
    ASSERT_TRUE(sender.open());
    auto request = bytes({1, 2, 3, 4, 5, 6});
    // The reply area is larger than the answer and filled with 0xEE, so a byte that was not copied
    // stays recognisable. Six bytes go out and six come back with the first raised from 1 to 2;
    // bytes 6 and 7 must still be 0xEE.
    std::vector<std::uint8_t> reply(16, 0xEE);
    ASSERT_TRUE(sender.sendData(request.data(), request.size(), reply.data(), reply.size()));
    EXPECT_EQ(bytes({2, 2, 3, 4, 5, 6, 0xEE, 0xEE}),
              std::vector<std::uint8_t>(reply.begin(), reply.begin() + 8));
}

// A record port's handler may answer with a slice of its record that it wrote only in part; the rest of
// the slice goes out as zeros, never as whatever memory the record was given (the sanitized build fills
// fresh allocations with a pattern, so an unfilled record shows here).
TEST_F(IPCPortTest, RecordReplyBeyondWhatItsHandlerWroteIsZeros)
{
    constexpr std::uint32_t replyAt = Message::s_nHeaderSize + 300;
    constexpr std::uint32_t replySize = 64;
    MessageReceivePort receiver("records");
    ASSERT_TRUE(receiver.create());
    receiver.receiveEvents(
        [&](std::uint64_t, Message& message)
        {
            // Only one of the 64 bytes offered as the reply is written here. The other 63 are what
            // the test is about.
            message.writeU8(replyAt, 0x5A);
            message.setReply(replyAt, replySize);
            return true;
        });

    SimpleMessage<512> request(0x74657374, 4, 256, replySize);
    // The reply lands at offset 256 of the request. Filling that area with 0xEE first means that a
    // zero found there later must have been copied in with the reply and was not simply left over.
    std::memset(request.data() + 256, 0xEE, replySize);
    ASSERT_TRUE(MessageSendPort::sendMessageToConnectionPort(request, "records"));
    std::vector<std::uint8_t> expected(replySize, 0);
    expected[0] = 0x5A;
    EXPECT_EQ(expected, std::vector<std::uint8_t>(request.data() + 256, request.data() + 256 + replySize));
}

TEST_F(IPCPortTest, OneWayMessagesArriveInOrderFromSeveralThreads)
{
    // The mutex guards the list, which grows on the receive side and is read by the test at the
    // end. Both are declared before the receiver, so they are destroyed after it and the handler's
    // references stay valid as long as the port exists.
    std::mutex mtx;
    std::vector<std::pair<int, int>> seen;
    RawReceivePort receiver("oneway", 1024);
    ASSERT_TRUE(receiver.create());
    receiver.serve(
        [&](const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& reply, bool& bReply)
        {
            std::lock_guard<std::mutex> lock(mtx);
            seen.emplace_back(request[0], request[1]);
            reply = {1};
            bReply = true;
        });

    IPCSendPort sender("oneway");
    ASSERT_TRUE(sender.open());
    constexpr int s_nThreads = 4;
    constexpr int s_nPerThread = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < s_nThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < s_nPerThread; ++i)
                {
                    // Only the first two bytes carry information, the thread number and its
                    // running index; the other six are zero.
                    std::uint8_t data[8] = {std::uint8_t(t), std::uint8_t(i)};
                    EXPECT_TRUE(sender.sendData(data, sizeof(data), nullptr, 0));
                }
            });
    for (auto& thread : threads)
        thread.join();
    // A request with reply after the one-way messages comes back only once they were all handled.
    std::uint8_t last[4] = {99, 0}, answer[4] = {};
    ASSERT_TRUE(sender.sendData(last, sizeof(last), answer, sizeof(answer)));

    std::lock_guard<std::mutex> lock(mtx);
    // Four threads with 50 messages each plus the final request make 201 entries.
    ASSERT_EQ(std::size_t(s_nThreads * s_nPerThread + 1), seen.size());
    // next[t] is the index expected next from thread t. Messages of different threads may
    // interleave freely, but those of one thread must count 0, 1, 2 and so on. The loop stops
    // before the last entry because its first byte is 99, which would index far outside the four
    // counters.
    std::vector<int> next(s_nThreads, 0);
    for (std::size_t i = 0; i + 1 < seen.size(); ++i)
        EXPECT_EQ(next[std::size_t(seen[i].first)]++, seen[i].second);
}

TEST_F(IPCPortTest, CreatingAPortWhoseNameIsInUseFails)
{
    RawReceivePort first("taken", 1024);
    ASSERT_TRUE(first.create());
    RawReceivePort second("taken", 1024);
    // The same object is created again further down, so a failed create must leave it usable, and
    // the later success must replace the stored failure and its description.
    EXPECT_FALSE(second.create());
    EXPECT_EQ(second.getCreateFailure(), VX::HWL2::IPCReceivePort::eCreateFailureInUse);
    EXPECT_NE(second.describeCreateFailure().find("a process of this user serves the port "),
              std::string::npos)
        << second.describeCreateFailure();

    // Once the first is closed the name is free again.
    first.close();
    EXPECT_TRUE(second.create());
    EXPECT_EQ(second.getCreateFailure(), VX::HWL2::IPCReceivePort::eCreateFailureNone);
    EXPECT_EQ(second.describeCreateFailure(), "");
}

TEST_F(IPCPortTest, CreatingAPortWhoseNameAnotherProcessUsesFails)
{
    // The child reports through this pipe after its create call. Without that the parent could try
    // the name first and win it.
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The port is made after the fork, so it belongs to the child alone. The child then sleeps
        // until it is killed and never returns into the test framework, which would otherwise run
        // the remaining tests twice.
        RawReceivePort port("shared", 1024);
        char flag = port.create() ? 'y' : 'n';
        [[maybe_unused]] auto written = ::write(ready[1], &flag, 1);
        ::pause();
        ::_exit(0);
    }
    char flag = 0;
    ASSERT_EQ(1, ::read(ready[0], &flag, 1));
    EXPECT_EQ('y', flag);
    RawReceivePort mine("shared", 1024);
    // The same object tries again after the child is gone. SIGKILL runs no destructors there, so
    // the name has to become free without any clean-up by its holder, and waitpid makes sure that
    // the process has really ended before the second try.
    EXPECT_FALSE(mine.create());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The name goes with the process that held it.
    EXPECT_TRUE(mine.create());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(IPCPortTest, KillingTheReceiverFailsTheNextSendAndCallsTheDroppedHandler)
{
    const pid_t child = serveInChild("victim");
    ASSERT_GT(child, 0);

    IPCSendPort sender("victim");
    std::vector<std::uint64_t> dropped;
    // The handler is handed an id. This sender was constructed with nothing but a name, and the id
    // expected below is 0.
    sender.setDroppedHandler([&](std::uint64_t id) { dropped.push_back(id); });
    ASSERT_TRUE(sender.open());
    std::uint8_t data[4] = {7}, reply[4] = {};
    // A complete exchange comes first, 7 answered by 8, so that the later failure is the loss of a
    // working connection and not a failed connect.
    ASSERT_TRUE(sender.sendData(data, sizeof(data), reply, sizeof(reply)));
    EXPECT_EQ(8, reply[0]);
    EXPECT_TRUE(dropped.empty());

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // This send wants no reply, so the loss has to be noticed without waiting for an answer. The
    // child has been reaped by now, which keeps the outcome from depending on timing.
    EXPECT_FALSE(sender.sendData(data, sizeof(data), nullptr, 0));
    EXPECT_TRUE(sender.isInvalidated());
    EXPECT_EQ(std::vector<std::uint64_t>{0}, dropped);
    // Every later send reports the drop again while the mark stays.
    EXPECT_FALSE(sender.sendData(data, sizeof(data), reply, sizeof(reply)));
    EXPECT_EQ(2u, dropped.size());
}

TEST_F(IPCPortTest, ClosingTheReceivePortInvalidatesItsSenders)
{
    // Held by pointer so that the test can destroy the port while the sender, which lives on, is
    // still connected.
    auto receiver = std::make_unique<RawReceivePort>("closing", 1024);
    ASSERT_TRUE(receiver->create());
    receiver->serve(echoPlusOne);
    IPCSendPort sender("closing");
    int nDropped = 0;
    sender.setDroppedHandler([&](std::uint64_t) { ++nDropped; });
    ASSERT_TRUE(sender.open());
    std::uint8_t data[4] = {1}, reply[4] = {};
    ASSERT_TRUE(sender.sendData(data, sizeof(data), reply, sizeof(reply)));

    receiver.reset();
    EXPECT_FALSE(sender.sendData(data, sizeof(data), reply, sizeof(reply)));
    EXPECT_EQ(1, nDropped);
}

// One request size around the receiver's capacity and whether it should get through. The length is
// an unsigned offset, so one below the capacity is written as std::size_t(-1) and relies on
// wrap-around.
struct tSizeCase
{
    const char* szName;
    std::size_t nLength; // relative to the capacity: capacity + nLength
    bool bDelivered;
    const char* szTrace; // what the requester traces in "IPC.Port"
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const tSizeCase& c, std::ostream* os)
{
    *os << c.szName;
}

class IPCPortSizeTest : public IPCPortTest, public ::testing::WithParamInterface<tSizeCase>
{
};

TEST_P(IPCPortSizeTest, OnlyRequestsBelowTheCapacityAreDelivered)
{
    constexpr std::size_t s_nCapacity = 4096;
    RawReceivePort receiver("sized", s_nCapacity);
    ASSERT_TRUE(receiver.create());
    receiver.serve(echoPlusOne);
    IPCSendPort sender("sized");
    ASSERT_TRUE(sender.open());

    // With a capacity of 4096, adding std::size_t(-1) wraps to 4095 bytes, which is delivered.
    // Adding 0 gives 4096, which is already refused, and adding 100000 gives 104096. The limit is
    // therefore exclusive.
    std::vector<std::uint8_t> request(s_nCapacity + GetParam().nLength, 0x11);
    std::vector<std::uint8_t> reply(request.size(), 0xEE);
    EXPECT_EQ(GetParam().bDelivered,
              sender.sendData(request.data(), request.size(), reply.data(), reply.size()));
    // Counted before the small request below, which would raise it. A refused request must not
    // reach the handler at all.
    EXPECT_EQ(GetParam().bDelivered ? 1 : 0, receiver.calls());
    // A delivered request comes back as 0x11 + 1 = 0x12, while a refused one leaves the 0xEE
    // filling alone.
    EXPECT_EQ(GetParam().bDelivered ? 0x12 : 0xEE, reply[0]);
    // A size refusal fails that one send only; the sender must not treat it as a lost port.
    EXPECT_FALSE(sender.isInvalidated());

    // The stream stays in step: the next small request is answered.
    std::uint8_t small[4] = {41}, answer[4] = {};
    EXPECT_TRUE(sender.sendData(small, sizeof(small), answer, sizeof(answer)));
    EXPECT_EQ(42, answer[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Capacity, IPCPortSizeTest,
    ::testing::Values(tSizeCase{"OneBelow", std::size_t(-1), true, ""},
                      tSizeCase{"Exactly", 0, false, "IPC.Port: expected reply from port sized\n"},
                      tSizeCase{"FarAbove", 100000, false, "IPC.Port: expected reply from port sized\n"}),
    [](const auto& info) { return std::string(info.param.szName); });

// One handler answer and what the requester should make of it. bReply is what the handler reports
// next to its bytes, bAccepted is the expected result of sendData. A requester that asked for a
// reply gets a failure both for no reply and for an empty one.
struct tReplyCase
{
    const char* szName;
    std::size_t nReplyLength; // what the handler answers; the requester accepts 8 bytes
    bool bReply;
    bool bAccepted;
};

// Compared with the whole captured output, so it has to match the port name used in the test below
// and include the line end.
constexpr const char* s_szInvalidReply = "IPC.Port: invalid reply from port replies\n";

void PrintTo(const tReplyCase& c, std::ostream* os)
{
    *os << c.szName;
}

class IPCPortReplyTest : public IPCPortTest, public ::testing::WithParamInterface<tReplyCase>
{
};

TEST_P(IPCPortReplyTest, RepliesAreCheckedBeforeTheyAreCopied)
{
    const tReplyCase& c = GetParam();
    RawReceivePort receiver("replies", 1024);
    ASSERT_TRUE(receiver.create());
    receiver.serve(
        [&](const std::vector<std::uint8_t>&, std::vector<std::uint8_t>& reply, bool& bReply)
        {
            reply.assign(c.nReplyLength, 0x5A);
            bReply = c.bReply;
        });
    IPCSendPort sender("replies");
    ASSERT_TRUE(sender.open());
    std::uint8_t data[4] = {1};
    std::vector<std::uint8_t> reply(8, 0xEE);
    // The group is switched on before the capture starts, so that the text of a refused reply
    // reaches stderr. An accepted reply must produce no output at all.
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeEnabledGroups);
    VX::GP::DebugTrace::enableGroup("IPC.Port");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(c.bAccepted, sender.sendData(data, sizeof(data), reply.data(), reply.size()));
    EXPECT_EQ(c.bAccepted ? "" : s_szInvalidReply, ::testing::internal::GetCapturedStderr());
    // A refused reply must not be copied even in part: with nine bytes offered for eight, all
    // eight stay 0xEE. An accepted single byte gives 0x5A followed by seven times 0xEE. The fill
    // runs for accepted cases only, since a length of 70000 would write far past this vector.
    std::vector<std::uint8_t> expected(8, 0xEE);
    if (c.bAccepted)
        std::fill_n(expected.begin(), c.nReplyLength, 0x5A);
    EXPECT_EQ(expected, reply);
    // Still in step after a refused reply.
    EXPECT_TRUE(sender.sendData(data, sizeof(data), nullptr, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, IPCPortReplyTest,
    ::testing::Values(tReplyCase{"NoReply", 0, false, false}, tReplyCase{"EmptyReply", 0, true, false},
                      tReplyCase{"OneByte", 1, true, true}, tReplyCase{"Exact", 8, true, true},
                      tReplyCase{"TooLong", 9, true, false}, tReplyCase{"FarTooLong", 70000, true, false}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST_F(IPCPortTest, StoppingTheLoopFromItsOwnHandlerReturnsAndThePortCanBeClosed)
{
    auto receiver = std::make_shared<RawReceivePort>("selfstop", 1024);
    ASSERT_TRUE(receiver->create());
    std::atomic<bool> bStopped{false};
    receiver->serve(
        [&](const std::vector<std::uint8_t>&, std::vector<std::uint8_t>& reply, bool& bReply)
        {
            // This runs on the port's own receive thread, so stopping cannot mean waiting for that
            // thread to end. The answer set afterwards must still go out, which the successful
            // sendData below shows.
            receiver->stopReceiveLoop();
            receiver->close();
            bStopped = true;
            reply = {1};
            bReply = true;
        });
    IPCSendPort sender("selfstop");
    ASSERT_TRUE(sender.open());
    std::uint8_t data[4] = {1}, reply[4] = {};
    EXPECT_TRUE(sender.sendData(data, sizeof(data), reply, sizeof(reply)));
    // The flag is set before the handler returns its answer, so it is certain to be visible once
    // sendData has succeeded.
    EXPECT_TRUE(bStopped);
    EXPECT_FALSE(receiver->isReceiving());
    // The loop has ended: the sender's connection is gone and the name is free.
    EXPECT_FALSE(sender.sendData(data, sizeof(data), reply, sizeof(reply)));
    receiver.reset();
    RawReceivePort again("selfstop", 1024);
    EXPECT_TRUE(again.create());
}

TEST_F(IPCPortTest, APortDestroyedInsideItsOwnHandlerEndsCleanly)
{
    auto receiver = std::make_unique<RawReceivePort>("selfdestroy", 1024);
    ASSERT_TRUE(receiver->create());
    // The port is destroyed while its own handler is on the stack. The reset is the handler's last
    // action, and the pointer it goes through is a local of the test, not part of the port.
    receiver->serve([&](const std::vector<std::uint8_t>&, std::vector<std::uint8_t>&, bool&)
                    { receiver.reset(); });
    IPCSendPort sender("selfdestroy");
    ASSERT_TRUE(sender.open());
    std::uint8_t data[4] = {1}, reply[4] = {};
    // The port went during its handler, so the reply went with it.
    EXPECT_FALSE(sender.sendData(data, sizeof(data), reply, sizeof(reply)));
    // The sender can see the failure before the name has been released, so the name is polled. A
    // probe that succeeds goes out of scope at the end of its attempt and gives the name back.
    EXPECT_TRUE(waitUntil(
        [&]
        {
            RawReceivePort probe("selfdestroy", 1024);
            return probe.create();
        }));
}

// Which side of a connection should take its peer for another user. The two sides check
// independently, so they can be set apart.
struct tUidCase
{
    const char* szName;
    bool bSenderSeesStranger;
    bool bReceiverSeesStranger;
};

void PrintTo(const tUidCase& c, std::ostream* os)
{
    *os << c.szName;
}

class IPCPortUidTest : public IPCPortTest, public ::testing::WithParamInterface<tUidCase>
{
protected:
    // The hook is a plain function without captures, so the current case has to reach it through a
    // static.
    static inline tUidCase s_tCase{};
    // Pretends that the peer is someone else by reporting the real uid plus one, for example 1001
    // instead of 1000. This tests the refusals without a second account.
    static unsigned hook(bool bSender, unsigned uid)
    {
        const bool bStranger = bSender ? s_tCase.bSenderSeesStranger : s_tCase.bReceiverSeesStranger;
        return bStranger ? uid + 1 : uid;
    }
};

TEST_P(IPCPortUidTest, APeerOfAnotherUserIsRefused)
{
    // The case is stored before the hook is installed and before any receive thread runs, so the
    // hook never sees the values of an earlier case.
    s_tCase = GetParam();
    IPCPort::setPeerUidHookForTesting(&IPCPortUidTest::hook);
    RawReceivePort receiver("guarded", 1024);
    ASSERT_TRUE(receiver.create());
    receiver.serve(echoPlusOne);
    IPCSendPort sender("guarded");
    const bool bAllowed = !s_tCase.bSenderSeesStranger && !s_tCase.bReceiverSeesStranger;
    // The sender refuses a stranger at once; a refusing receiver shows as a peer that went away.
    EXPECT_EQ(!s_tCase.bSenderSeesStranger, sender.open());
    std::uint8_t data[4] = {1}, reply[4] = {};
    // When only the receiver sees a stranger, open succeeds, this send fails and the call count
    // stays 0. When the sender sees one, open has failed already and nothing may be delivered
    // either.
    EXPECT_EQ(bAllowed, sender.sendData(data, sizeof(data), reply, sizeof(reply)));
    EXPECT_EQ(bAllowed ? 1 : 0, receiver.calls());
}

INSTANTIATE_TEST_SUITE_P(Users, IPCPortUidTest,
                         ::testing::Values(tUidCase{"SameUser", false, false},
                                           tUidCase{"SquatterOnTheName", true, false},
                                           tUidCase{"StrangerSends", false, true}),
                         [](const auto& info) { return std::string(info.param.szName); });

/// Without a runtime folder every user's ports share the abstract names.
class IPCPortAbstractTest : public IPCPortTest
{
protected:
    // Atomic because a test switches these while the receiver, already serving, may be reading
    // them through the hook.
    static inline std::atomic<bool> s_bSenderSeesStranger{false};
    static inline std::atomic<bool> s_bReceiverSeesStranger{false};
    static unsigned hook(bool bSender, unsigned uid)
    {
        return (bSender ? s_bSenderSeesStranger : s_bReceiverSeesStranger) ? uid + 1 : uid;
    }
    void SetUp() override
    {
        // Statics keep their values from one test to the next, so both start again at false.
        s_bSenderSeesStranger = s_bReceiverSeesStranger = false;
        IPCPort::setPeerUidHookForTesting(&hook);
    }
    // Constructed after the members of the base fixture and destroyed before them, so the variable
    // is hidden from the start of each test here and put back while the base still exists.
    VX::GP::Testing::ScopedEnv m_aNoRuntime{"XDG_RUNTIME_DIR", nullptr};
};

TEST_F(IPCPortAbstractTest, ANameAnotherUserHoldsIsToldFromOneOfOurOwn)
{
    RawReceivePort holder("squatted", 1024);
    ASSERT_TRUE(holder.create());
    holder.serve(echoPlusOne);
    RawReceivePort ours("squatted", 1024);
    EXPECT_FALSE(ours.create());
    EXPECT_FALSE(ours.isNameHeldByAnotherUser()) << "our own second instance";
    EXPECT_EQ(ours.getCreateFailure(), VX::HWL2::IPCReceivePort::eCreateFailureInUse);

    // From here the sender's side of the hook reports a foreign uid. This changes what a failing
    // create says about the holder, so create must be looking at the holder's uid the way a sender
    // does.
    s_bSenderSeesStranger = true;
    RawReceivePort blocked("squatted", 1024);
    EXPECT_FALSE(blocked.create());
    EXPECT_TRUE(blocked.isNameHeldByAnotherUser());
    EXPECT_EQ(blocked.getCreateFailure(), VX::HWL2::IPCReceivePort::eCreateFailureOtherUser);
    const std::string reason = blocked.describeCreateFailure();
    // Two different uids appear in the text. For a user 1000 the holder is given as 1001, the
    // hook's value, while the port name itself still contains 1000.
    EXPECT_NE(reason.find("A process of another user (" + std::to_string(::geteuid() + 1) +
                          ") holds the port name " + m_strPrefix + "." + std::to_string(::geteuid()) +
                          ".squatted"),
              std::string::npos)
        << reason;
}

TEST_F(IPCPortAbstractTest, RefusedSendersOfAnotherUserAreTracedOncePerInterval)
{
    RawReceivePort receiver("guarded", 1024);
    ASSERT_TRUE(receiver.create());
    receiver.serve(echoPlusOne);
    s_bReceiverSeesStranger = true;
    ::testing::internal::CaptureStderr();
    // Forty refusals in quick succession should yield a single trace line, so that a stranger who
    // keeps trying cannot flood the output.
    for (int i = 0; i < 40; ++i)
    {
        std::uint8_t data[4] = {1}, reply[4] = {};
        EXPECT_FALSE(IPCSendPort::sendDataToPort("guarded", data, sizeof(data), reply, sizeof(reply)));
    }
    // One of our own afterwards: its answer shows every refusal before it was handled.
    s_bReceiverSeesStranger = false;
    std::uint8_t data[4] = {1}, reply[4] = {};
    EXPECT_TRUE(IPCSendPort::sendDataToPort("guarded", data, sizeof(data), reply, sizeof(reply)));
    // This ends the capture, so it has to follow the accepted request, whose answer proves that
    // the earlier refusals have been dealt with.
    const std::string output = ::testing::internal::GetCapturedStderr();
    std::size_t lines = 0;
    for (std::size_t at = output.find("Refused a sender"); at != std::string::npos;
         at = output.find("Refused a sender", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << output;
    EXPECT_EQ(receiver.calls(), 1);
}

TEST_F(IPCPortTest, ADeferredReplyLetsThePortServeOthersMeanwhile)
{
    // Handed from the handler to the test thread under the mutex, with the condition variable
    // announcing it. Being declared before the receiver, it also outlives the port.
    std::unique_ptr<IPCDeferredReply> held;
    std::mutex mtx;
    std::condition_variable cv;
    RawReceivePort receiver("deferring", 1024);
    ASSERT_TRUE(receiver.create());
    receiver.serve(
        [&](const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& reply, bool& bReply)
        {
            if (request[0] == 1)
            {
                std::lock_guard<std::mutex> lock(mtx);
                // Has to be called inside the handler, because it takes over the reply of the
                // request being handled. Elsewhere it returns null, as the last check of this test
                // shows.
                held = IPCReceivePort::deferReply();
                cv.notify_all();
                // Whatever the handler answers now is not the answer.
                reply = {99};
                bReply = true;
                return;
            }
            echoPlusOne(request, reply, bReply);
        });
    std::atomic<bool> bFirstAnswered{false};
    // The reply bytes and bFirstOk are plain variables because they are read only after the join.
    // bFirstAnswered is atomic because it is checked while the thread is still waiting.
    std::uint8_t firstReply[4] = {};
    bool bFirstOk = false;
    std::thread first(
        [&]
        {
            std::uint8_t data[4] = {1};
            bFirstOk =
                IPCSendPort::sendDataToPort("deferring", data, sizeof(data), firstReply, sizeof(firstReply));
            bFirstAnswered = true;
        });
    {
        std::unique_lock<std::mutex> lock(mtx);
        // The predicate covers the case where the handler notified before this wait began; the
        // notification alone would then be missed.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return held != nullptr; }));
    }
    // The first sender still waits; a second is answered at once.
    std::uint8_t data[4] = {5}, reply[4] = {};
    EXPECT_TRUE(IPCSendPort::sendDataToPort("deferring", data, sizeof(data), reply, sizeof(reply)));
    EXPECT_EQ(reply[0], 6);
    EXPECT_FALSE(bFirstAnswered.load());
    // Answered from this thread.
    const std::uint8_t answer[2] = {42, 43};
    {
        std::lock_guard<std::mutex> lock(mtx);
        // The first sender must receive 42 and 43 from here. If it got 99, the handler's own
        // answer would have been sent despite the deferral.
        held->send(answer, sizeof(answer));
    }
    first.join();
    EXPECT_TRUE(bFirstOk);
    EXPECT_EQ(firstReply[0], 42);
    EXPECT_EQ(firstReply[1], 43);
    EXPECT_EQ(IPCReceivePort::deferReply(), nullptr) << "outside a receive callback";
}

TEST_F(IPCPortTest, NamesAreSeparatedByThePrefix)
{
    RawReceivePort receiver("prefixed", 1024);
    ASSERT_TRUE(receiver.create());
    // Changed after the receiver was created, which keeps the name it already has. The sender and
    // the second port use the new prefix, so one cannot find the receiver and the other does not
    // collide with it.
    VX::GP::Testing::ScopedEnv other("VXHW_PORT_PREFIX", (m_strPrefix + "other").c_str());
    IPCSendPort sender("prefixed");
    EXPECT_FALSE(sender.open());
    RawReceivePort second("prefixed", 1024);
    EXPECT_TRUE(second.create());
}

TEST_F(IPCPortTest, SendingOnAClosedOrUnopenedPortFails)
{
    IPCSendPort sender("nobody");
    EXPECT_FALSE(sender.open());
    std::uint8_t data[4] = {1};
    EXPECT_FALSE(sender.sendData(data, sizeof(data), nullptr, 0));
    EXPECT_FALSE(IPCSendPort::sendDataToPort("nobody", data, sizeof(data), nullptr, 0));
}

TEST_F(IPCPortTest, HandlersRunOnAReceiveThread)
{
    // Starts at -1 so that a handler that never ran can be told from one that ran on the wrong
    // kind of thread, which stores 0.
    std::atomic<int> nOnReceiveThread{-1};
    RawReceivePort receiver("threads", 1024);
    ASSERT_TRUE(receiver.create());
    receiver.serve(
        [&](const std::vector<std::uint8_t>&, std::vector<std::uint8_t>& reply, bool& bReply)
        {
            nOnReceiveThread = IPCPort::isReceiveThread() ? 1 : 0;
            reply = {1};
            bReply = true;
        });
    std::uint8_t data[4] = {1}, reply[4] = {};
    EXPECT_TRUE(IPCSendPort::sendDataToPort("threads", data, sizeof(data), reply, sizeof(reply)));
    EXPECT_EQ(1, nOnReceiveThread.load());
    EXPECT_FALSE(IPCPort::isReceiveThread());
}

TEST_F(IPCPortTest, AReplyThatComesTooLateIsNeverTakenForTheNextOne)
{
    // Starts from the default limits and shortens the reply time-out alone. It is set before the
    // ports exist, and 200 ms keeps the deliberate time-out short.
    IPCPort::tLimits limits;
    limits.tReplyTimeout = std::chrono::milliseconds(200);
    IPCPort::setLimitsForTesting(limits);
    std::atomic<bool> bFirstGaveUp{false};
    RawReceivePort receiver("slow", 1024);
    ASSERT_TRUE(receiver.create());
    receiver.serve(
        [&](const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& reply, bool& bReply)
        {
            // The first answer comes only after its sender has given up waiting.
            if (request[0] == 1)
                waitUntil([&] { return bFirstGaveUp.load(); });
            echoPlusOne(request, reply, bReply);
        });
    IPCSendPort sender("slow");
    int nDropped = 0;
    sender.setDroppedHandler([&](std::uint64_t) { ++nDropped; });
    ASSERT_TRUE(sender.open());
    std::uint8_t first[4] = {1}, second[4] = {10}, reply[4] = {0xEE};
    // The reply time-out ends the first request; the port is not taken for dropped.
    EXPECT_FALSE(sender.sendData(first, sizeof(first), reply, sizeof(reply)));
    // Lets the handler go on. It must come before the second send, because the handler is still
    // busy with the first request and would hold up the second until its own wait ran out.
    bFirstGaveUp = true;
    EXPECT_EQ(0xEE, reply[0]);
    EXPECT_FALSE(sender.isInvalidated());
    EXPECT_EQ(0, nDropped);
    // The next request gets its own answer, not the late answer to the first.
    EXPECT_TRUE(sender.sendData(second, sizeof(second), reply, sizeof(reply)));
    // The late answer to the first request would start with 2, while the right one is 10 + 1 = 11.
    EXPECT_EQ(11, reply[0]);
}

TEST_F(IPCPortTest, APortDestroyedFromAnotherPortsHandlerFinishesItsOwnHandlerFirst)
{
    // The order is forced by these flags: the busy handler is entered, the killer starts
    // destroying that port, the test releases the busy handler, and this handler watches for 200
    // ms whether the destruction finishes under it. It then answers, and only after that may
    // bDestroyed become true.
    std::atomic<bool> bInHandler{false}, bRelease{false}, bKilling{false}, bDestroyed{false};
    std::atomic<bool> bDestroyedUnderHandler{false};
    auto other = std::make_unique<RawReceivePort>("busy", 1024);
    ASSERT_TRUE(other->create());
    other->serve(
        [&](const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& reply, bool& bReply)
        {
            bInHandler = true;
            waitUntil([&] { return bRelease.load(); });
            // A destruction that did not wait for this handler would finish now.
            bDestroyedUnderHandler =
                waitUntil([&] { return bDestroyed.load(); }, std::chrono::milliseconds(200));
            echoPlusOne(request, reply, bReply);
        });
    RawReceivePort killer("killer", 1024);
    ASSERT_TRUE(killer.create());
    killer.serve(
        [&](const std::vector<std::uint8_t>&, std::vector<std::uint8_t>&, bool&)
        {
            bKilling = true;
            other->stopReceiveLoop(); // from a receive thread: not joined here
            // Blocks this receive thread until the busy handler has returned, so the next line
            // runs only when the port is really gone.
            other.reset();            // but the port does not go while its handler still runs
            bDestroyed = true;
        });

    std::atomic<int> nAnswer{-1};
    std::thread requester(
        [&]
        {
            std::uint8_t data[4] = {5}, reply[4] = {};
            // A failed send stores 0, the byte 5 comes back as 6, and -1 means that the thread has
            // not finished.
            nAnswer =
                IPCSendPort::sendDataToPort("busy", data, sizeof(data), reply, sizeof(reply)) ? reply[0] : 0;
        });
    ASSERT_TRUE(waitUntil([&] { return bInHandler.load(); }));
    std::uint8_t data[4] = {1};
    // Sent without a reply on purpose. The killer's handler cannot return before bRelease is set
    // further down, so waiting for its answer here would stall the test until a time-out.
    ASSERT_TRUE(IPCSendPort::sendDataToPort("killer", data, sizeof(data), nullptr, 0));
    ASSERT_TRUE(waitUntil([&] { return bKilling.load(); }));
    bRelease = true;
    requester.join();
    EXPECT_EQ(6, nAnswer.load());
    EXPECT_FALSE(bDestroyedUnderHandler);
    EXPECT_TRUE(waitUntil([&] { return bDestroyed.load(); }));
}

namespace
{
constexpr uid_t s_nStrangerUid = 65534; // "nobody"

/// The socket address of `name` as the port layer of user `uid` names it under the test's prefix.
sockaddr_un portAddress(const std::string& prefix, uid_t uid, const std::string& name, socklen_t& length)
{
    const std::string full = prefix + "." + std::to_string(uid) + "." + name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The first byte of sun_path stays zero, which marks an abstract Linux name without a file.
    // The length must count exactly that byte and the text, since trailing zeros would belong to
    // the name. With prefix p, uid 0 and name squatted the text has 12 characters, so the length
    // is 2 + 1 + 12 = 15.
    std::memcpy(address.sun_path + 1, full.data(), full.size());
    length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + full.size());
    return address;
}

/// Runs `body` in a child process as the user "nobody"; its result is the exit status.
pid_t runAsStranger(const std::function<int()>& body)
{
    // The child leaves through _exit on every path, so it never unwinds into the fixture or the
    // framework. Callers must check for a result above 0, as a failed fork is passed on as it is.
    pid_t child = ::fork();
    if (child == 0)
    {
        // The group has to change first, because a process that has given up root may no longer
        // change it. Status 90 keeps a failed switch apart from the results of the body.
        if (::setgid(s_nStrangerUid) != 0 || ::setuid(s_nStrangerUid) != 0)
            ::_exit(90);
        ::_exit(body());
    }
    return child;
}
} // namespace

TEST_F(IPCPortTest, ASquatterOfAnotherUserNeverReceivesOurRequests)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a second user";
    // Abstract names: where there is no runtime folder.
    VX::GP::Testing::ScopedEnv noRuntimeFolder("XDG_RUNTIME_DIR", nullptr);
    socklen_t length = 0;
    // Worked out before the fork, with our own uid in the name, because the stranger has to take
    // exactly the name that our ports will look for.
    const sockaddr_un address = portAddress(m_strPrefix, ::geteuid(), "squatted", length);
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    pid_t child = runAsStranger(
        [&]
        {
            // Another user takes our port's name before we create it.
            int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            char flag =
                (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd, 4) == 0)
                    ? 'y'
                    : 'n';
            // Sent only after bind and listen, so the parent cannot try to connect before the name
            // is taken.
            [[maybe_unused]] auto written = ::write(ready[1], &flag, 1);
            // Runs until the parent kills the child, so the name stays occupied during all the
            // sends and the create attempt below.
            for (;;)
            {
                int accepted = ::accept(fd, nullptr, nullptr);
                char buffer[64];
                // Whatever arrives here is a leak: say so through the pipe.
                if (accepted >= 0 && ::read(accepted, buffer, sizeof(buffer)) > 0) [[maybe_unused]]
                    auto leaked = ::write(ready[1], "L", 1);
            }
            return 0;
        });
    ASSERT_GT(child, 0);
    char flag = 0;
    ASSERT_EQ(1, ::read(ready[0], &flag, 1));
    ASSERT_EQ('y', flag);

    IPCSendPort sender("squatted");
    EXPECT_FALSE(sender.open());
    std::uint8_t data[4] = {1};
    EXPECT_FALSE(sender.sendData(data, sizeof(data), nullptr, 0));
    EXPECT_FALSE(IPCSendPort::sendDataToPort("squatted", data, sizeof(data), nullptr, 0));
    // And our own receive port cannot take the name while the squatter holds it.
    RawReceivePort mine("squatted", 1024);
    EXPECT_FALSE(mine.create());

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[1]);
    // End of file arrives only when no write end is open any more: the child's went with the
    // process and ours has just been closed. A byte written by the child would still be in the
    // pipe and make this read return 1.
    char leak = 0;
    EXPECT_EQ(0, ::read(ready[0], &leak, 1)); // nothing but end of file
    ::close(ready[0]);
}

TEST_F(IPCPortTest, ASenderOfAnotherUserIsDroppedBeforeItsRequestIsRead)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a second user";
    // Abstract names: where there is no runtime folder.
    VX::GP::Testing::ScopedEnv noRuntimeFolder("XDG_RUNTIME_DIR", nullptr);
    RawReceivePort receiver("guarded", 1024);
    ASSERT_TRUE(receiver.create());
    receiver.serve(echoPlusOne);
    socklen_t length = 0;
    const sockaddr_un address = portAddress(m_strPrefix, ::geteuid(), "guarded", length);
    pid_t child = runAsStranger(
        [&]
        {
            int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0)
                return 0; // refused outright: fine as well
            // A well-formed request {length, id, reply wanted} + 4 bytes.
            std::uint32_t frame[4] = {4, 1, 4, 1};
            // The receiver may have closed the connection already. Without MSG_NOSIGNAL the write
            // could then raise SIGPIPE and kill the child, and the check for a normal exit would
            // fail although the refusal worked.
            [[maybe_unused]] auto written = ::send(fd, frame, sizeof(frame), MSG_NOSIGNAL);
            char reply[16];
            // A closed or reset connection gives 0 or -1, and both count as refused.
            return ::recv(fd, reply, sizeof(reply), 0) > 0 ? 1 : 0; // any answer means it got through
        });
    ASSERT_GT(child, 0);
    int status = -1;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(0, receiver.calls());
}

TEST_F(IPCPortTest, AnotherUserCannotTakeANameInTheRuntimeFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a second user";
    const std::string file = portFile("squatted");
    // The folder exists as it would once any port of ours was made.
    {
        // The port goes at the end of the block but its folder remains, so the bind below is tried
        // against a folder that exists. A missing folder would make it fail for the wrong reason.
        RawReceivePort first("first", 1024);
        ASSERT_TRUE(first.create());
    }
    pid_t child = runAsStranger(
        [&]
        {
            // Another user tries to take our port's name before we create it.
            int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // This is a path name, so unlike the abstract form it starts at the first byte and is
            // copied with its terminating zero.
            std::memcpy(address.sun_path, file.c_str(), file.size() + 1);
            // The status is reversed on purpose: 1 says that the stranger managed to bind, 0 that
            // it was turned away.
            return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ? 1 : 0;
        });
    ASSERT_GT(child, 0);
    int status = -1;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "the stranger bound a socket in our port folder";

    RawReceivePort mine("squatted", 1024);
    ASSERT_TRUE(mine.create());
    mine.serve(echoPlusOne);
    std::uint8_t data[4] = {1}, reply[4] = {};
    EXPECT_TRUE(IPCSendPort::sendDataToPort("squatted", data, sizeof(data), reply, sizeof(reply)));
    EXPECT_EQ(2, reply[0]);
    // Declares a zeroed variable named folder of the system type stat; the braces are its
    // initializer, not a type body.
    struct stat folder
    {
    };
    ASSERT_EQ(0, ::stat((m_aRuntime.path() + "/" + m_strPrefix).c_str(), &folder));
    // The mask drops the file type bits. Mode 0700 leaves group and others no access, and creating
    // a socket file needs write and search permission on its folder.
    EXPECT_EQ(0700u, folder.st_mode & 0777u);
}

TEST_F(IPCPortTest, APortFolderOfAnotherUserIsNeverUsed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a second user";
    // A runtime folder that everyone may write into, where another user made the port folder first.
    ASSERT_EQ(0, ::chmod(m_aRuntime.path().c_str(), 01777));
    const std::string folder = m_aRuntime.path() + "/" + m_strPrefix;
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0777));
    ASSERT_EQ(0, ::chown(folder.c_str(), s_nStrangerUid, s_nStrangerUid));
    RawReceivePort mine("planted", 1024);
    // The test runs as root, which could write into the folder regardless of its owner. Create
    // therefore has to refuse because of the ownership itself and cannot rely on a permission
    // error.
    EXPECT_FALSE(mine.create());
    EXPECT_EQ(mine.getCreateFailure(), VX::HWL2::IPCReceivePort::eCreateFailureFolder);
    EXPECT_NE(mine.describeCreateFailure().find("the port folder " + folder + " belongs to user " +
                                                std::to_string(s_nStrangerUid)),
              std::string::npos)
        << mine.describeCreateFailure();
    IPCSendPort sender("planted");
    EXPECT_FALSE(sender.open());
}

} // namespace IPCPortTests
