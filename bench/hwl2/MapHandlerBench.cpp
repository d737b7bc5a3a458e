// Cost of one control event through a map handler with screens (the test device's screen handler on its
// mapping screen: the event's MIDI, the screen data refresh and the update request), single events and
// batches, timed in alternation with the same events through the test map handler without screens and
// with a bare table look-up and byte write per event. The goal is at most 1 µs per event.
//
// The screen worker is not started: it draws on its own thread at its own pace, while an event's cost is
// what the receiving thread spends before it can take the next event, its CPU time ("wall ns/op" adds
// the time it waited for a processor on a busy machine).
#include "PairedBench.h"

#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/TestDeviceMap.h"
#include "vx/hwl2/testing/TestMapHandler.h"
#include "vx/hwl2/testing/TestScreenMapHandler.h"

#include <array>
#include <cstdint>
#include <string>

using namespace VX::HWL2;
using VX::BENCH::runPaired;

namespace
{

constexpr double s_fGoalNs = 1000.0;
constexpr int s_nBatch = 256;

/// The fake controller without its send log: a benchmark sends millions of events.
class CountingController : public TESTING::FakeController
{
public:
    void sendMIDIEvents(const std::vector<MIDI::Event>& events, eMidiPortType, std::uint32_t) override
    {
        m_nEvents += events.size();
    }
    std::size_t m_nEvents = 0;
};

/// Eight pages, working on one in the middle, as after some navigation.
void addPages(TESTING::TestDeviceMap& map)
{
    auto& pages = map.getPageSet();
    while (pages.getPageCount() < 8)
        pages.add("Page " + std::to_string(pages.getPageCount() + 1), false, 0);
    pages.setCurrentPage(pages.getPageAtIndex(4));
}

/// A screen handler on its mapping screen and a handler without screens, both present and focused.
struct Handlers
{
    Handlers()
    {
        screen.setActive(true, true);
        addPages(screen.getTemplate(0));
        screen.changeScreen(MapHandlerUpdateThread::eMapping, true);
        plain.setActive(true, true);
        addPages(plain.getTemplate(0));
    }
    /// The screen handler records its update requests: they are dropped now and then.
    void forgetUpdates() { screen.m_vecUpdates.clear(); }

    CountingController screenController;
    CountingController plainController;
    TESTING::TestScreenMapHandler screen{&screenController, VX_HWL2_BENCH_FONT_FILE};
    TESTING::TestMapHandler plain{&plainController};
};

// Knob 0 is the screen's navigation knob on the mapping screen; the mapped knobs are 1 to 3.
float knobValue(std::uint32_t step)
{
    return float((step * 37u) % 128u) / 127.0f;
}

void BM_SingleKnobEvent(benchmark::State& state)
{
    Handlers handlers;
    ControlEventsRecord<MsgPotisChanged> screenKnob{Timestamp()};
    ControlEventsRecord<MsgPotisChanged> plainKnob{Timestamp()};
    screenKnob.addEntry({1, 0.0f});
    plainKnob.addEntry({1, 0.0f});
    std::uint32_t screenStep = 0;
    std::uint32_t plainStep = 0;
    runPaired<VX::BENCH::ThreadCpuClock>(
        state, s_nBatch, 0.0, s_fGoalNs,
        [&]
        {
            ++screenStep;
            screenKnob.setEntry(0, {1 + screenStep % 3, knobValue(screenStep)});
            handlers.screen.onPotiEvents(screenKnob);
            if (screenStep % 1024 == 0)
                handlers.forgetUpdates();
            return true;
        },
        [&]
        {
            ++plainStep;
            plainKnob.setEntry(0, {1 + plainStep % 3, knobValue(plainStep)});
            handlers.plain.onPotiEvents(plainKnob);
            return true;
        });
    state.SetLabel("base: handler without screens");
}
BENCHMARK(BM_SingleKnobEvent)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

void BM_SingleButtonEvent(benchmark::State& state)
{
    Handlers handlers;
    ControlEventsRecord<MsgSwitchesChanged> screenButton{Timestamp()};
    ControlEventsRecord<MsgSwitchesChanged> plainButton{Timestamp()};
    screenButton.addEntry({TESTING::TestDevicePage::kFirstPageButton, 0});
    plainButton.addEntry({TESTING::TestDevicePage::kFirstPageButton, 0});
    std::uint32_t screenStep = 0;
    std::uint32_t plainStep = 0;
    // Each button pressed, then released.
    auto entry = [](std::uint32_t step) {
        return SwitchEvent{TESTING::TestDevicePage::kFirstPageButton + (step / 2) % 4,
                           step % 2 == 0 ? 1u : 0u};
    };
    runPaired<VX::BENCH::ThreadCpuClock>(
        state, s_nBatch, 0.0, s_fGoalNs,
        [&]
        {
            screenButton.setEntry(0, entry(screenStep++));
            handlers.screen.onSwitchEvents(screenButton);
            if (screenStep % 1024 == 0)
                handlers.forgetUpdates();
            return true;
        },
        [&]
        {
            plainButton.setEntry(0, entry(plainStep++));
            handlers.plain.onSwitchEvents(plainButton);
            return true;
        });
    state.SetLabel("base: handler without screens");
}
BENCHMARK(BM_SingleButtonEvent)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

constexpr int s_nEventsPerBatch = 16;

/// Four buttons pressed and released, and three knobs moved, in two batches of eight events; one
/// operation is one event. The baseline is a table look-up and a byte write per event.
void BM_EventBatches(benchmark::State& state)
{
    Handlers handlers;
    ControlEventsRecord<MsgSwitchesChanged> switches{Timestamp()};
    for (unsigned i = 0; i < 8; ++i)
        switches.addEntry({TESTING::TestDevicePage::kFirstPageButton + i % 4, i < 4 ? 1u : 0u});
    ControlEventsRecord<MsgPotisChanged> knobs{Timestamp()};
    for (unsigned i = 0; i < 8; ++i)
        knobs.addEntry({1 + i % 3, 0.0f});

    std::array<std::uint8_t, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = std::uint8_t(i * 7 + 1);
    std::array<std::uint32_t, s_nEventsPerBatch> indices{};
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = std::uint32_t(10 + i % 4 + (i >= 8 ? 100 : 0));
    std::array<std::uint8_t, s_nEventsPerBatch> out{};
    std::uint8_t salt = 0;

    std::uint32_t step = 0;
    runPaired<VX::BENCH::ThreadCpuClock>(
        state, s_nBatch / 4, 0.0, s_fGoalNs * s_nEventsPerBatch,
        [&]
        {
            for (unsigned i = 0; i < 8; ++i)
                knobs.setEntry(i, {1 + i % 3, knobValue(step + 13 * i)});
            ++step;
            handlers.screen.onSwitchEvents(switches);
            handlers.screen.onPotiEvents(knobs);
            if (step % 256 == 0)
                handlers.forgetUpdates();
            return true;
        },
        [&]
        {
            benchmark::DoNotOptimize(indices.data());
            for (std::size_t i = 0; i < indices.size(); ++i)
                out[i] = std::uint8_t(table[indices[i]] ^ salt);
            ++salt;
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
            return true;
        });
    // The counters of one operation are those of a batch of 16 events: per event as well.
    state.counters["ns/event"] = state.counters["ns/op"].value / s_nEventsPerBatch;
    state.SetLabel("op: 16 events; base: table look-up and byte write");
}
BENCHMARK(BM_EventBatches)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

} // namespace
