#pragma once

#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/ScopedTraceReset.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/IPCPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace IPCPortTesting
{

using namespace VX::HWL2;

/// A byte-level receive port; the handler sees the bytes and may set a reply. What the port's callback
/// uses lives in a state the callback holds, so a handler may destroy its own port.
class RawReceivePort
{
public:
    using tHandler = std::function<void(const std::vector<std::uint8_t>& request,
                                        std::vector<std::uint8_t>& reply, bool& bReply)>;

    RawReceivePort(std::string name, std::size_t capacity)
        : m_pState(std::make_shared<tState>()), m_aPort(std::move(name), capacity, callbackOf(m_pState))
    {
    }

    bool create() { return m_aPort.create(); }
    void setIdleConnectionsBounded(bool bBounded) { m_aPort.setIdleConnectionsBounded(bBounded); }
    bool isNameHeldByAnotherUser() const { return m_aPort.isNameHeldByAnotherUser(); }
    VX::HWL2::IPCReceivePort::eCreateFailure getCreateFailure() const { return m_aPort.getCreateFailure(); }
    std::string describeCreateFailure() const { return m_aPort.describeCreateFailure(); }
    void stopReceiveLoop() { m_aPort.stopReceiveLoop(); }
    bool isReceiving() const { return m_aPort.isReceiving(); }
    void close() { m_aPort.close(); }

    void serve(tHandler handler)
    {
        m_pState->fnHandler = std::move(handler);
        m_aPort.startReceiveLoop();
    }

    /// Records delivered to the handler so far.
    int calls() const { return m_pState->nCalls.load(); }

private:
    struct tState
    {
        std::vector<std::uint8_t> vecReply;
        tHandler fnHandler;
        std::atomic<int> nCalls{0};
    };

    static IPCReceivePort::tCallback callbackOf(std::shared_ptr<tState> state)
    {
        return [state](const std::uint8_t* data, std::size_t length, const std::uint8_t*& reply,
                       std::size_t& replyLength)
        {
            ++state->nCalls;
            std::vector<std::uint8_t> request(data, data + length);
            bool bReply = false;
            state->vecReply.clear();
            if (state->fnHandler)
                state->fnHandler(request, state->vecReply, bReply);
            if (bReply)
            {
                reply = state->vecReply.data();
                replyLength = state->vecReply.size();
            }
            return true;
        };
    }

    std::shared_ptr<tState> m_pState;
    IPCReceivePort m_aPort;
};

inline std::vector<std::uint8_t> bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> result;
    for (int v : values)
        result.push_back(std::uint8_t(v));
    return result;
}

/// Every test talks under a port prefix of its own, so parallel test processes never meet, with its
/// ports in a runtime folder of its own (as a user session has one); tests of the abstract names unset it.
class IPCPortTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        IPCPort::setPeerUidHookForTesting(nullptr);
        IPCPort::setLimitsForTesting(IPCPort::tLimits{});
    }

    /// The socket file of a port in the runtime folder.
    std::string portFile(const std::string& name) const
    {
        return m_aRuntime.path() + "/" + m_strPrefix + "/" + name;
    }

    const std::string m_strPrefix = "vxtest" + std::to_string(::getpid());
    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX", m_strPrefix.c_str()};
    VX::GP::Testing::TempFolder m_aRuntime;
    VX::GP::Testing::ScopedEnv m_aRuntimeEnv{"XDG_RUNTIME_DIR", m_aRuntime.path().c_str()};
    VX::GP::Testing::ScopedTraceReset m_aTrace;
};

// Echoes the request back with its first byte incremented.
inline void echoPlusOne(const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& reply,
                        bool& bReply)
{
    reply = request;
    reply[0] = std::uint8_t(reply[0] + 1);
    bReply = true;
}

/// Runs an echoing receive port `name` in a child process; returns the child's id once it serves, or -1.
inline pid_t serveInChild(const std::string& name)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    pid_t child = ::fork();
    if (child == 0)
    {
        RawReceivePort port(name, 1024);
        char flag = port.create() ? 'y' : 'n';
        port.serve(echoPlusOne);
        [[maybe_unused]] auto written = ::write(ready[1], &flag, 1);
        for (;;)
            ::pause();
    }
    char flag = 0;
    const bool bServing = child > 0 && ::read(ready[0], &flag, 1) == 1 && flag == 'y';
    ::close(ready[0]);
    ::close(ready[1]);
    return bServing ? child : -1;
}

} // namespace IPCPortTesting
