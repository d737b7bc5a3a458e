// Throughput of the mapping engine: batches of 8 switch and 8 knob events through a map handler of the
// test device with 8 pages, next to a bare table look-up and byte write per event in the same run, so
// the ratio of the two is the cost of the engine per event.
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/TestDeviceMap.h"
#include "vx/hwl2/testing/TestMapHandler.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

using namespace VX::HWL2;

namespace
{

constexpr int s_nEventsPerIteration = 16;

/// The fake controller without its send log: a benchmark sends millions of batches.
class CountingController : public TESTING::FakeController
{
public:
    void sendMIDIEvents(const std::vector<MIDI::Event>& events, eMidiPortType, std::uint32_t) override
    {
        m_nEvents += events.size();
    }
    std::size_t m_nEvents = 0;
};

using tClock = std::chrono::steady_clock;

/// Events per second (CPU time) and wall-clock nanoseconds per event of the timed loop.
void setRates(benchmark::State& state, tClock::duration elapsed)
{
    const double events = double(state.iterations()) * s_nEventsPerIteration;
    state.SetItemsProcessed(std::int64_t(events));
    state.counters["events/s"] = benchmark::Counter(events, benchmark::Counter::kIsRate);
    state.counters["ns/event"] =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / events;
}

void BM_MapHandlerSwitchAndKnobBatches(benchmark::State& state)
{
    CountingController controller;
    TESTING::TestMapHandler handler(&controller);
    handler.setActive(true, true);
    auto& pages = handler.getTemplate(0).getPageSet();
    while (pages.getPageCount() < 8)
        pages.add("Page " + std::to_string(pages.getPageCount() + 1), false, 0);
    // Work on a page in the middle, as after some navigation.
    pages.setCurrentPage(pages.getPageAtIndex(4));

    // Four page buttons pressed and released; four knobs, each moved twice.
    ControlEventsRecord<MsgSwitchesChanged> switches{Timestamp()};
    for (unsigned i = 0; i < 8; ++i)
        switches.addEntry({TESTING::TestDevicePage::kFirstPageButton + i % 4, i < 4 ? 1u : 0u});
    ControlEventsRecord<MsgPotisChanged> knobs{Timestamp()};
    for (unsigned i = 0; i < 8; ++i)
        knobs.addEntry({i % 4, 0.0f});

    std::uint32_t step = 0;
    const auto start = tClock::now();
    for (auto _ : state)
    {
        for (unsigned i = 0; i < 8; ++i)
            knobs.setEntry(i, {i % 4, float((step + 13 * i) % 128) / 127.0f});
        ++step;
        handler.onSwitchEvents(switches);
        handler.onPotiEvents(knobs);
    }
    const auto elapsed = tClock::now() - start;
    benchmark::DoNotOptimize(controller.m_nEvents);
    state.counters["midi/event"] =
        double(controller.m_nEvents) / (double(state.iterations()) * s_nEventsPerIteration);
    setRates(state, elapsed);
}
BENCHMARK(BM_MapHandlerSwitchAndKnobBatches);

/// The least any mapping can cost: one table look-up by control index and one byte written per event.
void BM_BaselineTableLookupAndByteWrite(benchmark::State& state)
{
    std::array<std::uint8_t, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = std::uint8_t(i * 7 + 1);
    std::array<std::uint32_t, s_nEventsPerIteration> indices{};
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = std::uint32_t(10 + i % 4 + (i >= 8 ? 100 : 0));
    std::array<std::uint8_t, s_nEventsPerIteration> out{};
    std::uint8_t salt = 0;
    const auto start = tClock::now();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(indices.data());
        for (std::size_t i = 0; i < indices.size(); ++i)
            out[i] = std::uint8_t(table[indices[i]] ^ salt);
        ++salt;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setRates(state, tClock::now() - start);
}
BENCHMARK(BM_BaselineTableLookupAndByteWrite);

} // namespace
