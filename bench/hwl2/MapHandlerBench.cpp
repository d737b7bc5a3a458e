// Cost of one knob event through a production map handler with its screen thread running, as in the
// service: a Grovelle Halvar and a Deckora Trelkin R9 handler, present and focused, every page set of the
// template holding 1, 8 or 64 pages, one event per millisecond as a hand turning a knob sends them, the
// screen thread drawing meanwhile on its own. An event's cost ("ns/op") is the median of its wall times
// on the steady clock: the median leaves out the events that waited for a processor on a busy machine or
// for a screen pass holding the screen's data, which "mean wall ns/op" and "p99 wall ns" count. (The
// thread's CPU clock is a system call on virtual machines, about 2 µs a reading, as much as the goal, and
// each reading slows what follows it: timed that way the test handler's event took 4.4 µs, not 1.0.)
// Timed in alternation with the same event through the test map handler without screens. The goals: at
// most 2 µs per event at 1 page, at most 3 µs at 64 pages.
#include "PairedBench.h"

#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/maps/Deckora/TrelkinScreenModels.h"
#include "vx/hwl2/maps/Grovelle/HalvarMapHandler.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/TestMapHandler.h"
#include "vx/hwl2/testing/TestResources.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace VX::HWL2;
using VX::BENCH::tClock;

namespace
{

constexpr double s_fGoalNsOnePage = 2000.0;
constexpr double s_fGoalNsManyPages = 3000.0;
constexpr int s_nEventsPerRepetition = 400;
constexpr auto s_tEventInterval = std::chrono::milliseconds(1);

/// A pixel display that counts the frames it is sent instead of keeping them.
class CountingLCD : public TESTING::FakeLCDDisplay
{
public:
    using FakeLCDDisplay::FakeLCDDisplay;
    bool drawDisplay(std::uint32_t, const VX::UIA::Picture&, std::uint32_t, const VX::GP::Rect*) override
    {
        ++m_nDraws;
        return true;
    }
    bool drawDisplayEx(std::uint32_t, const VX::UIA::Picture&, const VX::GP::Rect*,
                       const VX::UIA::Picture*) override
    {
        ++m_nDraws;
        return true;
    }
    std::atomic<std::size_t> m_nDraws{0};
};

/// The fake controller without its logs of sends and frames: a benchmark sends thousands of events.
class CountingController : public TESTING::FakeController
{
public:
    explicit CountingController(std::uint32_t leds) : FakeController(leds) {}
    void sendMIDIEvents(const std::vector<MIDI::Event>& events, eMidiPortType, std::uint32_t) override
    {
        m_nEvents += events.size();
    }
    Interfaces::LCDDisplay* getLCDDisplayInterface() override { return &m_aLCD; }

    std::size_t m_nEvents = 0;
    CountingLCD m_aLCD{2, Display::eDataFormat(0)};
};

/// A production handler whose device is present and focused, every page set of its template holding
/// `pages` pages and the middle one current, as after some navigation.
template <class TBase>
class PresentHandler : public TBase
{
public:
    template <class... TArgs>
    explicit PresentHandler(unsigned pages, TArgs&&... args) : TBase(std::forward<TArgs>(args)...)
    {
        this->m_bDevicePresent = true;
        this->m_bHasFocus = true;
        typename TBase::tAutoLock lock(*this, TBase::eLockWrite);
        ControllerMap& map = *this->getCurMapUnlocked();
        for (unsigned set = 0; set < map.getNumPageSets(); ++set)
            for (unsigned section = 0; section < std::max(1u, map.getNumDeviceSections()); ++section)
            {
                AssignmentMapCollBase* pageSet = map.getPagesWritable(set, section);
                if (pageSet == nullptr || pageSet->getPageCount() == 0)
                    continue;
                while (pageSet->getPageCount() < pages)
                    pageSet->add("Page " + std::to_string(pageSet->getPageCount() + 1), false, 0);
                map.selectPage(set, section, pages / 2);
            }
    }
};

/// Back and forth: an absolute knob stands at 0 and 0.3 in turn, an endless one moves 0.3 up and down.
float knobValue(std::uint32_t step)
{
    return step % 2 == 0 ? 0.3f : -0.3f;
}

/// One knob turned through a handler, one event per call; the first knob whose turn sends MIDI.
template <class THandler>
class Knob
{
public:
    Knob(THandler& handler, const std::size_t& sent) : m_rHandler(handler), m_rSent(sent)
    {
        m_aRecord.addEntry({0, 0.0f});
        // The first batch after the connection reports where the knobs stand: it goes by first.
        m_rHandler.onPotiEvents(m_aRecord);
        for (unsigned knob = 0; knob < 32 && m_nKnob < 0; ++knob)
        {
            const std::size_t before = m_rSent;
            for (int i = 0; i < 2; ++i)
                turn(knob);
            if (m_rSent != before)
                m_nKnob = int(knob);
        }
    }
    bool found() const { return m_nKnob >= 0; }
    /// True when the turn sent MIDI.
    bool turn() { return turn(unsigned(m_nKnob)); }

private:
    bool turn(unsigned knob)
    {
        const std::size_t before = m_rSent;
        m_aRecord.setEntry(0, {knob, knobValue(++m_nStep)});
        m_rHandler.onPotiEvents(m_aRecord);
        return m_rSent != before;
    }

    THandler& m_rHandler;
    const std::size_t& m_rSent;
    ControlEventsRecord<MsgPotisChanged> m_aRecord{Timestamp()};
    int m_nKnob = -1;
    std::uint32_t m_nStep = 0;
};

/// The resources the screens draw with: the fonts and pictures of the Halvar and the R9.
struct ScreenResources
{
    ScreenResources()
    {
        aResources.addFont(18);
        aResources.addFont(19);
        aResources.addPNG(13001, 12, 12, 6);
        aResources.addPNG(13002, 5, 25, 2);
        aResources.addPNG(13003, 480, 172, 1);
        aResources.addPNG(13013, 480, 272);
    }
    TESTING::TestResources aResources;
};

template <class THandler>
void runProductionHandler(benchmark::State& state, std::uint32_t leds)
{
    const auto pages = unsigned(state.range(0));
    ScreenResources resources;
    CountingController controller(leds);
    controller.setLevelMeterCount(2);
    const auto owned = MapHandler::make<PresentHandler<THandler>>(pages, &controller, 0u);
    PresentHandler<THandler>& handler = *owned;
    // The device arrives: the screen thread starts and draws on its own from now on.
    handler.onConnectionStateChanged(true, true);
    Knob<PresentHandler<THandler>> knob(handler, controller.m_nEvents);

    CountingController plainController(0);
    const auto ownedPlain = MapHandler::make<TESTING::TestMapHandler>(&plainController);
    TESTING::TestMapHandler& plain = *ownedPlain;
    plain.setActive(true, true);
    Knob<TESTING::TestMapHandler> plainKnob(plain, plainController.m_nEvents);
    if (!knob.found() || !plainKnob.found())
    {
        state.SkipWithError("no knob of the template sends MIDI");
        return;
    }

    std::vector<double> wall;
    std::vector<double> base;
    const auto ns = [](auto d)
    { return double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()); };
    auto next = tClock::now();
    for (auto _ : state)
    {
        next += s_tEventInterval;
        std::this_thread::sleep_until(next);
        const auto start = tClock::now();
        const bool sent = knob.turn();
        const auto end = tClock::now();
        const bool plainSent = plainKnob.turn();
        const auto baseEnd = tClock::now();
        wall.push_back(ns(end - start));
        base.push_back(ns(baseEnd - end));
        if (!sent || !plainSent)
        {
            state.SkipWithError("a knob event sent no MIDI");
            return;
        }
    }
    handler.onConnectionStateChanged(false, false);

    double wallSum = 0.0;
    for (double w : wall)
        wallSum += w;
    std::sort(wall.begin(), wall.end());
    std::sort(base.begin(), base.end());
    VX::BENCH::PairedTimes times;
    times.m_nOperations = std::int64_t(wall.size());
    times.m_fMeasuredNs = wall[wall.size() / 2];
    times.m_fBaselineNs = base[base.size() / 2];
    VX::BENCH::setPairedCounters(state, times, 0.0, pages > 1 ? s_fGoalNsManyPages : s_fGoalNsOnePage);
    state.counters["mean wall ns/op"] = wallSum / double(wall.size());
    state.counters["p99 wall ns"] = wall[std::min(wall.size() - 1, wall.size() * 99 / 100)];
    state.counters["frames"] = double(controller.m_aLCD.m_nDraws.load());
    state.SetLabel("screen thread running; base: test handler without screens");
}

void BM_HalvarKnobEvent(benchmark::State& state)
{
    runProductionHandler<GrovelleHalvar::MapHandler>(state, 213);
}
BENCHMARK(BM_HalvarKnobEvent)
    ->Arg(1)
    ->Arg(8)
    ->Arg(64)
    ->Iterations(s_nEventsPerRepetition)
    ->Repetitions(VX::BENCH::s_nRepetitions)
    ->DisplayAggregatesOnly(true);

void BM_TrelkinR9KnobEvent(benchmark::State& state)
{
    runProductionHandler<Deckora::TrelkinR9::MapHandler>(state, 320);
}
BENCHMARK(BM_TrelkinR9KnobEvent)
    ->Arg(1)
    ->Arg(8)
    ->Arg(64)
    ->Iterations(s_nEventsPerRepetition)
    ->Repetitions(VX::BENCH::s_nRepetitions)
    ->DisplayAggregatesOnly(true);

} // namespace
