// Cost of one knob or button event through a production map handler with its screen thread running, as
// in the service: a Grovelle Halvar and a Deckora Trelkin R9 handler, present and focused, every page set of
// the template holding 1, 8 or 64 pages, one event per millisecond as a hand turning a knob or pressing a
// button sends them (a button event is its press; its release follows untimed), the screen thread drawing
// meanwhile on its own. An event's cost ("ns/op") is the median of its wall times on the steady clock;
// "p99 wall ns" counts the events that waited for a processor on a busy machine or for the screen thread.
// (The thread's CPU clock is a system call on virtual machines, about 2 µs a reading, as much as the goal,
// and each reading slows what follows it.) Timed in alternation with the same event through the test map
// handler without screens, each side first after the pause in every other sample. The goals, at every
// page count: a median of at most 1 µs and a 99th percentile of at most 10 µs; "goal_met" is 1 only when
// both are met ("median goal_met" and "p99 goal_met" tell them apart).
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
#include <type_traits>
#include <vector>

using namespace VX::HWL2;
using VX::BENCH::tClock;

namespace
{

constexpr double s_fGoalMedianNs = 1000.0;
constexpr double s_fGoalP99Ns = 10000.0;
constexpr int s_nEventsPerRepetition = 400;
constexpr auto s_tEventInterval = std::chrono::milliseconds(1);
/// Switches tried when looking for a button that sends MIDI.
constexpr unsigned s_nSwitchesTried = 128;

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
    bool event() { return turn(unsigned(m_nKnob)); }
    void settle() {}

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

/// Presses or releases a switch; true when that sent MIDI.
template <class THandler>
bool pressSwitch(THandler& handler, const std::size_t& sent, unsigned index, bool pressed)
{
    ControlEventsRecord<MsgSwitchesChanged> record{Timestamp()};
    record.addEntry({index, pressed ? 1u : 0u});
    const std::size_t before = sent;
    handler.onSwitchEvents(record);
    return sent != before;
}

/// The first switch of a handler whose press sends MIDI, or -1. Tried on a handler of its own: a
/// navigation switch tried on the way may change its page or screen.
template <class THandler, class... TArgs>
int findSendingSwitch(std::size_t& sent, TArgs&&... args)
{
    const auto owned = MapHandler::make<THandler>(std::forward<TArgs>(args)...);
    THandler& handler = *owned;
    for (unsigned s = 0; s < s_nSwitchesTried; ++s)
    {
        const bool down = pressSwitch(handler, sent, s, true);
        pressSwitch(handler, sent, s, false);
        if (down)
            return int(s);
    }
    return -1;
}

/// One button pressed through a handler, one event per call (timed), and released after it (not timed:
/// a release may send nothing, as a toggle's does).
template <class THandler>
class Button
{
public:
    Button(THandler& handler, const std::size_t& sent, int index)
        : m_rHandler(handler), m_rSent(sent), m_nSwitch(index)
    {
    }
    bool found() const { return m_nSwitch >= 0; }
    bool event() { return pressSwitch(m_rHandler, m_rSent, unsigned(m_nSwitch), true); }
    void settle() { pressSwitch(m_rHandler, m_rSent, unsigned(m_nSwitch), false); }

private:
    THandler& m_rHandler;
    const std::size_t& m_rSent;
    int m_nSwitch;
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

/// The value below which `perHundred` per cent of the sorted times lie.
double percentile(const std::vector<double>& sorted, std::size_t perHundred)
{
    return sorted[std::min(sorted.size() - 1, sorted.size() * perHundred / 100)];
}

/// The counters of a handler's events: the paired ones for the median, and both goals, median and 99th
/// percentile, in "goal_met".
void setEventCounters(benchmark::State& state, std::vector<double>& wall, std::vector<double>& base)
{
    double wallSum = 0.0;
    for (double w : wall)
        wallSum += w;
    std::sort(wall.begin(), wall.end());
    std::sort(base.begin(), base.end());
    VX::BENCH::PairedTimes times;
    times.m_nOperations = std::int64_t(wall.size());
    times.m_fMeasuredNs = percentile(wall, 50);
    times.m_fBaselineNs = percentile(base, 50);
    VX::BENCH::setPairedCounters(state, times, 0.0, s_fGoalMedianNs);
    const double p99 = percentile(wall, 99);
    const bool medianMet = times.m_fMeasuredNs <= s_fGoalMedianNs;
    const bool p99Met = p99 <= s_fGoalP99Ns;
    state.counters["mean wall ns/op"] = wallSum / double(wall.size());
    state.counters["p99 wall ns"] = p99;
    state.counters["base p99 ns"] = percentile(base, 99);
    state.counters["goal p99 ns"] = s_fGoalP99Ns;
    state.counters["median goal_met"] = medianMet ? 1.0 : 0.0;
    state.counters["p99 goal_met"] = p99Met ? 1.0 : 0.0;
    state.counters["goal_met"] = medianMet && p99Met ? 1.0 : 0.0;
}

template <class THandler, template <class> class TEvent>
void runProductionHandler(benchmark::State& state, std::uint32_t leds)
{
    const auto pages = unsigned(state.range(0));
    ScreenResources resources;
    CountingController controller(leds);
    controller.setLevelMeterCount(2);
    CountingController plainController(0);
    int productionSwitch = -1;
    int plainSwitch = -1;
    if constexpr (std::is_same_v<TEvent<THandler>, Button<THandler>>)
    {
        CountingController scratch(leds);
        scratch.setLevelMeterCount(2);
        productionSwitch =
            findSendingSwitch<PresentHandler<THandler>>(scratch.m_nEvents, pages, &scratch, 0u);
        CountingController plainScratch(0);
        plainSwitch = findSendingSwitch<TESTING::TestMapHandler>(plainScratch.m_nEvents, &plainScratch);
    }
    const auto owned = MapHandler::make<PresentHandler<THandler>>(pages, &controller, 0u);
    PresentHandler<THandler>& handler = *owned;
    // The device arrives: the screen thread starts and draws on its own from now on.
    handler.onConnectionStateChanged(true, true);
    const auto ownedPlain = MapHandler::make<TESTING::TestMapHandler>(&plainController);
    TESTING::TestMapHandler& plain = *ownedPlain;
    plain.setActive(true, true);

    auto makeEvent = [](auto& h, const std::size_t& sent, int sw)
    {
        using tHandler = std::remove_reference_t<decltype(h)>;
        if constexpr (std::is_same_v<TEvent<tHandler>, Button<tHandler>>)
            return Button<tHandler>(h, sent, sw);
        else
            return Knob<tHandler>(h, sent);
    };
    auto event = makeEvent(handler, controller.m_nEvents, productionSwitch);
    auto plainEvent = makeEvent(plain, plainController.m_nEvents, plainSwitch);
    if (!event.found() || !plainEvent.found())
    {
        state.SkipWithError("no control of the template sends MIDI");
        return;
    }

    std::vector<double> wall;
    std::vector<double> base;
    wall.reserve(std::size_t(state.max_iterations));
    base.reserve(std::size_t(state.max_iterations));
    const auto ns = [](auto d)
    { return double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()); };
    auto next = tClock::now();
    std::uint64_t sample = 0;
    for (auto _ : state)
    {
        next += s_tEventInterval;
        std::this_thread::sleep_until(next);
        // The event timed first after the pause meets the caches the pause left cold, the one after it
        // the caches the first warmed: each side goes first in every other sample, so both meet both.
        const bool productionFirst = sample++ % 2 == 0;
        bool sent = false;
        bool plainSent = false;
        tClock::duration measured{};
        tClock::duration baseline{};
        const auto timeEvent = [](auto& timed, bool& didSend)
        {
            const auto start = tClock::now();
            didSend = timed.event();
            return tClock::now() - start;
        };
        if (productionFirst)
        {
            measured = timeEvent(event, sent);
            baseline = timeEvent(plainEvent, plainSent);
        }
        else
        {
            baseline = timeEvent(plainEvent, plainSent);
            measured = timeEvent(event, sent);
        }
        event.settle();
        plainEvent.settle();
        wall.push_back(ns(measured));
        base.push_back(ns(baseline));
        if (!sent || !plainSent)
        {
            state.SkipWithError("an event sent no MIDI");
            return;
        }
    }
    handler.onConnectionStateChanged(false, false);
    setEventCounters(state, wall, base);
    state.counters["frames"] = double(controller.m_aLCD.m_nDraws.load());
    state.SetLabel("screen thread running; base: test handler without screens");
}

void BM_HalvarKnobEvent(benchmark::State& state)
{
    runProductionHandler<GrovelleHalvar::MapHandler, Knob>(state, 213);
}

void BM_HalvarButtonEvent(benchmark::State& state)
{
    runProductionHandler<GrovelleHalvar::MapHandler, Button>(state, 213);
}

void BM_TrelkinR9KnobEvent(benchmark::State& state)
{
    runProductionHandler<Deckora::TrelkinR9::MapHandler, Knob>(state, 320);
}

void BM_TrelkinR9ButtonEvent(benchmark::State& state)
{
    runProductionHandler<Deckora::TrelkinR9::MapHandler, Button>(state, 320);
}

void eventArguments(benchmark::internal::Benchmark* b)
{
    b->Arg(1)
        ->Arg(8)
        ->Arg(64)
        ->Iterations(s_nEventsPerRepetition)
        ->Repetitions(VX::BENCH::s_nRepetitions)
        ->DisplayAggregatesOnly(true);
}

BENCHMARK(BM_HalvarKnobEvent)->Apply(eventArguments);
BENCHMARK(BM_HalvarButtonEvent)->Apply(eventArguments);
BENCHMARK(BM_TrelkinR9KnobEvent)->Apply(eventArguments);
BENCHMARK(BM_TrelkinR9ButtonEvent)->Apply(eventArguments);

} // namespace
