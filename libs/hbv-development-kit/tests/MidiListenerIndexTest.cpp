// A template's index of MIDI listeners: host MIDI and the handler's echo through the index change exactly
// what offering them to every assignment of every page changes (an echo reaching the pages not shown when
// they take what waits for them), also after assignments were retargeted and pages added or deleted once
// the index was built; an assignment takes the echo of its own message as matching that message does.
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/MidiListenedField.h"
#include "vx/hwl2/maps/Grovelle/HalvarMap.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace MidiListenerIndexTests
{
namespace
{

using namespace VX::HWL2;
using IM = IMidiAssignment;
using EventList = std::vector<MIDI::Event>;
using tState = std::tuple<int, int, float>;

/// Every assignment of the template, the global page first, then every page of every set.
std::vector<Assignment*> allAssignments(ControllerMap& map)
{
    std::vector<Assignment*> all;
    map.AssignmentMap::forEachAssignment([&all](Assignment& a) { all.push_back(&a); });
    for (unsigned set = 0; set < map.getNumPageSets(); ++set)
        for (const auto& page : map.getPagesWritable(set, 0)->getPages())
            page->forEachAssignment([&all](Assignment& a) { all.push_back(&a); });
    return all;
}

/// Beside `allAssignments`: whether the assignment is on the global page or a set's current page.
std::vector<bool> shownAssignments(ControllerMap& map)
{
    std::vector<bool> shown;
    map.AssignmentMap::forEachAssignment([&shown](Assignment&) { shown.push_back(true); });
    for (unsigned set = 0; set < map.getNumPageSets(); ++set)
    {
        const AssignmentMapCollBase& pages = *map.getPagesWritable(set, 0);
        for (const auto& page : pages.getPages())
        {
            const bool current = page.get() == pages.getCurrentPage();
            page->forEachAssignment([&shown, current](Assignment&) { shown.push_back(current); });
        }
    }
    return shown;
}

/// The position in `allAssignments` of the first assignment of page `page` of set `set`.
std::size_t firstOfPage(ControllerMap& map, unsigned set, unsigned page)
{
    std::size_t position = 0;
    const auto count = [&position](Assignment&) { ++position; };
    map.AssignmentMap::forEachAssignment(count);
    for (unsigned s = 0; s < map.getNumPageSets(); ++s)
    {
        const auto& pages = map.getPagesWritable(s, 0)->getPages();
        for (unsigned p = 0; p < pages.size(); ++p)
        {
            if (s == set && p == page)
                return position;
            pages[p]->forEachAssignment(count);
        }
    }
    return position;
}

std::vector<tState> states(ControllerMap& map)
{
    std::vector<tState> result;
    for (const Assignment* a : allAssignments(map))
        result.emplace_back(a->getMidiValue(), a->getExternalMidiValue(), a->getValue());
    return result;
}

/// The same events offered to every assignment of every page, as without an index.
bool offerToEveryAssignment(ControllerMap& map, const EventList& events, bool echo)
{
    bool changed = map.AssignmentMap::onMIDIEvents(events, echo);
    for (unsigned set = 0; set < map.getNumPageSets(); ++set)
        changed = map.getPagesWritable(set, 0)->onMIDIEvents(events, echo) || changed;
    return changed;
}

struct tRetarget
{
    std::size_t nAssignment; ///< position in allAssignments
    IM::eMidiRemoteType eType;
    unsigned char nChannel;
    unsigned char nNumber;
};

/// Two Halvar templates made alike: one answers through its index, the other offers every assignment.
class MidiListenerIndexTest : public testing::Test
{
protected:
    MidiListenerIndexTest()
    {
        for (GrovelleHalvar::Map* map : {&m_aIndexed, &m_aPlain})
            for (unsigned set = 0; set < map->getNumPageSets(); ++set)
            {
                while (map->getPages(set, 0)->getPageCount() < 4)
                    map->getPagesWritable(set, 0)->add("Extra", false, 0);
                map->selectPage(set, 0, 1);
            }
    }

    void retarget(const std::vector<tRetarget>& changes)
    {
        for (GrovelleHalvar::Map* map : {&m_aIndexed, &m_aPlain})
        {
            const std::vector<Assignment*> all = allAssignments(*map);
            for (const tRetarget& change : changes)
            {
                ASSERT_LT(change.nAssignment, all.size());
                Assignment& a = *all[change.nAssignment];
                a.setEnabled(true);
                a.setMidiType(change.eType);
                a.setChannel(change.nChannel);
                a.setMidiID(change.nNumber);
            }
        }
    }

    /// Offers every message of the table, as host MIDI and as echo, to both templates.
    void expectSameAnswers(const std::string& when)
    {
        const std::vector<EventList> messages = {
            {{0xB0, 1, 100, 0}},
            {{0xB3, 20, 90, 0}},
            {{0x90, 60, 127, 0}},
            {{0x80, 60, 0, 0}},
            {{0x85, 61, 64, 0}},
            {{0xA5, 61, 33, 0}},
            {{0x95, 61, 64, 0}, {0xB3, 21, 7, 0}},
            {{0xC2, 9, 0, 0}},
            {{0xE5, 0x10, 0x40, 0}},
            {{0xE3, 0x7F, 0x7F, 0}},
            {{0xE8, 0, 0x20, 0}},
            {{0xB0, 18, 0x31, 0}},
            {{0xB0, 34, 0x12, 0}},
            {{0x90, 3, 127, 0}},
            {{0xFA, 0, 0, 0}},
            {{0xFC, 0, 0, 0}},
            {{0xF2, 5, 6, 0}},
            {{0x7F, 1, 1, 0}},
        };
        for (const bool echo : {false, true})
            for (std::size_t i = 0; i < messages.size(); ++i)
            {
                const bool indexed = m_aIndexed.onMIDIEvents(messages[i], echo);
                const bool plain = offerToEveryAssignment(m_aPlain, messages[i], echo);
                EXPECT_EQ(indexed, plain) << when << ": message " << i << (echo ? " (echo)" : "");
                // An echo reaches the pages not shown when they take what waits for them.
                m_aIndexed.applyPendingEchoes();
                EXPECT_FALSE(m_aIndexed.hasPendingEchoes());
                EXPECT_EQ(states(m_aIndexed), states(m_aPlain))
                    << when << ": message " << i << (echo ? " (echo)" : "");
            }
    }

    GrovelleHalvar::Map m_aIndexed;
    GrovelleHalvar::Map m_aPlain;
};

TEST_F(MidiListenerIndexTest, ChangesWhatOfferingEveryAssignmentChanges)
{
    const std::size_t count = allAssignments(m_aIndexed).size();
    ASSERT_GT(count, 200u);
    // Kinds of every sort, on the global page, on current pages and on pages not on show.
    retarget({{1, IM::eControlChange, 0, 1},
              {count / 3, IM::eControlChange, 3, 20},
              {count / 3 + 1, IM::eNote, 0, 60},
              {count / 2, IM::eNote, 5, 61},
              {count / 2 + 2, IM::eProgramChange, 2, 0},
              {count - 1, IM::ePitchBend, 5, 0},
              {count - 2, IM::eMackieChannel, 0, 3},
              {count - 3, IM::eMackieMaster, 0, 0},
              {count - 4, IM::eMackieVPot, 0, 2},
              {count - 5, IM::eMackieButton, 0, 3},
              {count - 6, IM::eStart, 0, 0},
              {count - 7, IM::eStop, 0, 0},
              {count - 8, IM::eSongPosition, 0, 0}});
    expectSameAnswers("first");

    // Retargeted once the index is built: the old message no longer reaches them, the new one does.
    retarget({{count / 3, IM::eControlChange, 3, 21},
              {count / 2, IM::ePolyPressure, 5, 61},
              {count - 1, IM::ePitchBend, 3, 0},
              {1, IM::eChannelPressure, 2, 0}});
    expectSameAnswers("retargeted");
}

TEST_F(MidiListenerIndexTest, PagesAddedOrDeletedAfterTheIndexWasBuiltAreFollowed)
{
    expectSameAnswers("before");
    for (GrovelleHalvar::Map* map : {&m_aIndexed, &m_aPlain})
    {
        map->getPagesWritable(GrovelleHalvar::Map::eGroupPages, 0)->add("Added", true, 0);
        map->selectPage(0, 0, 0);
        map->deletePage(0, 0);
    }
    const std::size_t count = allAssignments(m_aIndexed).size();
    retarget({{count - 1, IM::eControlChange, 3, 20}, {count - 2, IM::eNote, 5, 61}});
    expectSameAnswers("after");
}

// Echoes and host MIDI of the same messages in turn, the pages not shown taking the echoes only at the end
// (as when their page is selected): they end where offering every message to every page leaves them, the
// newest message winning whether it was an echo or the host's. Until then, only they lag behind.
TEST_F(MidiListenerIndexTest, EchoesWaitForThePagesNotShownAndNeverCoverNewerHostMidi)
{
    const std::size_t count = allAssignments(m_aIndexed).size();
    // Controller 20 on channel 4 and note 61 on channel 6 on the global page, on pages shown and not (every
    // set's second page is current, the last assignments are on the last set's fourth page).
    retarget({{1, IM::eControlChange, 3, 20},
              {count / 3, IM::eControlChange, 3, 20},
              {count - 1, IM::eControlChange, 3, 20},
              {count - 2, IM::eNote, 5, 61},
              {count / 2, IM::eNote, 5, 61}});
    struct tStep
    {
        MIDI::Event aEvent;
        bool bEcho;
    };
    const std::vector<std::vector<tStep>> cases = {
        {{{0xB3, 20, 100, 0}, true}},
        {{{0xB3, 20, 100, 0}, true}, {{0xB3, 20, 50, 0}, false}},
        {{{0xB3, 20, 50, 0}, false}, {{0xB3, 20, 90, 0}, true}},
        {{{0xB3, 20, 10, 0}, true}, {{0xB3, 20, 60, 0}, true}, {{0xB3, 20, 30, 0}, false}},
        {{{0x95, 61, 100, 0}, true}, {{0x85, 61, 0, 0}, true}},
        {{{0x85, 61, 0, 0}, true}, {{0x95, 61, 77, 0}, true}},
        {{{0x95, 61, 40, 0}, true}, {{0x85, 61, 0, 0}, false}, {{0xB3, 20, 5, 0}, true}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c)
    {
        for (const tStep& step : cases[c])
        {
            EXPECT_EQ(m_aIndexed.onMIDIEvents({step.aEvent}, step.bEcho),
                      offerToEveryAssignment(m_aPlain, {step.aEvent}, step.bEcho))
                << "case " << c;
        }
        const std::vector<tState> plain = states(m_aPlain);
        if (m_aIndexed.hasPendingEchoes())
        {
            const std::vector<tState> waiting = states(m_aIndexed);
            const std::vector<bool> shown = shownAssignments(m_aIndexed);
            ASSERT_EQ(waiting.size(), plain.size());
            ASSERT_FALSE(shown[count - 1]);
            // What lags behind is on the pages not shown.
            for (std::size_t i = 0; i < waiting.size(); ++i)
                if (shown[i])
                {
                    EXPECT_EQ(waiting[i], plain[i]) << "case " << c << ", assignment " << i;
                }
        }
        m_aIndexed.applyPendingEchoes();
        EXPECT_EQ(states(m_aIndexed), plain) << "case " << c;
    }
}

// Echoes of one message while a set shows one page after another: each reaches the page shown at the time
// (also right after the set showed another one at the echo before, or one without a listener), as
// offering it to every page does; the pages not shown catch up when they take what waits for them.
TEST_F(MidiListenerIndexTest, EchoesReachThePageTheSetShowsNow)
{
    const unsigned set = m_aIndexed.getNumPageSets() - 1;
    retarget({{1, IM::eControlChange, 3, 20},
              {firstOfPage(m_aIndexed, set, 0), IM::eControlChange, 3, 20},
              {firstOfPage(m_aIndexed, set, 2), IM::eControlChange, 3, 20},
              {firstOfPage(m_aIndexed, set, 3), IM::eControlChange, 3, 20}});
    struct tStep
    {
        unsigned nPage; ///< page 1 has no listener
        unsigned char nValue;
    };
    const std::vector<tStep> steps = {{1, 10}, {1, 20}, {0, 30}, {0, 35}, {2, 40}, {3, 50}, {1, 60}, {0, 70}};
    for (const tStep& step : steps)
    {
        for (GrovelleHalvar::Map* map : {&m_aIndexed, &m_aPlain})
            map->selectPage(set, 0, step.nPage);
        const EventList echo = {{0xB3, 20, step.nValue, 0}};
        EXPECT_EQ(m_aIndexed.onMIDIEvents(echo, true), offerToEveryAssignment(m_aPlain, echo, true))
            << "page " << step.nPage << ", value " << int(step.nValue);
        const std::vector<tState> indexed = states(m_aIndexed);
        const std::vector<tState> plain = states(m_aPlain);
        const std::vector<bool> shown = shownAssignments(m_aIndexed);
        ASSERT_EQ(indexed.size(), plain.size());
        for (std::size_t i = 0; i < indexed.size(); ++i)
            if (shown[i])
            {
                EXPECT_EQ(indexed[i], plain[i])
                    << "page " << step.nPage << ", value " << int(step.nValue) << ", assignment " << i;
            }
    }
    m_aIndexed.applyPendingEchoes();
    EXPECT_EQ(states(m_aIndexed), states(m_aPlain));
}

/// One assignment listening to controller 7 on channel 2, as a page of a template holds it.
struct tEchoCase
{
    const char* szName;
    IAssignment::eType eType;
    unsigned nFlags;
    int nMin;
    int nMax;
    IKnobAssignment::eKnobKind eKnobKind;
    bool bLEDOnIfDown;
};

Assignment makeEchoListener(const tEchoCase& c)
{
    Assignment a(c.eType, "Control");
    a.setEnabled(true);
    a.setControlFlags(c.nFlags);
    a.setMidiType(IM::eControlChange);
    a.setChannel(2);
    a.setMidiID(7);
    a.setMin(c.nMin);
    a.setMax(c.nMax);
    if (c.eType == IAssignment::eKnob)
    {
        a.setKnobKind(c.eKnobKind);
        a.setLEDOnIfDown(c.bLEDOnIfDown);
    }
    return a;
}

// The echo of an assignment's own message takes the value as matching the message again does, for the
// kinds of control and the ranges the pages hold: the same answer, the same MIDI value, the same place in
// the range, also for the value it already holds and for values outside its range.
TEST(OwnMessageEchoTest, TakesTheValueAsMatchingTheMessageDoes)
{
    using IA = IAssignment;
    constexpr auto kAbsolute = IKnobAssignment::eAbsoluteControl;
    constexpr auto kEndless = IKnobAssignment::eEndless;
    const std::vector<tEchoCase> cases = {
        {"plain knob", IA::eKnob, 0, 0, 127, kAbsolute, false},
        {"knob with a narrow range", IA::eKnob, 0, 20, 40, kAbsolute, false},
        {"knob with a reversed range", IA::eKnob, 0, 100, 10, kAbsolute, false},
        {"knob with an empty range", IA::eKnob, 0, 64, 64, kAbsolute, false},
        {"fader", IA::eKnob, IA::eFlagFader | IA::eFlagHasLED, 0, 127, kAbsolute, false},
        {"knob with value LEDs", IA::eKnob, IA::eFlagValueLEDs, 0, 127, kAbsolute, false},
        {"endless knob with value LEDs", IA::eKnob, IA::eFlagValueLEDs, 0, 127, kEndless, false},
        {"endless knob with value LEDs lit while down", IA::eKnob, IA::eFlagValueLEDs, 0, 127, kEndless,
         true},
        {"knob with an LED strip", IA::eKnob, IA::eFlagLEDStrip, 0, 127, kAbsolute, false},
        {"knob with an LED strip lit while down", IA::eKnob, IA::eFlagLEDStrip, 0, 127, kAbsolute, true},
        {"pedal", IA::ePedal, 0, 0, 127, kAbsolute, false},
        {"pedal with a reversed range", IA::ePedal, 0, 127, 0, kAbsolute, false},
        {"touch strip", IA::eTouchStrip, IA::eFlagHasLED, 5, 90, kAbsolute, false},
        {"jog wheel", IA::eWheel, 0, 0, 127, kAbsolute, false},
        {"button", IA::eButton, IA::eFlagHasLED, 0, 127, kAbsolute, false},
        {"LED", IA::eLED, IA::eFlagHasLED, 0, 127, kAbsolute, false},
        {"pad pressure", IA::ePadPressure, 0, 0, 127, kAbsolute, false},
    };
    for (const tEchoCase& c : cases)
    {
        Assignment echoed = makeEchoListener(c);
        Assignment matched = makeEchoListener(c);
        for (const int value : {0, 64, 64, 127, 30, 5, 99, 99})
        {
            const bool echoChanged = echoed.onOwnMessageEcho(value);
            const bool matchChanged =
                matched.onMIDIEvents({MIDI::Event{0xB2, 7, std::uint8_t(value), 0}}, true);
            EXPECT_EQ(echoChanged, matchChanged) << c.szName << ", value " << value;
            EXPECT_EQ(echoed.getMidiValue(), matched.getMidiValue()) << c.szName << ", value " << value;
            EXPECT_EQ(echoed.getValue(), matched.getValue()) << c.szName << ", value " << value;
        }
    }
}

// Templates being read count their changes once, when the last batch of the reading thread ends; another
// thread's change in the meantime is counted at once, so no index of a template in use misses it.
TEST(MidiListenerChangeBatchTest, ChangesInsideAreCountedOnceWhenTheLastBatchEnds)
{
    Assignment mine(IAssignment::eKnob, "Mine");
    Assignment other(IAssignment::eKnob, "Other");
    const std::uint64_t start = DETAIL::getMidiListenerGeneration();
    {
        DETAIL::MidiListenerChangeBatch outer;
        {
            DETAIL::MidiListenerChangeBatch inner;
            mine.setMidiID(5);
            mine.setChannel(3);
        }
        mine.setMidiType(IM::eNote);
        EXPECT_EQ(DETAIL::getMidiListenerGeneration(), start);
        std::thread([&other] { other.setMidiID(9); }).join();
        EXPECT_EQ(DETAIL::getMidiListenerGeneration(), start + 1);
    }
    EXPECT_EQ(DETAIL::getMidiListenerGeneration(), start + 2);
    {
        DETAIL::MidiListenerChangeBatch unchanged;
        mine.setMidiID(5);
    }
    EXPECT_EQ(DETAIL::getMidiListenerGeneration(), start + 2);
    mine.setMidiID(6);
    EXPECT_EQ(DETAIL::getMidiListenerGeneration(), start + 3);
}

} // namespace
} // namespace MidiListenerIndexTests
