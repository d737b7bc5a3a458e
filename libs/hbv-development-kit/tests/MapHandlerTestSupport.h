/*
 * Gives tests a handler wired to a fake controller, feeds it input and keeps what comes out. Input
 * helpers pack switch, pad or MIDI data into one record and pass it straight to the handler's
 * event methods. Results are read from the controller's log, the handler's list of updates and the
 * vectors filled by callbacks. `clearRecords()` separates setup from the part under test.
 */
#pragma once

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/MsgMidi.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/TestDeviceMap.h"
#include "vx/hwl2/testing/TestMapHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace VX::HWL2::MAPTEST
{

using TESTING::FakeController;
using TESTING::TestDeviceMap;
using TESTING::TestDevicePage;
using TESTING::TestMapHandler;

// Turns events into text that is easy to compare: bytes 90, 3C, 7F and 00 become "90 3C 7F 00;".
// That is 12 characters and a terminator, which fits the buffer of 16.
inline std::string describe(const std::vector<MIDI::Event>& events)
{
    std::string text;
    char buffer[16];
    for (const MIDI::Event& e : events)
    {
        std::snprintf(buffer, sizeof buffer, "%02X %02X %02X %02X;", e.status, e.data1, e.data2, e.spare);
        text += buffer;
    }
    return text;
}

/// A handler of the test device bound to a fake controller, with its callbacks recorded.
class MapHandlerFixture : public ::testing::Test
{
protected:
    struct tTouched
    {
        unsigned nId;
        bool bEnabled;
        bool bActive;
    };

    // The callbacks are installed in the body because the vectors they fill are declared after the
    // handler and do not exist yet while it is being made. Activation comes last, with the
    // callbacks in place.
    explicit MapHandlerFixture(unsigned sections = 1)
        : m_pHandler(VX::HWL2::MapHandler::make<TestMapHandler>(&m_aController, sections))
    {
        TestMapHandler& h = *m_pHandler;
        h.m_fnControlTouched = [this](unsigned id, bool enabled, bool active) {
            m_vecTouched.push_back({id, enabled, active});
        };
        h.m_fnMidiActivity = [this](unsigned char in, unsigned char out)
        { m_vecActivity.emplace_back(in, out); };
        // Only the set number is kept, so a test has to ask `currentPageIndex()` for the page
        // itself.
        h.m_fnPageChanged = [this](unsigned set, bool) { m_vecPageChanges.push_back(set); };
        h.setActive(true, true);
    }

    TestMapHandler& handler() { return *m_pHandler; }
    // The cast is unchecked and relies on the handler's current map being a `TestDeviceMap`.
    TestDeviceMap& currentMap() { return static_cast<TestDeviceMap&>(*m_pHandler->getCurMapUnlocked()); }
    Assignment& assignment(const std::string& name)
    {
        Assignment* a = currentMap().getAssignmentByName(name);
        EXPECT_NE(a, nullptr) << name;
        return *a;
    }
    /// Page `index` of the only page set; adds pages until it exists.
    AssignmentMap* page(unsigned long index)
    {
        auto& pages = currentMap().getPageSet();
        // Index 3 needs four pages, hence `<=`. Starting from one page, the loop adds "Page 2" to
        // "Page 4". It does not select any of them.
        while (pages.getPageCount() <= index)
            pages.add("Page " + std::to_string(pages.getPageCount() + 1), false, 0);
        return pages.getPageAtIndex(index);
    }
    unsigned long currentPageIndex() { return currentMap().getPageSet().getCurrentPageIndex(); }

    // All entries travel in one record and reach the handler in a single call; use separate calls
    // to test separate events.
    void switches(std::vector<SwitchEvent> entries)
    {
        ControlEventsRecord<MsgSwitchesChanged> record{Timestamp()};
        for (const SwitchEvent& e : entries)
            record.addEntry(e);
        handler().onSwitchEvents(record);
    }
    void press(unsigned index, bool pressed) { switches({SwitchEvent{index, pressed ? 1u : 0u}}); }
    void pads(std::vector<PadEvent> entries)
    {
        ControlEventsRecord<MsgPadsChanged> record{Timestamp()};
        for (const PadEvent& e : entries)
            record.addEntry(e);
        handler().onPadEvents(record);
    }
    void midiWords(eMidiPortType port, const std::vector<std::uint32_t>& words)
    {
        auto record = MsgMidiSendMultiple::createMsg(Timestamp(), port, 0, std::uint32_t(words.size()));
        record->setEventData(0, words.data(), std::uint32_t(words.size()));
        handler().onMidiEvents(*record);
    }

    std::vector<FakeController::tMidiSend> sends() const { return m_aController.getMidiSends(); }
    /// The events of every send, one after the other.
    std::vector<MIDI::Event> sentEvents() const
    {
        // Joining the events loses the borders between sends, so use `sends()` where grouping
        // matters.
        std::vector<MIDI::Event> all;
        for (const auto& s : sends())
            all.insert(all.end(), s.m_vecEvents.begin(), s.m_vecEvents.end());
        return all;
    }
    int countUpdates(IMapControllerSupport::eUpdateCause cause) const
    {
        int n = 0;
        for (const auto& u : m_pHandler->m_vecUpdates)
            n += u.m_eCause == cause ? 1 : 0;
        return n;
    }
    // Empties the records only. The current page, shift and deck states and the handler's request
    // counters keep their values.
    void clearRecords()
    {
        m_aController.clearLog();
        m_pHandler->m_vecUpdates.clear();
        m_vecTouched.clear();
        m_vecActivity.clear();
        m_vecPageChanges.clear();
    }

    // Declared before the handler, which is given its address: the controller is built first and
    // destroyed after it.
    FakeController m_aController;
    VX::HWL2::MapHandler::tHandle<TestMapHandler> m_pHandler;
    std::vector<tTouched> m_vecTouched;
    std::vector<std::pair<unsigned char, unsigned char>> m_vecActivity;
    std::vector<unsigned> m_vecPageChanges;
};

} // namespace VX::HWL2::MAPTEST
