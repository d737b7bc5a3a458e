// Latency of one 3-byte MIDI message from `MIDIDevice::sendEvents` to the process callback of a plain JACK
// client, next to the same message sent from one plain JACK client to another in the same run: the
// difference is the cost of the device's ports over JACK's own. Both run on a private JACK server with the
// dummy driver (48 kHz, 256 frames: one period is 5.3 ms, and a message waits for the next period).
#include "vx/hwl2/Timestamp.h"
#include "vx/hwl2/USBMidiBuffer.h"
#include "vx/hwl2/server/MIDIDevice.h"
#include "vx/hwl2/testing/JackMIDIClient.h"
#include "vx/hwl2/testing/JackServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace VX::HWL2;
using VX::HWL2::TESTING::JackMIDIClient;
using VX::HWL2::TESTING::JackServer;

namespace
{

constexpr int s_nIterations = 300;

/// One server for the whole run, started by the first benchmark; false (the benchmark skipped with the
/// reason) when jackd cannot start.
bool haveServer(benchmark::State& state)
{
    static JackServer s_theServer;
    static std::string s_strWhyNot;
    static const bool s_bStarted = []
    {
        const bool started = s_theServer.start(s_strWhyNot);
        if (started)
        {
            ::setenv("JACK_DEFAULT_SERVER", s_theServer.getName().c_str(), 1);
            ::setenv("VX_MIDI_API", "jack", 1);
        }
        return started;
    }();
    if (!s_bStarted)
        state.SkipWithError(("jackd cannot start: " + s_strWhyNot).c_str());
    return s_bStarted;
}

/// Runs the timed loop: `send` emits one message; the iteration's time is from before `send` to the
/// receiving callback.
void measure(benchmark::State& state, JackMIDIClient& receiver, const std::function<void()>& send)
{
    std::vector<double> latencies;
    std::size_t received = receiver.getEvents().size();
    for (auto _ : state)
    {
        const std::int64_t start = Timestamp::now().getTicks();
        send();
        if (receiver.waitForEvents(received + 1, std::chrono::seconds(5)).size() != received + 1)
        {
            state.SkipWithError("the message did not arrive, or more than it");
            return;
        }
        const std::int64_t end = receiver.getArrivalTicks()[received++];
        const double seconds = double(end - start) / 1e9;
        latencies.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty())
    {
        state.counters["median_us"] = latencies[latencies.size() / 2] * 1e6;
        state.counters["max_us"] = latencies.back() * 1e6;
    }
}

void BM_SendEventsToJackClient(benchmark::State& state)
{
    if (!haveServer(state))
        return;
    JackMIDIClient receiver("vxbench-receiver");
    SERVER::MIDIDevice device("Vx Bench Pad", true);
    if (!receiver.isOpen() || !device.start() || receiver.findPorts(":Vx Bench Pad Input").size() != 1 ||
        !receiver.connect(receiver.findPorts(":Vx Bench Pad Input")[0], receiver.getInputName()))
    {
        state.SkipWithError("the device's ports or the connection could not be made");
        return;
    }
    USBMidiBuffer note;
    note.byteCount = 3;
    note.data[0] = 0x90;
    note.data[1] = 0x3C;
    note.data[2] = 0x64;
    measure(state, receiver, [&] { device.sendEvents(eMidiPortTypeInternal, note); });
}

void BM_PlainJackClientToClient(benchmark::State& state)
{
    if (!haveServer(state))
        return;
    JackMIDIClient receiver("vxbench-receiver");
    JackMIDIClient sender("vxbench-sender");
    if (!receiver.isOpen() || !sender.isOpen() ||
        !receiver.connect(sender.getOutputName(), receiver.getInputName()))
    {
        state.SkipWithError("the JACK clients or their connection could not be made");
        return;
    }
    const std::vector<std::uint8_t> note = {0x90, 0x3C, 0x64};
    measure(state, receiver, [&] { sender.send(note); });
}

} // namespace

BENCHMARK(BM_SendEventsToJackClient)
    ->Iterations(s_nIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainJackClientToClient)
    ->Iterations(s_nIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
